/*
 * Sizing the grid clamps negative dimensions to zero, resets each cell and advances the version.
 */
#include "map/path/PathGrid.h"

#include <cstddef>

namespace Map {

void PathGrid::Resize(int columns, int rows)
{
    columns_ = columns > 0 ? columns : 0;
    rows_ = rows > 0 ? rows : 0;
    ++version_;
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), PathCell{});
}

} // namespace Map
