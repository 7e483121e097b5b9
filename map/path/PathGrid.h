#pragma once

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

struct PathCell {
    int16_t g = 0;
    int16_t h = 0;
    int16_t parentX = -1;
    int16_t parentY = -1;
    uint8_t closed = 0;
    int32_t ownerId = -1;
    uint8_t flags = 0;
};

// The cells of one map, row after row. A cell outside the grid is a fresh default cell each
// time it is reached: reads see an empty cell and writes to it are dropped, so marking an
// object that hangs over the map's edge cannot leave a flag behind for every later miss.
class PathGrid {
public:
    void Resize(int columns, int rows);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < columns_ && y < rows_; }

    PathCell& At(int x, int y);
    const PathCell& At(int x, int y) const;
    // The cells row after row; cell (x, y) is at y * Columns() + x.
    PathCell* Data() { return cells_.data(); }

    // Clears the search state of every cell; owners and flags stay.
    void ResetSearch();
    // A search notes each cell whose search state it writes, so that the next one needs to
    // clear only those: the cells end as ResetSearch leaves them, as long as nothing but the
    // searches writes search state.
    void Touch(int index) { touched_.push_back(index); }
    void ResetTouched();

private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<PathCell> cells_;
    std::vector<int> touched_;
    mutable PathCell outside_;
};

} // namespace Map
