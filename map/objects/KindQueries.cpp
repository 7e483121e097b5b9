/*
 * Lets callers that hold only a cObject pointer question or command one concrete kind of map
 * object. The queries cast to the class they need, so an object of another kind leaves by an early
 * return, and output parameters are written only when the answer is true. The two launch functions
 * work the other way round: they have the factory create objects, set them up and then hand them
 * to the map. Without a factory they do nothing.
 */
#include "map/objects/KindQueries.h"

#include "core/anim/AnimationManager.h"
#include "core/debug/NotBuilt.h"
#include "engine/debug/ErrorLog.h"
#include "gamedata/ResourceKind.h"
#include "map/Building.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/objects/AltarWell.h"
#include "map/objects/Boat.h"
#include "map/objects/Bonus.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/HarvestOptionBonus.h"
#include "map/objects/IconObjectHintMarker.h"
#include "map/objects/MoneyChanger.h"
#include "map/objects/ResourceBuilding.h"
#include "map/objects/fx/FlyingMessage.h"
#include "map/objects/fx/Meteor.h"
#include "map/objects/fx/Thunder.h"

namespace Map {

namespace {

// The sections "Thunder" and "Meteor" the storms' strikes are made from.
constexpr const char* kStrikeFile = "data/fx/fx.ini";

// A missing or damaged strike section makes every storm pass without a strike: said once a run
// for each of the two, as the storms may ask many times.
void ReportMissingStrike(bool meteor)
{
    static bool reported[2] = {false, false};
    // The index is 0 for thunder and 1 for meteor, so a report on one section does not silence the
    // other.
    if (reported[meteor ? 1 : 0]) {
        return;
    }
    reported[meteor ? 1 : 0] = true;
    dbgPrintf("%s: section \"%s\" makes no %s: the storms' %s are dropped\n", kStrikeFile,
        meteor ? "Meteor" : "Thunder", meteor ? "meteor" : "thunder bolt",
        meteor ? "meteor strikes" : "lightning strikes");
}

} // namespace

bool BonusResource(cObject* object, int* kind, int* sourceId)
{
    auto* bonus = dynamic_cast<cBonus*>(object);
    if (!bonus) {
        return false;
    }
    *kind = bonus->resource;
    *sourceId = bonus->source;
    return true;
}

// True says only that the object is a resource building. Its state is not looked at and the kind
// is passed on as the building gives it, so check the range before using it as an index.
bool ProducedResource(cObject* object, int* kind)
{
    auto* building = dynamic_cast<cResourceBuilding*>(object);
    if (!building) {
        return false;
    }
    *kind = building->GetProducedResource();
    return true;
}

int WorkingProducedResource(cObject* object)
{
    auto* building = dynamic_cast<cResourceBuilding*>(object);
    if (!building || building->state != BuildingNormal) {
        return -1;
    }
    int kind = building->GetProducedResource();
    // The range check lets a caller use any result of 0 or more as an index into a table of
    // kResourceCount entries. Everything else, including a building in another state, is folded
    // into -1.
    return kind >= 0 && kind < Game::kResourceCount ? kind : -1;
}

bool HarvestOptionResource(cObject* object, int* kind)
{
    auto* option = dynamic_cast<cHarvestOptionBonus*>(object);
    if (!option) {
        return false;
    }
    *kind = option->harvestOption;
    return true;
}

bool UpgradeCost(cObject* object, int32_t* cost12)
{
    cBuilding* building = AsBuilding(object);
    if (!building || !cost12) {
        return false;
    }
    const Game::ResourceSet& cost = building->operationTable.Cost(Game::OPERATION_UPGRADE);
    // The caller's array needs room for kResourceCount values, indexed by resource kind. Each of
    // those entries is overwritten, so it need not be cleared first.
    for (int kind = 0; kind < Game::kResourceCount; ++kind) {
        cost12[kind] = cost.amounts[kind];
    }
    return true;
}

bool MoneyChangerResource(cObject* object, int* kind)
{
    auto* changer = dynamic_cast<cMoneyChanger*>(object);
    if (!changer) {
        return false;
    }
    *kind = changer->resource;
    return true;
}

bool IsInactiveAltar(cObject* object)
{
    auto* altar = dynamic_cast<cAltarWell*>(object);
    return altar && !altar->active;
}

bool ShowHintMarker(int objectId, bool force)
{
    if (!MainMap) {
        return false;
    }
    // The marker is looked up again on each call, so no pointer to it is kept across a change of
    // map.
    auto* marker
        = dynamic_cast<Icon::cObjectHintMarker*>(MainMap->FindObjectByType("icon", "objectHintMarker"));
    return marker && marker->AddTarget(objectId, force);
}

// Only a Build order that was taken goes to the queue: a refused one is unpaid, and the queue
// would start it for free.
int BuildAtPlace(cObject* object, uint32_t buildingKey)
{
    auto* place = dynamic_cast<cBuildingPlace*>(object);
    if (!place) {
        return -1;
    }
    // Starts false, so the id is returned only if BuildBuilding sets the flag itself. A site that
    // comes back with the flag still false is reported as -1.
    bool queued = false;
    int site = place->BuildBuilding(buildingKey, &queued);
    return queued ? site : -1;
}

bool PlaceOffers(cObject* object, Game::BuildingSettings* out, int capacity, int* count)
{
    auto* place = dynamic_cast<cBuildingPlace*>(object);
    if (!place) {
        return false;
    }
    int n = 0;
    // The copy stops at whichever ends first, the options or the capacity: with 5 options and a
    // capacity of 3 it fills out[0] to out[2] and count becomes 3. The caller is not told that
    // more were on offer.
    for (int i = 0; i < place->options.Count() && n < capacity; ++i) {
        out[n++] = place->options[i];
    }
    *count = n;
    return true;
}

void LaunchStrike(cMap& map, bool meteor, IntPoint point, int targetId, bool burn)
{
    if (!Factory) {
        return;
    }
    const char* section = meteor ? "Meteor" : "Thunder";
    ObjectList created;
    Factory->CreateFromIni(kStrikeFile, section, created, -1, point);
    bool launched = false;
    // One section may yield several objects. Each is aimed through its own class, and the two
    // classes take their arguments in a different order. An object of neither class still joins
    // the map but does not count as a strike.
    for (int i = 0; i < created.Count(); ++i) {
        cObject* object = created[i];
        if (auto* bolt = dynamic_cast<Fx::cThunder*>(object)) {
            bolt->SetPosition(point);
            bolt->Strike(point, burn, targetId);
            launched = true;
        } else if (auto* stone = dynamic_cast<Fx::cMeteor*>(object)) {
            stone->Launch(point, targetId, burn);
            launched = true;
        }
        // The object is added after it has been aimed, so the map receives a strike that already
        // has its point and target.
        map.AddObject(object);
    }
    if (!launched) {
        ReportMissingStrike(meteor);
    }
}

bool BoatPathCrossesRightArea(cObject* object, const Path& path)
{
    auto* boat = dynamic_cast<cBoat*>(object);
    return boat && boat->PathCrossesRightArea(path);
}

int BoatState(cObject* object)
{
    auto* boat = dynamic_cast<cBoat*>(object);
    return boat ? boat->state : cBoat::Docked;
}

void SetBoatState(cObject* object, int state)
{
    if (auto* boat = dynamic_cast<cBoat*>(object)) {
        boat->state = state;
    }
}

void LaunchFlyingMessage(cMap& map, IntPoint position, const char16_t* text, const char* iconAnimation)
{
    if (!Factory) {
        return;
    }
    auto* message = dynamic_cast<Fx::cFlyingMessage*>(Factory->Create("fx", "flyingMessage"));
    if (!message) {
        return;
    }
    message->SetPosition(position);
    // A null name and an empty one both mean no icon. The null test has to come first because the
    // second test reads the character.
    const Core::cAnimation* icon
        = iconAnimation && *iconAnimation ? Core::AnimationManager().Get(iconAnimation) : nullptr;
    message->SetMessage(text, icon);
    map.AddObject(message);
}

} // namespace Map
