#pragma once

#include "core/containers/InlineArray.h"
#include "engine/util/Point.h"

namespace Map {

// Pixel points from where a walk starts to where it ends; empty means there is no path.
using Path = InlineArray<IntPoint, 300>;

// Sum of the segment lengths, each truncated on its own; 0 for one point, -1 for no path.
int PathPixelLength(const Path& path);

} // namespace Map
