/*
 * Times three small core operations apart from the game: posting an event to many observers,
 * filling a level-sized arena block by block, and turning names into keys.
 */
#include "core/events/EventManager.h"
#include "core/events/Observer.h"
#include "core/memory/Allocator.h"
#include "core/util/NameKey.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

class Counter : public Game::cObserver {
public:
    void OnEvent(const Game::EventRecord& event) override
    {
        cObserver::OnEvent(event);
        sum += event.valueA;
    }
    long long sum = 0;
};

// A post to a number with many subscribers: a plain loop, no allocation.
void BM_PostToSubscribers(benchmark::State& state)
{
    // Sized once before subscribing, because the bus is given the elements' addresses and a
    // growing vector would move them. The bus is declared later and so is destroyed first.
    std::vector<Counter> observers(static_cast<size_t>(state.range(0)));
    Game::cEventManager bus;
    for (Counter& observer : observers) {
        bus.Subscribe(Game::EV_RESOURCES_CHANGED, &observer);
    }
    Game::EventRecord record(Game::EV_RESOURCES_CHANGED);
    record.valueA = 1;
    for (auto _ : state) {
        bus.Post(record);
    }
    benchmark::DoNotOptimize(observers.front().sum);
    // An item is one delivery, not one post: 1000 posts to 500 observers count as 500,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PostToSubscribers)->Arg(10)->Arg(500);

// The level's objects come from the arena: hundreds of bump allocations.
void BM_ArenaAllocations(benchmark::State& state)
{
    for (auto _ : state) {
        cArenaAllocator arena(kLevelArenaBlockSize, kLevelArenaAlignment);
        for (int i = 0; i < 500; ++i) {
            // Sizes run from 200 to 296 bytes in steps of 16, asking for 123,904 bytes per arena.
            benchmark::DoNotOptimize(arena.Alloc(200 + (i % 7) * 16));
        }
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ArenaAllocations);

void BM_NameKeyOf(benchmark::State& state)
{
    const char* names[] = {"building", "barn", "objectHintMarker", "Worker", "idle"};
    unsigned i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NameKeyOf(names[i++ % 5]));
    }
}
BENCHMARK(BM_NameKeyOf);

} // namespace
