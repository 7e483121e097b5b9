#pragma once

#include "map/path/Path.h"

namespace Map {
class cObject;
}

namespace Game {

// What the workers controller asks of the boats (objects of type "boat"), installed by the boat
// class. Without it no object counts as a boat: paths are never held up by one.
struct BoatQueries {
    // True for a boat whose right boarding area the path crosses.
    bool (*pathCrossesRightArea)(Map::cObject* boat, const Map::Path& path) = nullptr;
    // The boat's state (1 docked, 2 moving).
    int (*state)(Map::cObject* boat) = nullptr;
    void (*setState)(Map::cObject* boat, int state) = nullptr;
};

void SetBoatQueries(const BoatQueries& queries);
const BoatQueries& GetBoatQueries();

} // namespace Game
