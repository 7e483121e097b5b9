#pragma once

#include "core/containers/FixedString.h"
#include "core/containers/InlineArray.h"
#include "core/events/Observer.h"
#include "engine/util/Point.h"
#include "map/WorkerServices.h"
#include "map/WorkersQuery.h"

#include <cstdint>

namespace Map {
class cObject;
class cPerson;
} // namespace Map

namespace Game {

// The level's workers: created next to the barn, picked for operations (the
// nearest free one), sent out and home along paths, counted, made to celebrate
// at a won level's end and gathered at the factory when a vehicle is finished.
// Only object ids are kept; the workers live on the map.
class cWorkersController : public cObserver, public cWorkerDispatch, public Map::cWorkersQuery {
public:
    static constexpr const char* kPersonsFile = "data/person/persons.ini";

    cWorkersController();
    ~cWorkersController() override;
    cWorkersController(const cWorkersController&) = delete;
    cWorkersController& operator=(const cWorkersController&) = delete;

    // Idle or Waiting, or walking home while free to be re-sent and not riding a
    // boat.
    static bool IsAvailable(const Map::cPerson& worker);

    // The barn worker at the index, null outside the list or when its object is
    // gone.
    Map::cPerson* GetWorker(int index) const override;
    int WorkerCount() const override { return barnWorkers_.Count(); }

    Map::cObject* SpawnWorkerAtBarn();
    Map::cObject* SpawnWorker(IntPoint point, bool barnWorker) override;

    int TakeExtraWorker(Map::cObject* subject, int walkAnimation) override;
    int AssignWorker(Map::cObject* subject, int walkAnimation, bool fromBarn) override;
    bool SendWorker(int workerId, int targetId, int walkAnimation) override;
    bool SendWorkerHome(int workerId, int animationSet, bool freeOnWayHome) override;
    int CountFreeWorkers(bool atHomeOnly) override;
    bool IsReachableFromBarn(int objectId, bool boatCheck) override;

    void WalkOutOfBarn(int workerId);
    void Celebrate();
    void GatherAt(int targetId);
    void SetWorkerSkin2(int workerId);
    void Update(int ms);
    // EV_WORKER_ARRIVED: a worker that walked out to celebrate celebrates where
    // it arrived.
    void OnEvent(const EventRecord& event) override;

    void SetPersonSection(const char* section) { personSection_.Set(section); }
    const char* PersonSection() const { return personSection_.c_str(); }
    void SetLevelNumber(int level) { levelNumber_ = level; }
    bool LevelOver() const { return levelOver_ != 0; }
    void SetReturnHome(bool on) { returnHome_ = on ? 1 : 0; }
    bool ReturnHome() const { return returnHome_ != 0; }
    int ExtraWorkerCount() const { return extraWorkers_.Count(); }
    int CelebratingCount() const { return celebratingWorkers_.Count(); }

private:
    Map::cPerson* FindPerson(int id) const;
    Map::cObject* FindBarn() const;
    IntPoint BarnDoor(const Map::cObject& barn) const;
    void CelebrateInPlace(Map::cPerson& worker);

    uint8_t levelOver_ = 0;
    uint8_t returnHome_ = 1;
    InlineArray<int32_t, 10> barnWorkers_;
    InlineArray<int32_t, 10> extraWorkers_;
    InlineArray<int32_t, 5> celebratingWorkers_;
    FixedString<100> personSection_;
    int32_t levelNumber_ = 0;
};

// The running level's controller; null between levels.
extern cWorkersController* WorkersController;

} // namespace Game
