// Buildings on a small level with real workers, the workers controller, the operations queue and
// a free path grid, stepped on the game's 25 ms clock; the events each story posts are compared
// with the sequence it must give.

#include "MapFixtures.h"

#include "core/events/EventManager.h"
#include "effects/EffectRegistry.h"
#include "effects/ParticleEffects.h"
#include "effects/SimpleEffect.h"
#include "game/OperationsQueue.h"
#include "game/WorkersController.h"
#include "gamedata/LevelBalance.h"
#include "gamedata/ResourceStore.h"
#include "map/Building.h"
#include "map/ObjectClass.h"
#include "map/ObjectTypeKeys.h"
#include "map/objects/Barn.h"
#include "map/objects/BuildingFire.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/Hospital.h"
#include "map/objects/KindQueries.h"
#include "map/objects/Person.h"
#include "map/objects/PersonAccess.h"
#include "map/path/PathFinder.h"
#include "support/LevelWorld.h"
#include "unit/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Game::EventRecord;

namespace {

// One recorded event: type and the two ids.
struct Seen {
    int type;
    int objectId;
    int otherId;

    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "{" << Game::EventName(seen.type) << ", " << seen.objectId << ", " << seen.otherId << "}";
}

class Recorder : public Game::cObserver {
public:
    void OnEvent(const EventRecord& event) override
    {
        seen.push_back({event.type, event.objectId, event.otherId});
        records.push_back(event);
    }
    std::vector<Seen> seen;
    std::vector<EventRecord> records;
};

constexpr const char* kLevel = R"([Barn]
type=building
subType=barn
x=200
y=600
supportX=0
supportY=40
upgradeLevelMax=1
Person_Uprade_Time=1000
Person_Uprade_Time_Stone=3
childScript=data/buildings/icons.ini

[Place]
type=buildingPlace
subType=place
x=600
y=300
supportX=0
supportY=40

[Place_B1]
id=sawMill
Person_Build_Time=1000
Person_Build_Time_Wood=10

[Hospital]
type=building
subType=hospital
x=800
y=600
supportX=0
supportY=40
Person_Get_Resource_Time=1000
Person_Get_Resource_Time_Herbs=2

[Mill]
type=building
subType=sawMill
x=500
y=500
supportX=0
supportY=40
state=6
fireSourcesMax=1
Person_PutOutFire_Time=1000

[MillFire]
type=buildingFire
subType=fire
x=520
y=470
supportX=0
supportY=70
parentTagStr=Mill
Person_PutOutFire_Time=500

[BigBarn]
type=building
subType=barn
x=300
y=200
supportX=10
supportY=50
upgradeLevel=2
upgradeLevelMax=3
)";

// The level's services as the loader leaves them, with the objects of kLevel created on demand.
class BuildingLevel : public ::testing::Test, public testing_support::LevelWorld {
protected:
    BuildingLevel()
    {
        // The ini layer caches by file name, and other tests wrote these names in folders of
        // their own: it starts and ends empty.
        iniFreeCache();
        Write("data/person/persons.ini", "[Worker1]\ntype=person\nsubType=worker\n");
        Write("data/buildings/buildings.ini",
            "[sawMill]\ntype=building\nsubType=sawMill\nstate=1\nsupportX=0\nsupportY=40\n"
            "Person_Build_Time=5000\n[quarry]\ntype=building\nsubType=quarry\nstate=1\nsupportX=0\n"
            "supportY=40\n");
        Write("data/buildings/place.ini", "[Place]\ncurrentAnimation=1\n");
        Write("map.ini", kLevel);
        Map::RegisterPersonClass();
        for (Map::ObjectClass kind : {Map::ObjectClass::Barn, Map::ObjectClass::Hospital,
                 Map::ObjectClass::School, Map::ObjectClass::BuildingPlace, Map::ObjectClass::BuildingFire,
                 Map::ObjectClass::BuildingTable, Map::ObjectClass::BuildingForMenuMap}) {
            Map::RegisterObjectKind(kind);
        }
        // The sawMill's own production is not under test here: the building part stands in.
        Map::RegisterObjectClass<Map::cBuilding>(Map::ObjectClass::ResourceBuilding);
        OpenMap();
        Game::ResourceStore::Create();
        Game::LevelBalance::Create();
        Map::InstallPersonAccess();
        StartWorkers(true);
    }
    ~BuildingLevel() override
    {
        Close();
        Game::ResourceStore::Destroy();
        Game::LevelBalance::Destroy();
        iniFreeCache();
    }

    // Creates the section's objects as the map loader does: loaded first, then added and set up.
    Map::cObject* Load(const char* section)
    {
        Map::ObjectList created;
        Map::cObject* object = factory->CreateFromIni("map.ini", section, created, -1, IntPoint{0, 0});
        for (Map::cObject* each : created) {
            map->AddObject(each);
        }
        loaded.push_back(object);
        return object;
    }
    void PostLoadAll()
    {
        for (Map::cObject* object : loaded) {
            object->PostLoad();
        }
        loaded.clear();
    }

    void Record(std::initializer_list<int> types)
    {
        for (int type : types) {
            bus.Subscribe(type, &recorder);
        }
    }

    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            LevelWorld::Step();
        }
    }
    // Steps until the event type was seen (at most the given time); false when it never came.
    bool StepUntil(int type, int maxMs)
    {
        for (int t = 0; t < maxMs; t += kStepMs) {
            for (const Seen& seen : recorder.seen) {
                if (seen.type == type) {
                    return true;
                }
            }
            Step(1);
        }
        return false;
    }
    void Stock(int kind, int amount)
    {
        Game::ResourceStore::Instance()->Add(kind, amount, false, IntPoint{});
    }
    int Stocked(int kind) const { return Game::ResourceStore::Instance()->Amount(kind); }

    Recorder recorder;
    std::vector<Map::cObject*> loaded;
};

TEST_F(BuildingLevel, APlaceBecomesASiteThenABuilding)
{
    Map::cObject* barn = Load("Barn");
    auto* place = dynamic_cast<Map::cBuildingPlace*>(Load("Place"));
    ASSERT_NE(place, nullptr);
    PostLoadAll();
    Map::cPerson* worker = dynamic_cast<Map::cPerson*>(controller->SpawnWorkerAtBarn());
    ASSERT_NE(worker, nullptr);
    Stock(Game::RES_WOOD, 10);
    const int placeId = place->id;
    Record({Game::EV_BUILD_MENU_REQUESTED, Game::EV_OPERATION_ORDERED, Game::EV_WORKER_LEFT_BARN,
        Game::EV_WORKER_ARRIVED, Game::EV_BUILDING_BUILT, Game::EV_OBJECT_REMOVED});

    // The click opens the build window; nothing is queued.
    EXPECT_FALSE(place->RequestOperation(true));
    ASSERT_EQ(place->options.Count(), 1);
    EXPECT_EQ(place->options.At(0).affordable, 1);
    EXPECT_EQ(place->options.At(0).atLimit, 1); // the balance allows no sawMill here

    // The player picks the sawMill: the model's hook builds it and queues its paid order.
    int site = Map::BuildAtPlace(place, NameKeyOf("sawMill"));
    ASSERT_GT(site, 0);
    auto* building = Map::AsBuilding(map->FindObjectById(site));
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->state, Map::BuildingSite);
    EXPECT_EQ(building->operationTable.Time(Game::OPERATION_BUILD), 1000);
    EXPECT_EQ(building->GetSupport(0), place->GetSupport(0));
    EXPECT_EQ(Stocked(Game::RES_WOOD), 0);
    EXPECT_TRUE(place->HasFlag(Map::Hidden));
    queue->Enqueue(site);

    ASSERT_TRUE(StepUntil(Game::EV_OBJECT_REMOVED, 30000));
    EXPECT_EQ(map->FindObjectById(placeId), nullptr);
    EXPECT_EQ(building->state, Map::BuildingBuildJoy);
    const std::vector<Seen> expected = {
        {Game::EV_OPERATION_ORDERED, placeId, -1},
        {Game::EV_BUILD_MENU_REQUESTED, placeId, -1},
        {Game::EV_OPERATION_ORDERED, site, -1},
        {Game::EV_WORKER_LEFT_BARN, -1, -1},
        {Game::EV_WORKER_ARRIVED, worker->id, site},
        {Game::EV_BUILDING_BUILT, site, -1},
        {Game::EV_OBJECT_REMOVED, placeId, -1},
    };
    EXPECT_EQ(recorder.seen, expected);
    Step(2000 / kStepMs + 1);
    EXPECT_EQ(building->state, Map::BuildingNormal);
    EXPECT_EQ(map->FindObjectById(barn->id), barn);
}

// The game's own effects while they live: the named effects of a small effects.ini.
class GameEffects {
public:
    explicit GameEffects(testing_support::LevelWorld& world)
    {
        world.Write("data/fx/created.psi", effects_test::InfoBytes::Steady(25, 2).bytes);
        world.Write("data/fx/effects.ini", "[buildingCreated]\npath=data/fx/created.psi\n");
        FxManager::SetEffects(&effects_);
        FxManager::Effects().CreateEffects();
    }
    // Its own effects destroyed, whatever is installed by then: the world may have taken its
    // wiring back first, and the named effects live on after the test otherwise.
    ~GameEffects()
    {
        effects_.DestroyEffects();
        FxManager::SetEffects(nullptr);
    }
    GameEffects(const GameEffects&) = delete;
    GameEffects& operator=(const GameEffects&) = delete;

private:
    FxManager::cParticleEffects effects_;
};

TEST_F(BuildingLevel, AFinishedBuildingBurstsWithACopyOfItsOwnWhereItStands)
{
    GameEffects effects(*this);
    Load("Barn");
    auto* place = dynamic_cast<Map::cBuildingPlace*>(Load("Place"));
    ASSERT_NE(place, nullptr);
    PostLoadAll();
    ASSERT_NE(controller->SpawnWorkerAtBarn(), nullptr);
    Stock(Game::RES_WOOD, 10);
    Record({Game::EV_BUILDING_BUILT});
    const int site = Map::BuildAtPlace(place, NameKeyOf("sawMill"));
    auto* building = Map::AsBuilding(map->FindObjectById(site));
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->AttachedEffect(), nullptr);
    queue->Enqueue(site);
    ASSERT_TRUE(StepUntil(Game::EV_BUILDING_BUILT, 30000));

    FxManager::cSimpleEffect* burst = building->AttachedEffect();
    ASSERT_NE(burst, nullptr);
    EXPECT_NE(burst, FxManager::Registry().buildingCreated.get());
    ASSERT_NE(burst->Emitter(), nullptr);
    EXPECT_FALSE(burst->Emitter()->IsStopped());
    EXPECT_EQ(burst->Emitter()->x, static_cast<float>(building->RoundedPosition().x));
    EXPECT_EQ(burst->Emitter()->y, static_cast<float>(building->RoundedPosition().y));
    // The building's animation steps play it: 25 particles a second.
    Step(4);
    EXPECT_GE(burst->Emitter()->liveCount, 3);
    // The map goes while the effects still stand, so the copy is deleted by its owner.
    Close();
}

TEST_F(BuildingLevel, APlaceBuildsOnlyWhatItOffers)
{
    Load("Barn");
    auto* place = dynamic_cast<Map::cBuildingPlace*>(Load("Place"));
    ASSERT_NE(place, nullptr);
    PostLoadAll();
    controller->SpawnWorkerAtBarn();
    Stock(Game::RES_WOOD, 10);
    const int objects = map->Count();
    // A quarry is buildable somewhere, but this place offers only the sawMill.
    EXPECT_EQ(Map::BuildAtPlace(place, NameKeyOf("quarry")), -1);
    EXPECT_EQ(map->Count(), objects);
    EXPECT_EQ(place->building, -1);
    EXPECT_FALSE(place->HasFlag(Map::Hidden));
    EXPECT_EQ(place->ordersDisabled, 0);
    EXPECT_EQ(Stocked(Game::RES_WOOD), 10);
    EXPECT_GT(Map::BuildAtPlace(place, NameKeyOf("sawMill")), 0);
}

TEST_F(BuildingLevel, AnUnpaidBuildOrderIsNotQueued)
{
    Load("Barn");
    auto* place = dynamic_cast<Map::cBuildingPlace*>(Load("Place"));
    PostLoadAll();
    controller->SpawnWorkerAtBarn();
    int site = Map::BuildAtPlace(place, NameKeyOf("sawMill"));
    EXPECT_EQ(site, -1);
    ASSERT_NE(place->building, -1);
    auto* building = Map::AsBuilding(map->FindObjectById(place->building));
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->state, Map::BuildingSite);
    EXPECT_EQ(building->operation.state, Game::WorkerOperation::STATE_IDLE);
    // Even when the wood arrives later the site waits for the player's own order.
    Stock(Game::RES_WOOD, 10);
    Step(200);
    EXPECT_EQ(building->state, Map::BuildingSite);
    EXPECT_EQ(Stocked(Game::RES_WOOD), 10);
    EXPECT_EQ(queue->Count(), 0);
}

TEST_F(BuildingLevel, ABarnUpgradeAddsAWorker)
{
    auto* barn = dynamic_cast<Map::cBarn*>(Load("Barn"));
    ASSERT_NE(barn, nullptr);
    PostLoadAll();
    Map::cPerson* worker = dynamic_cast<Map::cPerson*>(controller->SpawnWorker(IntPoint{400, 600}, true));
    worker->inBarn = 0;
    worker->SetHidden(false);
    Stock(Game::RES_STONE, 3);
    Record({Game::EV_UPGRADE_STARTED, Game::EV_WORKER_ARRIVED, Game::EV_BUILDING_UPGRADED});

    ASSERT_TRUE(barn->RequestViaChild(-1, Map::ObjectTypeKeys::kUpgradeLevel, true));
    queue->Enqueue(barn->id);
    ASSERT_TRUE(StepUntil(Game::EV_BUILDING_UPGRADED, 30000));
    const std::vector<Seen> expected = {
        {Game::EV_UPGRADE_STARTED, barn->id, -1},
        {Game::EV_WORKER_ARRIVED, worker->id, barn->id},
        {Game::EV_BUILDING_UPGRADED, barn->id, -1},
    };
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(recorder.records.back().valueA, 0);
    EXPECT_EQ(barn->upgradeLevel, 1);
    EXPECT_EQ(controller->WorkerCount(), 2);
    EXPECT_EQ(Stocked(Game::RES_WORKER), 1);
    EXPECT_EQ(Stocked(Game::RES_STONE), 0);
    EXPECT_EQ(controller->GetWorker(1)->RoundedPosition(), barn->GetSupportPosition(0));
}

TEST_F(BuildingLevel, UpgradesLoadedWithTheMapSpawnWorkersAtThatBarnsDoor)
{
    Record({Game::EV_BUILDING_UPGRADED});
    // Loaded, not yet on the map: the controller could not find this barn by itself.
    Map::ObjectList created;
    auto* barn = dynamic_cast<Map::cBarn*>(
        factory->CreateFromIni("map.ini", "BigBarn", created, -1, IntPoint{0, 0}));
    ASSERT_NE(barn, nullptr);
    EXPECT_EQ(map->FindObjectById(barn->id), nullptr);
    EXPECT_EQ(barn->upgradeLevel, 2);
    ASSERT_EQ(controller->WorkerCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(controller->GetWorker(i)->RoundedPosition(), (IntPoint{310, 250}));
    }
    EXPECT_EQ(Stocked(Game::RES_WORKER), 2);
    ASSERT_EQ(recorder.records.size(), 2u);
    for (const EventRecord& event : recorder.records) {
        EXPECT_EQ(event.valueA, 1);
    }
    for (Map::cObject* object : created) {
        map->AddObject(object);
    }
}

TEST_F(BuildingLevel, TheHospitalCuresTheLastPatientFirst)
{
    Load("Barn");
    auto* hospital = dynamic_cast<Map::cHospital*>(Load("Hospital"));
    ASSERT_NE(hospital, nullptr);
    PostLoadAll();
    ASSERT_NE(hospital->orderly, -1);
    EXPECT_EQ(controller->WorkerCount(), 0);
    auto ill = [&](IntPoint at) {
        auto* worker = dynamic_cast<Map::cPerson*>(controller->SpawnWorker(at, true));
        worker->inBarn = 0;
        worker->SetHidden(false);
        worker->MakeIll();
        return worker;
    };
    Map::cPerson* first = ill(IntPoint{600, 650});
    Map::cPerson* second = ill(IntPoint{900, 500});
    Record({Game::EV_ILL_WORKER_ORDERED, Game::EV_WORKER_ARRIVED, Game::EV_OPERATION_STARTED,
        Game::EV_WORKER_CURED, Game::EV_WORKER_JOY_DONE});
    auto order = [&](int workerId) {
        EventRecord event(Game::EV_ILL_WORKER_ORDERED);
        event.objectId = workerId;
        bus.Post(event);
    };

    // An order the orderly cannot walk to leaves no fetch behind.
    order(hospital->id + 1000);
    EXPECT_EQ(hospital->fetching, -1);
    order(first->id);
    EXPECT_EQ(hospital->fetching, first->id);
    // A second order while fetching is dropped.
    order(second->id);
    EXPECT_EQ(hospital->fetching, first->id);
    for (int t = 0; t < 30000 && hospital->patients.Count() < 1; t += kStepMs) {
        Step(1);
    }
    order(second->id);
    for (int t = 0; t < 30000 && hospital->patients.Count() < 2; t += kStepMs) {
        Step(1);
    }
    ASSERT_EQ(hospital->patients.Count(), 2);
    EXPECT_TRUE(first->HasFlag(Map::Hidden));

    // Without herbs the cure is refused; with them it starts at once, no worker comes.
    EXPECT_FALSE(hospital->RequestOperation(true));
    EXPECT_EQ(hospital->curing, 0);
    Stock(Game::RES_HERBS, 2);
    EXPECT_FALSE(hospital->RequestOperation(true));
    EXPECT_EQ(hospital->curing, 1);
    EXPECT_EQ(Stocked(Game::RES_HERBS), 0);
    ASSERT_TRUE(StepUntil(Game::EV_WORKER_JOY_DONE, 10000));

    const int orderly = hospital->orderly;
    const std::vector<Seen> expected = {
        {Game::EV_ILL_WORKER_ORDERED, hospital->id + 1000, -1},
        {Game::EV_ILL_WORKER_ORDERED, first->id, -1},
        {Game::EV_ILL_WORKER_ORDERED, second->id, -1},
        // The orderly's pick-up starts while its arrival is handed out.
        {Game::EV_OPERATION_STARTED, orderly, first->id},
        {Game::EV_WORKER_ARRIVED, orderly, first->id},
        {Game::EV_WORKER_ARRIVED, orderly, hospital->id},
        {Game::EV_ILL_WORKER_ORDERED, second->id, -1},
        {Game::EV_OPERATION_STARTED, orderly, second->id},
        {Game::EV_WORKER_ARRIVED, orderly, second->id},
        {Game::EV_WORKER_ARRIVED, orderly, hospital->id},
        {Game::EV_OPERATION_STARTED, -1, hospital->id},
        {Game::EV_WORKER_CURED, -1, -1},
        {Game::EV_WORKER_JOY_DONE, second->id, -1},
    };
    EXPECT_EQ(recorder.seen, expected);
    ASSERT_EQ(hospital->patients.Count(), 1);
    EXPECT_EQ(hospital->patients.At(0), first->id);
    EXPECT_FALSE(second->HasFlag(Map::Hidden));
    EXPECT_EQ(hospital->curedWorker, -1);
}

TEST_F(BuildingLevel, ABuildingFireIsPutOutAfterItsFireSource)
{
    Load("Barn");
    auto* mill = Map::AsBuilding(Load("Mill"));
    auto* fire = dynamic_cast<Map::cBuildingFire*>(Load("MillFire"));
    ASSERT_NE(mill, nullptr);
    ASSERT_NE(fire, nullptr);
    PostLoadAll();
    EXPECT_EQ(fire->parentId, mill->id);
    EXPECT_EQ(mill->state, Map::BuildingBurning);
    Map::cPerson* worker = dynamic_cast<Map::cPerson*>(controller->SpawnWorkerAtBarn());
    const int fireId = fire->id;
    Record({Game::EV_FIRE_FIGHT_STARTED, Game::EV_FIRE_PUT_OUT, Game::EV_OBJECT_REMOVED,
        Game::EV_BUILDING_BROKEN});

    // The building's own fire waits for its source.
    EXPECT_FALSE(mill->RequestOperation(true));
    ASSERT_TRUE(fire->RequestOperation(true));
    queue->Enqueue(fire->id);
    ASSERT_TRUE(StepUntil(Game::EV_OBJECT_REMOVED, 30000));
    EXPECT_EQ(mill->fireSourcesOut, 1);
    EXPECT_EQ(mill->ordersDisabled, 0);
    EXPECT_EQ(map->FindObjectById(fireId), nullptr);

    ASSERT_TRUE(mill->RequestOperation(true));
    queue->Enqueue(mill->id);
    ASSERT_TRUE(StepUntil(Game::EV_BUILDING_BROKEN, 30000));
    const std::vector<Seen> expected = {
        {Game::EV_FIRE_FIGHT_STARTED, -1, -1},
        {Game::EV_FIRE_PUT_OUT, fireId, mill->id},
        {Game::EV_OBJECT_REMOVED, fireId, -1},
        {Game::EV_FIRE_FIGHT_STARTED, -1, -1},
        {Game::EV_FIRE_PUT_OUT, mill->id, -1},
        {Game::EV_BUILDING_BROKEN, -1, -1},
    };
    EXPECT_EQ(recorder.seen, expected);
    // Started by the map rather than a strike: the building stands broken.
    EXPECT_EQ(mill->state, Map::BuildingBroken);
    EXPECT_NE(worker, nullptr);
}

TEST_F(BuildingLevel, AFireBurnsOnWhenTheWorkersAreSummoned)
{
    Load("Barn");
    auto* mill = Map::AsBuilding(Load("Mill"));
    auto* fire = dynamic_cast<Map::cBuildingFire*>(Load("MillFire"));
    ASSERT_NE(fire, nullptr);
    PostLoadAll();
    const int fireId = fire->id;
    // The summons at a vehicle's end takes the orders from every hearer; a fire not yet put out
    // stays until a worker puts it out.
    Game::EventRecord summoned(Game::EV_WORKER_SUMMONED);
    summoned.objectId = 999;
    Game::PostEvent(summoned);
    Step(200);
    EXPECT_EQ(map->FindObjectById(fireId), fire);
    EXPECT_EQ(mill->fireSourcesOut, 0);
}

} // namespace
