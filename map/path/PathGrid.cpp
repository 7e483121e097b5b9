#include "map/path/PathGrid.h"

#include <cstddef>

namespace Map {

void PathGrid::Resize(int columns, int rows)
{
    columns_ = columns > 0 ? columns : 0;
    rows_ = rows > 0 ? rows : 0;
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), PathCell{});
    touched_.clear();
    touched_.reserve(cells_.size());
}

PathCell& PathGrid::At(int x, int y)
{
    if (!Contains(x, y)) {
        outside_ = PathCell{};
        return outside_;
    }
    return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_)
        + static_cast<std::size_t>(x)];
}

const PathCell& PathGrid::At(int x, int y) const
{
    if (!Contains(x, y)) {
        outside_ = PathCell{};
        return outside_;
    }
    return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_)
        + static_cast<std::size_t>(x)];
}

namespace {
void ClearSearchState(PathCell& cell)
{
    cell.g = 0;
    cell.h = 0;
    cell.parentX = -1;
    cell.parentY = -1;
    cell.closed = 0;
}
} // namespace

void PathGrid::ResetSearch()
{
    for (PathCell& cell : cells_) {
        ClearSearchState(cell);
    }
    touched_.clear();
}

void PathGrid::ResetTouched()
{
    for (int index : touched_) {
        ClearSearchState(cells_[static_cast<std::size_t>(index)]);
    }
    touched_.clear();
}

} // namespace Map
