#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Map {

// Flag bits of a path cell.
enum PathCellFlag : uint8_t {
    PathCellStatic = 1, // from the map file's grid
    PathCellDynamic = 2, // covered by a map object's obstacle rectangle
};

// Which flag bits block a cell during a search.
constexpr uint8_t kPathMaskAll = 3;
constexpr uint8_t kPathMaskStaticOnly = 1;

// What the map puts in a cell; a search keeps its own state apart (OpenList's SearchCell).
struct PathCell {
    int32_t ownerId = -1;
    uint8_t flags = 0;
};

// The cells of one map, row after row. A cell outside the grid is a fresh default cell each
// time it is reached: reads see an empty cell and writes to it are dropped, so marking an
// object that hangs over the map's edge cannot leave a flag behind for every later miss.
//
// Every writable access counts as a change (Version), which lets a search reuse what it
// derived from the flags until they may have changed; a reference taken for writing is not
// to be kept across a search.
class PathGrid {
public:
    void Resize(int columns, int rows);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < columns_ && y < rows_; }

    PathCell& At(int x, int y)
    {
        ++version_;
        if (!Contains(x, y)) {
            outside_ = PathCell{};
            return outside_;
        }
        return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_)
            + static_cast<std::size_t>(x)];
    }
    const PathCell& At(int x, int y) const
    {
        if (!Contains(x, y)) {
            outside_ = PathCell{};
            return outside_;
        }
        return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_)
            + static_cast<std::size_t>(x)];
    }
    // The cells row after row; cell (x, y) is at y * Columns() + x.
    PathCell* Data()
    {
        ++version_;
        return cells_.data();
    }
    const PathCell* Data() const { return cells_.data(); }
    uint64_t Version() const { return version_; }

private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<PathCell> cells_;
    mutable PathCell outside_;
    uint64_t version_ = 0;
};

} // namespace Map
