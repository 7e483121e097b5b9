/*
 * Turns the building into a home for workers, partly by narrowing what the base classes do.
 * Arrivals the building does not claim are treated as workers coming home. An upgrade adds a
 * worker to the map and to the stock before the base upgrade runs, but does neither when the
 * controller or the store is absent.
 */
#include "map/objects/Barn.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceStore.h"
#include "map/Map.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/WorkerServices.h"
#include "map/objects/Person.h"

namespace Map {

cBarn::cBarn()
{
    isBreak = 0;
    extraWorkerUpgrade = 0;
}

void cBarn::DescribeFields(RecordFields& fields)
{
    cBuilding::DescribeFields(fields);
    fields.Int32("iconsX", iconsX);
    fields.Int32("iconsY", iconsY);
    if (fields.Loading()) {
        BoundOffset(*this, "iconsX", iconsX);
        BoundOffset(*this, "iconsY", iconsY);
    }
}

void cBarn::PostLoad()
{
    cBuilding::PostLoad();
    // The offsets are added to where the icons already stand, so a second call would shift them
    // again.
    for (const char* icon : {"barnWorkers", "upgradeLevel"}) {
        if (cObject* child = FindChild(icon)) {
            IntPoint at = child->RoundedPosition();
            child->SetPosition(IntPoint{at.x + iconsX, at.y + iconsY});
        }
    }
}

bool cBarn::RequestOperation(bool byPlayer)
{
    // Goes straight to cObject, passing over the building's version.
    return cObject::RequestOperation(byPlayer);
}

bool cBarn::OnWorkerArrived(int workerId)
{
    // Kept because the base call may change the sign; a walk home must leave it as it was.
    const int32_t signBefore = lastSignYes;
    if (cBuilding::OnWorkerArrived(workerId)) {
        return true;
    }
    // A worker ending its walk home.
    if (!Game::QueuedOrders() || Game::QueuedOrders()->Count() == 0) {
        // Heard only when no order is waiting for a worker.
        soundScript.Play(1, RoundCoord(x), 0);
    }
    cObject* arrived = MainMap ? MainMap->FindObjectById(workerId) : nullptr;
    if (auto* person = dynamic_cast<cPerson*>(arrived)) {
        person->inBarn = 1;
        person->StartBarnTimer();
    }
    lastSignYes = signBefore;
    return false;
}

int cBarn::GetOutputAtLevel(int)
{
    return 1;
}

int cBarn::GetProducedResource()
{
    return Game::RES_WORKER;
}

bool cBarn::IsIdle()
{
    return false;
}

void cBarn::Upgrade(bool silent)
{
    Game::ResourceStore* store = Game::ResourceStore::Instance();
    if (Game::WorkerDispatch() && store) {
        // While the map loads this barn is not on the map yet, so the controller cannot find it:
        // the worker starts at this barn's own door.
        Game::WorkerDispatch()->SpawnWorker(GetSupportPosition(0), true);
        store->Add(Game::RES_WORKER, 1, true, IntPoint{0, 0});
    }
    cBuilding::Upgrade(silent);
}

} // namespace Map
