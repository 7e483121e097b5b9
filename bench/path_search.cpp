// Path searches on the full 103 x 77 grid with a level's worth of obstacles, cold (cache
// invalidated before each search) and served from the cache.
#include "map/path/PathFinder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Builds one fixed obstacle layout and times the path finder on it in three ways: with the cache
// invalidated before each search, with a repeated query, and with the open list alone. For the
// last, a plain search records its list operations, a real search confirms that the number of
// expanded cells agrees, and the recording is then replayed on an empty list. The benchmarks use
// the same two end points, so their times can be compared.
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
            // The far corner is passed first. The last building, row 4 and column 7, spans 890 to
            // 950 by 620 to 670, and ids run from 1 to 40.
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
    // This untimed search fills the cache, so the timed ones repeat a query already answered.
    finder.FindPath(path, IntPoint{95, 15}, IntPoint{1010, 755}, Map::kPathMaskAll, nullptr);
    for (auto _ : state) {
        finder.FindPath(path, IntPoint{95, 15}, IntPoint{1010, 755}, Map::kPathMaskAll, nullptr);
        benchmark::DoNotOptimize(path.Count());
    }
    state.counters["paths/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Cached)->Unit(benchmark::kMicrosecond);

// The open list's own share of the cold search: the list operations of that search, captured by
// a plain search over the same grid, replayed on their own. Replayed, they take about as long as
// the whole search does, so a faster search needs a faster list, and the list's exact order
// (which decides among equally short paths) leaves it little room.
struct ListOp {
    enum Kind { kPush, kPop, kDecrease } kind;
    // For a push this is the cell's first key, for a decrease its new, lower one. A pop stores
    // zeros here and in the coordinates, since the replay takes the cell from the list itself.
    int32_t key;
    int32_t x;
    int32_t y;
};

// Runs A* over the grid's flags with a list of its own and returns each push, successful pop and
// decrease in order. Straight steps cost 10 and diagonal ones 14.
std::vector<ListOp> CaptureListOps(const Map::PathGrid& grid, Map::CellPoint start, Map::CellPoint goal)
{
    struct Steps {
        int dx, dy, cost;
    };
    static const Steps steps[8] = {
        {0, -1, 10}, {0, 1, 10}, {-1, 0, 10}, {1, 0, 10}, {-1, -1, 14}, {-1, 1, 14}, {1, -1, 14}, {1, 1, 14}};
    const int columns = grid.Columns();
    const int rows = grid.Rows();
    // -1 marks a cell not yet reached, which is how the loop tells a first push from a decrease.
    std::vector<int> cost(static_cast<std::size_t>(columns * rows), -1);
    std::vector<char> closed(cost.size(), 0);
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y * columns + x); };
    auto estimate = [&](int x, int y) {
        const int dx = x - goal.x;
        const int dy = y - goal.y;
        // The distance is in cells and cut to a whole number, while a step costs at least 10, so
        // it never exceeds the real cost: 3 by 4 cells gives 5 against a cheapest route of 52.
        return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    };
    std::vector<ListOp> ops;
    Map::OpenList list;
    list.Push(0, start.x, start.y);
    ops.push_back({ListOp::kPush, 0, start.x, start.y});
    cost[at(start.x, start.y)] = 0;
    int32_t x = 0;
    int32_t y = 0;
    // An empty list ends the loop when the goal cannot be reached, and that failed pop is not
    // recorded.
    while (list.Pop(x, y)) {
        // Recorded before the goal test, so the goal's own pop is part of the sequence.
        ops.push_back({ListOp::kPop, 0, 0, 0});
        closed[at(x, y)] = 1;
        if (x == goal.x && y == goal.y) {
            break;
        }
        for (const Steps& step : steps) {
            const int nx = x + step.dx;
            const int ny = y + step.dy;
            // The outermost ring of cells is never entered. These bounds tests must come first, as
            // they keep the indexing of closed and the grid within range.
            if (nx <= 0 || ny <= 0 || nx >= columns - 1 || ny >= rows - 1 || closed[at(nx, ny)]
                || grid.At(nx, ny).flags != 0) {
                continue;
            }
            const int g = cost[at(x, y)] + step.cost;
            // A reference, so the assignments below update the table; it stays valid because cost
            // is never resized.
            int& known = cost[at(nx, ny)];
            if (known == -1) {
                known = g;
                list.Push(g + estimate(nx, ny), nx, ny);
                ops.push_back({ListOp::kPush, g + estimate(nx, ny), nx, ny});
            } else if (g < known) {
                known = g;
                list.DecreaseKey(nx, ny, g + estimate(nx, ny));
                ops.push_back({ListOp::kDecrease, g + estimate(nx, ny), nx, ny});
            }
        }
    }
    return ops;
}

void BM_OpenListOfColdSearch(benchmark::State& state)
{
    Map::cPathFinder finder;
    BuildTypicalLevel(finder);
    // The list works on cells, so the pixel positions given to FindPath elsewhere are divided down
    // here.
    const Map::CellPoint start{95 / Map::kPathCellSize, 15 / Map::kPathCellSize};
    const Map::CellPoint goal{1010 / Map::kPathCellSize, 755 / Map::kPathCellSize};
    const std::vector<ListOp> ops = CaptureListOps(finder.Grid(), start, goal);
    Map::CellPath cells;
    // Run for the closed flags it leaves in the finder, which are counted below; the resulting
    // cells are not read.
    finder.AStarSearch(start, goal, cells, Map::kPathMaskAll, nullptr);
    std::size_t pops = 0;
    for (const ListOp& op : ops) {
        pops += op.kind == ListOp::kPop;
    }
    // The capture stands for the search only if it expanded as many cells.
    std::size_t closedCells = 0;
    for (int y = 0; y < finder.Grid().Rows(); ++y) {
        for (int x = 0; x < finder.Grid().Columns(); ++x) {
            closedCells += finder.SearchState(x, y).closed;
        }
    }
    // The extra one is the goal: the capture counts its pop, while the finder is expected to leave
    // it unclosed.
    if (pops != closedCells + 1) {
        state.SkipWithError("the captured search expanded other cells than the path search");
        return;
    }
    Map::OpenList list;
    for (auto _ : state) {
        // The capture stops at the goal with entries possibly still queued. Left in place, they
        // would mix into the next replay and change what its pops return.
        list.Clear();
        int32_t x = 0;
        int32_t y = 0;
        for (const ListOp& op : ops) {
            switch (op.kind) {
            case ListOp::kPush:
                list.Push(op.key, op.x, op.y);
                break;
            case ListOp::kPop:
                list.Pop(x, y);
                break;
            case ListOp::kDecrease:
                list.DecreaseKey(op.x, op.y, op.key);
                break;
            }
        }
        benchmark::DoNotOptimize(x + y);
    }
    state.counters["pops"] = static_cast<double>(pops);
}
BENCHMARK(BM_OpenListOfColdSearch)->Unit(benchmark::kMicrosecond);

} // namespace
