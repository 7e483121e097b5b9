/*
 * Turns events from the bus into progress for level tasks, with one handler per kind. Each OnEvent
 * first lets cLevelTask::OnEvent test the appear triggers and only then looks at the event type.
 * The counting kinds raise a count, post progress below objectsMax and completion on reaching it;
 * collectResource compares the stock with a goal instead, and a vehicle completes on a single
 * event of its own. The Load and Save overrides run the base version first, then handle the kind's
 * extra keys, and saving writes them to the section called name.
 */
#include "game/LevelTaskKinds.h"

#include "core/events/EventIds.h"
#include "engine/ini/Ini.h"
#include "engine/util/FileValue.h"
#include "gamedata/ResourceIo.h"
#include "gamedata/ResourceStore.h"
#include "map/Map.h"
#include "map/Object.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Task {

namespace {

// The object type that cBuildBuilding accepts, hashed at compile time so that each event costs
// only an integer comparison.
constexpr NameKey kBuildingKey = NameKeyOf("building");
// Far above any level's goal and what its stock gathers: a value beyond it is damage.
constexpr int kMaxCollectAmount = 1000000;

// A stock has no place of its own on the map, so a completed collection is reported at the barn,
// or at {0, 0} without a map or a barn.
IntPoint BarnPosition()
{
    Map::cObject* barn = Map::MainMap ? Map::MainMap->FindObjectByType("building", "barn") : nullptr;
    return barn ? barn->RoundedPosition() : IntPoint{0, 0};
}

} // namespace

// --- collectResource ---------------------------------------------------------------------------

void cCollectResource::OnEvent(const Game::EventRecord& event)
{
    cLevelTask::OnEvent(event);
    if (event.type != Game::EV_RESOURCES_CHANGED) {
        return;
    }
    Game::ResourceStore* store = Game::ResourceStore::Instance();
    // A kind that names no resource has no stock to reach: never complete.
    if (!store || !Game::IsResourceKind(resource)) {
        return;
    }
    int stock = store->Amount(resource);
    // With amount 50, a stock of 50 posts completion; a fall to 49 clears done, and a return to 50
    // posts completion again. PostCompleted ignores a task that is already done, so clearing the
    // flag is what makes the second post possible.
    if (!done) {
        if (stock >= amount) {
            PostCompleted(BarnPosition());
        }
    } else if (stock < amount) {
        done = 0;
    }
}

bool cCollectResource::Load(const char* iniPath, const char* section)
{
    // The resource keys are read whatever the base reports, and the base's result is returned
    // unchanged. A null section becomes "" in the message text because std::string cannot be built
    // from a null pointer.
    bool loaded = cLevelTask::Load(iniPath, section);
    Game::ResourceAmount read = Game::ReadResourceAmount(iniPath, section);
    resource = read.kind;
    // Beyond what the stock can hold the task could never be done.
    amount = BoundedValue(iniPath ? iniPath : "",
        "[" + std::string(section ? section : "") + "] resourceValue", read.amount, 0, kMaxCollectAmount);
    return loaded;
}

void cCollectResource::Save(const char* iniPath)
{
    cLevelTask::Save(iniPath);
    // The name is the section written to, so a task without one has nowhere to store its keys.
    if (!iniPath || name.Empty()) {
        return;
    }
    Game::ResourceAmount written;
    written.kind = resource;
    written.amount = amount;
    Game::WriteResourceAmount(iniPath, name.c_str(), written);
}

bool cCollectResource::IsValid()
{
    return resource <= Game::kLastGoods && amount > 0;
}

int cCollectResource::GetShortfall() const
{
    Game::ResourceStore* store = Game::ResourceStore::Instance();
    if (!store) {
        return 0;
    }
    // The amount comes from task.ini as written; a hostile or mistyped one near the int32 limits
    // must not overflow the difference.
    const int64_t stock = Game::IsResourceKind(resource) ? store->Amount(resource) : 0;
    // With amount 50, a stock of 20 leaves 30, while a stock of 80 gives -30 and is clamped to 0.
    // A kind that is no resource counts as a stock of 0, so the whole amount is lacking.
    const int64_t shortfall = int64_t{amount} - stock;
    return static_cast<int>(std::clamp<int64_t>(shortfall, 0, INT32_MAX));
}

// --- repair ------------------------------------------------------------------------------------

void cRepairObject::OnEvent(const Game::EventRecord& event)
{
    cLevelTask::OnEvent(event);
    // Repairs after completion are not counted, unlike the picks of cRemoveObstacle.
    if (event.type == Game::EV_OBJECT_REPAIRED && !done) {
        CountRemoveOrRepair(event.typeKey, event.subTypeKey, event.tag, EventPosition(event));
    }
}

// --- build -------------------------------------------------------------------------------------

void cBuildBuilding::OnEvent(const Game::EventRecord& event)
{
    cLevelTask::OnEvent(event);
    if (event.type != Game::EV_BUILDING_BUILT || done) {
        return;
    }
    // The building's type is taken from the map object, not from the event, so a building no
    // longer on the map when the event arrives is not counted.
    Map::cObject* object = Map::MainMap ? Map::MainMap->FindObjectById(event.objectId) : nullptr;
    if (!object || object->typeKey != kBuildingKey || object->subTypeKey != NameKeyOf(building.c_str())) {
        return;
    }
    ++count;
    // With objectsMax 3, the first two buildings post progress and the third completes. With 0 or
    // 1, the first building completes at once.
    if (count < objectsMax) {
        PostProgress(EventPosition(event));
    } else {
        PostCompleted(EventPosition(event));
    }
}

bool cBuildBuilding::Load(const char* iniPath, const char* section)
{
    bool loaded = cLevelTask::Load(iniPath, section);
    // When the base load fails, building keeps the value it had.
    if (loaded) {
        building.Set(iniGetString(iniPath, section, "building", ""));
    }
    return loaded;
}

void cBuildBuilding::Save(const char* iniPath)
{
    cLevelTask::Save(iniPath);
    if (iniPath && !name.Empty()) {
        iniSetString(iniPath, name.c_str(), "building", building.c_str());
    }
}

// --- pick --------------------------------------------------------------------------------------

void cRemoveObstacle::OnEvent(const Game::EventRecord& event)
{
    cLevelTask::OnEvent(event);
    switch (event.type) {
    case Game::EV_BONUS_RESOURCE:
    case Game::EV_OBSTACLE_PICKED:
    case Game::EV_OBSTACLE_REMOVED:
        // Also after done: counting on past objectsMax posts progress again.
        CountRemoveOrRepair(event.typeKey, event.subTypeKey, event.tag, EventPosition(event));
        break;
    default:
        break;
    }
}

bool cRemoveObstacle::Load(const char* iniPath, const char* section)
{
    bool loaded = cLevelTask::Load(iniPath, section);
    if (loaded) {
        // The key is the inverse of the field: a missing or zero isRemove gives pick 1, and a
        // nonzero one gives pick 0.
        pick = iniGetInt(iniPath, section, "isRemove", 0) != 0 ? 0 : 1;
    }
    return loaded;
}

void cRemoveObstacle::Save(const char* iniPath)
{
    cLevelTask::Save(iniPath);
    if (iniPath && !name.Empty()) {
        // Undoes the inversion made in Load. The value is normalized on the way: isRemove=5 is
        // loaded as pick 0 and saved as 1.
        iniSetInt(iniPath, name.c_str(), "isRemove", 1 - pick);
    }
}

// --- fire, warmPersons -------------------------------------------------------------------------

namespace {

// Has no test of done: later events still raise count, but PostCompleted ignores them once the
// task is done. With objectsMax 2, the first event posts progress, the second completes and a
// third only changes count.
void CountUpTo(cLevelTask& task, const Game::EventRecord& event)
{
    ++task.count;
    if (task.count < task.objectsMax) {
        task.PostProgress(EventPosition(event));
    } else {
        task.PostCompleted(EventPosition(event));
    }
}

} // namespace

void cBurnFire::OnEvent(const Game::EventRecord& event)
{
    cLevelTask::OnEvent(event);
    if (event.type == Game::EV_FIRE_LIT) {
        CountUpTo(*this, event);
    }
}

void cWarmPersons::OnEvent(const Game::EventRecord& event)
{
    cLevelTask::OnEvent(event);
    if (event.type == Game::EV_PERSON_WARMED) {
        CountUpTo(*this, event);
    }
}

// --- vehicles ----------------------------------------------------------------------------------

void cBuildVehicle::OnEvent(const Game::EventRecord& event)
{
    cLevelTask::OnEvent(event);
    // Neither count nor objectsMax plays a part here. A produced part is progress whichever
    // vehicle it belongs to, and only the event given to the constructor completes the task.
    if (event.type == Game::EV_PART_PRODUCED) {
        PostProgress(EventPosition(event));
    } else if (event.type == builtEvent_) {
        PostCompleted(EventPosition(event));
    }
}

// The three vehicle kinds differ only in the event handed to cBuildVehicle and share its handler.
cBuildBaloon::cBuildBaloon()
    : cBuildVehicle(Game::EV_BALOON_BUILT)
{
}

cBuildSledge::cBuildSledge()
    : cBuildVehicle(Game::EV_SLEDGE_BUILT)
{
}

cBuildShip::cBuildShip()
    : cBuildVehicle(Game::EV_SHIP_BUILT)
{
}

} // namespace Task
