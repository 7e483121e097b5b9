#pragma once

#include "engine/util/Point.h"

#include <cstdint>

namespace Map {
class cObject;
}

namespace Game {

// Bits of departedVehicles.
enum DepartedVehicle : int {
    kDepartedBaloon = 1,
    kDepartedSledge = 2,
    kDepartedShip = 4,
};

// What the game model asks of modules built above it (effects, the fog and darkness layers, the
// achievements, the object-hint marker). Each module installs its entries when it starts; an
// entry left null means the module is absent and the model skips that reaction.
struct GameModelHooks {
    // The vehicles that departed on this level (the all-tasks-completed controller's flags).
    int (*departedVehicles)() = nullptr;
    // A building place builds the kind of the key; the new building's id when its Build order was
    // taken and is to be queued, or -1 (not a place, nothing built, the order refused).
    int (*buildAtPlace)(Map::cObject* place, uint32_t buildingKey) = nullptr;

    // Flying messages: gives a new "fx"/"flyingMessage" object its text and icon animation
    // (null for none). The model creates the object through the factory and adds it to the map.
    void (*setFlyingMessage)(Map::cObject* message, const char16_t* text, const char* iconAnimation)
        = nullptr;

    // Fireworks at a won level's end, and whether they still run.
    void (*launchFireworks)() = nullptr;
    bool (*fireworksRunning)() = nullptr;
    // True when every totem of the level burns at full fire.
    bool (*allTotemsAtFullFire)() = nullptr;
    // The named effects' step, in seconds.
    void (*updateEffects)(float seconds) = nullptr;

    // Fog layer.
    bool (*fogIsCovered)(IntPoint point) = nullptr;
    // Clears the fog in an ellipse of the radii around the point (workers reveal as they go).
    void (*fogRevealEllipse)(IntPoint point, int xRadius, int yRadius) = nullptr;
    void (*fogSetHidden)(bool hidden) = nullptr;
    void (*fogSetLevelDone)() = nullptr;
    int (*fogTotemsDone)() = nullptr;
    int (*fogTotemCount)() = nullptr;

    // Darkness layer: begins over the given time.
    void (*startDarkness)(int ms) = nullptr;

    // Achievements: a counter grew (the counters, the counter's index, where it happened).
    void (*addAchievementProgress)(int32_t* counters, int index, IntPoint position) = nullptr;

    // The level's object-hint marker points at the object; false when it did not take it.
    bool (*showHintMarker)(int objectId, bool force) = nullptr;
};

// What the hints ask of the object kinds built above the map core. Each kind's module installs
// its entries; a null entry means no object is of that kind.
struct HintQueries {
    // A Map::cBonus: its resource kind and the id of the object it came from (-1 none).
    bool (*bonus)(Map::cObject* object, int* kind, int* sourceId) = nullptr;
    // A Map::cResourceBuilding: the kind it produces.
    bool (*producedResource)(Map::cObject* object, int* kind) = nullptr;
    // A Map::cMoneyChanger: the kind it gives.
    bool (*moneyChanger)(Map::cObject* object, int* kind) = nullptr;
    // A Map::cHarvestOptionBonus: the kind it opens.
    bool (*harvestOption)(Map::cObject* object, int* kind) = nullptr;
    // A Map::cBuilding: the cost of its next upgrade (operation kind 4 of its table).
    bool (*upgradeCost)(Map::cObject* object, int32_t* cost12) = nullptr;
    // A Map::cAltarWell in state 0 (inactive).
    bool (*inactiveAltar)(Map::cObject* object) = nullptr;
};

void SetHintQueries(const HintQueries& queries);
const HintQueries& GetHintQueries();

// Replaces the whole table; modules that install entries fill a copy of GetGameModelHooks().
void SetGameModelHooks(const GameModelHooks& hooks);
const GameModelHooks& GetGameModelHooks();

} // namespace Game
