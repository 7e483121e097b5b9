// Path searches on the full 103 x 77 grid with a level's worth of obstacles, cold (cache
// invalidated before each search) and served from the cache.
#include "map/path/PathFinder.h"

#include <benchmark/benchmark.h>

namespace {

void BuildTypicalLevel(Map::cPathFinder& finder)
{
    finder.LoadGrid(IntPoint{1024, 768}, nullptr);
    // Water and cliffs along two edges, a river with two fords, and forty buildings.
    for (int y = 1; y < 76; ++y) {
        for (int x = 1; x < 8; ++x) {
            finder.Grid().At(x, y).flags |= Map::PathCellStatic;
        }
    }
    for (int y = 1; y < 76; ++y) {
        if (y != 20 && y != 21 && y != 60 && y != 61) {
            finder.Grid().At(50, y).flags |= Map::PathCellStatic;
            finder.Grid().At(51, y).flags |= Map::PathCellStatic;
        }
    }
    int id = 1;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 8; ++col) {
            int left = 120 + col * 110;
            int top = 60 + row * 140;
            finder.MarkObstacleRect(IntPoint{left + 60, top + 50}, IntPoint{left, top}, id++, true);
        }
    }
}

void BM_ColdCornerToCorner(benchmark::State& state)
{
    Map::cPathFinder finder;
    BuildTypicalLevel(finder);
    Map::Path path;
    for (auto _ : state) {
        finder.Cache().Invalidate();
        finder.FindPath(path, IntPoint{95, 15}, IntPoint{1010, 755}, Map::kPathMaskAll, nullptr);
        benchmark::DoNotOptimize(path.Count());
    }
    state.counters["paths/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ColdCornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_Cached(benchmark::State& state)
{
    Map::cPathFinder finder;
    BuildTypicalLevel(finder);
    Map::Path path;
    finder.FindPath(path, IntPoint{95, 15}, IntPoint{1010, 755}, Map::kPathMaskAll, nullptr);
    for (auto _ : state) {
        finder.FindPath(path, IntPoint{95, 15}, IntPoint{1010, 755}, Map::kPathMaskAll, nullptr);
        benchmark::DoNotOptimize(path.Count());
    }
    state.counters["paths/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Cached)->Unit(benchmark::kMicrosecond);

} // namespace
