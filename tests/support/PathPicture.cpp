/*
 * Turns rows of letters into a loaded path grid, and a path into a vector that tests can compare.
 */
#include "support/PathPicture.h"

#include "map/path/PathGrid.h"

namespace testing_support {

void LoadPathPicture(Map::cPathFinder& finder, const std::vector<std::string>& rows, int (*ownerOf)(char))
{
    // The first row sets the width, so there must be at least one row and no later one may be
    // shorter.
    int columns = static_cast<int>(rows[0].size());
    int height = static_cast<int>(rows.size());
    // Five letters ask for a width of 40 pixels, not 50.
    finder.LoadGrid(IntPoint{(columns - 1) * 10, (height - 1) * 10}, nullptr);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < columns; ++x) {
            char c = rows[y][x];
            if (c == '#') {
                finder.Grid().At(x, y).flags |= Map::PathCellStatic;
            } else if (int owner = ownerOf(c); owner != -1) {
                // Marks through the middle of the cell: column 2, row 1 is the point (25, 15).
                finder.MarkCell(IntPoint{x * 10 + 5, y * 10 + 5}, owner, true);
            }
        }
    }
}

std::vector<IntPoint> PathPoints(const Map::Path& path)
{
    return std::vector<IntPoint>(path.begin(), path.end());
}

} // namespace testing_support
