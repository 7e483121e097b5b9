# The two entry points: `make run` builds the release game with its demo data and starts it;
# `make test` builds the sanitizer build and runs every test.
JOBS ?= $(shell nproc)

.PHONY: run test deps release debug bench fuzz tsan format clean

deps:
	./scripts/deps.sh

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: release
	./scripts/run_demo.sh

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

test: debug
	ctest --preset debug -j $(JOBS)

bench: release
	for b in build/release/bench/bench_*; do $$b; done

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --test-dir build/tsan -j $(JOBS) --output-on-failure

format: deps
	cmake --preset debug
	cmake --build --preset debug --target format

clean:
	rm -rf build
