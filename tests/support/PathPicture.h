#pragma once

// Path grids drawn as text for the path tests: one letter a 10-pixel cell, one string a row.

#include "engine/util/Point.h"
#include "map/path/Path.h"
#include "map/path/PathFinder.h"

#include <string>
#include <vector>

namespace testing_support {

// Loads the grid the rows draw: '#' a static cell of the map file; a cell whose letter ownerOf
// maps to an object id (not -1) lies under that object's obstacle rectangle; the rest are free.
void LoadPathPicture(Map::cPathFinder& finder, const std::vector<std::string>& rows, int (*ownerOf)(char));

std::vector<IntPoint> PathPoints(const Map::Path& path);

} // namespace testing_support
