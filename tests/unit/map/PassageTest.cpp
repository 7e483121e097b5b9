// Broken paths, gates, rock bridges, caves and lava on a small running level: what opens the
// way on the path grid, the fog and the workers walking through.

#include "core/anim/AnimationManager.h"
#include "core/events/EventIds.h"
#include "effects/Effects.h"
#include "map/objects/BrokenPathPatch.h"
#include "map/objects/Cave.h"
#include "map/objects/Fire.h"
#include "map/objects/Gate.h"
#include "map/objects/LavaBlob.h"
#include "map/objects/RockBridge.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using map_test::As;
using map_test::LevelScenario;

// The name under which each level gets its map text and from which it then loads the sections.
constexpr const char* kMap = "map.ini";

// One step of the level is 25 ms of game time, as the gate shows: its 1000 ms opening takes 40
// steps. The step counts in these tests follow from that.
void Steps(LevelScenario& level, int count)
{
    for (int i = 0; i < count; ++i) {
        level.Step();
    }
}

// The object's operation has its worker on the way; the test brings the worker there itself.
int ArriveNow(LevelScenario& level, Map::cSubjectObject& subject)
{
    // One step is needed for the order to send its worker off. The arrival is then posted by hand
    // with the worker as objectId and the subject as otherId, and the bus delivers it within Post,
    // so work has begun when this returns. The walking time drops out and the test can count from
    // zero.
    level.Step();
    EXPECT_EQ(subject.operation.state, Game::WorkerOperation::STATE_WORKER_ON_WAY);
    int worker = subject.operation.FirstWorker();
    Game::EventRecord arrived(Game::EV_WORKER_ARRIVED);
    arrived.objectId = worker;
    arrived.otherId = subject.id;
    level.bus.Post(arrived);
    return worker;
}

// A building beyond a closed way, told when the barn's workers can first reach it.
class WatchedHouse : public Map::cObject {
public:
    // Counts the calls instead of noting that one came, so that a second report would be noticed.
    void OnReachable() override { ++reached; }
    int reached = 0;
};

// ---- broken path -----------------------------------------------------------------------------

const char* kBrokenPath
    = "[Path]\ntype=brokenPath\nsubType=bridge\nx=500\ny=640\nboundXS=50\nboundYS=20\n"
      "supportX=-60\nisBroken=1\nisObstacle=1\nobstacleXS=20\nobstacleYS=20\nisFogArea=1\n"
      "fogAreaRadius=40\n";

// The order of events is fixed: the repair is announced while the object still exists, then its
// fog is revealed, then its removal is reported. All three are in the log although the wait ends
// at the first, so they fall into one step.
TEST(BrokenPath, RepairedItAnnouncesItselfClearsTheWayAndLeavesInOneUpdate)
{
    LevelScenario level(
        {{kMap, kBrokenPath}}, {Game::EV_OBJECT_REPAIRED, Game::EV_FOG_REVEAL, Game::EV_OBJECT_REMOVED});
    auto* path = As<Map::cBrokenPathPatch>(level.Load(kMap, "Path"));
    ASSERT_NE(path, nullptr);
    // The id is kept because the object is gone after the repair and the pointer must not be used
    // again.
    int id = path->id;
    level.map->MarkObstacle(id, true);
    // A grid cell is 10 map units wide, so the path at (500, 640) blocks cell (50, 64).
    EXPECT_EQ(level.finder.IsCellFree(50, 64, 0xFF), 0);
    EXPECT_EQ(path->currentAnimation, Map::cBrokenPathPatch::kBrokenSlot);
    EXPECT_EQ(path->personVisibleState, 6);
    EXPECT_STREQ(path->GetStateHintKey(), "#OBJECT_HINT_BROKEN");
    ASSERT_TRUE(level.Order(path));
    EXPECT_EQ(path->operation.kind, 2);
    EXPECT_EQ(path->operation.walkAnimation, 2);
    EXPECT_EQ(path->operation.workAnimation, 6);
    EXPECT_EQ(path->operation.returnAnimation, 2);
    // 400 steps are 10 seconds, time enough for the walk and the work; the result is positive only
    // if the event came.
    ASSERT_GT(level.StepUntil(Game::EV_OBJECT_REPAIRED, 400), 0);
    std::vector<int> expected = {Game::EV_OBJECT_REPAIRED, Game::EV_FOG_REVEAL, Game::EV_OBJECT_REMOVED};
    EXPECT_EQ(level.Types(), expected);
    const Game::EventRecord* repaired = level.Find(Game::EV_OBJECT_REPAIRED);
    EXPECT_EQ(repaired->objectId, id);
    EXPECT_EQ(repaired->tag, NameKeyOf("Path"));
    EXPECT_EQ(repaired->typeKey, NameKeyOf("brokenPath"));
    EXPECT_EQ(repaired->subTypeKey, NameKeyOf("bridge"));
    EXPECT_EQ(repaired->x, 500);
    EXPECT_EQ(repaired->y, 640);
    EXPECT_EQ(level.map->FindObjectById(id), nullptr);
    EXPECT_EQ(level.finder.IsCellFree(50, 64, 0xFF), 1);
}

TEST(BrokenPath, TheBrokenPieceFadesInSevenStepsOfTheWorkAndNeverBelowZero)
{
    struct Case {
        const char* repairTime;
        int period;
        int updatesPerStep;
    };
    // Without a repair time the work lasts the operation's 2000 ms.
    const Case cases[] = {{"", 285, 12}, {"Person_Repair_Time=700\n", 100, 4}};
    // Both values are whole-number sevenths: 2000 / 7 gives a period of 285 and 700 / 7 gives 100,
    // while 255 / 7 gives an alpha step of 36. With updates of 25 ms a period of 285 is passed in
    // the 12th and one of 100 in the 4th.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        LevelScenario level({{kMap, std::string(kBrokenPath) + c.repairTime}}, {});
        auto* path = As<Map::cBrokenPathPatch>(level.Load(kMap, "Path"));
        ASSERT_NE(path, nullptr);
        ASSERT_TRUE(level.Order(path));
        ArriveNow(level, *path);
        EXPECT_EQ(path->fadeTimer.period, c.period);
        EXPECT_EQ(path->alphaStep, 36);
        for (int i = 0; i < c.updatesPerStep; ++i) {
            // Only the animation is driven here, not the level. The work therefore never ends, and
            // the fade can be followed past its last step without the path being removed.
            path->UpdateAnimation(25);
        }
        EXPECT_EQ(path->alpha, 219);
        for (int i = 0; i < 6 * c.updatesPerStep; ++i) {
            path->UpdateAnimation(25);
        }
        // Seven steps of 36 take 252 off 255 and leave 3.
        EXPECT_EQ(path->alpha, 3);
        for (int i = 0; i < 3 * c.updatesPerStep; ++i) {
            path->UpdateAnimation(25);
        }
        // The next step would give -33, so alpha is held at 0 and does not wrap round to a visible
        // value.
        EXPECT_EQ(path->alpha, 0);
    }
}

TEST(BrokenPath, HeightAlongTheArc)
{
    struct Case {
        const char* name;
        const char* keys;
        IntPoint point;
        float height;
    };
    // With s running from 0 to 1 along the length, the height is 2 * heightMax * s * (1 - s), so
    // the middle reaches half of heightMax. At x = 475 the piece from 450 to 550 has s = 0.25 and
    // 80 * 0.25 * 0.75 = 15. The formula is not clamped: x = 600 gives s = 1.5 and -60. With
    // boundX 25 the arc starts at 475, so x = 500 is again a quarter of the way.
    const Case cases[] = {
        {"middle", "heightMax=40\nisConvex=1\n", {500, 600}, 20.0f},
        {"quarter", "heightMax=40\nisConvex=1\n", {475, 600}, 15.0f},
        {"end", "heightMax=40\nisConvex=1\n", {450, 600}, 0.0f},
        {"other end", "heightMax=40\nisConvex=1\n", {550, 610}, 0.0f},
        {"beyond the end", "heightMax=40\nisConvex=1\n", {600, 600}, -60.0f},
        {"dipping", "heightMax=40\nisConvex=0\n", {500, 600}, -20.0f},
        {"flat", "isConvex=1\n", {500, 600}, 0.0f},
        {"bound offset moves the arc", "heightMax=40\nisConvex=1\nboundX=25\n", {500, 600}, 15.0f},
        {"turned a quarter: the arc runs upward", "heightMax=40\nisConvex=1\nangle=1.57079633\n", {500, 625},
            15.0f},
        {"image angle turns the arc only", "heightMax=40\nisConvex=1\nimageAngle=1.57079633\n", {500, 575},
            15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string map
            = std::string("[P]\ntype=brokenPath\nsubType=bridge\nx=500\ny=600\nboundXS=50\nboundYS=50\n")
            + c.keys;
        // The level has no workers; the height depends on the loaded fields alone.
        LevelScenario level({{kMap, map}}, {}, 0);
        auto* path = As<Map::cBrokenPathPatch>(level.Load(kMap, "P"));
        ASSERT_NE(path, nullptr);
        EXPECT_NEAR(path->GetHeightAt(c.point), c.height, 1e-3f);
    }
}

// The wood beyond the bridge is the reason for the walk. Its support point is at y = 640, level
// with the bridge, so the worker's way leads across the span from x = 350 to 450.
TEST(BrokenPath, AWorkerWalkingOverTheBridgeIsLiftedAlongItsArc)
{
    std::string map = "[Bridge]\ntype=brokenPath\nsubType=bridge\nx=400\ny=640\nboundXS=50\nboundYS=30\n"
                      "heightMax=40\nisConvex=1\nisDrawAfterRepair=1\n"
                      "[Wood]\ntype=bonus\nsubType=wood\nx=700\ny=620\nsupportY=20\nresource=Wood\n"
                      "resourceValue=1\nPerson_Get_Resource_Time=500\n";
    LevelScenario level({{kMap, map}}, {});
    auto* bridge = As<Map::cBrokenPathPatch>(level.Load(kMap, "Bridge"));
    Map::cObject* wood = level.Load(kMap, "Wood");
    ASSERT_NE(bridge, nullptr);
    // The bridge was loaded unbroken, so there is nothing to repair and it refuses the focus.
    EXPECT_FALSE(bridge->OnFocusEnter(IntPoint{400, 640}));
    ASSERT_TRUE(level.Order(wood));
    level.Step();
    Map::cPerson* worker = Map::FindPerson(As<Map::cSubjectObject>(wood)->operation.FirstWorker());
    ASSERT_NE(worker, nullptr);
    int inside = 0;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        level.Step();
        IntPoint at = worker->RoundedPosition();
        // Off the bridge the height must be exactly 0. The lookup is bounded by the object's box;
        // the bare arc formula would turn negative there.
        if (!bridge->ContainsPoint(at, true)) {
            EXPECT_EQ(Map::GetBridgeHeightAt(at), 0.0f);
            continue;
        }
        ++inside;
        // The worker's share of the way across, worked out here from the left edge at 350, so the
        // expected height does not come from the bridge's own method.
        float s = (static_cast<float>(at.x) - 350.0f) / 100.0f;
        EXPECT_NEAR(Map::GetBridgeHeightAt(at), 80.0f * s * (1.0f - s), 1e-3f);
        highest = std::max(highest, Map::GetBridgeHeightAt(at));
    }
    // Both checks make sure the walk took place: enough samples lie on the bridge, and one is
    // close to the middle, where the height is 20.
    EXPECT_GT(inside, 10);
    EXPECT_NEAR(highest, 20.0f, 0.5f);
    // Hidden, it lifts nobody.
    bridge->SetHidden(true);
    EXPECT_EQ(Map::GetBridgeHeightAt(IntPoint{400, 640}), 0.0f);
}

// An interrupted repair has to leave no trace: the piece is fully visible again, the obstacle
// stays on the grid and no event goes out. The level has two workers, so one is left to finish the
// job.
TEST(BrokenPath, ARepairWhoseWorkerFallsIllShowsTheBrokenPieceAgainAndKeepsTheWayShut)
{
    LevelScenario level({{kMap, std::string(kBrokenPath) + "Person_Repair_Time=700\n"}},
        {Game::EV_OBJECT_REPAIRED, Game::EV_OBJECT_REMOVED}, 2);
    auto* path = As<Map::cBrokenPathPatch>(level.Load(kMap, "Path"));
    ASSERT_NE(path, nullptr);
    int id = path->id;
    level.map->MarkObstacle(id, true);
    ASSERT_TRUE(level.Order(path));
    // Alpha falls below 255 only once work is going on, so the illness strikes in the middle of
    // the fade and not on the way there.
    for (int i = 0; i < 400 && path->alpha == 255; ++i) {
        level.Step();
    }
    ASSERT_LT(path->alpha, 255);
    ASSERT_EQ(path->operation.state, Game::WorkerOperation::STATE_WORKING);
    Map::FindPerson(path->operation.FirstWorker())->MakeIll();
    // The operation becomes idle and the alpha is restored within MakeIll itself, with no step in
    // between.
    EXPECT_EQ(path->operation.state, Game::WorkerOperation::STATE_IDLE);
    EXPECT_EQ(path->alpha, 255);
    // 200 steps are 5000 ms, far longer than the 700 ms of work. A timer still running from the
    // dropped repair would finish it in this time.
    Steps(level, 200);
    EXPECT_EQ(path->alpha, 255);
    EXPECT_EQ(path->isBroken, 1);
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REPAIRED), 0);
    EXPECT_EQ(level.finder.IsCellFree(50, 64, 0xFF), 0);
    // The other worker repairs it from the start: the fade runs its seven steps again.
    ASSERT_TRUE(level.Order(path));
    ASSERT_GT(level.StepUntil(Game::EV_OBJECT_REMOVED, 600), 0);
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REPAIRED), 1);
    EXPECT_EQ(level.finder.IsCellFree(50, 64, 0xFF), 1);
}

// ---- gate ------------------------------------------------------------------------------------

// Stands in for the effects while it lives: the named effects played in place, by name and point.
class BurstWatch : public FxManager::cEffects {
public:
    // Registers itself as the global effects for as long as it lives. It has to be declared before
    // the level that uses it, so that it is destroyed after that level.
    BurstWatch() { FxManager::SetEffects(this); }
    ~BurstWatch() override { FxManager::SetEffects(nullptr); }
    void FireNamedAt(const char* name, IntPoint at) override { bursts.emplace_back(name, at); }

    std::vector<std::pair<std::string, IntPoint>> bursts;
};

// The gate stands across the whole map: nothing beyond x = 610 can be reached while it is shut.
const char* kGateWall = "[Gate]\ntype=gate\nsubType=g\nx=600\ny=384\nfires=2\nisObstacle=1\nobstacleXS=10\n"
                        "obstacleYS=384\nisFogArea=1\nfogAreaRadius=100\n";

// The gate goes from closed to lit, where it crossfades for 1000 ms, then to opening for another
// 1000 ms, then to open. The passage is freed and the fog revealed only at the last change, which
// is why the grid is checked just before and just after it.
TEST(Gate, CrossfadesOpensAndFreesTheWayAfterItsFires)
{
    BurstWatch effects;
    LevelScenario level({{kMap, std::string(kGateWall) + "fires=0\n"}}, {Game::EV_FOG_REVEAL}, 0, effects);
    auto* gate = As<Map::cGate>(level.Load(kMap, "Gate"));
    ASSERT_NE(gate, nullptr);
    // The map text holds the key twice, 2 from the shared wall and 0 behind it. Setting the field
    // makes the count 0 whichever of them the reader takes.
    gate->fires = 0;
    level.map->MarkObstacle(gate->id, true);
    // fires 0 waits for a first fire all the same.
    Steps(level, 100);
    EXPECT_EQ(gate->state, Map::cGate::Closed);
    level.bus.Post(Game::EventRecord(Game::EV_FIRE_LIT));
    EXPECT_EQ(gate->state, Map::cGate::AllFiresLit);
    // The slot follows the number of fires lit so far, here one.
    EXPECT_EQ(gate->currentAnimation, Map::cGate::LitTorchesSlot(1));
    Steps(level, 20);
    // 20 steps are 500 ms, half of the crossfade, so half of 255 is reached.
    EXPECT_NEAR(gate->crossfade.current, 127.5f, 0.01f);
    // These steps make 975 ms. The fortieth completes the crossfade and starts the opening, and
    // until then no burst may be played.
    Steps(level, 19);
    EXPECT_EQ(gate->state, Map::cGate::AllFiresLit);
    EXPECT_TRUE(effects.bursts.empty());
    level.Step();
    EXPECT_EQ(gate->state, Map::cGate::Opening);
    EXPECT_EQ(gate->currentAnimation, Map::cGate::kOpeningSlot);
    // The gate's burst starts with the opening, at the gate.
    using Burst = std::pair<std::string, IntPoint>;
    EXPECT_EQ(effects.bursts, (std::vector<Burst>{{"Gates", IntPoint{600, 384}}}));
    // Slot 5's default 1000 ms.
    Steps(level, 39);
    EXPECT_EQ(gate->state, Map::cGate::Opening);
    // Cell (60, 30) is at (600, 300), in the gate's column but away from its centre: the whole
    // wall counts, not just the middle.
    EXPECT_EQ(level.finder.IsCellFree(60, 30, 0xFF), 0);
    level.Step();
    EXPECT_EQ(gate->state, Map::cGate::Open);
    EXPECT_EQ(gate->currentAnimation, Map::cGate::kOpenSlot);
    EXPECT_FALSE(gate->HasFlag(Map::Obstacle));
    EXPECT_EQ(level.finder.IsCellFree(60, 30, 0xFF), 1);
    EXPECT_EQ(level.CountOf(Game::EV_FOG_REVEAL), 1);
    // A late fire puts it back to lit, and it opens once more.
    level.bus.Post(Game::EventRecord(Game::EV_FIRE_LIT));
    EXPECT_EQ(gate->state, Map::cGate::AllFiresLit);
    // The late fire is counted as the second, so the slot with two lit torches is shown.
    EXPECT_EQ(gate->currentAnimation, Map::cGate::LitTorchesSlot(2));
}

// Runs the whole chain: two workers light a fire each, the gate hears both, opens and clears its
// obstacle, and the house behind it becomes reachable. The third fire is never ordered and shows
// that the opening affects fires that took no part.
TEST(Gate, TwoLitFiresOpenItAndTheWorkersReachBeyond)
{
    std::string map = std::string(kGateWall)
        + "[FireA]\ntype=fire\nsubType=camp\nx=300\ny=640\nperiod=100000\nisJustFire=1\nPerson_Get_Resource_"
          "Time=300\n"
          "[FireB]\ntype=fire\nsubType=camp\nx=400\ny=640\nperiod=100000\nisJustFire=1\nPerson_Get_Resource_"
          "Time=300\n"
          "[Plain]\ntype=fire\nsubType=camp\nx=200\ny=400\nperiod=100000\n";
    LevelScenario level({{kMap, map}}, {Game::EV_FIRE_LIT}, 2);
    auto* gate = As<Map::cGate>(level.Load(kMap, "Gate"));
    auto* fireA = As<Map::cFire>(level.Load(kMap, "FireA"));
    auto* fireB = As<Map::cFire>(level.Load(kMap, "FireB"));
    auto* plain = As<Map::cFire>(level.Load(kMap, "Plain"));
    ASSERT_NE(gate, nullptr);
    // The wall must be on the grid before anything is asked about reachability, or the house would
    // count as reachable from the start.
    level.map->MarkAllObstacles();
    auto* house = new WatchedHouse();
    // The house is made by hand because the factory knows nothing of this test class. It takes the
    // next free id and moves the counter on, so that a later object cannot get the same one.
    house->id = level.factory->NextId();
    level.factory->SetNextId(house->id + 1);
    house->SetType("building");
    house->SetSubType("house");
    house->SetPosition(IntPoint{800, 400});
    // The place to be reached is the support point at (800, 440), not the centre of the house.
    house->SetSupport(0, IntPoint{0, 40});
    level.map->AddObject(house);
    // The search starts at the barn, so the barn is set before the house is watched and the first
    // check is made.
    level.finder.SetBarn(level.barn);
    level.finder.Watch(house);
    level.finder.CheckWatched();
    EXPECT_EQ(house->reached, 0);
    EXPECT_FALSE(level.controller->IsReachableFromBarn(house->id, false));

    ASSERT_TRUE(level.Order(fireA));
    ASSERT_TRUE(level.Order(fireB));
    // The limit of 400 steps ends the wait if a fire is never lit; the assertion after it reports
    // that case.
    for (int i = 0; i < 400 && level.CountOf(Game::EV_FIRE_LIT) < 2; ++i) {
        level.Step();
    }
    ASSERT_EQ(level.CountOf(Game::EV_FIRE_LIT), 2);
    EXPECT_EQ(gate->currentAnimation, Map::cGate::LitTorchesSlot(2));
    EXPECT_EQ(gate->state, Map::cGate::AllFiresLit);
    // Crossfade and opening need about 80 steps, so 200 leave a good margin.
    for (int i = 0; i < 200 && gate->state != Map::cGate::Open; ++i) {
        level.Step();
    }
    ASSERT_EQ(gate->state, Map::cGate::Open);
    // The test makes no further check of its own here: opening the gate on the running level was
    // enough to have the house told, and told once.
    EXPECT_EQ(house->reached, 1);
    EXPECT_TRUE(level.controller->IsReachableFromBarn(house->id, false));
    // Every fire of the map now burns out.
    for (Map::cFire* fire : {fireA, fireB, plain}) {
        EXPECT_EQ(fire->warmingFire, 1);
        EXPECT_EQ(fire->ordersDisabled, 1);
        EXPECT_EQ(fire->stage, 3);
    }
}

// ---- rock bridge -----------------------------------------------------------------------------

TEST(RockBridge, RisesSettlesAndStandsAfterItsFires)
{
    std::string map = "[Bridge]\ntype=rockBridge\nsubType=b\nx=600\ny=384\nfiresMax=2\nisObstacle=1\n"
                      "obstacleXS=10\nobstacleYS=384\nisFogArea=1\nfogAreaRadius=100\n";
    // No workers are needed, as the fires are posted as events.
    LevelScenario level({{kMap, map}}, {Game::EV_FOG_REVEAL}, 0);
    auto* bridge = As<Map::cRockBridge>(level.Load(kMap, "Bridge"));
    ASSERT_NE(bridge, nullptr);
    level.map->MarkObstacle(bridge->id, true);
    level.bus.Post(Game::EventRecord(Game::EV_FIRE_LIT));
    // The first of the two fires changes nothing yet.
    EXPECT_EQ(bridge->state, Map::cRockBridge::Waiting);
    level.bus.Post(Game::EventRecord(Game::EV_FIRE_LIT));
    EXPECT_EQ(bridge->state, Map::cRockBridge::Rising);
    EXPECT_EQ(bridge->currentAnimation, Map::cRockBridge::kRisingSlot);
    EXPECT_FLOAT_EQ(bridge->scale.current, 0.8f);
    Steps(level, 20);
    // After 500 ms alpha is at a sixth of 255 while the scale still has its starting value, so the
    // two do not run in step.
    EXPECT_NEAR(bridge->alpha.current, 42.5f, 0.01f);
    EXPECT_FLOAT_EQ(bridge->scale.current, 0.8f);
    // Slot 1's default 1000 ms, then slot 3's.
    Steps(level, 19);
    EXPECT_EQ(bridge->state, Map::cRockBridge::Rising);
    level.Step();
    EXPECT_EQ(bridge->state, Map::cRockBridge::Settling);
    EXPECT_EQ(bridge->currentAnimation, Map::cRockBridge::kSettlingSlot);
    Steps(level, 39);
    // The bridge is up to its last settling step but the way is still shut: 79 steps have passed
    // since the second fire and the 80th frees it.
    EXPECT_EQ(level.finder.IsCellFree(60, 30, 0xFF), 0);
    level.Step();
    EXPECT_EQ(bridge->state, Map::cRockBridge::Standing);
    EXPECT_EQ(bridge->currentAnimation, Map::cRockBridge::kStandingSlot);
    EXPECT_FALSE(bridge->HasFlag(Map::Obstacle));
    EXPECT_EQ(level.finder.IsCellFree(60, 30, 0xFF), 1);
    // Standing clears the obstacle and reveals the fog together, as the gate does on opening.
    EXPECT_EQ(level.CountOf(Game::EV_FOG_REVEAL), 1);
    // Every further fire raises it again.
    level.bus.Post(Game::EventRecord(Game::EV_FIRE_LIT));
    // Once the two fires have been reached, one more is enough; the count does not begin again.
    EXPECT_EQ(bridge->state, Map::cRockBridge::Rising);
}

// ---- cave ------------------------------------------------------------------------------------

TEST(Cave, WorkersFadeOutWalkingInAndBackInWalkingOut)
{
    // Only the sign of dirX matters: 2 fades workers walking right, -1 those walking left, and
    // walking the other way brings them back.
    struct Case {
        const char* direction;
        bool fadedGoingRight;
        bool fadedGoingLeft;
    };
    // A zero direction fades every worker inside back in.
    const Case cases[] = {{"dirX=2\n", true, false}, {"dirX=-1\n", false, true}, {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        std::string map = std::string("[Cave]\ntype=cave\nsubType=c\nx=450\ny=640\nboundXS=100\nboundYS=40\n")
            + c.direction
            + "[Wood]\ntype=bonus\nsubType=wood\nx=700\ny=620\nsupportY=20\nresource=Wood\nresourceValue=1\n"
              "Person_Get_Resource_Time=500\n";
        LevelScenario level({{kMap, map}}, {});
        level.Load(kMap, "Cave");
        Map::cObject* wood = level.Load(kMap, "Wood");
        // The wood is beyond the cave at x = 700, so the worker passes through it to the right on
        // the way out and to the left on the way home. One order tests both directions.
        ASSERT_TRUE(level.Order(wood));
        level.Step();
        Map::cPerson* worker = Map::FindPerson(As<Map::cSubjectObject>(wood)->operation.FirstWorker());
        ASSERT_NE(worker, nullptr);
        int right = 0;
        int left = 0;
        int previous = 0; // 1 inside walking right, -1 inside walking left
        for (int i = 0; i < 400; ++i) {
            level.Step();
            IntPoint at = worker->RoundedPosition();
            // The cave covers 100 to each side of 450 and 40 to each side of 640, with the edges
            // outside.
            bool inside = at.x > 350 && at.x < 550 && at.y > 600 && at.y < 680;
            FloatPoint walk = worker->GetWalkDirection();
            // A standing worker or one with no sideways movement gives 0, since neither direction
            // rule applies to it.
            int now = !inside || !worker->IsWalking() || walk.x == 0.0f ? 0 : (walk.x > 0.0f ? 1 : -1);
            // The cave may act before the worker moves in a step: a worker it saw inside last
            // step and that is still inside is faded by now.
            if (now != 0 && now == previous) {
                (now > 0 ? right : left) += 1;
                EXPECT_EQ(worker->faded != 0, now > 0 ? c.fadedGoingRight : c.fadedGoingLeft) << at.x;
            }
            previous = now;
        }
        // Without enough samples each way the checks inside the loop would pass by never being
        // run.
        EXPECT_GT(right, 5);
        EXPECT_GT(left, 5);
    }
}

// ---- lava ------------------------------------------------------------------------------------

class LavaTest : public ::testing::Test {
protected:
    // The put-out animation has to be in the catalogue before the map is loaded, because anim1
    // refers to it by name. It does not loop, so its clock tells whether the fade has been
    // started.
    void SetUp() override
    {
        Core::AnimationManager().LoadFromText(R"(<Animations>
            <Animation id="Lava_Out" path="none.png" frames="4" period="1000" isLoop="0"/>
            </Animations>)");
    }
    void TearDown() override { Core::AnimationManager().LoadFromText("<Animations></Animations>"); }
};

// The fade starts 300 ms before the work ends, so 5000 ms of work give a delay of 4700. Removal
// follows 600 ms after the fire is out.
TEST_F(LavaTest, FadesAt4700MsIsPutOutAt5000AndLeavesAt5600)
{
    std::string map
        = "[Lava]\ntype=lava\nsubType=blob\nx=400\ny=640\nPerson_Repair_Time=5000\nanim1=Lava_Out\n";
    LevelScenario level({{kMap, map}}, {Game::EV_FIRE_FIGHT_STARTED, Game::EV_FIRE_PUT_OUT});
    auto* lava = As<Map::cLavaBlob>(level.Load(kMap, "Lava"));
    ASSERT_NE(lava, nullptr);
    ASSERT_TRUE(level.Order(lava));
    EXPECT_EQ(lava->operation.walkAnimation, 3);
    EXPECT_EQ(lava->operation.workAnimation, 17);
    EXPECT_EQ(lava->operation.returnAnimation, 2);
    ArriveNow(level, *lava);
    ASSERT_EQ(level.CountOf(Game::EV_FIRE_FIGHT_STARTED), 1);
    EXPECT_EQ(level.Find(Game::EV_FIRE_FIGHT_STARTED)->x, 400);
    EXPECT_EQ(level.Find(Game::EV_FIRE_FIGHT_STARTED)->y, 640);
    EXPECT_EQ(lava->fadeDelay.period, 4700);
    int fadeAt = 0;
    int outAt = 0;
    int removedAt = 0;
    for (int step = 1; step <= 60 && !removedAt; ++step) {
        // Updates go to the blob alone, in steps of 100 ms, so a step number times 100 is the time
        // since the worker arrived. As the level does not step, the blob can still be read below
        // after it is marked as removed.
        lava->Update(100);
        // Each moment is noted the first time its condition holds; 0 means that it has not
        // happened yet.
        if (!fadeAt && !lava->GetAnimSlot(1).clock.IsStopped()) {
            fadeAt = step;
        }
        if (!outAt && level.CountOf(Game::EV_FIRE_PUT_OUT) > 0) {
            outAt = step;
        }
        if (lava->HasFlag(Map::Removed)) {
            removedAt = step;
        }
        // Between the start of the fade and the end of the work the blob still reports that it is
        // being put out. Once it is out there is no hint.
        if (step == 48) {
            EXPECT_STREQ(lava->GetOperationHintKey(), "#OBJECT_HINT_EXTINQUISHING_FIRE");
        }
    }
    EXPECT_EQ(fadeAt, 47);
    EXPECT_EQ(outAt, 50);
    EXPECT_EQ(removedAt, 56);
    EXPECT_EQ(level.Find(Game::EV_FIRE_PUT_OUT)->objectId, lava->id);
    // A blob that is out takes no more orders, even while it waits to be removed.
    EXPECT_EQ(lava->active, 0);
    EXPECT_EQ(lava->ordersDisabled, 1);
    EXPECT_EQ(lava->GetOperationHintKey(), nullptr);
}

// The blob must not leave if its worker drops out during the fade. The fade is already running at
// that point, so it has to be stopped as well as the work; the clock of slot 1 is checked for
// that.
TEST_F(LavaTest, AWorkerFallingIllMidWorkLeavesTheBlobBurningUntilItIsOrderedAgain)
{
    std::string map
        = "[Lava]\ntype=lava\nsubType=blob\nx=400\ny=640\nsupportX=-40\nPerson_Repair_Time=1000\n"
          "Person_Repair_Time_Water=1\nanim1=Lava_Out\nisObstacle=1\nobstacleXS=20\nobstacleYS=20\n";
    LevelScenario level(
        {{kMap, map}}, {Game::EV_FIRE_FIGHT_STARTED, Game::EV_FIRE_PUT_OUT, Game::EV_OBJECT_REMOVED}, 2);
    auto* lava = As<Map::cLavaBlob>(level.Load(kMap, "Lava"));
    ASSERT_NE(lava, nullptr);
    int id = lava->id;
    level.map->MarkObstacle(id, true);
    // One unit of resource 1 is what the order costs. No more is added later, so the second order
    // can only succeed if this unit comes back.
    level.Store().Add(1, 1, false, IntPoint{});
    ASSERT_TRUE(level.Order(lava));
    ASSERT_GT(level.StepUntil(Game::EV_FIRE_FIGHT_STARTED, 600), 0);
    // The fade begins 300 ms before the end of the 1000 ms work.
    for (int i = 0; i < 40 && lava->GetAnimSlot(1).clock.IsStopped(); ++i) {
        level.Step();
    }
    ASSERT_FALSE(lava->GetAnimSlot(1).clock.IsStopped());
    ASSERT_EQ(lava->operation.state, Game::WorkerOperation::STATE_WORKING);
    Map::FindPerson(lava->operation.FirstWorker())->MakeIll();
    EXPECT_EQ(lava->operation.state, Game::WorkerOperation::STATE_IDLE);
    // The order had taken the unit; the dropped work gives it back in full.
    EXPECT_EQ(level.Store().Amount(1), 1);
    // 5000 ms pass here, much more than the rest of the work and the time until removal, so
    // anything left running would show.
    Steps(level, 200);
    ASSERT_EQ(level.map->FindObjectById(id), lava) << "the blob left without being put out";
    EXPECT_FALSE(lava->HasFlag(Map::Removed));
    EXPECT_EQ(lava->active, 1);
    EXPECT_TRUE(lava->GetAnimSlot(1).clock.IsStopped());
    EXPECT_EQ(level.CountOf(Game::EV_FIRE_PUT_OUT), 0);
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REMOVED), 0);
    EXPECT_EQ(level.finder.IsCellFree(40, 64, 0xFF), 0);
    // The other worker puts it out, once.
    ASSERT_TRUE(level.Order(lava));
    ASSERT_GT(level.StepUntil(Game::EV_OBJECT_REMOVED, 600), 0);
    EXPECT_EQ(level.CountOf(Game::EV_FIRE_PUT_OUT), 1);
    // Each worker who arrives starts a fight of their own, but the blob is put out only once.
    EXPECT_EQ(level.CountOf(Game::EV_FIRE_FIGHT_STARTED), 2);
    EXPECT_EQ(level.finder.IsCellFree(40, 64, 0xFF), 1);
}

TEST_F(LavaTest, AWorkShorterThanTheLeadFadesAtOnce)
{
    std::string map
        = "[Lava]\ntype=lava\nsubType=blob\nx=400\ny=640\nPerson_Repair_Time=200\nanim1=Lava_Out\n";
    LevelScenario level({{kMap, map}}, {});
    auto* lava = As<Map::cLavaBlob>(level.Load(kMap, "Lava"));
    ASSERT_NE(lava, nullptr);
    ASSERT_TRUE(level.Order(lava));
    ArriveNow(level, *lava);
    // 200 - 300 would be negative; the delay is held at 0, and the first update already starts the
    // fade.
    EXPECT_EQ(lava->fadeDelay.period, 0);
    lava->Update(25);
    EXPECT_FALSE(lava->GetAnimSlot(1).clock.IsStopped());
}

// The full course on a running level. The support point at x = 360 lies outside the obstacle,
// which covers 380 to 420, so the worker can reach it while the blob still blocks its cells.
TEST_F(LavaTest, PutOutOnTheLevelItClearsItsWayAndLeaves)
{
    std::string map
        = "[Lava]\ntype=lava\nsubType=blob\nx=400\ny=640\nsupportX=-40\nPerson_Repair_Time=500\n"
          "Person_Repair_Time_Water=1\nanim1=Lava_Out\nisObstacle=1\nobstacleXS=20\nobstacleYS=20\n"
          "isFogArea=1\nfogAreaRadius=50\n";
    LevelScenario level({{kMap, map}},
        {Game::EV_FIRE_FIGHT_STARTED, Game::EV_FIRE_PUT_OUT, Game::EV_FOG_REVEAL, Game::EV_OBJECT_REMOVED});
    auto* lava = As<Map::cLavaBlob>(level.Load(kMap, "Lava"));
    ASSERT_NE(lava, nullptr);
    int id = lava->id;
    level.map->MarkObstacle(id, true);
    // Without water it is refused.
    EXPECT_FALSE(level.Order(lava));
    level.Store().Add(1, 1, false, IntPoint{});
    ASSERT_TRUE(level.Order(lava));
    // The water is taken when the order is accepted, before the worker has arrived.
    EXPECT_EQ(level.Store().Amount(1), 0);
    ASSERT_GT(level.StepUntil(Game::EV_OBJECT_REMOVED, 600), 0);
    std::vector<int> expected
        = {Game::EV_FIRE_FIGHT_STARTED, Game::EV_FIRE_PUT_OUT, Game::EV_FOG_REVEAL, Game::EV_OBJECT_REMOVED};
    // Putting it out comes before the fog and the removal: the blob stays for a while after the
    // fire is out, and its fog is revealed only when it leaves.
    EXPECT_EQ(level.Types(), expected);
    EXPECT_EQ(level.events.back().objectId, id);
    EXPECT_EQ(level.finder.IsCellFree(40, 64, 0xFF), 1);
}

} // namespace
