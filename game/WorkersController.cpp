/*
 * Moves the level's workers between the barn and objects on the map: it creates them, picks a free
 * one, sends it out along a found path and walks it back. The methods share lists of object ids
 * and look each id up again before use, so a worker that has left the map is skipped. AssignWorker
 * chooses and hands over to SendWorker, while Update brings idle workers back through
 * SendWorkerHome as long as returnHome_ is set. Celebrate ends this cycle by setting levelOver_,
 * after which SendWorkerHome starts no more walks and CountFreeWorkers gives 0.
 */
#include "game/WorkersController.h"

#include "core/events/EventManager.h"
#include "core/util/Random.h"
#include "map/Factory.h"
#include "map/Fog.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/objects/KindQueries.h"
#include "map/objects/Person.h"
#include "map/objects/PositionedEvent.h"
#include "map/path/PathFinder.h"

namespace Game {

cWorkersController* WorkersController = nullptr;

namespace {

constexpr uint8_t kWalkMask = 3;
constexpr int kFogRevealRadius = 75;
constexpr int kWalkOutTries = 10;
constexpr int kCelebrateSet = 2;
constexpr int kReturnSet = 2;
constexpr int kBoatMoving = 2;
constexpr int kBoatDocked = 1;

// Boats whose right boarding area the path crosses, in map order.
template <typename Visit> void ForBoatsOnPath(const Map::Path& path, Visit visit)
{
    if (!Map::MainMap) {
        return;
    }
    Map::ObjectIterator iterator;
    iterator.Init("boat", nullptr);
    while (Map::cObject* boat = iterator.Next()) {
        if (Map::BoatPathCrossesRightArea(boat, path)) {
            visit(boat);
        }
    }
}

} // namespace

// The section names the entry used for later spawns, until SetPersonSection or SetWorkerSkin2
// replaces it.
cWorkersController::cWorkersController()
{
    personSection_.Set("Worker1");
}

cWorkersController::~cWorkersController()
{
    // Leaving the event manager here keeps it from calling a destroyed observer; the test covers a
    // manager that does not exist.
    if (EventManager) {
        EventManager->UnsubscribeEverywhere(this);
    }
}

// Update sends workers home with freeOnWayHome set, so AssignWorker can turn one round before it
// reaches the barn; SendWorker clears the flag again.
bool cWorkersController::IsAvailable(const Map::cPerson& worker)
{
    return worker.state == Map::PersonIdle || worker.state == Map::PersonWaiting
        || (worker.state == Map::PersonWalkingHome && worker.freeOnWayHome && !worker.inBoat);
}

Map::cPerson* cWorkersController::FindPerson(int id) const
{
    Map::cMap* map = Map::MainMap;
    // The cast also gives null when the id belongs to an object that is not a person.
    return map ? dynamic_cast<Map::cPerson*>(map->FindObjectById(id)) : nullptr;
}

Map::cObject* cWorkersController::FindBarn() const
{
    return Map::MainMap ? Map::MainMap->FindObjectByType("building", "barn") : nullptr;
}

IntPoint cWorkersController::BarnDoor(const Map::cObject& barn) const
{
    // Support position 0 serves both as the spawn point and as the end of the walk home.
    return barn.GetSupportPosition(0);
}

Map::cPerson* cWorkersController::GetWorker(int index) const
{
    if (index < 0 || index >= barnWorkers_.Count()) {
        return nullptr;
    }
    return FindPerson(barnWorkers_.At(index));
}

Map::cObject* cWorkersController::SpawnWorkerAtBarn()
{
    Map::cObject* barn = FindBarn();
    if (!barn) {
        return nullptr;
    }
    return SpawnWorker(BarnDoor(*barn), true);
}

// Creates the objects of the current person section. The first one is the worker: it gets the
// position and is returned, while the others are only added to the map.
Map::cObject* cWorkersController::SpawnWorker(IntPoint point, bool barnWorker)
{
    Map::cMap* map = Map::MainMap;
    if (!map || !Map::Factory) {
        return nullptr;
    }
    Map::ObjectList created;
    Map::Factory->CreateFromIni(kPersonsFile, personSection_.c_str(), created, -1, IntPoint{0, 0});
    if (created.Empty()) {
        return nullptr;
    }
    Map::cObject* first = created.At(0);
    first->SetPosition(point);
    // A new worker stays out of sight until SendWorker, WalkOutOfBarn or GatherAt shows it.
    first->SetHidden(true);
    map->AddObject(first);
    for (int i = 1; i < created.Count(); ++i) {
        map->AddObject(created.At(i));
        created.At(i)->PostLoad();
    }
    // Only barn workers join the list that assigning, counting, fog and celebrating run over. An
    // extra worker is tracked by TakeExtraWorker instead.
    if (barnWorker) {
        auto* person = dynamic_cast<Map::cPerson*>(first);
        barnWorkers_.PushBack(first->id);
        if (person) {
            person->inBarn = 1;
            person->StartBarnTimer();
            person->LoadExtraAnimSet(levelNumber_, personSection_.c_str());
        }
    }
    return first;
}

int cWorkersController::TakeExtraWorker(Map::cObject* subject, int walkAnimation)
{
    if (!subject) {
        return -1;
    }
    // A spawned worker is not sent directly: it joins the list and the next pass finds it, so new
    // and reused workers take the same route. This relies on a new person starting as PersonIdle,
    // since otherwise each pass would spawn another.
    for (;;) {
        for (int i = 0; i < extraWorkers_.Count(); ++i) {
            Map::cPerson* worker = FindPerson(extraWorkers_.At(i));
            if (!worker || worker->state != Map::PersonIdle) {
                continue;
            }
            // Placed at the subject before the path is searched, so an extra worker does not walk
            // over from the barn.
            worker->SetPosition(subject->RoundedPosition());
            SendWorker(worker->id, subject->id, walkAnimation);
            return worker->id;
        }
        Map::cObject* spawned = SpawnWorker(IntPoint{0, 0}, false);
        if (!spawned || !dynamic_cast<Map::cPerson*>(spawned)) {
            return -1;
        }
        extraWorkers_.PushBack(spawned->id);
    }
}

// Picks the available barn worker with the shortest path and sends it; -1 when nobody is available
// or no walk could start. With fromBarn set, workers already outside are left out.
int cWorkersController::AssignWorker(Map::cObject* subject, int walkAnimation, bool fromBarn)
{
    if (!subject) {
        return -1;
    }
    InlineArray<Map::cPerson*, 10> candidates;
    for (int i = 0; i < barnWorkers_.Count(); ++i) {
        Map::cPerson* worker = FindPerson(barnWorkers_.At(i));
        if (worker && IsAvailable(*worker) && (!fromBarn || worker->inBarn)) {
            candidates.PushBack(worker);
        }
    }
    Map::cPerson* chosen = nullptr;
    if (candidates.Count() == 0) {
        return -1;
    }
    // A single candidate needs no measuring, because SendWorker searches the path itself and fails
    // when there is none.
    if (candidates.Count() == 1) {
        chosen = candidates.At(0);
    } else {
        Map::cPathFinder* finder = Map::MainPathFinder;
        if (!finder) {
            return -1;
        }
        int best = -1;
        for (Map::cPerson* candidate : candidates) {
            // A length of -1 means no path. With lengths 40, -1, 25 and 25 the first worker is
            // taken, the second skipped, the third replaces the first, and the fourth loses the
            // tie.
            int length = finder->PathLengthTo(kWalkMask, candidate, subject);
            // Strictly shorter: on equal lengths the earlier worker stays.
            if (length != -1 && (best == -1 || length < best)) {
                best = length;
                chosen = candidate;
            }
        }
        // No candidate had a measured path; the first one is still passed on, and SendWorker's own
        // search decides.
        if (!chosen) {
            chosen = candidates.At(0);
        }
    }
    return SendWorker(chosen->id, subject->id, walkAnimation) ? chosen->id : -1;
}

// Starts a worker's walk to an object. Everything that can fail is checked first, so a false
// result leaves the worker, the boats and the event listeners untouched.
bool cWorkersController::SendWorker(int workerId, int targetId, int walkAnimation)
{
    Map::cMap* map = Map::MainMap;
    Map::cPathFinder* finder = Map::MainPathFinder;
    Map::cPerson* worker = FindPerson(workerId);
    Map::cObject* target = map ? map->FindObjectById(targetId) : nullptr;
    if (!worker || !target || !finder) {
        return false;
    }
    Map::Path path;
    finder->PathToObject(worker, target, path);
    if (path.Empty()) {
        return false;
    }
    // From here IsReachableFromBarn with boatCheck rejects paths over these boats until they are
    // docked again.
    ForBoatsOnPath(path, [](Map::cObject* boat) { Map::SetBoatState(boat, kBoatMoving); });
    // Both values must be read before the worker is taken out of the barn, as the event below
    // reports how it was at departure.
    bool wasAtHome = worker->inBarn != 0;
    bool barnTimeOver = worker->barnTimer.IsStopped();
    worker->inBarn = 0;
    worker->SetHidden(false);
    worker->freeOnWayHome = 0;
    worker->animSet = walkAnimation;
    worker->WalkPath(targetId, path, false, 0.0f);
    if (wasAtHome) {
        Map::cObject* barn = FindBarn();
        EventRecord event
            = barn ? Map::PositionedEvent(EV_WORKER_LEFT_BARN, *barn) : EventRecord(EV_WORKER_LEFT_BARN);
        // 1 when the worker's barn timer had already stopped as it left, 0 when it was still
        // running.
        event.valueA = barnTimeOver ? 1 : 0;
        PostEvent(event);
    }
    return true;
}

// Starts the walk to the barn door and announces it together with the load carried. False means
// that no walk began.
bool cWorkersController::SendWorkerHome(int workerId, int animationSet, bool freeOnWayHome)
{
    Map::cMap* map = Map::MainMap;
    Map::cPathFinder* finder = Map::MainPathFinder;
    Map::cPerson* worker = FindPerson(workerId);
    Map::cObject* barn = FindBarn();
    if (!map || !finder || !worker || !barn) {
        return false;
    }
    // Once the level is over, a worker that finishes its job celebrates where it stands instead of
    // walking home.
    if (levelOver_) {
        worker->Celebrate(0);
        return false;
    }
    Map::Path path;
    finder->FindPath(path, worker->RoundedPosition(), BarnDoor(*barn), kWalkMask, nullptr);
    if (path.Empty()) {
        return false;
    }
    worker->animSet = animationSet;
    worker->freeOnWayHome = freeOnWayHome ? 1 : 0;
    worker->WalkPath(barn->id, path, true, 0.0f);
    EventRecord event = Map::PositionedEvent(EV_WORKER_RETURNING, *worker);
    event.objectId = worker->id;
    event.resource = worker->carriedResource;
    event.amount = worker->carriedAmount;
    PostEvent(event);
    return true;
}

// Counts the workers free for a job, or only those idle inside the barn. With one idle in the
// barn, one waiting and one working, the results are 2 and, with atHomeOnly, 1.
int cWorkersController::CountFreeWorkers(bool atHomeOnly)
{
    if (levelOver_) {
        return 0;
    }
    int free = 0;
    for (int i = 0; i < barnWorkers_.Count(); ++i) {
        Map::cPerson* worker = FindPerson(barnWorkers_.At(i));
        if (!worker) {
            continue;
        }
        bool counts
            = atHomeOnly ? (worker->state == Map::PersonIdle && worker->inBarn) : IsAvailable(*worker);
        if (counts) {
            ++free;
        }
    }
    return free;
}

// Tells whether a path leads from the barn to the object, the barn itself counting as reached.
// With boatCheck, each boat on that path must also be docked.
bool cWorkersController::IsReachableFromBarn(int objectId, bool boatCheck)
{
    Map::cMap* map = Map::MainMap;
    Map::cPathFinder* finder = Map::MainPathFinder;
    Map::cObject* barn = FindBarn();
    if (!map || !finder || !barn) {
        return false;
    }
    if (objectId == barn->id) {
        return true;
    }
    Map::cObject* object = map->FindObjectById(objectId);
    if (!object) {
        return false;
    }
    Map::Path path;
    finder->PathToObject(barn, object, path);
    if (path.Empty()) {
        return false;
    }
    bool clear = true;
    if (boatCheck) {
        // One boat that is not docked is enough to clear the flag, whatever state the others are
        // in.
        ForBoatsOnPath(path, [&clear](Map::cObject* boat) {
            if (Map::BoatState(boat) != kBoatDocked) {
                clear = false;
            }
        });
    }
    return clear;
}

// Sends a worker idling in the barn to a random spot near the door to celebrate there. Without a
// barn, a path finder or a path it celebrates at once.
void cWorkersController::WalkOutOfBarn(int workerId)
{
    Map::cPerson* worker = FindPerson(workerId);
    Map::cObject* barn = FindBarn();
    Map::cPathFinder* finder = Map::MainPathFinder;
    if (!worker || worker->state != Map::PersonIdle || !worker->inBarn) {
        return;
    }
    worker->SetHidden(false);
    if (!barn || !finder) {
        worker->Celebrate(0);
        return;
    }
    IntPoint door = BarnDoor(*barn);
    Map::Path path;
    // The first spot with a path ends the search, and the limit keeps a blocked door from looping
    // forever. For a door at (400, 300), draws of dx -60 and dy 20 give the goal (340, 320).
    for (int attempt = 0; attempt < kWalkOutTries && path.Empty(); ++attempt) {
        int dy = RandomInt(50);
        int dx = RandomRange(100, -100);
        finder->FindPath(path, door, IntPoint{door.x + dx, door.y + dy}, kWalkMask, nullptr);
    }
    if (path.Empty()) {
        worker->Celebrate(0);
        return;
    }
    worker->animSet = kCelebrateSet;
    // The walk has no target object, hence -1; OnEvent recognises the arrival by the worker's id
    // in celebratingWorkers_.
    worker->WalkPath(-1, path, false, 0.0f);
    celebratingWorkers_.PushBack(worker->id);
}

void cWorkersController::CelebrateInPlace(Map::cPerson& worker)
{
    // One draw picks happy or happy2, in the worker's current direction; the
    // worker is shown.
    worker.Celebrate(0);
}

void cWorkersController::Celebrate()
{
    for (int i = 0; i < barnWorkers_.Count(); ++i) {
        Map::cPerson* worker = FindPerson(barnWorkers_.At(i));
        // A working worker is left to its job; it celebrates later, when SendWorkerHome is called
        // for it and finds levelOver_ set.
        if (!worker || worker->state == Map::PersonWorking) {
            continue;
        }
        if (worker->state == Map::PersonIdle && worker->inBarn) {
            WalkOutOfBarn(worker->id);
        } else {
            CelebrateInPlace(*worker);
        }
    }
    levelOver_ = 1;
}

void cWorkersController::OnEvent(const EventRecord& event)
{
    cObserver::OnEvent(event);
    // Arrivals of workers on ordinary jobs are ignored here, as their ids are not in the
    // celebrating list.
    if (event.type != EV_WORKER_ARRIVED || celebratingWorkers_.IndexOf(event.objectId) < 0) {
        return;
    }
    if (Map::cPerson* worker = FindPerson(event.objectId)) {
        CelebrateInPlace(*worker);
    }
}

void cWorkersController::Update(int)
{
    // Fog is cleared around each barn worker, even one inside the barn, and this goes on when
    // returning home is switched off.
    for (int i = 0; i < barnWorkers_.Count(); ++i) {
        Map::cPerson* worker = FindPerson(barnWorkers_.At(i));
        if (worker && Map::Fog) {
            Map::Fog->RevealEllipse(
                kFogRevealRadius, worker->RoundedPosition(), Map::cFog::Reveal, kFogRevealRadius);
        }
    }
    if (!returnHome_) {
        return;
    }
    for (int i = 0; i < barnWorkers_.Count(); ++i) {
        Map::cPerson* worker = FindPerson(barnWorkers_.At(i));
        // Workers already in the barn are excluded, or they would be sent from the barn to the
        // barn. One without a path stays idle and is tried again on the next update.
        if (worker && worker->state == Map::PersonIdle && !worker->inBarn) {
            SendWorkerHome(worker->id, kReturnSet, true);
        }
    }
}

// Sends the barn workers to the target whatever they are doing, replacing their current walk. A
// worker without a path carries on as before.
void cWorkersController::GatherAt(int targetId)
{
    Map::cMap* map = Map::MainMap;
    Map::cPathFinder* finder = Map::MainPathFinder;
    Map::cObject* target = map ? map->FindObjectById(targetId) : nullptr;
    if (!target || !finder) {
        return;
    }
    for (int i = 0; i < barnWorkers_.Count(); ++i) {
        Map::cPerson* worker = FindPerson(barnWorkers_.At(i));
        if (!worker) {
            continue;
        }
        Map::Path path;
        finder->PathToObject(worker, target, path);
        if (path.Empty()) {
            continue;
        }
        EventRecord event(EV_WORKER_SUMMONED);
        event.objectId = worker->id;
        PostEvent(event);
        // The reference changes the path itself, spreading out workers that start from the same
        // point. A first point of (200, 150) with draws 7 and 12 becomes (207, 162).
        IntPoint& first = path.At(0);
        first.x += RandomInt(20);
        first.y += RandomInt(20);
        worker->animSet = kReturnSet;
        worker->WalkPath(targetId, path, false, 0.0f);
        worker->SetHidden(false);
    }
}

void cWorkersController::SetWorkerSkin2(int workerId)
{
    // The new section also applies to workers spawned later, even if this id is not found; other
    // existing workers keep their animations.
    personSection_.Set("Worker2");
    if (Map::cPerson* worker = FindPerson(workerId)) {
        worker->LoadAnimsIni(kPersonsFile, personSection_.c_str());
    }
}

} // namespace Game
