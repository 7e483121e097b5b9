#pragma once

#include "core/containers/HeapArray.h"
#include "map/path/OpenList.h"
#include "map/path/Path.h"
#include "map/path/PathCache.h"
#include "map/path/PathGrid.h"

#include <cstdint>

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

constexpr int kPathCellSize = 10;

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
    // cached path.
    void MarkObstacleRect(IntPoint rightBottom, IntPoint topLeft, int32_t ownerId, bool set);

    // Any flag blocks here, whatever bits the mask names.
    int IsCellFree(int x, int y, uint8_t mask) const;

    bool AStarSearch(CellPoint start, CellPoint goal, CellPath& out, uint8_t mask, BlockerList* blockers);
    int GetNeighbours(
        CellPoint cell, uint8_t mask, CellPoint* outCells, int* outCosts, BlockerList* blockers);

    Path& FindPath(Path& out, IntPoint start, IntPoint end, uint8_t mask, BlockerList* blockers);
    void SmoothPath(const Path& cellCentres, Path& out, uint8_t mask) const;
    bool LineIsFree(IntPoint p, IntPoint q, uint8_t mask) const;
    int PathLength(IntPoint end, IntPoint start, uint8_t mask);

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
    PathGrid grid_;
    OpenList open_;
    cPathCache cache_;
};

// The mask a search really uses: the test switch that ignores object obstacles narrows it.
uint8_t EffectivePathMask(uint8_t mask);

} // namespace Map
