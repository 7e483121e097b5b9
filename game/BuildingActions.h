#pragma once

namespace Map {
class cObject;
}

namespace Game {

// What the level controllers ask of the buildings and their kinds (the building base class and the
// production buildings are built above the game core). The buildings' module installs the entries;
// an entry left null means no object answers it, and the controller skips that step.
struct BuildingActions {
    // The object is a Map::cBuilding.
    bool (*isBuilding)(Map::cObject* object) = nullptr;
    bool (*isIdle)(Map::cObject* building) = nullptr;
    void (*playJoy)(Map::cObject* building, int ms, bool flag) = nullptr;
    // Reloads the animation scripts for the current workers skin.
    void (*loadAnimScript)(Map::cObject* building, bool flag) = nullptr;
    void (*stopOperationAnims)(Map::cObject* building) = nullptr;
    bool (*canBreak)(Map::cObject* building) = nullptr;
    // Broken, or burning with burn set; by lightning or by a meteor.
    void (*strike)(Map::cObject* building, bool burn) = nullptr;
    void (*meteorStrike)(Map::cObject* building, bool burn) = nullptr;
    // A Map::cResourceBuilding in state 0: the kind it produces; -1 for any other object.
    int (*workingProducedResource)(Map::cObject* object) = nullptr;
};

void SetBuildingActions(const BuildingActions& actions);
const BuildingActions& GetBuildingActions();

// The strike objects of the storms, built by the effects: a thunder bolt struck at the point, a
// meteor launched at it, each with the target's id (-1 none) and the burn flag.
struct StrikeHooks {
    void (*strikeThunder)(Map::cObject* thunder, int x, int y, bool burn, int targetId) = nullptr;
    void (*launchMeteor)(Map::cObject* meteor, int x, int y, int targetId, bool burn) = nullptr;
};

void SetStrikeHooks(const StrikeHooks& hooks);
const StrikeHooks& GetStrikeHooks();

} // namespace Game
