#pragma once

namespace datagen {

// The world map's island, as the picture of level 55 paints it: how far a point of the 1024 x 768
// picture lies inland, about 1 in the middle and falling below 0 out at sea. Grass and hills lie
// above kWorldLand, the beach between kWorldBeach and kWorldLand, the sea below.
float WorldIsland(float x, float y);

inline constexpr float kWorldLand = 0.18f;
inline constexpr float kWorldBeach = 0.12f;

} // namespace datagen
