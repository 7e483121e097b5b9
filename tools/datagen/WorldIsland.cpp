#include "tools/datagen/WorldIsland.h"

#include "tools/datagen/Canvas.h"

#include <cmath>

namespace datagen {

// Wide enough that the thirty level totems, each with room for its marker ring, all stand on grass
// beside the road.
float WorldIsland(float x, float y)
{
    float dx = (x - 512) / 510, dy = (y - 384) / 355;
    return 1.0f - std::sqrt(dx * dx + dy * dy) + 0.35f * (Fractal(x, y, 120, 201) - 0.5f);
}

} // namespace datagen
