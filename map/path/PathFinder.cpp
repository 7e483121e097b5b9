/*
 * Finds walking routes on a grid of 10-pixel cells and tells which watched buildings the barn can
 * reach. A pixel request goes through the cache, then an A* search over cells, whose result is
 * turned into cell centres, straightened and stored. One array of per-cell bounds serves the
 * search as cost table, closed set and obstacle test. Searches share that array, the open list and
 * a scratch path, so each one overwrites what the last left. Changing an obstacle rectangle
 * empties the cache, and clearing one also re-examines the watched buildings if a barn is set.
 */
#include "map/path/PathFinder.h"

#include "core/debug/TestFlags.h"
#include "core/stream/BinaryReader.h"
#include "engine/render/Renderer.h"
#include "map/Map.h"
#include "map/MapFile.h"
#include "map/Object.h"
#include "map/ObjectTypeKeys.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Map {

namespace {

constexpr int kMaxBackTraceSteps = 99999;

struct Step {
    int dx;
    int dy;
    int cost;
};

// The order of the neighbours decides among equally short paths.
constexpr Step kSteps[8] = {
    {0, -1, 10},
    {0, 1, 10},
    {-1, 0, 10},
    {1, 0, 10},
    {-1, -1, 14},
    {-1, 1, 14},
    {1, -1, 14},
    {1, 1, 14},
};

// A cell's bound is what a new cost must be below to count, and says at the same time what
// the search made of the cell. A listed cell's bound is its cost, so only a cheaper way
// counts; a cell not yet reached takes any cost. Every other bound lies below all 16-bit
// costs, so the cell takes none: a closed cell (and the goal once taken) with its cost in the
// low 16 bits, a blocked cell, a ring cell.
constexpr int32_t kBoundUnreached = INT32_MAX;
constexpr int32_t kBoundClosed = INT32_MIN;
// The bases lie 0x10000 apart, which leaves room for a full 16-bit cost above each, so plain range
// tests can tell the codes apart.
constexpr int32_t kBoundTaken = INT32_MIN + 0x10000;
constexpr int32_t kBoundBlocked = INT32_MIN + 0x20000;
constexpr int32_t kBoundRing = INT32_MIN + 0x20001;

// The cost goes in as unsigned, so a negative one cannot borrow from the base: -1 adds 0xFFFF and
// stays in the base's range, and CostIn turns it back into -1.
constexpr int32_t WithCost(int32_t bound, int16_t g)
{
    return bound + static_cast<uint16_t>(g);
}
constexpr int16_t CostIn(int32_t bound, int32_t base)
{
    return static_cast<int16_t>(static_cast<uint16_t>(bound - base));
}
constexpr bool IsClosed(int32_t bound)
{
    return bound < kBoundTaken;
}
constexpr bool IsTaken(int32_t bound)
{
    return bound >= kBoundTaken && bound < kBoundBlocked;
}
constexpr bool IsListed(int32_t bound)
{
    return bound >= INT16_MIN && bound <= INT16_MAX;
}

} // namespace

uint8_t EffectivePathMask(uint8_t mask)
{
    return GetTestFlag(Came_Map_Ignore_Path_Obstacles) ? kPathMaskStaticOnly : mask;
}

bool cPathFinder::LoadGrid(IntPoint size, BinaryReader* stream)
{
    // The extra column and row give the pixels on the far edge a cell: a width of 800 makes 81
    // columns, and pixel 800 falls in column 80.
    int columns = size.x / kPathCellSize + 1;
    int rows = size.y / kPathCellSize + 1;
    grid_.Resize(columns, rows);
    open_.SetGridSize(columns, rows);
    const std::size_t cellCount
        = static_cast<std::size_t>(grid_.Columns()) * static_cast<std::size_t>(grid_.Rows());
    bounds_.assign(cellCount, kBoundUnreached);
    parentSteps_.assign(cellCount, kNoParentStep);
    int widest = grid_.Columns() > 0 ? grid_.Columns() - 1 : 0;
    int tallest = grid_.Rows() > 0 ? grid_.Rows() - 1 : 0;
    // The largest squared distance between two cells must be a valid index, hence the +1. For 81
    // by 61 cells that is 6400 + 3600 + 1 = 10001 entries.
    roots_.resize(static_cast<std::size_t>(widest * widest + tallest * tallest + 1));
    rootCount_ = static_cast<int64_t>(roots_.size());
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        roots_[i] = static_cast<int16_t>(static_cast<int>(std::sqrt(static_cast<double>(i))));
    }
    if (stream) {
        OddGridValues odd = OddGridValues::PathCells();
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const int32_t cell = stream->ReadInt32();
                odd.NotePathCell(y * columns + x, cell);
                grid_.At(x, y).flags |= static_cast<uint8_t>(cell & 0xFF);
            }
        }
        odd.Report(stream->Name());
    }
    return true;
}

// A cell holds one owner, so a later mark replaces the earlier id, and clearing does not look at
// ownerId. The static flags are left alone, so a statically blocked cell stays blocked.
void cPathFinder::MarkCell(IntPoint pixel, int32_t ownerId, bool set)
{
    PathCell& cell = grid_.At(pixel.x / kPathCellSize, pixel.y / kPathCellSize);
    if (set) {
        cell.flags |= PathCellDynamic;
        cell.ownerId = ownerId;
    } else {
        cell.flags &= static_cast<uint8_t>(~PathCellDynamic);
        cell.ownerId = -1;
    }
}

void cPathFinder::MarkObstacleRect(IntPoint rightBottom, IntPoint topLeft, int32_t ownerId, bool set)
{
    // Steps of 5 are half a cell, so no cell between the first and last sample is jumped over: x
    // from 12 to 28 samples 12, 17, 22 and 27, which marks columns 1 and 2.
    for (int y = topLeft.y; y < rightBottom.y; y += 5) {
        for (int x = topLeft.x; x < rightBottom.x; x += 5) {
            MarkCell(IntPoint{x, y}, ownerId, set);
        }
    }
    // The cache must be emptied before the watched buildings are examined, because that check goes
    // through FindPath, which could otherwise answer with a failure stored while the obstacle
    // stood.
    cache_.Invalidate();
    if (!set && barnId_ != -1) {
        CheckWatched();
    }
}

int cPathFinder::IsCellFree(int x, int y, uint8_t mask) const
{
    return (grid_.At(x, y).flags == 0 && (mask & 1)) ? 1 : 0;
}

// Skips cells closed by the last search, so the answer depends on what ran before. Both output
// arrays need room for eight entries, and equal indexes in them belong together.
int cPathFinder::GetNeighbours(
    CellPoint cell, uint8_t mask, CellPoint* outCells, int* outCosts, BlockerList* blockers)
{
    int count = 0;
    for (const Step& step : kSteps) {
        int x = cell.x + step.dx;
        int y = cell.y + step.dy;
        if (x <= 0 || y <= 0 || x >= grid_.Columns() - 1 || y >= grid_.Rows() - 1) {
            continue;
        }
        const PathCell& n = std::as_const(grid_).At(x, y);
        if (IsClosed(bounds_[static_cast<std::size_t>(y * grid_.Columns() + x)])) {
            continue;
        }
        if (n.flags & mask) {
            if (blockers && (n.flags & PathCellDynamic) && blockers->IndexOf(n.ownerId) < 0) {
                blockers->PushBack(n.ownerId);
            }
            continue;
        }
        outCells[count] = CellPoint{x, y};
        outCosts[count] = step.cost;
        ++count;
    }
    return count;
}

// Estimates in cells while steps cost 10 or 14, so it stays well below the true cost: 3 cells
// across and 4 down give 5, where the cheapest way costs 3 * 14 + 10 = 52. The table covers
// distances inside the grid; a goal outside it can need the square root.
int16_t cPathFinder::Heuristic(int ax, int ay, int bx, int by) const
{
    int64_t dx = ax - bx;
    int64_t dy = ay - by;
    int64_t squared = dx * dx + dy * dy;
    if (squared < rootCount_) {
        return roots_[static_cast<std::size_t>(squared)];
    }
    return static_cast<int16_t>(static_cast<int>(std::sqrt(static_cast<double>(squared))));
}

// Bounds are derived anew only when the grid version or the mask differs from last time. This
// relies on the version changing with the flags and the size, since stale bounds would hide new
// obstacles.
void cPathFinder::ResetSearchState(uint8_t mask)
{
    if (!freshValid_ || freshVersion_ != grid_.Version() || freshMask_ != mask) {
        DeriveFreshState(mask);
    }
    std::memcpy(bounds_.data(), freshBounds_.data(), bounds_.size() * sizeof(bounds_[0]));
}

void cPathFinder::DeriveFreshState(uint8_t mask)
{
    const int columns = grid_.Columns();
    const int rows = grid_.Rows();
    const PathCell* cells = std::as_const(grid_).Data();
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    freshBounds_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        freshBounds_[i] = (cells[i].flags & mask) ? kBoundBlocked : kBoundUnreached;
    }
    // The ring is written last so that it replaces both other codes. An object's cell on the ring
    // is therefore not reported by AddBlocker, which looks for kBoundBlocked alone.
    auto ring = [&](std::size_t i) { freshBounds_[i] = kBoundRing; };
    for (int x = 0; x < columns; ++x) {
        ring(static_cast<std::size_t>(x));
        ring(static_cast<std::size_t>((rows - 1) * columns + x));
    }
    for (int y = 0; y < rows; ++y) {
        ring(static_cast<std::size_t>(y * columns));
        ring(static_cast<std::size_t>(y * columns + columns - 1));
    }
    freshValid_ = true;
    freshVersion_ = grid_.Version();
    freshMask_ = mask;
}

// A neighbour turned away only for its cost, or because it is closed, does not carry the blocked
// code and is ignored. A cell both static and dynamic still names its owner.
void cPathFinder::AddBlocker(std::ptrdiff_t index, BlockerList* blockers) const
{
    if (bounds_[static_cast<std::size_t>(index)] != kBoundBlocked) {
        return;
    }
    const PathCell& cell = grid_.Data()[index];
    if ((cell.flags & PathCellDynamic) && blockers->IndexOf(cell.ownerId) < 0) {
        blockers->PushBack(cell.ownerId);
    }
}

inline __attribute__((always_inline)) void cPathFinder::Reach(
    int k, int cx, int cy, std::ptrdiff_t index, int16_t g, CellPoint goal)
{
    const std::size_t i = static_cast<std::size_t>(index);
    const int nx = cx + kSteps[k].dx;
    const int ny = cy + kSteps[k].dy;
    // Has to be read before the bound is overwritten. A cell that passed the caller's compare is
    // either unreached or listed, so one that is not fresh is already on the open list and needs
    // only a lower key.
    const bool fresh = bounds_[i] == kBoundUnreached;
    bounds_[i] = g;
    parentSteps_[i] = static_cast<ParentStep>(k);
    if (fresh) {
        const int16_t h = Heuristic(nx, ny, goal.x, goal.y);
        open_.Push(h + g, nx, ny);
    } else {
        open_.DecreaseKeyAt(open_.Find(nx, ny), Heuristic(nx, ny, goal.x, goal.y) + g);
    }
}

void cPathFinder::ExpandOnRing(int cx, int cy, int16_t currentG, CellPoint goal, BlockerList* blockers)
{
    const int columns = grid_.Columns();
    for (int k = 0; k < 8; ++k) {
        const int x = cx + kSteps[k].dx;
        const int y = cy + kSteps[k].dy;
        // Index displacements alone would go wrong here: for a start at (0,5) the index to the
        // left is the last cell of row 4, and above row 0 it is negative.
        if (x <= 0 || y <= 0 || x >= columns - 1 || y >= grid_.Rows() - 1) {
            continue;
        }
        const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(y) * columns + x;
        const int16_t g = static_cast<int16_t>(currentG + kSteps[k].cost);
        if (g < bounds_[static_cast<std::size_t>(index)]) {
            Reach(k, cx, cy, index, g, goal);
        } else if (blockers) {
            AddBlocker(index, blockers);
        }
    }
}

template <bool WithBlockers>
inline __attribute__((always_inline)) void cPathFinder::Expand(
    int cx, int cy, int currentIndex, int16_t currentG, CellPoint goal, BlockerList* blockers)
{
    const int columns = grid_.Columns();
    // The rows above, at and below the cell: every neighbour is a fixed displacement from one
    // of the three.
    const std::ptrdiff_t rowIndex[3] = {static_cast<std::ptrdiff_t>(currentIndex) - columns, currentIndex,
        static_cast<std::ptrdiff_t>(currentIndex) + columns};
    const int32_t* bounds = bounds_.data();
    const int32_t* rows[3] = {bounds + rowIndex[0], bounds + rowIndex[1], bounds + rowIndex[2]};
    // The new cost of a straight and of a diagonal step, wrapped to 16 bits.
    const int straight = static_cast<int16_t>(currentG + 10);
    const int diagonal = static_cast<int16_t>(currentG + 14);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        const int g = kSteps[k].cost == 10 ? straight : diagonal;
        // One compare sorts the neighbour: only an unreached cell, or a listed one reached
        // cheaper, passes.
        if (g < rows[kSteps[k].dy + 1][kSteps[k].dx]) {
            Reach(k, cx, cy, rowIndex[kSteps[k].dy + 1] + kSteps[k].dx, static_cast<int16_t>(g), goal);
        } else if (WithBlockers) {
            AddBlocker(rowIndex[kSteps[k].dy + 1] + kSteps[k].dx, blockers);
        }
    }
}

bool cPathFinder::AStarSearch(
    CellPoint start, CellPoint goal, CellPath& out, uint8_t mask, BlockerList* blockers)
{
    out.Clear();
    // A walk within one cell needs no search. This returns before the reset, so SearchState still
    // describes the previous search.
    if (start == goal) {
        out.PushBack(start);
        out.PushBack(goal);
        return true;
    }
    ResetSearchState(mask);
    lastGoal_ = goal;
    open_.Clear();
    // Nothing next to a start outside the grid lies inside the ring, so such a search ends at
    // once.
    if (!grid_.Contains(start.x, start.y)) {
        return false;
    }
    const int columns = grid_.Columns();
    const std::size_t startIndex = static_cast<std::size_t>(start.y * columns + start.x);
    // The start is written over whatever bound it had, so a walker standing on a blocked or ring
    // cell can still leave it.
    bounds_[startIndex] = 0;
    parentSteps_[startIndex] = kNoParentStep;
    open_.Push(0, start.x, start.y);

    const bool found = blockers ? Run<true>(start, goal, blockers) : Run<false>(start, goal, nullptr);
    return found && BackTrace(start, goal, out);
}

template <bool WithBlockers> bool cPathFinder::Run(CellPoint start, CellPoint goal, BlockerList* blockers)
{
    // This loop is where a search spends its time. Ring cells turn every cost away, so no
    // neighbour needs a bounds test; only the start can be on the ring.
    const int columns = grid_.Columns();
    const int startIndex = start.y * columns + start.x;
    // A goal outside the grid gets -1, which no cell index equals. Like a blocked goal, it makes
    // the search spread over the whole reachable area before it fails, so a blocker list then
    // covers that area's border.
    const int goalIndex = grid_.Contains(goal.x, goal.y) ? goal.y * columns + goal.x : -1;
    const bool startOnRing = OnRing(start.x, start.y);
    int32_t* bounds = bounds_.data();
    for (;;) {
        int32_t cx = 0;
        int32_t cy = 0;
        if (!open_.Pop(cx, cy)) {
            return false;
        }
        const int currentIndex = cy * columns + cx;
        const int16_t currentG = static_cast<int16_t>(bounds[currentIndex]);
        // The goal is tested when it is popped, not when it is listed, so a cheaper way found in
        // between still counts.
        if (currentIndex == goalIndex) {
            bounds[currentIndex] = WithCost(kBoundTaken, currentG);
            return true;
        }
        bounds[currentIndex] = WithCost(kBoundClosed, currentG);
        if (startOnRing && currentIndex == startIndex) {
            ExpandOnRing(cx, cy, currentG, goal, blockers);
        } else {
            Expand<WithBlockers>(cx, cy, currentIndex, currentG, goal, blockers);
        }
    }
}

bool cPathFinder::OnRing(int x, int y) const
{
    return x == 0 || y == 0 || x == grid_.Columns() - 1 || y == grid_.Rows() - 1;
}

// Cells that still carry the unreached, blocked or ring code give the defaults. The parent is
// found by undoing the step: a cell (6,4) reached by step (1,1) has parent (5,3), while the start
// has no step and keeps -1. A goal that was taken reports its costs, but closed stays 0.
PathSearchState cPathFinder::SearchState(int x, int y) const
{
    PathSearchState state;
    if (!grid_.Contains(x, y)) {
        return state;
    }
    const std::size_t index = static_cast<std::size_t>(y * grid_.Columns() + x);
    const int32_t bound = bounds_[index];
    if (IsListed(bound)) {
        state.g = static_cast<int16_t>(bound);
    } else if (IsClosed(bound)) {
        state.g = CostIn(bound, kBoundClosed);
    } else if (IsTaken(bound)) {
        state.g = CostIn(bound, kBoundTaken);
    } else {
        return state;
    }
    state.h = Heuristic(x, y, lastGoal_.x, lastGoal_.y);
    const ParentStep step = parentSteps_[index];
    if (step != kNoParentStep) {
        state.parentX = static_cast<int16_t>(x - kSteps[step].dx);
        state.parentY = static_cast<int16_t>(y - kSteps[step].dy);
    }
    state.closed = IsClosed(bound) ? 1 : 0;
    return state;
}

// Follows the parent steps from goal to start and then reverses the list, so both ends are
// included. Start and goal must differ: the start has no step, and meeting a cell without one
// counts as failure and empties out.
bool cPathFinder::BackTrace(CellPoint start, CellPoint goal, CellPath& out)
{
    // Every cell on the way back was reached by this search, so its step is current.
    const int columns = grid_.Columns();
    out.PushBack(goal);
    CellPoint at = goal;
    for (int steps = 0;; ++steps) {
        const ParentStep step = parentSteps_[static_cast<std::size_t>(at.y * columns + at.x)];
        if (step == kNoParentStep || steps >= kMaxBackTraceSteps) {
            out.Clear();
            return false;
        }
        at = CellPoint{at.x - kSteps[step].dx, at.y - kSteps[step].dy};
        out.PushBack(at);
        if (at == start) {
            break;
        }
    }
    std::reverse(out.begin(), out.end());
    return true;
}

Path& cPathFinder::FindPath(Path& out, IntPoint start, IntPoint end, uint8_t mask, BlockerList* blockers)
{
    out.Release();
    // Narrowed before the cache is asked, so the key holds the mask that the search really uses.
    mask = EffectivePathMask(mask);
    if (GetTestFlag(Game_Map_Ignore_Path_Find)) {
        out.PushBack(start);
        out.PushBack(end);
        return out;
    }
    // A caller that wants blockers skips the lookup, since a stored path would come back without a
    // search and add nothing to the list.
    if (!blockers) {
        if (const Path* cached = cache_.Find(start, end, mask)) {
            out = *cached;
            return out;
        }
    }
    // A member, so that its block outlives the call: a search would otherwise grow a fresh one
    // step by step.
    CellPath& cells = cellScratch_;
    // The result runs between cell centres, not the pixels asked for: (37,52) lies in cell (3,5)
    // and becomes (35,55). The cache key keeps the exact pixels.
    CellPoint from{start.x / kPathCellSize, start.y / kPathCellSize};
    CellPoint to{end.x / kPathCellSize, end.y / kPathCellSize};
    if (AStarSearch(from, to, cells, mask, blockers)) {
        Path centres;
        for (const CellPoint& cell : cells) {
            centres.PushBack(IntPoint{
                cell.x * kPathCellSize + kPathCellSize / 2, cell.y * kPathCellSize + kPathCellSize / 2});
        }
        SmoothPath(centres, out, mask);
        cache_.Store(start, end, out, mask);
    } else if (!blockers) {
        // A failure is stored as the empty path, so asking again costs only a lookup while the
        // entry lasts.
        cache_.Store(start, end, out, mask);
    }
    return out;
}

// Keeps a point only where the straight line from the last kept one is broken: if the first point
// sees the third but not the fourth, the third is kept and becomes the new anchor. Neighbouring
// points are joined without a test, as the search already stepped between them.
void cPathFinder::SmoothPath(const Path& points, Path& out, uint8_t mask) const
{
    out.Release();
    int n = points.Count();
    if (n == 0) {
        return;
    }
    out.PushBack(points[0]);
    IntPoint anchor = points[0];
    for (int i = 1; i < n; ++i) {
        if (i > 1 && !LineIsFree(anchor, points[i], mask)) {
            anchor = points[i - 1];
            out.PushBack(points[i - 1]);
        }
    }
    out.PushBack(points[n - 1]);
}

bool cPathFinder::LineIsFree(IntPoint p, IntPoint q, uint8_t mask) const
{
    // A level line is handled apart because the interpolation below divides by the difference in
    // y.
    if (p.y == q.y) {
        int from = p.x < q.x ? p.x : q.x;
        int to = p.x < q.x ? q.x : p.x;
        for (int x = from; x <= to; x += 5) {
            if (!IsCellFree(x / kPathCellSize, p.y / kPathCellSize, mask)) {
                return false;
            }
        }
        return true;
    }
    int from = p.y < q.y ? p.y : q.y;
    int to = p.y < q.y ? q.y : p.y;
    for (int y = from; y <= to; y += 5) {
        // From (5,5) to (25,15) the samples are y = 5, 10 and 15; at 10, t is -5 / -10 = 0.5, so x
        // is 15 and the cell is (1,1).
        float t = static_cast<float>(p.y - y) / static_cast<float>(p.y - q.y);
        float fx = (1.0f - t) * static_cast<float>(p.x) + t * static_cast<float>(q.x);
        int x = static_cast<int>(fx);
        if (!IsCellFree(x / kPathCellSize, y / kPathCellSize, mask)) {
            return false;
        }
    }
    return true;
}

// The end comes before the start here, the reverse of FindPath. A search between different pixels
// of one cell also gives 0, because its path is the same centre twice.
int cPathFinder::PathLength(IntPoint end, IntPoint start, uint8_t mask)
{
    if (end == start) {
        return 0;
    }
    Path path;
    FindPath(path, start, end, mask, nullptr);
    return PathPixelLength(path);
}

int cPathFinder::NearestSupportIndex(uint8_t mask, const cObject* target, const cObject* walker)
{
    if (!target || !walker) {
        return -1;
    }
    mask = EffectivePathMask(mask);
    IntPoint from = walker->GetSupportPosition(0);
    int best = -1;
    int bestLength = 0;
    // Each round leaves its path in the cache, so PathToObject can usually fetch the chosen one
    // without searching again.
    for (int i = 0; i < target->supportsAmount; ++i) {
        int length = PathLength(target->GetSupportPosition(i), from, mask);
        if (length != -1 && (best == -1 || length < bestLength)) {
            best = i;
            bestLength = length;
        }
    }
    return best;
}

// The support point is chosen from the walker's support point 0, but the length runs from its
// rounded position, so -1 can come back even though a support point was found. A null object
// yields index -1 and is not dereferenced.
int cPathFinder::PathLengthTo(uint8_t mask, const cObject* walker, const cObject* target)
{
    int index = NearestSupportIndex(mask, target, walker);
    if (index == -1) {
        return -1;
    }
    return PathLength(target->GetSupportPosition(index), walker->RoundedPosition(), mask);
}

Path& cPathFinder::PathToObject(const cObject* walker, const cObject* target, Path& out)
{
    out.Release();
    int index = NearestSupportIndex(kPathMaskAll, target, walker);
    if (index == -1) {
        return out;
    }
    return FindPath(
        out, walker->GetSupportPosition(0), target->GetSupportPosition(index), kPathMaskAll, nullptr);
}

// The paths are thrown away; what counts is the list each search adds to. Ids already in out are
// kept.
void cPathFinder::CollectBlockers(const cObject* walker, const cObject* target, BlockerList* out)
{
    if (!walker || !target || !out) {
        return;
    }
    IntPoint from = walker->GetSupportPosition(0);
    Path path;
    for (int i = 0; i < target->supportsAmount; ++i) {
        FindPath(path, from, target->GetSupportPosition(i), kPathMaskAll, out);
    }
}

void cPathFinder::SetBarn(const cObject* barn)
{
    barnId_ = barn ? barn->id : -1;
}

cObject* cPathFinder::Barn() const
{
    return MainMap ? MainMap->FindObjectById(barnId_) : nullptr;
}

void cPathFinder::Watch(const cObject* building)
{
    if (building && building->id != -1 && watched_.IndexOf(building->id) < 0) {
        watched_.PushBack(building->id);
    }
}

// If several barns are present, the last one wins. The check waits for the end of the loop,
// because the barn may come after other buildings.
void cPathFinder::WatchBuildings(const cMap& map)
{
    for (const cObject* object : map.Objects()) {
        if (object->typeKey != ObjectTypeKeys::kBuilding) {
            continue;
        }
        if (object->subTypeKey == ObjectTypeKeys::kBarn) {
            SetBarn(object);
        } else {
            Watch(object);
        }
    }
    CheckWatched();
}

// OnReachable may clear obstacles, and MarkObstacleRect then calls this again. The nested call
// only sets checkAgain_ and returns, so a single loop edits the list; the outer call then starts
// over from index 0, as buildings it had passed over may now be reachable.
void cPathFinder::CheckWatched()
{
    if (checking_) {
        checkAgain_ = true;
        return;
    }
    checking_ = true;
    do {
        checkAgain_ = false;
        Path path;
        int i = 0;
        while (i < watched_.Count()) {
            // Looked up each time: an OnReachable may change the map.
            const cObject* barn = Barn();
            if (!barn) {
                break;
            }
            cObject* building = MainMap->FindObjectById(watched_[i]);
            if (!building || building->HasFlag(Removed)) {
                watched_.EraseAt(i);
                continue;
            }
            if (PathToObject(barn, building, path).Empty()) {
                ++i;
                continue;
            }
            // Off the list before the call, so a check it sets off cannot reach it twice.
            watched_.EraseAt(i);
            building->OnReachable();
        }
    } while (checkAgain_);
    checking_ = false;
}

void cPathFinder::DrawGridDebug(int cursorX, int cursorY) const
{
    const PackedColor outline = PackedColor::FromArgb(0x64FFFFFF);
    const PackedColor staticFill = PackedColor::FromArgb(0x64FF0000);
    const PackedColor dynamicFill = PackedColor::FromArgb(0x640000FF);
    for (int y = 0; y < grid_.Rows(); ++y) {
        for (int x = 0; x < grid_.Columns(); ++x) {
            int left = x * kPathCellSize;
            int top = y * kPathCellSize;
            grDrawRect(left, top, left + kPathCellSize, top + kPathCellSize, outline);
            uint8_t flags = grid_.At(x, y).flags;
            // The fills leave a one-pixel edge so the outline stays visible, and a cell with both
            // flags gets blue drawn over red.
            if (flags & PathCellStatic) {
                grFillRect(left + 1, top + 1, left + kPathCellSize - 1, top + kPathCellSize - 1, staticFill);
            }
            if (flags & PathCellDynamic) {
                grFillRect(left + 1, top + 1, left + kPathCellSize - 1, top + kPathCellSize - 1, dynamicFill);
            }
        }
    }
    if (cursorX != 10000) {
        char text[32];
        std::snprintf(text, sizeof(text), "%d %d", cursorX / kPathCellSize, cursorY / kPathCellSize);
        grDrawDebugText(100, 100, text, PackedColor::FromArgb(0xFFFFFFFF));
    }
}

void cPathFinder::DrawCacheDebug() const
{
    // The memory figure is the constant kReportedBytes, not a measurement.
    PathCacheStats stats = cache_.GetStats();
    grFillRect(0, 0, 300, 50, PackedColor::FromArgb(0xFF000000));
    char text[96];
    std::snprintf(
        text, sizeof(text), "%d free of %d : memory: %d ", stats.freeEntries, stats.entries, stats.bytes);
    grDrawDebugText(10, 10, text, PackedColor::FromArgb(0xFFFFFFFF));
}

} // namespace Map
