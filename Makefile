# The two entry points: `make run` builds the release game with its demo data and starts it;
# `make test` builds the sanitizer build and runs every test.
# nproc counts the cores this process may run on (a taskset narrows it).
JOBS ?= $(shell nproc)
PHASE := ./scripts/phase.sh

.PHONY: run test deps release debug bench fuzz tsan format clean

deps:
	./scripts/deps.sh

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: release
	./scripts/run_demo.sh

debug: deps
	$(PHASE) build sh -c 'cmake --preset debug && cmake --build --preset debug -j $(JOBS)'

# The unit tests (with the layer checks and the fuzz seeds), then the end-to-end runs; the second
# runs even when the first failed, so one run shows every failure.
test: debug
	@status=0; \
	$(PHASE) "unit tests" ctest --preset debug -j $(JOBS) -L unit || status=1; \
	$(PHASE) e2e ctest --preset debug -j $(JOBS) -L e2e || status=1; \
	exit $$status

bench: release
	for b in build/release/bench/bench_*; do $$b; done

fuzz: deps
	$(PHASE) "fuzz build" sh -c 'cmake --preset fuzz && cmake --build --preset fuzz -j $(JOBS)'

tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --test-dir build/tsan -j $(JOBS) --output-on-failure

format: deps
	cmake --preset debug
	cmake --build --preset debug --target format

clean:
	rm -rf build
