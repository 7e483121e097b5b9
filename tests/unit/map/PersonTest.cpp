/*
 * Runs a cPerson on a test level in steps of 25 ms and checks its state, its animations and the
 * events it posts. The fixture puts one worker on the map and subscribes a log to the bus; a test
 * gives an order such as WalkPath or StartWork, calls Update or UpdateAnimation and reads the
 * worker's fields and the log. Two further tests work without a level, on animation sets from ini
 * files and the catalogue. The random seed, the walked total, the shared move period and the
 * catalogue are shared state that outlives a test.
 */
#include "MapFixtures.h"

#include "core/anim/AnimationManager.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "map/WorkerWalkTotal.h"
#include "map/objects/Person.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using Map::cPerson;
using map_test::EventLog;
using map_test::LevelFixture;

namespace {

Map::Path MakePath(std::initializer_list<IntPoint> points)
{
    Map::Path path;
    for (const IntPoint& point : points) {
        path.PushBack(point);
    }
    return path;
}

// The map gets the worker through AddObject, and the fixture keeps a plain pointer that it never
// deletes itself. The log receives just the event types subscribed to here, which lets tests read
// the latest one with log.events.back().
class PersonTest : public ::testing::Test, public LevelFixture {
protected:
    PersonTest()
    {
        for (int type : {Game::EV_WORKER_SENT, Game::EV_WORKER_ARRIVED, Game::EV_WORKER_ILL,
                 Game::EV_WORKER_JOY_DONE, Game::EV_OPERATION_STARTED, Game::EV_ILL_WORKER_ORDERED}) {
            bus.Subscribe(type, &log);
        }
        person = new cPerson();
        person->id = 1;
        map->AddObject(person);
        // Both values outlive a test: walking steps add to the total, and loading animations
        // changes the move period, to 720 in a test further down.
        WorkerWalkTotal = 0.0f;
        cPerson::SetSharedMovePeriod(800);
    }

    int Count(int type) const { return static_cast<int>(log.ObjectIds(type).size()); }

    // Steps of 25 ms until the worker arrives; the number of the arriving step, 0 when it never did.
    int StepsToArrival(int limit = 1000)
    {
        // Looks at the whole log, so an arrival left from an earlier walk would end the count at
        // step 1; clear the log before counting a second walk.
        for (int step = 1; step <= limit; ++step) {
            person->Update(25);
            if (Count(Game::EV_WORKER_ARRIVED) > 0) {
                return step;
            }
        }
        return 0;
    }

    EventLog log;
    cPerson* person = nullptr;
};

TEST_F(PersonTest, NewWorkerIsHiddenAndTakesNoOrders)
{
    EXPECT_TRUE(person->HasFlag(Map::Hidden));
    EXPECT_FALSE(person->HasFlag(Map::Selectable));
    EXPECT_TRUE(person->ordersDisabled);
    EXPECT_FALSE(person->needsWorkers);
    EXPECT_EQ(person->state, Map::PersonIdle);
    EXPECT_EQ(person->animSet, Map::SetStay);
    EXPECT_EQ(person->direction, 4);
    EXPECT_EQ(person->walkSpeed, 0.245f);
    EXPECT_EQ(person->targetId, -1);
    EXPECT_EQ(person->GetLoad().kind, Game::kNoResource);
    EXPECT_FALSE(person->RequestOperation(true));
}

TEST_F(PersonTest, WalkSpeedsAndStrides)
{
    // 400 px: 400 / speed ms, counted in 25 ms steps.
    struct Case {
        // The slower 0.18 applies when the worker walks home and is also free on the way; either
        // one alone leaves 0.245. The stride period grows as the speed falls: 800 * 0.245 / 0.18 =
        // 1088.9, rounded to 1089.
        bool home;
        bool freeOnWayHome;
        float speed;
        int arrivalStep;
        int movePeriod;
    };
    const Case cases[] = {
        {false, true, 0.245f, 66, 800}, {true, false, 0.245f, 66, 800},
        {true, true, 0.18f, 89, 1089}, // 800 x 1.3611111, to the nearest
    };
    for (const Case& c : cases) {
        log.events.clear();
        WorkerWalkTotal = 0.0f;
        person->freeOnWayHome = c.freeOnWayHome;
        person->animSet = Map::SetMove;
        // A speed of 0 lets the worker choose its own; a test that passes 0.25 gets exactly that.
        person->WalkPath(7, MakePath({{0, 0}, {400, 0}}), c.home, 0.0f);
        EXPECT_EQ(person->state, c.home ? Map::PersonWalkingHome : Map::PersonWalking);
        EXPECT_EQ(person->follower.speed, c.speed);
        EXPECT_EQ(person->walkSpeed, c.speed);
        for (int d = 0; d < 8; ++d) {
            EXPECT_EQ(person->Anim(Map::SetMove, d).clock.period, c.movePeriod) << d;
        }
        EXPECT_EQ(log.ObjectIds(Game::EV_WORKER_SENT), std::vector<int>{1});
        EXPECT_EQ(StepsToArrival(), c.arrivalStep) << c.home << c.freeOnWayHome;
        float walked = 0.0f;
        // Adding in a loop repeats the rounding of the running total; arrivalStep * speed could
        // differ in the last bits.
        for (int i = 0; i < c.arrivalStep; ++i) {
            walked += c.speed;
        }
        EXPECT_EQ(WorkerWalkTotal, walked) << "the speed is added once per step";
    }
}

TEST_F(PersonTest, WalkingPositionIsTheFollowersPointFivePixelsUp)
{
    // 64 px at 0.25 px/ms make the rate 1/256, so t is exact and positions can be compared without
    // a tolerance.
    person->WalkPath(-1, MakePath({{100, 200}, {164, 200}}), false, 0.25f);
    for (int step = 1; step <= 5; ++step) {
        person->Update(25);
        float t = static_cast<float>(25 * step) / 256.0f;
        EXPECT_EQ(person->x, (1.0f - t) * 100.0f + t * 164.0f) << step;
        EXPECT_EQ(person->y, 195.0f) << step;
    }
    EXPECT_EQ(person->GetWalkDirection(), (FloatPoint{1.0f, 0.0f}));
}

TEST_F(PersonTest, ArrivalHidesPostsTheLoadAndDropsIt)
{
    // The arrival event has to carry the load before the worker drops it: it shows wood and 5,
    // while GetLoad is empty afterwards. The 9 given to WalkPath comes back as otherId.
    person->SetLoad(Game::ResourceAmount{Game::RES_WOOD, 5});
    person->SetHidden(false);
    person->WalkPath(9, MakePath({{7, 7}, {7, 7}}), false, 0.0f);
    EXPECT_EQ(StepsToArrival(), 1) << "a path of two equal points ends on the first step";
    const Game::EventRecord& arrived = log.events.back();
    EXPECT_EQ(arrived.type, Game::EV_WORKER_ARRIVED);
    EXPECT_EQ(arrived.objectId, 1);
    EXPECT_EQ(arrived.otherId, 9);
    EXPECT_EQ(arrived.resource, Game::RES_WOOD);
    EXPECT_EQ(arrived.amount, 5);
    EXPECT_EQ(person->GetLoad().kind, Game::kNoResource);
    EXPECT_EQ(person->state, Map::PersonIdle);
    EXPECT_EQ(person->animSet, Map::SetNone);
    EXPECT_TRUE(person->HasFlag(Map::Hidden));
    EXPECT_EQ(person->GetWalkDirection(), (FloatPoint{0.0f, 0.0f}));
}

TEST_F(PersonTest, WalkedTotalSumsTruncatedSegments)
{
    person->WalkPath(-1, MakePath({{0, 0}, {10, 10}, {20, 20}}), false, 0.0f);
    // 14 is already there right after WalkPath, so a segment is counted when it is entered, not
    // when it is finished.
    EXPECT_EQ(person->walkedTotal, 14);
    StepsToArrival();
    EXPECT_EQ(person->walkedTotal, 28) << "sqrt(200) = 14.14 twice, each truncated";
}

TEST_F(PersonTest, ATurnKeepsTheStrideAStraightSegmentDoesNotRestart)
{
    for (int d = 0; d < 8; ++d) {
        person->Anim(Map::SetMove, d).frames = 8;
    }
    struct Case {
        IntPoint third;
        int direction;
    };
    // The first path turns down at (64, 0), the second goes straight on. Ten steps leave t at
    // 250/256, and the eleventh enters the second segment in either case.
    for (const Case& c : {Case{{64, 64}, 4}, Case{{128, 0}, 2}}) {
        person->animSet = Map::SetMove;
        person->WalkPath(-1, MakePath({{0, 0}, {64, 0}, c.third}), false, 0.25f);
        EXPECT_EQ(person->direction, 2);
        for (int step = 0; step < 10; ++step) {
            person->Update(25);
        }
        // 300 of 800 ms is frame 3 of 8, whose time is 300.
        person->Anim(Map::SetMove, 2).clock.value = 300;
        // Cleared so that on the turn 300 must be carried over from direction 2: 300 * 8 / 800 is
        // frame 3, and frame 3 starts at 3 * 800 / 8 = 300.
        person->Anim(Map::SetMove, 4).clock.value = 0;
        person->Update(25);
        EXPECT_EQ(person->follower.segment, 1);
        EXPECT_EQ(person->direction, c.direction);
        EXPECT_EQ(person->Anim(Map::SetMove, c.direction).clock.value, 300);
    }
}

TEST_F(PersonTest, CelebrationPicksHappyByTheSharedGenerator)
{
    // r = output x 100 / 32768: seed 5006 gives output 16386 (r 50), seed 5106 gives 16712 (r 51).
    struct Case {
        int32_t seed;
        int set;
    };
    // The bound lies between 50 and 51. The seed is set right before Celebrate, since another draw
    // from the shared generator in between would shift the result.
    for (const Case& c : {Case{5006, Map::SetHappy}, Case{5106, Map::SetHappy2}}) {
        RandomSeed = c.seed;
        person->Celebrate(0);
        EXPECT_EQ(person->state, Map::PersonCelebrating);
        EXPECT_EQ(person->animSet, c.set) << c.seed;
        EXPECT_FALSE(person->HasFlag(Map::Hidden));
    }
    for (int step = 0; step < 200; ++step) {
        person->Update(25);
    }
    EXPECT_EQ(Count(Game::EV_WORKER_JOY_DONE), 0) << "no time limit, no end";

    // 19 steps make 475 ms; the 20th reaches 500 and posts the event.
    person->Celebrate(500);
    for (int step = 0; step < 19; ++step) {
        person->Update(25);
    }
    EXPECT_EQ(Count(Game::EV_WORKER_JOY_DONE), 0);
    person->Update(25);
    EXPECT_EQ(log.ObjectIds(Game::EV_WORKER_JOY_DONE), std::vector<int>{1});
    EXPECT_EQ(person->state, Map::PersonCelebrating) << "the listeners move the worker on";
}

TEST_F(PersonTest, BoardingAndLeavingABoat)
{
    person->animSet = Map::SetMove;
    person->WalkPath(-1, MakePath({{0, 0}, {400, 0}}), false, 0.0f);
    const float rate = 0.245f / 400.0f;
    EXPECT_TRUE(person->SetInBoat(true));
    EXPECT_EQ(person->follower.speed, 0.1f);
    // This comes to 0.1 / 400 = 0.00025 per ms, but the expectation scales the old rate by the
    // ratio of speeds, since a direct division could round differently.
    EXPECT_EQ(person->follower.rate, rate * (0.1f / 0.245f));
    EXPECT_EQ(person->animSet, Map::SetBoat);
    EXPECT_EQ(person->savedSet, Map::SetMove);
    float boatRate = person->follower.rate;
    // A second boarding must change nothing: saving the set again would replace SetMove by
    // SetBoat, and leaving the boat could no longer bring the walk back.
    EXPECT_FALSE(person->SetInBoat(true));
    EXPECT_EQ(person->follower.rate, boatRate);
    EXPECT_EQ(person->savedSet, Map::SetMove);

    EXPECT_TRUE(person->SetInBoat(false));
    EXPECT_EQ(person->follower.speed, 0.245f);
    EXPECT_EQ(person->animSet, Map::SetMove);
    EXPECT_FALSE(person->SetInBoat(false));
}

TEST_F(PersonTest, IllWorkerIsTheOnlyOneThatTakesAnOrder)
{
    EXPECT_STREQ(person->GetOperationHintKey(), "");
    person->MakeIll();
    EXPECT_EQ(person->state, Map::PersonIll);
    EXPECT_EQ(person->animSet, Map::SetIll);
    EXPECT_FALSE(person->ordersDisabled);
    EXPECT_EQ(log.ObjectIds(Game::EV_WORKER_ILL), std::vector<int>{1});
    EXPECT_STREQ(person->GetOperationHintKey(), "#PERSON_HINT_ILL");

    // The order is answered by an event rather than by an operation: RequestOperation returns
    // false, and BeginOperation reports busy without posting a second event.
    EXPECT_FALSE(person->RequestOperation(true)) << "the hospital takes it, nothing is queued";
    EXPECT_EQ(log.ObjectIds(Game::EV_ILL_WORKER_ORDERED), std::vector<int>{1});
    EXPECT_EQ(person->BeginOperation(false), Map::BeginBusy);
    EXPECT_EQ(Count(Game::EV_ILL_WORKER_ORDERED), 1);
}

TEST_F(PersonTest, WaitingEndsInIdle)
{
    // Starts from a direction other than 4 so that the turn made by Wait shows. 3000 ms are 120
    // steps, so after 119, at 2975 ms, the worker still waits.
    person->direction = 2;
    person->Wait(3000);
    EXPECT_EQ(person->state, Map::PersonWaiting);
    EXPECT_EQ(person->animSet, Map::SetStay);
    EXPECT_EQ(person->direction, 4);
    for (int step = 0; step < 119; ++step) {
        person->Update(25);
    }
    EXPECT_EQ(person->state, Map::PersonWaiting);
    person->Update(25);
    EXPECT_EQ(person->state, Map::PersonIdle);
}

TEST_F(PersonTest, WorkFacesTheTargetAndSpreadsPutOutFireOverTheWork)
{
    // The target has the same x and a larger y, so it lies straight below, in direction 4.
    // Position, targetId and animSet must be set before StartWork, which turns the worker and
    // picks the animation to stretch from them.
    Add(9, 100.0f, 300.0f);
    person->x = 100.0f;
    person->y = 100.0f;
    person->targetId = 9;
    person->animSet = Map::SetPutOutFire;
    person->StartWork(2000);
    EXPECT_EQ(person->state, Map::PersonWorking);
    EXPECT_EQ(person->direction, 4);
    EXPECT_EQ(person->Anim(Map::SetPutOutFire, 4).clock.period, 2000);
    EXPECT_TRUE(person->Anim(Map::SetPutOutFire, 4).HasFlag(Core::cAnimation::kTimeScaled));
    const Game::EventRecord& started = log.events.back();
    EXPECT_EQ(started.type, Game::EV_OPERATION_STARTED);
    EXPECT_EQ(started.objectId, 1);
    EXPECT_EQ(started.otherId, 9);
    EXPECT_EQ(started.valueA, 2000);
}

// A set or direction outside the table is refused by each use of the worker's own pair: no
// animation of the table starts, advances or is drawn, where an in-range pair of the same call does.
TEST_F(PersonTest, AStraySetOrDirectionTouchesNoAnimation)
{
    struct Case {
        int set;
        int direction;
    } cases[] = {
        {Map::kPersonAnimSetCount, 0},
        {-1, 0},
        {Map::SetMove, 8},
        {Map::SetMove, -1},
    };
    for (const Case& c : cases) {
        for (int set = 0; set < Map::kPersonAnimSetCount; ++set) {
            for (int d = 0; d < 8; ++d) {
                // All clocks are put at 300, in mid-run, so that a restart or an advance would
                // show in any of them.
                person->Anim(set, d).frames = 10;
                person->Anim(set, d).clock.period = 1000;
                person->Anim(set, d).clock.value = 300;
            }
        }
        person->PlayAnimSet(0, c.direction, c.set, 5);
        person->UpdateAnimation(40);
        // The stray pair is still stored as given; the refusal comes when it is used to look up an
        // animation, where FindAnim returns null.
        EXPECT_EQ(person->animSet, c.set);
        EXPECT_EQ(person->direction, c.direction);
        for (int set = 0; set < Map::kPersonAnimSetCount; ++set) {
            for (int d = 0; d < 8; ++d) {
                EXPECT_EQ(person->Anim(set, d).clock.value, 300) << c.set << " " << c.direction;
            }
        }
        EXPECT_EQ(person->FindAnim(c.set, c.direction), nullptr);
    }
    // The same calls with a pair inside the table restart and advance that one animation.
    person->PlayAnimSet(0, 2, Map::SetMove, 5);
    // Frame 5 of 10 in a period of 1000 ms starts at 500 ms; the neighbouring direction keeps its
    // 300.
    EXPECT_EQ(person->Anim(Map::SetMove, 2).clock.value, 500);
    EXPECT_EQ(person->Anim(Map::SetMove, 3).clock.value, 300);
}

TEST_F(PersonTest, FadeOutHidesAtTheEndFadeInShowsAtOnce)
{
    person->SetHidden(false);
    person->SetFaded(true);
    person->Update(25);
    EXPECT_EQ(person->fade.current, 255.0f - 1.02f * 25.0f);
    // The fade falls by 1.02 per ms from 255, so it takes 255 / 1.02 = 250 ms, or ten steps. This
    // loop brings the count to nine, where the worker is still visible.
    for (int step = 1; step < 9; ++step) {
        person->Update(25);
    }
    EXPECT_FALSE(person->HasFlag(Map::Hidden));
    person->Update(25);
    EXPECT_TRUE(person->HasFlag(Map::Hidden)) << "250 ms";
    person->SetFaded(false);
    EXPECT_FALSE(person->HasFlag(Map::Hidden));
    EXPECT_FALSE(person->faded);
}

TEST_F(PersonTest, RepairDustStartsInTheLastFiveFramesAndAWalkStopsIt)
{
    Add(9, 0.0f, 100.0f);
    person->targetId = 9;
    person->animSet = Map::SetRepair;
    for (int d = 0; d < 8; ++d) {
        person->Anim(Map::SetRepair, d).frames = 10;
        person->Anim(Map::SetRepair, d).clock.period = 1000;
    }
    // The period stays at 1000 although the work takes 5000: repair is not stretched over the work
    // as putting out fire is, so frame 5 of 10 comes at 500 ms.
    person->StartWork(5000);
    ASSERT_EQ(person->direction, 4);
    person->dust.clock.period = 600;
    // Stopped by hand so that a running clock below shows a start made by the repair animation.
    person->dust.clock.Stop();
    for (int step = 0; step < 19; ++step) {
        person->UpdateAnimation(25);
    }
    EXPECT_TRUE(person->dust.clock.IsStopped()) << "475 ms: frame 4 of 10";
    person->UpdateAnimation(25);
    EXPECT_FALSE(person->dust.clock.IsStopped()) << "500 ms: frame 5 of 10";

    person->animSet = Map::SetMove;
    person->WalkPath(-1, MakePath({{0, 0}, {50, 0}}), false, 0.0f);
    EXPECT_TRUE(person->dust.clock.IsStopped());
}

TEST_F(PersonTest, IllWorkerPlacesItsHintAndMarkerOnFocus)
{
    Map::cObject* hint = Add(10, 0.0f, 0.0f, 0, person->id);
    hint->SetSubType("hint");
    Map::cObject* marker = Add(11, 0.0f, 0.0f, 0, person->id);
    marker->SetSubType("focusMarker");
    person->x = 300.4f;
    person->y = 200.6f;
    EXPECT_TRUE(person->OnFocusEnter(IntPoint{}));
    EXPECT_EQ(hint->RoundedPosition(), (IntPoint{0, 0})) << "a healthy worker shows no hint";
    person->MakeIll();
    EXPECT_TRUE(person->OnFocusEnter(IntPoint{}));
    // The position (300.4, 200.6) rounds to (300, 201); the hint sits 70 px above it and the
    // marker 10 px below.
    EXPECT_EQ(hint->RoundedPosition(), (IntPoint{300, 131}));
    EXPECT_EQ(marker->RoundedPosition(), (IntPoint{300, 211}));
    EXPECT_FALSE(hint->HasFlag(Map::Hidden));
}

// Empties the program's animation catalogue when the test ends, for the next test.
struct CatalogueEmptiedAfter {
    // A destructor also runs when a failed ASSERT leaves the test early, so the shared catalogue
    // is emptied in that case too.
    ~CatalogueEmptiedAfter() { Core::AnimationManager().LoadFromText("<Animations></Animations>"); }
};

TEST(PersonAnimationsTest, SetsLoadByTheirKeysAndTheExtraSetsOnlyOnDemand)
{
    // Locals are destroyed in reverse order, so the working directory scope ends before the
    // temporary directory it points into.
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    CatalogueEmptiedAfter emptied;
    // The catalogue must be filled before LoadAnimsIni: the shared move period of 720 comes from
    // the entry W_move4, as the ini names the animation but gives no period.
    Core::AnimationManager().LoadFromText(R"(<Animations>
        <Animation id="W_stay0" path="none.png" frames="4" period="2000" isLoop="1"/>
        <Animation id="W_move4" path="none.png" frames="8" period="720" isLoop="1"/>
        <Animation id="W_pour2" path="none.png" frames="8" period="720" isLoop="1"/>
        <Animation id="W_boat3" path="none.png" frames="8" period="720" isLoop="1"/>
        <Animation id="Dust" path="none.png" frames="6" period="600" isLoop="1"/>
        </Animations>)");
    testing_support::WriteWholeFile("data/person/persons.ini",
        "[Worker1]\nstay_anim0=W_stay0\nstay_anim1=null\nmove_anim4=W_move4\npour_anim2=W_pour2\n"
        "boat_anim3=W_boat3\ndustDelta3x=4\ndustDelta3y=-2\n");
    cPerson person;
    person.SetName("Worker1");
    person.LoadAnimsIni("data/person/persons.ini", "Worker1");
    EXPECT_EQ(person.Anim(Map::SetStay, 0).name, NameKeyOf("W_stay0"));
    EXPECT_EQ(person.Anim(Map::SetStay, 1).name, 0u);
    EXPECT_EQ(person.Anim(Map::SetMove, 4).name, NameKeyOf("W_move4"));
    EXPECT_EQ(cPerson::SharedMovePeriod(), 720);
    EXPECT_EQ(person.dust.name, NameKeyOf("Dust"));
    EXPECT_EQ(person.dustDelta[3], (IntPoint{4, -2}));
    EXPECT_EQ(person.Anim(Map::SetPour, 2).name, 0u) << "pour and boat are level-specific";
    EXPECT_EQ(person.Anim(Map::SetBoat, 3).name, 0u);

    // Number 6 loads the pour set and 8 the boat set; 7 leaves pour without a name.
    person.LoadExtraAnimSet(7, "Worker1");
    EXPECT_EQ(person.Anim(Map::SetPour, 2).name, 0u);
    person.LoadExtraAnimSet(6, "Worker1");
    EXPECT_EQ(person.Anim(Map::SetPour, 2).name, NameKeyOf("W_pour2"));
    EXPECT_EQ(person.Anim(Map::SetBoat, 3).name, 0u);
    person.LoadExtraAnimSet(8, "Worker1");
    EXPECT_EQ(person.Anim(Map::SetBoat, 3).name, NameKeyOf("W_boat3"));

    // Outside the table: refused.
    EXPECT_EQ(person.FindAnim(21, 0), nullptr);
    EXPECT_EQ(person.FindAnim(0, 8), nullptr);
    EXPECT_EQ(person.FindAnim(Map::SetMove, 4), &person.Anim(Map::SetMove, 4));
}

} // namespace

namespace {

TEST(PersonDemoDataTest, EveryWorkerAnimationKeyNamesACatalogueEntry)
{
    const std::string persons = testing_support::SourcePath("data/person/persons.ini");
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    CatalogueEmptiedAfter emptied;
    catalogue.Load(testing_support::SourcePath("data/animations.xml").c_str());
    ASSERT_GT(catalogue.Count(), 0);
    // Begins at 1, so set 0 is not checked. The keys join the set's name and the direction, in the
    // form of stay_anim0.
    for (int set = 1; set <= Map::SetPutOutFire; ++set) {
        for (int d = 0; d < 8; ++d) {
            std::string key = std::string(Map::PersonAnimSetNames[set]) + "_anim" + std::to_string(d);
            // The empty default makes an absent key come back as an empty value, and the ASSERT
            // ends the test at the first one.
            std::string value = iniGetString(persons.c_str(), "Worker1", key.c_str(), "");
            ASSERT_FALSE(value.empty()) << key;
            EXPECT_GE(catalogue.FindIndex(NameKeyOf(value.c_str())), 0) << key << "=" << value;
        }
    }
}

} // namespace
