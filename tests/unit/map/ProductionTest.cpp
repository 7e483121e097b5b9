// Resource buildings and the factory: their ini and binary forms, the production cycle with its
// product and harvest, and the factory's parts and gathering, on a small running level.

#include "core/debug/TestFlags.h"
#include "core/events/EventIds.h"
#include "gamedata/BuildingSettings.h"
#include "map/objects/Bonus.h"
#include "map/objects/Plant.h"
#include "map/objects/ProductionKinds.h"
#include "map/objects/ResourceBuilding.h"
#include "support/ObjectRecords.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using map_test::As;
using map_test::LevelScenario;
using namespace testing_support;

// Puts resource buildings and the factory through loading, production, harvest, upgrade and
// gathering on levels built from the ini strings kept beside the tests. The form tests apply one
// table of checks twice, to objects read from ini and to objects read back from binary records.
// The cycle tests load a building, advance the level in steps of 25 ms, give orders or post
// events, and then compare fields, stock and the recorded events. Where added objects are counted,
// the record is cleared after loading, so that only production shows. A factory first needs a
// posted arrival before it takes orders, except under the test switch.
constexpr const char* kMap = "map.ini";
// Wood is a real bonus and can become a product. Stone has a section too, but of type simple,
// which lets a test name a resource whose section yields no bonus.
const char* kBonuses = "[Wood]\ntype=bonus\nsubType=wood\nresource=Wood\nresourceValue=1\n"
                       "Person_Get_Resource_Time=500\n"
                       "[Stone]\ntype=simple\nsubType=stone\n";

// Adds the bonus sections to the level's files, since a building only names its resource and the
// product itself is made from that resource's section.
LevelScenario::Files WithMap(const std::string& mapIni)
{
    return map_test::WithBonuses(kMap, mapIni, kBonuses);
}

// ---- forms ----------------------------------------------------------------------------------

const char* kForms = "[Mill]\ntype=building\nsubType=sawMill\nx=300\ny=200\nresource=Wood\nresourceValue=2\n"
                     "resourceValue1=4\nresourceValue2=6\nresourceValue3=9\nresourcePeriod=3000\n"
                     "resourcePeriod2=7000\nresourceDeltaX=-30\nresourceDeltaY=25\nupgradeLevelMax=3\n"
                     "[Bare]\ntype=building\nsubType=quarry\n"
                     "[Factory]\ntype=building\nsubType=factory\nstageMax=4\nisBaloon=1\n"
                     "[Ship]\ntype=building\nsubType=factory\nstageMax=3\nisShip=1\n";

// Pairs an ini section with the checks on the object made from it. The check takes the base type,
// so each one first casts and stops on null before it touches fields of the derived type.
struct FormCase {
    const char* section;
    std::function<void(Map::cObject*)> check;
};

// Shared by the ini and the record test, so a field that one form loses or reads differently fails
// there under the same expectation. A new key belongs in kForms and in the check of its section.
const FormCase kFormCases[] = {
    {"Mill",
        [](Map::cObject* o) {
            auto* b = As<Map::cResourceBuilding>(o);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->resource, 2);
            EXPECT_EQ(b->resourceValue, 2);
            // The unnumbered resourceValue is level 0, and resourceValue1 to resourceValue3 are
            // the levels after it. The current amount starts as the level 0 value, here 2.
            EXPECT_EQ(b->levels.values[0], 2);
            EXPECT_EQ(b->levels.values[1], 4);
            EXPECT_EQ(b->levels.values[2], 6);
            EXPECT_EQ(b->levels.values[3], 9);
            EXPECT_EQ(b->productionTimer.period, 3000);
            EXPECT_EQ(b->harvestTimer.period, 7000);
            EXPECT_EQ(b->resourcePoint, (IntPoint{-30, 25}));
            EXPECT_EQ(b->GetProducedResource(), 2);
            EXPECT_EQ(b->GetOutputAtLevel(3), 9);
            // There are four levels, 0 to 3. A level past the last gives 0 and does not repeat the
            // 9 of level 3.
            EXPECT_EQ(b->GetOutputAtLevel(4), 0);
            // -1 stands for no waiting product; the cycle tests rely on the same value to see when
            // one has appeared.
            EXPECT_EQ(b->product, -1);
            EXPECT_EQ(b->hideHintOnWork, 0);
        }},
    {"Bare",
        [](Map::cObject* o) {
            auto* b = As<Map::cResourceBuilding>(o);
            ASSERT_NE(b, nullptr);
            // A section without a resource key gets 12, the same value that a record with an
            // unknown kind falls back to.
            EXPECT_EQ(b->resource, 12);
            // Both periods stay 0 in this form. The replacement of a zero harvest period by the
            // production period shows only on a building loaded into a running level.
            EXPECT_EQ(b->productionTimer.period, 0);
            EXPECT_EQ(b->harvestTimer.period, 0);
            EXPECT_EQ(b->GetProducedResource(), 12);
        }},
    {"Factory",
        [](Map::cObject* o) {
            auto* p = As<Map::cPlant>(o);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->stageMax, 4);
            EXPECT_EQ(p->isBaloon, 1);
            EXPECT_EQ(p->isShip, 0);
            // isBreak and stage have no key in the section, so these are the starting values: no
            // part made yet.
            EXPECT_EQ(p->isBreak, 0);
            EXPECT_EQ(p->stage, 0);
        }},
    {"Ship",
        [](Map::cObject* o) {
            auto* p = As<Map::cPlant>(o);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->stageMax, 3);
            EXPECT_EQ(p->isBaloon, 0);
            EXPECT_EQ(p->isShip, 1);
        }},
};

TEST(ProductionForms, IniKeysOfEachKind)
{
    ExpectEachForm<LevelScenario>(Form::Ini, kFormCases, {{kMap, kForms}}, kMap);
}

// Each section is written to a record and read again before its checks run, so writer and reader
// must agree on the order and width of the fields.
TEST(ProductionForms, BinaryRecordsReadBackWhole)
{
    ExpectEachForm<LevelScenario>(Form::Record, kFormCases, {{kMap, kForms}}, kMap);
}

// Offsets from the end of a record: the building child script is a length byte, 24 letters and
// a zero (26 bytes).
constexpr int kChildScriptBytes = 26;

TEST(ProductionForms, BadKindsAndCountsAreRefused)
{
    // level.factory is the maker of map objects, not the factory building; the scenario is needed
    // here only to save and load records.
    LevelScenario level({{kMap, kForms}}, {}, 0);
    {
        // The resource building's fields: kind, value, 4 levels, 2 periods, 2 deltas (40 bytes).
        std::string bytes = SaveObjectRecord(*level.factory, kMap, "Mill");
        // Counts back from the end, as the fields of the derived type sit just before the child
        // script. The ten fields take 4 bytes each, which makes 40, and the kind is the first of
        // them.
        size_t kindAt = bytes.size() - kChildScriptBytes - 40;
        // Proves the offset before the byte is changed: Wood is stored as 2. If the record layout
        // shifts, the test stops here and does not damage some other field.
        ASSERT_EQ(bytes[kindAt], 2);
        bytes[kindAt] = 77;
        Map::ObjectList created;
        RecordRead read = LoadObjectRecord(*level.factory, bytes, created);
        // An unknown kind does not fail the record. The kind alone is replaced by 12, and the
        // fields after it keep their place, as the period of 3000 shows.
        EXPECT_TRUE(read.ok);
        auto* mill = As<Map::cResourceBuilding>(read.object);
        ASSERT_NE(mill, nullptr);
        EXPECT_EQ(mill->resource, 12);
        EXPECT_EQ(mill->productionTimer.period, 3000);
        // The objects were collected in this list and never put on the map, so the test has to
        // destroy them itself.
        DestroyObjects(created);
    }
    {
        // The factory's fields: isBaloon, stageMax, isShip (6 bytes); a negative count is refused.
        std::string bytes = SaveObjectRecord(*level.factory, kMap, "Factory");
        // Of the 6 bytes, isBaloon takes the first, so the 4 bytes of stageMax begin 5 bytes
        // before the child script.
        size_t countAt = bytes.size() - kChildScriptBytes - 5;
        ASSERT_EQ(bytes[countAt], 4);
        // Four bytes of 0xFF make the signed count -1. It is read as 0, while isBaloon, stored
        // ahead of it, keeps its 1.
        for (int i = 0; i < 4; ++i) {
            bytes[countAt + i] = static_cast<char>(0xFF);
        }
        Map::ObjectList created;
        RecordRead read = LoadObjectRecord(*level.factory, bytes, created);
        EXPECT_TRUE(read.ok);
        auto* factory = As<Map::cPlant>(read.object);
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory->stageMax, 0);
        EXPECT_EQ(factory->isBaloon, 1);
        DestroyObjects(created);
    }
    {
        // Cut inside the factory's fields: the record is short.
        std::string bytes = SaveObjectRecord(*level.factory, kMap, "Factory");
        // Leaves 3 of the 6 bytes: isBaloon and half of stageMax. The cut falls inside a number
        // and not between two fields.
        ExpectCutRecordRefused(*level.factory, bytes, bytes.size() - kChildScriptBytes - 3);
    }
}

// ---- the production cycle -------------------------------------------------------------------

// A standing sawMill away from the barn, a product every second.
const char* kMill = "[Mill]\ntype=building\nsubType=sawMill\nx=500\ny=400\nsupportY=40\nresource=Wood\n"
                    "resourceValue=3\nresourceValue1=5\nresourceValue2=8\nresourcePeriod=1000\n"
                    "resourceDeltaX=60\nresourceDeltaY=40\nupgradeLevelMax=3\n";

TEST(ResourceBuilding, EmptyHarvestCostNeverStopsProduction)
{
    LevelScenario level(WithMap(kMill), {Game::EV_HARVEST_READY, Game::EV_OBJECT_ADDED}, 0);
    auto* mill = As<Map::cResourceBuilding>(level.Load(kMap, "Mill"));
    ASSERT_NE(mill, nullptr);
    // Standing at load: it produces at once; a harvest period of 0 is the production period.
    EXPECT_EQ(mill->harvestTimer.period, 1000);
    EXPECT_EQ(mill->productionState, Map::Producing);
    // Loading has already recorded added objects; without this they would be counted as products
    // below.
    level.events.clear();
    // At 25 ms a step, 200 steps are 5000 ms, which is five periods of 1000 ms.
    for (int i = 0; i < 200; ++i) {
        level.Step();
        if (mill->product != -1) {
            // Collected at once: the next period starts.
            Game::EventRecord collected(Game::EV_BONUS_RESOURCE);
            // The event must carry the id of the waiting product, as this is how the mill knows
            // that its own product was taken. A product left lying would hold back the next
            // period.
            collected.objectId = mill->product;
            level.map->FindObjectById(mill->product)->Remove();
            level.bus.Post(collected);
        }
    }
    // The harvest timer has the same period as production, so it had time to fall due. With no
    // cost given for a harvest there is nothing to order, and production goes on.
    EXPECT_EQ(level.CountOf(Game::EV_HARVEST_READY), 0);
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_ADDED), 5);
    EXPECT_EQ(mill->productionState, Map::Producing);
}

TEST(ResourceBuilding, UpgradesSetTheNextProductsAmount)
{
    LevelScenario level(WithMap(kMill), {}, 0);
    auto* mill = As<Map::cResourceBuilding>(level.Load(kMap, "Mill"));
    ASSERT_NE(mill, nullptr);
    EXPECT_TRUE(mill->CanUpgrade(false));
    // Two upgrades lead from level 0 to level 2, and the amount goes from 3 over 5 to 8.
    mill->Upgrade(true);
    mill->Upgrade(true);
    EXPECT_EQ(mill->resourceValue, 8);
    // The production was stopped by the upgrade's start; the joy's end starts a new period.
    mill->OnUpgradeStart();
    EXPECT_TRUE(mill->productionTimer.IsStopped());
    mill->OnUpgradeJoyDone();
    // 40 steps of 25 ms are exactly one period of 1000 ms, counted from the end of the joy. Time
    // that had passed before the upgrade does not count.
    for (int i = 0; i < 40; ++i) {
        level.Step();
    }
    auto* product = As<Map::cBonus>(level.map->FindObjectById(mill->product));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->resourceValue, 8);
    // The product remembers which building made it, by id.
    EXPECT_EQ(product->source, mill->id);
    // The building's position plus its resource delta: 500 + 60 and 400 + 40.
    EXPECT_EQ(product->RoundedPosition(), (IntPoint{560, 440}));
    EXPECT_EQ(product->GetSupport(0), (IntPoint{0, 20}));
}

TEST(ResourceBuilding, AnUpgradeWhileAProductWaitsStillAsksForTheNextHarvest)
{
    // A harvest costing 1 Water falls due after 1.5 s of production.
    const std::string mill = std::string(kMill)
        + "resourcePeriod2=1500\nPerson_Get_Resource_Time=500\n"
          "Person_Get_Resource_Time_Water=1\n";
    // The product is taken either before or after the building returns to its normal state. Both
    // orders must bring production back, or the harvest timer would stand still for good.
    for (bool collectedBeforeTheJoyEnds : {false, true}) {
        SCOPED_TRACE(collectedBeforeTheJoyEnds ? "collected during the upgrade" : "collected after it");
        LevelScenario level(WithMap(mill), {Game::EV_HARVEST_READY, Game::EV_OBJECT_ADDED}, 0);
        auto* building = As<Map::cResourceBuilding>(level.Load(kMap, "Mill"));
        ASSERT_NE(building, nullptr);
        level.events.clear();
        // The first product comes after 1000 ms, so 500 ms of the harvest period are still open
        // when the upgrade begins.
        ASSERT_GT(level.StepUntil(Game::EV_OBJECT_ADDED, 100), 0);
        ASSERT_NE(building->product, -1);
        // Reads building->product anew at each call, so the same lambda serves the first product
        // and those that come later. It must be called only while a product waits.
        auto collect = [&] {
            Game::EventRecord collected(Game::EV_BONUS_RESOURCE);
            collected.objectId = building->product;
            level.map->FindObjectById(building->product)->Remove();
            level.bus.Post(collected);
        };
        // Sets the upgrade's states directly and in their real order, with no worker involved. The
        // level goes up by one on the way through them.
        building->SetState(Map::BuildingUpgrading, false);
        building->SetState(Map::BuildingUpgradeJoy, false);
        if (collectedBeforeTheJoyEnds) {
            collect();
        }
        building->SetState(Map::BuildingNormal, false);
        if (!collectedBeforeTheJoyEnds) {
            collect();
        }
        EXPECT_EQ(building->upgradeLevel, 1);
        // The harvest timer runs while a period runs: each product is collected as it comes.
        for (int i = 0; i < 200 && level.CountOf(Game::EV_HARVEST_READY) == 0; ++i) {
            level.Step();
            if (building->product != -1) {
                collect();
            }
        }
        // The loop also ends when its 200 steps run out, so this line tells a harvest that came
        // from one that never did.
        EXPECT_EQ(level.CountOf(Game::EV_HARVEST_READY), 1);
        EXPECT_EQ(building->productionState, Map::HarvestReady);
    }
}

TEST(ResourceBuilding, ProductSectionThatIsNoBonusIsDropped)
{
    // The quarry comes as a new section after the mill's text. Its resource, Stone, has a section,
    // but one that is not a bonus.
    std::string mill = std::string(kMill)
        + "[Quarry]\ntype=building\nsubType=quarry\nx=300\ny=300\n"
          "resource=Stone\nresourceValue=1\nresourcePeriod=500\n";
    LevelScenario level(WithMap(mill), {Game::EV_OBJECT_ADDED}, 0);
    auto* quarry = As<Map::cResourceBuilding>(level.Load(kMap, "Quarry"));
    ASSERT_NE(quarry, nullptr);
    level.events.clear();
    int before = level.map->Count();
    // 750 ms, which is past the quarry's period of 500 ms but short of the 1000 ms a mill needs,
    // so no other product could blur the counts.
    for (int i = 0; i < 30; ++i) {
        level.Step();
    }
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_ADDED), 0);
    // The count shows that the unfit object was not left on the map, even unannounced.
    EXPECT_EQ(level.map->Count(), before);
    EXPECT_EQ(quarry->product, -1);
}

TEST(ResourceBuilding, BuiltSawMillProducesAndIsHarvested)
{
    // A site built with 2 Wood; a product every second; after 1.5 s of production a harvest that
    // costs 1 Water.
    std::string map = "[Mill]\ntype=building\nsubType=sawMill\nx=500\ny=400\nsupportY=40\nstate=1\n"
                      "Person_Build_Time=1000\nPerson_Build_Time_Wood=2\nresource=Wood\nresourceValue=3\n"
                      "resourcePeriod=1000\nresourcePeriod2=1500\nresourceDeltaX=60\nresourceDeltaY=40\n"
                      "Person_Get_Resource_Time=500\nPerson_Get_Resource_Time_Water=1\n";
    LevelScenario level(WithMap(map),
        {Game::EV_BUILDING_BUILT, Game::EV_OBJECT_ADDED, Game::EV_RESOURCE_ADDED, Game::EV_BONUS_RESOURCE,
            Game::EV_HARVEST_READY, Game::EV_HARVESTED});
    // Exactly the cost of the building and of one harvest, so each order must bring its resource
    // down to 0.
    level.Store().Add(Game::RES_WOOD, 2, false, IntPoint{});
    level.Store().Add(Game::RES_WATER, 1, false, IntPoint{});
    auto* mill = As<Map::cResourceBuilding>(level.Load(kMap, "Mill"));
    ASSERT_NE(mill, nullptr);
    ASSERT_EQ(mill->state, Map::BuildingSite);
    level.events.clear();

    ASSERT_TRUE(level.Order(mill));
    // The cost is taken when the order is accepted, before a worker has reached the site.
    EXPECT_EQ(level.Store().Amount(Game::RES_WOOD), 0);
    ASSERT_GT(level.StepUntil(Game::EV_OBJECT_ADDED, 600), 0);
    const Game::EventRecord* built = level.Find(Game::EV_BUILDING_BUILT);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->valueA, 0);
    auto* product = As<Map::cBonus>(level.map->FindObjectById(mill->product));
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->resource, Game::RES_WOOD);
    EXPECT_EQ(product->resourceValue, 3);
    EXPECT_EQ(product->RoundedPosition(), (IntPoint{560, 440}));
    // A waiting product pauses the harvest timer as well, so only time spent producing counts
    // towards the 1500 ms.
    EXPECT_TRUE(mill->harvestTimer.IsPaused());

    // Here a worker fetches the product, so its 3 Wood go into the store. The other tests only
    // post the event and leave the stock alone.
    ASSERT_TRUE(level.Order(product));
    ASSERT_GT(level.StepUntil(Game::EV_HARVEST_READY, 600), 0);
    EXPECT_EQ(mill->productionState, Map::HarvestReady);
    // The need for a worker is read one step after the harvest was announced.
    level.Step();
    EXPECT_EQ(mill->needsWorkers, 1);
    EXPECT_TRUE(mill->NeedsWorkerFromBarn());
    // Paused, not stopped: the 525 ms already run are kept and the period goes on from there after
    // the harvest.
    EXPECT_TRUE(mill->productionTimer.IsPaused());
    EXPECT_EQ(level.Store().Amount(Game::RES_WOOD), 3);

    ASSERT_TRUE(level.Order(mill));
    // The order moves the state on and takes the Water at once; production resumes only when the
    // harvest is done.
    EXPECT_EQ(mill->productionState, Map::HarvestOrdered);
    EXPECT_EQ(level.Store().Amount(Game::RES_WATER), 0);
    EXPECT_EQ(mill->operation.walkAnimation, 3);
    ASSERT_GT(level.StepUntil(Game::EV_HARVESTED, 600), 0);
    EXPECT_EQ(mill->productionState, Map::Producing);
    // The first period ran the harvest timer to 975 ms (its last step went to the product), so the
    // harvest fell due 525 ms into the second period; from the harvest's step, which counts, 18
    // steps reach the period's end.
    EXPECT_EQ(level.StepUntilNext(Game::EV_OBJECT_ADDED, 40), 18);

    // The order matters: the store receives the Wood before the product is reported as collected,
    // and the second product follows the harvest without another harvest falling due in between.
    std::vector<int> expected = {Game::EV_BUILDING_BUILT, Game::EV_OBJECT_ADDED, Game::EV_RESOURCE_ADDED,
        Game::EV_BONUS_RESOURCE, Game::EV_HARVEST_READY, Game::EV_HARVESTED, Game::EV_OBJECT_ADDED};
    EXPECT_EQ(level.Types(), expected);
}

// ---- the factory ----------------------------------------------------------------------------

// A standing balloon factory of four parts, each 2 Wood.
const char* kFactory = "[Factory]\ntype=building\nsubType=factory\nx=500\ny=300\nsupportY=40\nstageMax=4\n"
                       "isBaloon=1\nPerson_Get_Resource_Time=500\nPerson_Get_Resource_Time_Wood=2\n";

// The school's student: an arrival the factory takes as its opening.
void Open(LevelScenario& level, Map::cPlant& factory)
{
    // The factory is found through otherId. The 9999 is not taken from an object, so the opening
    // works without a real student on the map.
    Game::EventRecord student(Game::EV_WORKER_ARRIVED);
    student.objectId = 9999;
    student.otherId = factory.id;
    level.bus.Post(student);
}

TEST(Plant, BuiltFactoryWaitsForItsStudent)
{
    LevelScenario level(WithMap(kFactory), {}, 1);
    auto* factory = As<Map::cPlant>(level.Load(kMap, "Factory"));
    ASSERT_NE(factory, nullptr);
    // Being built is not enough to take orders: both fields are 1 until the arrival is posted.
    EXPECT_EQ(factory->built, 1);
    EXPECT_EQ(factory->ordersDisabled, 1);
    EXPECT_FALSE(level.Order(factory));
    Open(level, *factory);
    EXPECT_EQ(factory->ordersDisabled, 0);
    // The order refused before the opening has left nothing behind that would start now.
    EXPECT_EQ(factory->operation.state, Game::WorkerOperation::STATE_IDLE);
}

TEST(Plant, TestSwitchOpensANewFactoryAtOnce)
{
    // Set before the factory is loaded, because the switch acts when a new factory comes up.
    GetTestFlag(Game_Map_Plant_Test) = 1;
    LevelScenario level(WithMap(kFactory), {}, 0);
    auto* factory = As<Map::cPlant>(level.Load(kMap, "Factory"));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->ordersDisabled, 0);
    // The switch outlives the level. Left at 1, it would open the factories of later tests without
    // a student.
    GetTestFlag(Game_Map_Plant_Test) = 0;
}

TEST(Plant, BalloonLastPartCostsFifteenCotton)
{
    LevelScenario level(WithMap(kFactory), {Game::EV_PART_STARTED, Game::EV_PART_PRODUCED}, 2);
    level.Store().Add(Game::RES_WOOD, 10, false, IntPoint{});
    level.Store().Add(Game::RES_COTTON, 20, false, IntPoint{});
    auto* factory = As<Map::cPlant>(level.Load(kMap, "Factory"));
    ASSERT_NE(factory, nullptr);
    Open(level, *factory);
    // The stock after each order, one entry for each part, so the costs can be read as
    // differences.
    std::vector<int> cotton;
    std::vector<int> wood;
    for (int part = 1; part <= 4; ++part) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(level.Order(factory));
        EXPECT_EQ(factory->operation.walkAnimation, 4);
        // Read straight after the order, when the cost has been taken but the part is not
        // finished.
        wood.push_back(level.Store().Amount(Game::RES_WOOD));
        cotton.push_back(level.Store().Amount(Game::RES_COTTON));
        // Waits for a new event, since those of the earlier parts are still in the record.
        ASSERT_GT(level.StepUntilNext(Game::EV_PART_PRODUCED, 800), 0);
        EXPECT_EQ(factory->stage, part);
        // The finished operation is idle again one step later.
        level.Step();
    }
    // The first three parts cost 2 Wood each, 10 down to 4. The fourth takes no Wood but 15
    // Cotton, 20 down to 5, in place of the cost in the ini.
    EXPECT_EQ(wood, (std::vector<int>{8, 6, 4, 4}));
    EXPECT_EQ(cotton, (std::vector<int>{20, 20, 20, 5}));
    // Closed after the last part.
    EXPECT_EQ(factory->ordersDisabled, 1);
    EXPECT_FALSE(level.Order(factory));

    std::vector<int> types;
    std::vector<int> values;
    for (const Game::EventRecord& event : level.events) {
        types.push_back(event.type);
        values.push_back(event.valueA);
    }
    const int started = Game::EV_PART_STARTED;
    const int produced = Game::EV_PART_PRODUCED;
    EXPECT_EQ(types,
        (std::vector<int>{started, produced, started, produced, started, produced, started, produced}));
    // A start carries the number of parts done before it, 0 to 3. A finish carries 1 for the last
    // part and 0 for the others.
    EXPECT_EQ(values, (std::vector<int>{0, 0, 1, 0, 2, 0, 3, 1}));
    EXPECT_EQ(level.Find(produced)->objectId, factory->id);
    EXPECT_EQ(level.Find(produced)->x, 500);
}

TEST(Plant, GatheringCountsTheWorkersSentNotTheBarns)
{
    LevelScenario level(WithMap("[Factory]\ntype=building\nsubType=factory\nx=500\ny=300\nsupportY=40\n"
                                "stageMax=1\nPerson_Get_Resource_Time=500\n"),
        {Game::EV_PART_PRODUCED, Game::EV_WORKER_SUMMONED, Game::EV_ALL_WORKERS_GATHERED}, 2);
    auto* factory = As<Map::cPlant>(level.Load(kMap, "Factory"));
    ASSERT_NE(factory, nullptr);
    Open(level, *factory);
    ASSERT_TRUE(level.Order(factory));
    ASSERT_GT(level.StepUntil(Game::EV_PART_PRODUCED, 800), 0);
    // With stageMax=1 the first part is also the last, so its event carries 1 at once.
    EXPECT_EQ(level.Find(Game::EV_PART_PRODUCED)->valueA, 1);
    // 10 seconds for the workers to finish and settle before one of them is moved by hand.
    for (int i = 0; i < 400; ++i) {
        level.Step();
    }
    // The second worker stands walled in where no path leads.
    Map::cPerson* trapped = level.controller->GetWorker(1);
    ASSERT_NE(trapped, nullptr);
    // Takes the worker out of the barn by hand. The flag, the visibility and the position are
    // separate and must agree, or the worker would still count as being inside.
    trapped->inBarn = 0;
    trapped->SetHidden(false);
    trapped->SetPosition(IntPoint{900, 100});
    // Four strips, 20 wide, close a frame from (840, 40) to (960, 160) around the worker at (900,
    // 100): top, bottom, left and right. Leaving out one of them would open a way to the factory.
    level.finder.MarkObstacleRect(IntPoint{960, 60}, IntPoint{840, 40}, 999, true);
    level.finder.MarkObstacleRect(IntPoint{960, 160}, IntPoint{840, 140}, 999, true);
    level.finder.MarkObstacleRect(IntPoint{860, 160}, IntPoint{840, 40}, 999, true);
    level.finder.MarkObstacleRect(IntPoint{960, 160}, IntPoint{940, 40}, 999, true);
    level.controller->GatherAt(factory->id);
    // Only the worker with a path is sent, and that number is what the factory waits for. Waiting
    // for both would never end.
    ASSERT_EQ(level.CountOf(Game::EV_WORKER_SUMMONED), 1);
    ASSERT_GT(level.StepUntil(Game::EV_ALL_WORKERS_GATHERED, 800), 0);
    EXPECT_EQ(factory->gatheredAll, 1);
    // One arrival completes the gathering, although the level has two workers.
    EXPECT_EQ(factory->gathered, 1);
    EXPECT_EQ(level.CountOf(Game::EV_ALL_WORKERS_GATHERED), 1);
}

TEST(ResourceBuilding, PlaceOptionSetsPeriodsAndAmounts)
{
    struct Case {
        const char* name;
        int optionLevel0;
        int expectedLevel0;
    };
    // Only level 0 treats 0 as not given and keeps the file's 3. The other levels take the
    // option's number as it is.
    const Case cases[]
        = {{"option amount replaces level 0", 7, 7}, {"an option amount of 0 keeps the file's", 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScenario level(WithMap(kMill), {}, 0);
        Map::ObjectList created;
        // Made without being added to the map, so the option is applied to an object whose
        // production is not running.
        auto* mill
            = As<Map::cResourceBuilding>(level.factory->CreateFromIni(kMap, "Mill", created, -1, IntPoint{}));
        ASSERT_NE(mill, nullptr);
        Game::BuildingSettings option;
        option.placeResourcePeriod1 = 12000;
        option.placeResourcePeriod2 = 30000;
        option.resourceValues.values[0] = c.optionLevel0;
        option.resourceValues.values[1] = 4;
        option.resourceValues.values[2] = 0;
        option.resourceValues.values[3] = 11;
        Map::ApplyPlaceResourceOption(mill, option);
        EXPECT_EQ(mill->productionTimer.period, 12000);
        EXPECT_EQ(mill->harvestTimer.period, 30000);
        EXPECT_EQ(mill->levels.values[0], c.expectedLevel0);
        EXPECT_EQ(mill->levels.values[1], 4);
        // The option's 0 replaces the 8 from the file, unlike at level 0.
        EXPECT_EQ(mill->levels.values[2], 0);
        EXPECT_EQ(mill->levels.values[3], 11);
        // The current amount follows level 0, so the first product already has the option's
        // amount.
        EXPECT_EQ(mill->resourceValue, c.expectedLevel0);
        DestroyObjects(created);
    }
    // The factory is not a resource building: nothing of it changes.
    LevelScenario level(WithMap(kFactory), {}, 0);
    Map::ObjectList created;
    auto* factory = As<Map::cPlant>(level.factory->CreateFromIni(kMap, "Factory", created, -1, IntPoint{}));
    ASSERT_NE(factory, nullptr);
    Game::BuildingSettings option;
    option.placeResourcePeriod1 = 5;
    option.placeResourcePeriod2 = 5;
    // The call accepts any map object and must tell for itself that this one has no periods or
    // amounts to set.
    Map::ApplyPlaceResourceOption(factory, option);
    EXPECT_EQ(factory->stageMax, 4);
    DestroyObjects(created);
}

} // namespace
