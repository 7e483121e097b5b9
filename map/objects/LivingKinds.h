#pragma once

namespace Map {

// The classes of what lives on a map or decorates it (trees, water, waves, volcano smoke, the
// menu maps' villagers, animals, obstacle creatures, the shaman, wasps and the snake), filled
// into the factory's table.
void RegisterLivingKinds();

} // namespace Map
