#pragma once

#include "core/containers/HeapArray.h"
#include "core/containers/InlineArray.h"
#include "map/path/OpenList.h"
#include "map/path/Path.h"
#include "map/path/PathCache.h"
#include "map/path/PathGrid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BinaryReader;

namespace Map {

struct CellPoint {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const CellPoint&) const = default;
};

using CellPath = HeapArray<CellPoint>;
// Ids of the objects whose obstacle rectangles border the area a search reached.
using BlockerList = HeapArray<int32_t>;

class cMap;
class cObject;

// A cell's search state as the last search left it: the costs, the cell it was reached from
// and whether it was closed; the defaults for a cell that search did not reach.
struct PathSearchState {
    int16_t g = 0;
    int16_t h = 0;
    int16_t parentX = -1;
    int16_t parentY = -1;
    uint8_t closed = 0;
};

constexpr int kPathCellSize = 10;

// The buildings not yet reachable from the barn, by object id: a building that leaves the map
// is dropped when the list is next examined instead of being reached through a stale pointer.
using WatchedList = InlineArray<int32_t, 30>;

// The walking grid of one map and the searches over it.
class cPathFinder {
public:
    cPathFinder() = default;
    cPathFinder(const cPathFinder&) = delete;
    cPathFinder& operator=(const cPathFinder&) = delete;

    // A grid for a map of the given pixel size; the stream, when given, holds one int32 per
    // cell, row after row, whose low byte is the cell's static flags.
    bool LoadGrid(IntPoint size, BinaryReader* stream);

    void MarkCell(IntPoint pixel, int32_t ownerId, bool set);
    // Samples the rectangle every 5 pixels, right and bottom edges excluded, then forgets every
    // cached path; a cleared rectangle may open the way to a watched building.
    void MarkObstacleRect(IntPoint rightBottom, IntPoint topLeft, int32_t ownerId, bool set);

    // Any flag blocks here, whatever bits the mask names.
    int IsCellFree(int x, int y, uint8_t mask) const;

    bool AStarSearch(CellPoint start, CellPoint goal, CellPath& out, uint8_t mask, BlockerList* blockers);
    PathSearchState SearchState(int x, int y) const;
    int GetNeighbours(
        CellPoint cell, uint8_t mask, CellPoint* outCells, int* outCosts, BlockerList* blockers);

    Path& FindPath(Path& out, IntPoint start, IntPoint end, uint8_t mask, BlockerList* blockers);
    void SmoothPath(const Path& cellCentres, Path& out, uint8_t mask) const;
    bool LineIsFree(IntPoint p, IntPoint q, uint8_t mask) const;
    int PathLength(IntPoint end, IntPoint start, uint8_t mask);

    // The target's support point with the shortest path from the walker's support point 0 (the
    // first of equal ones); -1 when none can be reached or an object is missing.
    int NearestSupportIndex(uint8_t mask, const cObject* target, const cObject* walker);
    // From the walker's own position to the target's nearest support point; -1 when it cannot
    // be reached.
    int PathLengthTo(uint8_t mask, const cObject* walker, const cObject* target);
    // From the walker's support point 0 to the target's nearest support point; empty when none
    // can be reached.
    Path& PathToObject(const cObject* walker, const cObject* target, Path& out);
    // The owners of the object obstacles that border the area reachable from the walker on the
    // way to each support point of the target, each once.
    void CollectBlockers(const cObject* walker, const cObject* target, BlockerList* out);

    // The level's barn, kept by id and found through the level map; null when unset or gone.
    void SetBarn(const cObject* barn);
    cObject* Barn() const;
    int32_t BarnId() const { return barnId_; }
    // Puts a building on the watched list (once).
    void Watch(const cObject* building);
    const WatchedList& Watched() const { return watched_; }
    // After a level map is loaded: its "building" objects of subType "barn" become the barn, every
    // other building goes on the watched list, and the list is examined once.
    void WatchBuildings(const cMap& map);
    // Every watched building that a path from the barn now reaches gets OnReachable and leaves
    // the list; buildings gone from the level map leave it silently. Nothing without a barn.
    void CheckWatched();

    // Every cell outlined, static cells red and object cells blue inside; the cursor's cell as
    // text unless the cursor x is 10000.
    void DrawGridDebug(int cursorX, int cursorY) const;
    // The cache's free entries and size in a black box at the top left.
    void DrawCacheDebug() const;

    PathGrid& Grid() { return grid_; }
    const PathGrid& Grid() const { return grid_; }
    cPathCache& Cache() { return cache_; }
    const cPathCache& Cache() const { return cache_; }

private:
    // The index in the step table of the step that reached a cell. Not a plain byte: stores
    // of those could alias anything, and the search's hot loop would reload every pointer
    // after each.
    enum ParentStep : uint8_t {
        kNoParentStep = 0xFF,
    };

    // Every cell's bound as a search starts, copied from those derived for the mask when the
    // grid last changed.
    void ResetSearchState(uint8_t mask);
    void DeriveFreshState(uint8_t mask);
    // Pops and expands cells until the goal comes out or the list is empty.
    template <bool WithBlockers> bool Run(CellPoint start, CellPoint goal, BlockerList* blockers);
    // Lists or re-costs the open neighbours of a closed cell inside the ring.
    template <bool WithBlockers>
    void Expand(int cx, int cy, int currentIndex, int16_t currentG, CellPoint goal, BlockerList* blockers);
    // The same for the start on the ring, whose neighbours may lie outside the grid.
    void ExpandOnRing(int cx, int cy, int16_t currentG, CellPoint goal, BlockerList* blockers);
    // A neighbour's new cost and parent; an unreached one goes on the open list.
    void Reach(int k, int cx, int cy, std::ptrdiff_t index, int16_t g, CellPoint goal);
    // A blocked neighbour's owner joins the list (once) when it is an object's.
    void AddBlocker(std::ptrdiff_t index, BlockerList* blockers) const;
    bool OnRing(int x, int y) const;
    int16_t Heuristic(int ax, int ay, int bx, int by) const;
    bool BackTrace(CellPoint start, CellPoint goal, CellPath& out);

    PathGrid grid_;
    OpenList open_;
    // Per cell, what a new cost must be below to count, which also tells what the last search
    // made of the cell (the kBound codes).
    std::vector<int32_t> bounds_;
    // The bounds before a search, derived for freshMask_ from the grid as it was at
    // freshVersion_.
    std::vector<int32_t> freshBounds_;
    bool freshValid_ = false;
    uint64_t freshVersion_ = 0;
    uint8_t freshMask_ = 0;
    // The goal of the last search, whose estimates SearchState gives.
    CellPoint lastGoal_;
    CellPath cellScratch_;
    // Per cell, the index in the step table of the step that reached it (or none); current for
    // the cells the last search reached.
    std::vector<ParentStep> parentSteps_;
    // trunc(sqrt(n)) for every squared distance between two cells of the grid.
    std::vector<int16_t> roots_;
    int64_t rootCount_ = 0;
    cPathCache cache_;
    int32_t barnId_ = -1;
    WatchedList watched_;
    // OnReachable may change obstacles, which asks for another check while one runs.
    bool checking_ = false;
    bool checkAgain_ = false;
};

// The mask a search really uses: the test switch that ignores object obstacles narrows it.
uint8_t EffectivePathMask(uint8_t mask);

} // namespace Map
