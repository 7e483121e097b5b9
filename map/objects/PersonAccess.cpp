/*
 * Lets code that knows workers by id alone reach them through the Game::WorkerAccess pointer. Each
 * call looks the worker up afresh on the main map, so no pointer is kept that could outlive it.
 * InstallPersonAccess must run before anyone uses the pointer.
 */
#include "map/objects/PersonAccess.h"

#include "map/WorkerServices.h"
#include "map/Map.h"
#include "map/ObjectClass.h"
#include "map/objects/Person.h"

namespace Map {

namespace {

class cPersonAccess : public Game::cWorkerAccess {
public:
    bool HasWorker(int workerId) override { return FindPerson(workerId) != nullptr; }
    void SetAnimationSet(int workerId, int set) override
    {
        if (cPerson* person = FindPerson(workerId)) {
            // Passing the current direction back changes the set without turning the worker.
            person->PlayAnimSet(0, person->direction, set, 0);
        }
    }
    void StartWork(int workerId, int durationMs) override
    {
        if (cPerson* person = FindPerson(workerId)) {
            person->StartWork(durationMs);
        }
    }
    void Wait(int workerId, int durationMs) override
    {
        if (cPerson* person = FindPerson(workerId)) {
            person->Wait(durationMs);
        }
    }
    Game::ResourceAmount GetLoad(int workerId) override
    {
        cPerson* person = FindPerson(workerId);
        // An unknown worker gives a default load, so HasWorker is the way to tell it from a real
        // one.
        return person ? person->GetLoad() : Game::ResourceAmount{};
    }
    void SetLoad(int workerId, const Game::ResourceAmount& load) override
    {
        if (cPerson* person = FindPerson(workerId)) {
            person->SetLoad(load);
        }
    }
    IntPoint GetPosition(int workerId) override
    {
        cPerson* person = FindPerson(workerId);
        return person ? person->RoundedPosition() : IntPoint{};
    }
};

} // namespace

cPerson* FindPerson(int workerId)
{
    if (!MainMap || workerId == -1) {
        return nullptr;
    }
    // The cast turns an id that belongs to another kind of object into null.
    return dynamic_cast<cPerson*>(MainMap->FindObjectById(workerId));
}

void InstallPersonAccess()
{
    // Static, so the pointer stays valid after this function returns.
    static cPersonAccess access;
    Game::WorkerAccess = &access;
}

} // namespace Map
