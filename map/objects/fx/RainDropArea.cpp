/*
 * Leaves drawing and post-load empty, so the base versions do not run.
 */
#include "map/objects/fx/RainDropArea.h"

namespace Fx {

void cRainDropArea::Draw(const Map::DrawContext*) { }

void cRainDropArea::PostLoad() { }

} // namespace Fx
