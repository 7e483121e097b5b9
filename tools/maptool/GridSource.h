#pragma once

#include "map/MapFile.h"

#include <string>

namespace maptool {

// Grid sources are text or images, chosen by the file name (".png", ".tga", ".jpg": an image).
//
// Path grid text: one line per row (77), one character per cell (103): '#' a static obstacle,
// a digit its low byte as it stands, anything else free. Image: a cell whose pixel is darker
// than mid-grey is an obstacle.
//
// Fog text: one line per grid point row (78), one character per point (104): '.' or ' ' clear,
// '#' full fog, a digit d the density d / 9. Image: the pixel's grey level / 255. Each fog cell
// of the file holds its point and the point below it.
//
// Images of another size are sampled to the grid. Missing lines and characters are free/clear.
bool ReadPathGrid(const std::string& file, Map::MapGrids& grids, std::string& error);
bool ReadFogGrid(const std::string& file, Map::MapGrids& grids, std::string& error);

// The text forms, as read above (the fog's points from the top vertices and, for the last row,
// the bottom ones).
std::string PathGridText(const Map::MapGrids& grids);
std::string FogGridText(const Map::MapGrids& grids);

} // namespace maptool
