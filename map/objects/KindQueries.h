#pragma once

#include "gamedata/BuildingSettings.h"
#include "map/path/Path.h"

#include <cstdint>

namespace Map {

class cMap;
class cObject;

// What the game layer asks of the map's object kinds by object: the hints, the build orders, the
// storms, the workers' paths past boats and the level's flying messages. Each answer is false (or
// none) for an object of another kind. The kinds that are not built yet log once when asked and
// answer as for an object of another kind.

// --- hints
// A Map::cBonus: its resource kind and the id of the object it came from (-1 none).
bool BonusResource(cObject* object, int* kind, int* sourceId);
// A Map::cResourceBuilding: the kind it produces.
bool ProducedResource(cObject* object, int* kind);
// A Map::cResourceBuilding in state 0: the kind it produces; -1 for any other object.
int WorkingProducedResource(cObject* object);
// A Map::cHarvestOptionBonus: the kind it opens.
bool HarvestOptionResource(cObject* object, int* kind);
// A Map::cBuilding: the cost of its next upgrade (operation kind 4 of its table).
bool UpgradeCost(cObject* object, int32_t* cost12);
// A Map::cMoneyChanger: the kind it gives.
bool MoneyChangerResource(cObject* object, int* kind);
// A Map::cAltarWell in state 0, inactive.
bool IsInactiveAltar(cObject* object);
// The level's object-hint marker points at the object; false when it did not light the arrow.
bool ShowHintMarker(int objectId, bool force);

// --- build orders
// A building place builds the kind of the key: the new building's id when its Build order was
// taken and is to be queued, or -1 (not a place, nothing built, the order refused).
int BuildAtPlace(cObject* place, uint32_t buildingKey);
// The kinds a building place offers, in its order (count written, up to capacity); false when
// the object is no building place.
bool PlaceOffers(cObject* place, Game::BuildingSettings* out, int capacity, int* count);

// --- storms
// A thunder bolt (section "Thunder" of "data/fx/fx.ini") struck at the point, or a meteor
// ("Meteor") launched at it, with the target's id (-1 none) and the burn flag, added to the map.
void LaunchStrike(cMap& map, bool meteor, IntPoint point, int targetId, bool burn);

// --- boats
// True for a Map::cBoat whose right boarding area the path crosses.
bool BoatPathCrossesRightArea(cObject* boat, const Path& path);
// The boat's state (0 not yet available, 1 docked, 2 moving, 3 carrying); another object reads as
// docked and takes no state.
int BoatState(cObject* boat);
void SetBoatState(cObject* boat, int state);

// --- flying messages
// A new "fx"/"flyingMessage" object at the position with the text and icon animation (null for
// none), added to the map.
void LaunchFlyingMessage(cMap& map, IntPoint position, const char16_t* text, const char* iconAnimation);

} // namespace Map
