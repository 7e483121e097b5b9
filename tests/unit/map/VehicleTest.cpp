// The vehicles: the boat's record and boarding areas, a worker ferried across and back; the
// ship's parts, launch and sailing; the sledge's path record and its chain of curves; the
// balloon's assembly, rise and drift, step by step as the game model runs them.

#include "core/anim/AnimationManager.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventIds.h"
#include "map/objects/Baloon.h"
#include "map/objects/Boat.h"
#include "map/objects/Ship.h"
#include "map/objects/Sledge.h"
#include "support/ObjectRecords.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using map_test::As;
using map_test::LevelScenario;
using namespace testing_support;

constexpr const char* kMap = "map.ini";
// 25 ms. ModelStep and the level's own Step thus advance by the same length, and the step numbers
// in the tests rest on it.
constexpr int kStep = LevelScenario::kStep;

// Animations of known lengths: none loops, so each one ends.
class VehicleTest : public ::testing::Test {
protected:
    // The maps below name these ids in their anim keys. An animation that ends is what moves the
    // sledge and the balloon to their next state, so the periods here decide at which step that
    // happens.
    void SetUp() override
    {
        Core::AnimationManager().LoadFromText(R"(<Animations>
            <Animation id="Part100" path="none.png" frames="2" period="100" isLoop="0"/>
            <Animation id="Part200" path="none.png" frames="2" period="200" isLoop="0"/>
            <Animation id="Part300" path="none.png" frames="2" period="300" isLoop="0"/>
            <Animation id="Launch1000" path="none.png" frames="4" period="1000" isLoop="0"/>
            </Animations>)");
    }
    // Both the test flag and the animation list are process-wide. Resetting them here rather than
    // in the tests also covers a test that an assertion ended early.
    void TearDown() override
    {
        TestFlags[Game_Sledge_Test] = 0;
        Core::AnimationManager().LoadFromText("<Animations></Animations>");
    }

    // One step in the game model's order: the animations, then the objects.
    static void ModelStep(LevelScenario& level)
    {
        // An animation that ends in this step is seen by the objects' update in the same step: a
        // 200 ms slot is over in the 8th step, and the ride begins in that step. The other way
        // round the changes would come one step late.
        level.map->UpdateAnimations(kStep);
        level.map->Update(kStep);
    }

    // valueA tells the vehicles whether this was the last part, and with it they announce their
    // departure.
    static Game::EventRecord PartProduced(bool last)
    {
        Game::EventRecord event(Game::EV_PART_PRODUCED);
        event.valueA = last ? 1 : 0;
        return event;
    }
};

// ---- records ---------------------------------------------------------------------------------

struct FormCase {
    const char* name;
    const char* section;
    // Bytes the kind adds behind the fields shared by all objects, without the child script that
    // closes the record. 0 means it adds none.
    int ownBytes;
    // Run on the object made from the ini text as well as on the one read back from a record, so
    // both forms must agree.
    std::function<void(Map::cObject*)> check;
};

// Numbers differ between neighbouring keys and some are negative, so a swapped field or a lost
// sign would be noticed.
const char* kSections
    = "[Boat]\ntype=boat\nsubType=raft\nLeftx=-30\nLefty=5\nLeftxs=20\nLeftys=15\nLeftdx=3\n"
      "Leftdy=4\nRightx=200\nRighty=-6\nRightxs=25\nRightys=12\nRightdx=0\nRightdy=0\n"
      "[Ship]\ntype=ship\nsubType=big\ntargetX=900\ntargetY=-40\n"
      "[Sledge]\ntype=sledge\nsubType=s\npathLen=3\npath0x=10\npath0y=20\npath1x=30\n"
      "path1y=40\npath2x=-50\npath2y=60\n"
      "[Baloon]\ntype=baloon\nsubType=b\n";

// The boat's 48 bytes are two areas of six four-byte fields, the ship's 8 its two target
// coordinates. The sledge writes one byte for the count and then eight for each of its three
// points: 1 + 3 * 8 = 25.
const FormCase kCases[] = {
    {"boat", "Boat", 48,
        [](Map::cObject* o) {
            auto* b = As<Map::cBoat>(o);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->left.x, -30);
            EXPECT_EQ(b->left.y, 5);
            EXPECT_EQ(b->left.xs, 20);
            EXPECT_EQ(b->left.ys, 15);
            // (3, 4) is kept at length 1; (0, 0) stays.
            EXPECT_FLOAT_EQ(b->left.dx, 0.6f);
            EXPECT_FLOAT_EQ(b->left.dy, 0.8f);
            EXPECT_EQ(b->right.x, 200);
            EXPECT_EQ(b->right.y, -6);
            EXPECT_EQ(b->right.xs, 25);
            EXPECT_EQ(b->right.ys, 12);
            EXPECT_EQ(b->right.dx, 0.0f);
            EXPECT_EQ(b->right.dy, 0.0f);
            EXPECT_EQ(b->state, Map::cBoat::Unavailable);
            EXPECT_TRUE(b->HasFlag(Map::Hidden));
            EXPECT_FALSE(b->HasFlag(Map::Operable));
            // A stopped fade means the boat draws without one; it starts when the boat becomes
            // available.
            EXPECT_TRUE(b->fade.timer.IsStopped());
        }},
    {"ship", "Ship", 8,
        [](Map::cObject* o) {
            auto* s = As<Map::cShip>(o);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->targetX, 900);
            EXPECT_EQ(s->targetY, -40);
            EXPECT_EQ(s->state, Map::cShip::Building);
            EXPECT_TRUE(s->launchTimer.IsStopped());
            EXPECT_TRUE(s->rocking.angle.timer.IsStopped());
        }},
    {"sledge", "Sledge", 1 + 3 * 8,
        [](Map::cObject* o) {
            auto* s = As<Map::cSledge>(o);
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(s->path.Count(), 3);
            EXPECT_EQ(s->path[0], (IntPoint{10, 20}));
            EXPECT_EQ(s->path[1], (IntPoint{30, 40}));
            EXPECT_EQ(s->path[2], (IntPoint{-50, 60}));
            EXPECT_EQ(s->state, Map::cSledge::Waiting);
            EXPECT_FALSE(s->HasFlag(Map::Operable));
        }},
    {"balloon", "Baloon", 0,
        [](Map::cObject* o) {
            auto* b = As<Map::cBaloon>(o);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->state, Map::cBaloon::Waiting);
            EXPECT_TRUE(b->HasFlag(Map::Hidden));
        }},
};

TEST_F(VehicleTest, IniKeysOfEachKind)
{
    ExpectEachForm<LevelScenario>(Form::Ini, kCases, {{kMap, kSections}}, kMap);
}

// Each kind is saved and read back through the same checks as its ini form. Then its record is cut
// short to see that a partial one is refused.
TEST_F(VehicleTest, RecordsReadBackWholeWithTheirFieldSizesAndAnEmptyChildScript)
{
    for (const FormCase& c : kCases) {
        SCOPED_TRACE(c.name);
        LevelScenario level({{kMap, kSections}}, {}, 0);
        ExpectRecordReadsBack(*level.factory, kMap, c.section, c.check);
        std::string record = SaveObjectRecord(*level.factory, kMap, c.section);
        // Asserted first, because the lines after it look at the record's last byte and cut two
        // bytes off its end.
        ASSERT_GT(record.size(), static_cast<size_t>(c.ownBytes + 1));
        EXPECT_EQ(record.back(), '\0');
        // Without own fields the two bytes cut off below would reach into the shared part, which
        // is not what this test is about.
        if (c.ownBytes == 0) {
            continue;
        }
        // Cut inside the kind's own fields: refused, every byte taken.
        ExpectCutRecordRefused(*level.factory, record, record.size() - 2);
    }
}

// The direction is divided by its length: (3, 4) has length 5 and becomes (0.6, 0.8), and (0.3,
// -0.4) with length 0.5 grows to (0.6, -0.8). A missing key counts as 0. A direction of no length
// has to stay (0, 0), as there is nothing to divide by.
TEST_F(VehicleTest, BoatDirectionsAreScaledToLengthOne)
{
    struct Case {
        const char* keys;
        float dx;
        float dy;
    };
    const Case cases[] = {
        {"Leftdx=3\nLeftdy=4\n", 0.6f, 0.8f},
        {"Leftdx=0\nLeftdy=-2\n", 0.0f, -1.0f},
        {"Leftdx=-5\n", -1.0f, 0.0f},
        {"Leftdx=0.3\nLeftdy=-0.4\n", 0.6f, -0.8f},
        {"", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        LevelScenario level({{kMap, std::string("[Boat]\ntype=boat\n") + c.keys}}, {}, 0);
        auto check = [&c](Map::cObject* o) {
            auto* boat = As<Map::cBoat>(o);
            ASSERT_NE(boat, nullptr);
            EXPECT_NEAR(boat->left.dx, c.dx, 1e-6f);
            EXPECT_NEAR(boat->left.dy, c.dy, 1e-6f);
        };
        // The ini form and the record are both checked, so the scaled direction also survives
        // saving and loading.
        ExpectIniForm(*level.factory, kMap, "Boat", check);
        ExpectRecordReadsBack(*level.factory, kMap, "Boat", check);
    }
}

// The count is one signed byte, so 0x80 reads as -128 and 0xFF as -1. Such a count must give an
// empty path, and the reading must go on to the child script so that no byte is left over.
TEST_F(VehicleTest, SledgePathCountsOutsideTheRecordGiveNoPoints)
{
    LevelScenario level({{kMap, "[Sledge]\ntype=sledge\nsubType=s\n"}}, {}, 0);
    std::string record = SaveObjectRecord(*level.factory, kMap, "Sledge");
    // An empty path: a zero count and the empty child script.
    ASSERT_EQ(record.substr(record.size() - 2), std::string(2, '\0'));
    for (unsigned char count : {0x80, 0xFF}) {
        SCOPED_TRACE(count);
        std::string bytes = record;
        // The record ends with the count and the child script's closing zero, so the count is the
        // last byte but one.
        bytes[bytes.size() - 2] = static_cast<char>(count);
        Map::ObjectList created;
        RecordRead read = LoadObjectRecord(*level.factory, bytes, created);
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.remaining, 0);
        auto* sledge = As<Map::cSledge>(read.object);
        ASSERT_NE(sledge, nullptr);
        EXPECT_EQ(sledge->path.Count(), 0);
        // The loaded objects are collected in the list and have to be destroyed by the test, once
        // for each count.
        DestroyObjects(created);
    }
}

// 127 is the largest count a signed byte can hold, so a path of 200 points is shortened when it is
// read from the ini file and comes back from its record with the same length.
TEST_F(VehicleTest, SledgePathLongerThanItsRecordCanCountIsCut)
{
    std::string section = "[Sledge]\ntype=sledge\nsubType=s\npathLen=200\n";
    for (int i = 0; i < 200; ++i) {
        // Each x equals its index, so point 126 having x 126 shows that the first 127 points were
        // kept and the rest dropped. The y keys are left out on purpose of brevity and do not
        // matter to the check.
        section += "path" + std::to_string(i) + "x=" + std::to_string(i) + "\n";
    }
    LevelScenario level({{kMap, section}}, {}, 0);
    auto check = [](Map::cObject* o) {
        auto* sledge = As<Map::cSledge>(o);
        ASSERT_NE(sledge, nullptr);
        ASSERT_EQ(sledge->path.Count(), 127);
        EXPECT_EQ(sledge->path[126].x, 126);
    };
    ExpectIniForm(*level.factory, kMap, "Sledge", check);
    ExpectRecordReadsBack(*level.factory, kMap, "Sledge", check);
}

// ---- boat ------------------------------------------------------------------------------------

TEST_F(VehicleTest, BoatFadesInWhenAShamanIsSatisfied)
{
    LevelScenario level({{kMap, "[Boat]\ntype=boat\nx=300\ny=640\n"}}, {}, 0);
    auto* boat = As<Map::cBoat>(level.Load(kMap, "Boat"));
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->drawX, 300);
    EXPECT_EQ(boat->drawY, 640);
    // The tag names no shaman of this map. The boat answers the event whoever was satisfied.
    Game::EventRecord satisfied(Game::EV_SHAMAN_SATISFIED);
    satisfied.tag = NameKeyOf("anyShaman");
    level.bus.Post(satisfied);
    EXPECT_EQ(boat->state, Map::cBoat::Docked);
    EXPECT_FALSE(boat->HasFlag(Map::Hidden));
    // 0 to 255 at 0.1275 per ms over 2000 ms.
    for (int step = 1; step <= 40; ++step) {
        // A step adds 25 * 0.1275 = 3.1875, so 40 steps reach 127.5 with the fade still running
        // and 80 steps reach 255, where it stops.
        boat->UpdateAnimation(kStep);
    }
    EXPECT_FLOAT_EQ(boat->fade.current, 127.5f);
    EXPECT_FALSE(boat->fade.timer.IsStopped());
    for (int step = 41; step <= 80; ++step) {
        boat->UpdateAnimation(kStep);
    }
    EXPECT_NEAR(boat->fade.current, 255.0f, 1e-3f);
    EXPECT_TRUE(boat->fade.timer.IsStopped());
}

// A path crosses the area when one of its segments touches it, so a lone point does not count even
// in the middle of the area. The area covers x from 480 to 520 and y from 630 to 650, and the path
// at y = 660 passes ten pixels below it.
TEST_F(VehicleTest, PathsCrossingTheRightArea)
{
    struct Case {
        const char* name;
        std::vector<IntPoint> points;
        bool crosses;
    };
    // Right area: centre (500, 640), half sizes 20 x 10.
    const Case cases[] = {
        {"no path", {}, false},
        {"one point inside", {{500, 640}}, false},
        {"through it", {{400, 640}, {600, 640}}, true},
        {"its second segment ends inside", {{400, 600}, {450, 600}, {500, 640}}, true},
        {"beside it", {{400, 660}, {600, 660}}, false},
        {"past its corner", {{470, 640}, {500, 600}}, false},
    };
    // The corner case needs a true segment test. From (470, 640) to (500, 600) the line is at x =
    // 477.5 when it reaches the area's top edge at y = 630, left of the corner at 480, although
    // the rectangle around the segment overlaps the area.
    LevelScenario level(
        {{kMap, "[Boat]\ntype=boat\nx=300\ny=640\nRightx=200\nRightxs=20\nRightys=10\n"}}, {}, 0);
    auto* boat = As<Map::cBoat>(level.Load(kMap, "Boat"));
    ASSERT_NE(boat, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map::Path path;
        for (IntPoint point : c.points) {
            path.PushBack(point);
        }
        EXPECT_EQ(boat->PathCrossesRightArea(path), c.crosses);
    }
}

// The key picks the area, 1 for the left and 2 for the right, and the point is stored relative to
// the boat at (300, 640): (280, 650) becomes (-20, 10) and (520, 600) becomes (220, -40).
TEST_F(VehicleTest, SupportKeysOneAndTwoPlaceTheAreas)
{
    LevelScenario level({{kMap, "[Boat]\ntype=boat\nx=300\ny=640\n"}}, {}, 0);
    auto* boat = As<Map::cBoat>(level.Load(kMap, "Boat"));
    ASSERT_NE(boat, nullptr);
    boat->SetSupportPoint(IntPoint{280, 650}, '1');
    boat->SetSupportPoint(IntPoint{520, 600}, '2');
    EXPECT_EQ(boat->left.x, -20);
    EXPECT_EQ(boat->left.y, 10);
    EXPECT_EQ(boat->right.x, 220);
    EXPECT_EQ(boat->right.y, -40);
}

// The barn stands at the left shore (door at (100, 640)); the wood lies on the right shore at
// (700, 640). The boat waits at the left: a worker walking right into its Left area gets in, and
// walking right out of the Right area gets out on the far shore; back the other way round.
class BoatCrossing : public VehicleTest {
protected:
    // The left area covers x from 280 to 320 and the right one 480 to 520. Their directions, 1 and
    // -1, point over the water, the way a worker walks when he gets in. The wood's supportY puts
    // its working point at 620 + 20 = 640, level with the door and the boat, so the way runs
    // through both areas.
    static std::string MapIni()
    {
        return "[Boat]\ntype=boat\nsubType=raft\nx=300\ny=640\nLeftx=0\nLefty=0\nLeftxs=20\nLeftys=20\n"
               "Leftdx=1\nLeftdy=0\nRightx=200\nRighty=0\nRightxs=20\nRightys=20\nRightdx=-1\nRightdy=0\n"
               "[Wood]\ntype=bonus\nsubType=wood\nx=700\ny=620\nsupportY=20\nresource=Wood\n"
               "resourceValue=1\nPerson_Get_Resource_Time=500\n";
    }
};

// Follows one worker step by step through four phases. The checks hang on where he is and which
// way he walks rather than on fixed step numbers, because the exact step of boarding depends on
// his path.
TEST_F(BoatCrossing, AWorkerIsFerriedOverAndBackAndTheBoatIsLeftWhereHeSteppedAshore)
{
    LevelScenario level({{kMap, MapIni()}}, {});
    auto* boat = As<Map::cBoat>(level.Load(kMap, "Boat"));
    Map::cObject* wood = level.Load(kMap, "Wood");
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(wood, nullptr);
    ASSERT_TRUE(level.Order(wood));
    // Unavailable, the boat holds the order back: the way over counts as blocked.
    for (int step = 0; step < 20; ++step) {
        level.Step();
    }
    // -1 means that nobody has been sent yet; the accepted order waits.
    EXPECT_EQ(As<Map::cSubjectObject>(wood)->operation.FirstWorker(), -1);
    EXPECT_EQ(boat->state, Map::cBoat::Unavailable);

    // The boat becomes available with this event, and the next step already finds a worker for the
    // waiting order.
    level.bus.Post(Game::EventRecord(Game::EV_SHAMAN_SATISFIED));
    level.Step();
    Map::cPerson* worker = Map::FindPerson(As<Map::cSubjectObject>(wood)->operation.FirstWorker());
    ASSERT_NE(worker, nullptr);
    // Sent along a way through the Right area.
    EXPECT_EQ(boat->state, Map::cBoat::Moving);

    // The phases can only be passed in this order, so reaching Home proves that he got in and out
    // on both ways.
    enum Phase { Ashore, Over, BoardedBack, Home };
    Phase phase = Ashore;
    int ridingSteps = 0;
    // Where the worker was after the last step: 1 in the Left area, 2 in the Right, 0 elsewhere,
    // negative walking left. The boat may act before the worker moves in a step, so an area is
    // judged once he was seen in it, walking the same way, a step before.
    int previous = 0;
    for (int step = 0; step < 2000 && phase != Home; ++step) {
        level.Step();
        IntPoint at = worker->RoundedPosition();
        int area = at.x > 280 && at.x < 320 ? 1 : (at.x > 480 && at.x < 520 ? 2 : 0);
        // The sign holds the walking direction: 2 is the right area on the way out, -2 the same
        // area on the way back. The direction is asked for only while he walks.
        int now = worker->IsWalking() && worker->GetWalkDirection().x < 0.0f ? -area : area;
        // Entering the left area gives 0 and then 1, which is not judged yet; the next step sees 1
        // twice and is. Being outside, 0, never counts as settled.
        bool settled = now != 0 && now == previous;
        previous = now;
        // While he rides, the boat object itself is hidden, and he must be between the outer edges
        // of the two areas.
        if (worker->inBoat) {
            ++ridingSteps;
            EXPECT_TRUE(boat->HasFlag(Map::Hidden));
            EXPECT_GT(at.x, 280);
            EXPECT_LT(at.x, 520);
        }
        if (!settled) {
            // The checks of the phases below are skipped for a step in which he has just entered
            // or left an area or turned round.
            continue;
        }
        if (phase == Ashore && now == 1) {
            EXPECT_EQ(worker->inBoat, 1);
            EXPECT_EQ(boat->state, Map::cBoat::Carrying);
        } else if (phase == Ashore && now == 2) {
            // Out on the far shore: the boat lies where he stepped out and stays away.
            EXPECT_EQ(worker->inBoat, 0);
            EXPECT_FALSE(boat->HasFlag(Map::Hidden));
            EXPECT_GT(boat->drawX, 480);
            EXPECT_LT(boat->drawX, 520);
            EXPECT_EQ(boat->drawY, 640);
            EXPECT_EQ(boat->state, Map::cBoat::Carrying);
            phase = Over;
        } else if (phase == Over && now == -2) {
            // He boards where he got out, and the phase moves on at once so that the next area
            // judged is the left one, where he gets out.
            EXPECT_EQ(worker->inBoat, 1);
            phase = BoardedBack;
        } else if (phase == BoardedBack && now == -1) {
            EXPECT_EQ(worker->inBoat, 0);
            // Back at the left shore the boat is free again, while on the far shore it stayed
            // Carrying between the two rides.
            EXPECT_EQ(boat->state, Map::cBoat::Docked);
            EXPECT_FALSE(boat->HasFlag(Map::Hidden));
            EXPECT_GT(boat->drawX, 280);
            EXPECT_LT(boat->drawX, 320);
            phase = Home;
        }
    }
    EXPECT_EQ(phase, Home);
    // 200 pixels of water each way at 0.1 px/ms take 80 steps; the areas' edges add a few.
    EXPECT_GE(ridingSteps, 2 * 70);
    // He gets in just past 280 and out just past 480, then in just below 520 and out just below
    // 320. Either ride is about 200 pixels at 2.5 a step, which gives the 80.
    EXPECT_LE(ridingSteps, 2 * 80);
    EXPECT_EQ(level.Store().Amount(Game::RES_WOOD), 1);
}

// ---- ship ------------------------------------------------------------------------------------

TEST_F(VehicleTest, ShipGrowsPartByPartRocksFromTheThirdAndLaunchesWhenAllHaveGathered)
{
    // Slot 4 alone has an animation here, the one for the launch, so the launch time the ship
    // takes over can be told from a default.
    LevelScenario level(
        {{kMap, "[Ship]\ntype=ship\nx=100\ny=200\ntargetX=90\ntargetY=200\nanim4=Launch1000\n"}},
        {Game::EV_SHIP_DEPARTED, Game::EV_SHIP_BUILT}, 0);
    auto* ship = As<Map::cShip>(level.Load(kMap, "Ship"));
    ASSERT_NE(ship, nullptr);
    struct Part {
        int slot;
        bool rocking;
    };
    // Each part shows the slot of its number, and the rocking starts with the third.
    const Part parts[] = {{1, false}, {2, false}, {3, true}};
    for (const Part& part : parts) {
        level.bus.Post(PartProduced(false));
        EXPECT_EQ(ship->currentAnimation, part.slot);
        EXPECT_EQ(!ship->rocking.angle.timer.IsStopped(), part.rocking);
    }
    // The amplitude is one degree in radians. The angle runs at 6.28 in 5000 ms, so one swing of
    // the sine takes five seconds.
    EXPECT_FLOAT_EQ(ship->rocking.amplitude, 0.017453292f);
    EXPECT_EQ(ship->rocking.angle.timer.period, 5000);
    EXPECT_FLOAT_EQ(ship->rocking.angle.rate, 6.28f / 5000.0f);
    level.bus.Post(PartProduced(true));
    EXPECT_EQ(level.CountOf(Game::EV_SHIP_DEPARTED), 1);
    // The last part announces the departure but must not move the picture on to slot 4, which
    // belongs to the launch and waits for the workers.
    EXPECT_EQ(ship->currentAnimation, Map::cShip::kRockingSlot);

    level.bus.Post(Game::EventRecord(Game::EV_ALL_WORKERS_GATHERED));
    EXPECT_EQ(ship->currentAnimation, Map::cShip::kLaunchingSlot);
    EXPECT_EQ(ship->state, Map::cShip::Launching);
    // The timer takes its length from the launching slot's animation, so another animation there
    // also changes when the ship is built.
    EXPECT_EQ(ship->launchTimer.period, 1000);
    // The launch lasts its animation's 1000 ms: built on the 40th step, which already sails.
    EXPECT_EQ(level.StepUntil(Game::EV_SHIP_BUILT, 100), 40);
    EXPECT_EQ(ship->state, Map::cShip::Sailing);
    // The step that ends the launch also moves the ship its first pixel, from 100 to 99.
    EXPECT_EQ(ship->x, 99.0f);
    // A pixel a step toward the target, and it stays there.
    for (int step = 1; step <= 15; ++step) {
        level.Step();
        // Step 9 brings it to 99 - 9 = 90, the target's x, and the remaining six steps show that
        // it does not sail past.
        EXPECT_FLOAT_EQ(ship->x, step <= 9 ? 99.0f - step : 90.0f) << step;
        EXPECT_FLOAT_EQ(ship->y, 200.0f);
    }
    EXPECT_EQ(level.CountOf(Game::EV_SHIP_BUILT), 1);
}

// The ship's speed counts in steps and not in time, so 25 ms and 100 ms must give the same way.
// The target lies 30 across and 40 down, which makes 50 pixels.
TEST_F(VehicleTest, ShipSailsOnePixelPerStepWhateverTheStepLengthAndStaysNearItsTarget)
{
    for (int ms : {25, 100}) {
        SCOPED_TRACE(ms);
        LevelScenario level({{kMap, "[Ship]\ntype=ship\nx=100\ny=200\ntargetX=130\ntargetY=240\n"}}, {}, 0);
        auto* ship = As<Map::cShip>(level.Load(kMap, "Ship"));
        ASSERT_NE(ship, nullptr);
        // Set by hand to skip the building and the launch, which have their own test.
        ship->state = Map::cShip::Sailing;
        // 50 pixels away: each of the first 49 steps is one pixel long.
        for (int step = 1; step <= 80; ++step) {
            FloatPoint before = ship->Position();
            ship->Update(ms);
            float moved = std::hypot(ship->x - before.x, ship->y - before.y);
            // From step 50 on the ship is within about a pixel of its target and a step may be
            // shorter, so what is checked then is that it ends no more than one pixel away.
            if (step < 50) {
                EXPECT_NEAR(moved, 1.0f, 1e-4f) << step;
            }
        }
        EXPECT_LE(std::hypot(ship->x - 130.0f, ship->y - 240.0f), 1.0f);
    }
}

// ---- sledge ----------------------------------------------------------------------------------

std::string SledgeIni(const std::vector<IntPoint>& points)
{
    // The sledge stands at (5, 5), apart from the first point of the paths used here, so a ride
    // that did not start on its path would show. Slot 0, the assembly, lasts 200 ms and slot 1,
    // the ride, 100 ms.
    std::string ini = "[Sledge]\ntype=sledge\nsubType=s\nx=5\ny=5\nanim0=Part200\nanim1=Part100\npathLen="
        + std::to_string(points.size()) + "\n";
    // Writes one pair of keys for each point, numbered from 0. With no points pathLen is 0 and no
    // keys follow, which gives an empty path.
    for (size_t i = 0; i < points.size(); ++i) {
        ini += "path" + std::to_string(i) + "x=" + std::to_string(points[i].x) + "\npath" + std::to_string(i)
            + "y=" + std::to_string(points[i].y) + "\n";
    }
    return ini;
}

TEST_F(VehicleTest, SledgeAssemblesWhenAllHaveGatheredThenStartsAtItsFirstPoint)
{
    LevelScenario level({{kMap, SledgeIni({{0, 0}, {100, 0}, {100, 100}})}},
        {Game::EV_SLEDGE_DEPARTED, Game::EV_SLEDGE_BUILT}, 0);
    auto* sledge = As<Map::cSledge>(level.Load(kMap, "Sledge"));
    ASSERT_NE(sledge, nullptr);
    EXPECT_TRUE(sledge->HasFlag(Map::Hidden));
    level.bus.Post(PartProduced(false));
    EXPECT_EQ(level.CountOf(Game::EV_SLEDGE_DEPARTED), 0);
    // The last part announces the departure, but the sledge stays hidden until the workers have
    // gathered.
    level.bus.Post(PartProduced(true));
    EXPECT_EQ(level.CountOf(Game::EV_SLEDGE_DEPARTED), 1);

    level.bus.Post(Game::EventRecord(Game::EV_ALL_WORKERS_GATHERED));
    EXPECT_FALSE(sledge->HasFlag(Map::Hidden));
    EXPECT_EQ(sledge->state, Map::cSledge::Assembling);
    EXPECT_EQ(sledge->currentAnimation, Map::cSledge::kAssemblySlot);
    // Slot 0 lasts 200 ms: it has ended on the 8th step, and the ride starts then, from the first
    // point, with its first step along the curve: B(0.07) = (13.02 + 0.49, 0.49) -> (14, 0).
    for (int step = 1; step <= 7; ++step) {
        // Seven steps are 175 ms, just short of the assembly's 200.
        ModelStep(level);
    }
    EXPECT_EQ(sledge->state, Map::cSledge::Assembling);
    EXPECT_EQ(level.CountOf(Game::EV_SLEDGE_BUILT), 0);
    ModelStep(level);
    EXPECT_EQ(sledge->state, Map::cSledge::Riding);
    EXPECT_EQ(sledge->currentAnimation, Map::cSledge::kRidingSlot);
    EXPECT_FLOAT_EQ(sledge->speed, 0.07f);
    ASSERT_EQ(level.CountOf(Game::EV_SLEDGE_BUILT), 1);
    // The event carries the path's first point, neither the (5, 5) the sledge was loaded with nor
    // the (14, 0) it has reached by the end of the step.
    EXPECT_EQ(level.Find(Game::EV_SLEDGE_BUILT)->x, 0);
    EXPECT_EQ(level.Find(Game::EV_SLEDGE_BUILT)->y, 0);
    EXPECT_EQ(sledge->RoundedPosition(), (IntPoint{14, 0}));
    EXPECT_FLOAT_EQ(sledge->t, 0.07f);
}

// (0, 0), (100, 0), (100, 100), then for the second curve (100, 200), (0, 200). Each curve takes
// 15 steps of t + 0.07; its last point lies at t = 1.05, a little beyond its end.
TEST_F(VehicleTest, SledgeRidesItsCurvesAndHidesAtTheEnd)
{
    struct Position {
        int step;
        IntPoint at;
        // The index in the path of the point where the current curve starts. It goes up by two, as
        // a curve uses three points and shares its last one with the next curve.
        int curve;
    };
    struct Case {
        const char* name;
        std::vector<IntPoint> path;
        int steps; // the step after which it is hidden
        std::vector<Position> positions;
    };
    // B(t) = (1 - t)^2 P0 + 2t(1 - t) P1 + t^2 P2:
    // t = 0.07: (13.02 + 0.49, 0.49) -> (14, 0); t = 0.49: (49.98 + 24.01, 24.01) -> (74, 24);
    // t = 1.05: (-10.5 + 110.25, 110.25) -> (100, 110). Second curve from (100, 100) over
    // (100, 200) to (0, 200): t = 0.07: (100 - 0.49, 113.51) -> (100, 114).
    const std::vector<Position> firstCurve = {{1, {14, 0}, 0}, {7, {74, 24}, 0}, {15, {100, 110}, 2}};
    // The last row of five points, at t = 1.05: x = 0.25 - 10.5 = -10.25, giving -10, and y = 0.25
    // - 21 + 220.5 = 199.75, giving 200. Curve 4 is then past the end, as no two points follow it.
    // With four points the same holds after the first curve, since one from index 2 would need a
    // point 4.
    const Case cases[] = {
        {"three points: one curve", {{0, 0}, {100, 0}, {100, 100}}, 15, firstCurve},
        {"four points: one curve, the last point starts none", {{0, 0}, {100, 0}, {100, 100}, {50, 50}}, 15,
            firstCurve},
        {"five points: two curves", {{0, 0}, {100, 0}, {100, 100}, {100, 200}, {0, 200}}, 30,
            {{1, {14, 0}, 0}, {15, {100, 110}, 2}, {16, {100, 114}, 2}, {30, {-10, 200}, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScenario level({{kMap, SledgeIni(c.path)}}, {}, 0);
        auto* sledge = As<Map::cSledge>(level.Load(kMap, "Sledge"));
        ASSERT_NE(sledge, nullptr);
        // Starting directly skips the assembly, so step 1 is the first one on the curve.
        sledge->Start();
        size_t next = 0;
        for (int step = 1; step <= c.steps; ++step) {
            // Checked before each step, so the sledge has to be riding right up to the last one
            // and may finish in that one alone.
            EXPECT_EQ(sledge->state, Map::cSledge::Riding) << step;
            ModelStep(level);
            if (next < c.positions.size() && c.positions[next].step == step) {
                EXPECT_EQ(sledge->RoundedPosition(), c.positions[next].at) << step;
                EXPECT_EQ(sledge->curve, c.positions[next].curve) << step;
                ++next;
            }
        }
        // Makes sure that every listed position was reached and compared, which a wrong step
        // number in the table would otherwise hide.
        EXPECT_EQ(next, c.positions.size());
        EXPECT_EQ(sledge->state, Map::cSledge::Waiting);
        EXPECT_TRUE(sledge->HasFlag(Map::Hidden));
        // A further step must not move the hidden sledge, so the ride is over and does not just go
        // on unseen.
        FloatPoint last = sledge->Position();
        ModelStep(level);
        EXPECT_EQ(sledge->Position(), last);
    }
}

TEST_F(VehicleTest, SledgeInTestModeStartsAtOnceAndRidesAgain)
{
    // Set before the level is loaded, because the sledge is expected to be assembling as soon as
    // Load returns, with no part or gathering event sent.
    TestFlags[Game_Sledge_Test] = 1;
    LevelScenario level({{kMap, SledgeIni({{0, 0}, {100, 0}, {100, 100}})}}, {Game::EV_SLEDGE_BUILT}, 0);
    auto* sledge = As<Map::cSledge>(level.Load(kMap, "Sledge"));
    ASSERT_NE(sledge, nullptr);
    EXPECT_EQ(sledge->state, Map::cSledge::Assembling);
    EXPECT_FALSE(sledge->HasFlag(Map::Hidden));
    // Slot 0 ends on the 8th step, which rides the first of the curve's 15 steps; the 15th, on
    // step 22, starts over at the first point.
    for (int step = 1; step <= 8; ++step) {
        ModelStep(level);
    }
    EXPECT_EQ(level.CountOf(Game::EV_SLEDGE_BUILT), 1);
    for (int step = 9; step <= 22; ++step) {
        ModelStep(level);
    }
    // Starting over sends the built event again. The 15th step of the curve leaves the sledge at
    // the first point, not at the curve's end at (100, 110), and the state stays Riding.
    EXPECT_EQ(level.CountOf(Game::EV_SLEDGE_BUILT), 2);
    EXPECT_EQ(sledge->state, Map::cSledge::Riding);
    EXPECT_EQ(sledge->RoundedPosition(), (IntPoint{0, 0}));
}

// The result depends on the order of the calls: of the five points just those of the second and
// the fourth remain, and the one given with the key s leaves no trace.
TEST_F(VehicleTest, SledgeEditingKeysChangeItsPath)
{
    LevelScenario level({{kMap, SledgeIni({})}}, {}, 0);
    auto* sledge = As<Map::cSledge>(level.Load(kMap, "Sledge"));
    ASSERT_NE(sledge, nullptr);
    sledge->SetSupportPoint(IntPoint{1, 2}, 't');
    sledge->SetSupportPoint(IntPoint{3, 4}, 'r');
    sledge->SetSupportPoint(IntPoint{5, 6}, 'r');
    sledge->SetSupportPoint(IntPoint{7, 8}, 't');
    sledge->SetSupportPoint(IntPoint{9, 9}, 's');
    ASSERT_EQ(sledge->path.Count(), 2);
    EXPECT_EQ(sledge->path[0], (IntPoint{7, 8}));
    EXPECT_EQ(sledge->path[1], (IntPoint{3, 4}));
}

// ---- balloon ---------------------------------------------------------------------------------

// Slots of 100, 200 and 300 ms end on steps 4, 12 and 24. Then it rises 200 pixels at one a step
// for 200 steps, the last of which already drifts; it drifts 500 pixels at 1.25 a step for 400
// steps and stays.
TEST_F(VehicleTest, BalloonAssemblesRisesAndDriftsOnTime)
{
    // The three slots last 100, 200 and 300 ms, so each change of state falls on a different
    // distance from the one before: 4, then 8, then 12 steps.
    LevelScenario level({{kMap,
                            "[Baloon]\ntype=baloon\nsubType=b\nx=400\ny=500\nanim0=Part100\n"
                            "anim1=Part200\nanim2=Part300\n"}},
        {Game::EV_BALOON_DEPARTED, Game::EV_BALOON_BUILT}, 0);
    auto* balloon = As<Map::cBaloon>(level.Load(kMap, "Baloon"));
    ASSERT_NE(balloon, nullptr);
    level.bus.Post(PartProduced(false));
    EXPECT_EQ(level.CountOf(Game::EV_BALOON_DEPARTED), 0);
    level.bus.Post(PartProduced(true));
    EXPECT_EQ(level.CountOf(Game::EV_BALOON_DEPARTED), 1);
    // Announcing the departure does not show the balloon yet; the gathered workers do.
    EXPECT_TRUE(balloon->HasFlag(Map::Hidden));

    level.bus.Post(Game::EventRecord(Game::EV_ALL_WORKERS_GATHERED));
    EXPECT_EQ(balloon->state, 1);
    EXPECT_FALSE(balloon->HasFlag(Map::Hidden));
    struct Row {
        int step;
        int state;
        int slot;
        float x;
        float y;
        bool bobbing;
    };
    // The rows sit on both sides of the changes. Step 24 ends the assembly and already rises to
    // 499; step 222 has risen 199 pixels to 301, and step 223 switches to drifting without moving.
    // From there x gains 1.25 a step: 399 steps give 898.75 and 400 give 900, where it stays. The
    // last assembly slot is kept during the flight.
    const Row rows[] = {
        {3, 1, 0, 400, 500, false},
        {4, 2, 1, 400, 500, false},
        {11, 2, 1, 400, 500, false},
        {12, 3, 2, 400, 500, false},
        {23, 3, 2, 400, 500, false},
        {24, 4, 2, 400, 499, false},
        {123, 4, 2, 400, 400, false},
        {222, 4, 2, 400, 301, false},
        {223, 5, 2, 400, 301, true},
        {224, 5, 2, 401.25f, 301, true},
        {622, 5, 2, 898.75f, 301, true},
        {623, 5, 2, 900, 301, true},
        {700, 5, 2, 900, 301, true},
    };
    int step = 0;
    for (const Row& row : rows) {
        // Goes on from the row before, so the rows must be in rising order. The built event is
        // checked after each single step, which shows that it comes in the 24th and is not
        // repeated.
        while (step < row.step) {
            ModelStep(level);
            ++step;
            EXPECT_EQ(level.CountOf(Game::EV_BALOON_BUILT), step >= 24 ? 1 : 0) << step;
        }
        SCOPED_TRACE(row.step);
        EXPECT_EQ(balloon->state, row.state);
        EXPECT_EQ(balloon->currentAnimation, row.slot);
        EXPECT_FLOAT_EQ(balloon->x, row.x);
        EXPECT_FLOAT_EQ(balloon->y, row.y);
        EXPECT_EQ(!balloon->bob.angle.timer.IsStopped(), row.bobbing);
    }
    const Game::EventRecord* built = level.Find(Game::EV_BALOON_BUILT);
    ASSERT_NE(built, nullptr);
    // The position is the one before the first pixel of the rise, although the same step has
    // already moved the balloon to 499.
    EXPECT_EQ(built->x, 400);
    EXPECT_EQ(built->y, 500);
    // Three pixels up and down, with the angle running through 6.28 in 2000 ms, so one bob takes
    // two seconds.
    EXPECT_FLOAT_EQ(balloon->bob.amplitude, 3.0f);
    EXPECT_EQ(balloon->bob.angle.timer.period, 2000);
    EXPECT_FLOAT_EQ(balloon->bob.angle.rate, 6.28f / 2000.0f);
}

} // namespace
