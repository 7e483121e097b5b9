// The school on a small running level: it waits for its shaman, asks for its deliveries one by one,
// a barn worker carries each, and after the last its student leaves for the factory.

#include "map/objects/School.h"
#include "core/events/EventIds.h"
#include "map/Building.h"
#include "map/objects/Person.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using map_test::As;
using map_test::LevelScenario;

constexpr const char* kMap = "map.ini";
constexpr int kWorkPeriod = 1000;
constexpr int kWaitPeriod = 500;

// A school asking for 2 Wood, then 1 Water (or only the Wood), opened by the shaman "Shaman1".
std::string SchoolLevel(bool secondRequest)
{
    std::string school = "[School]\ntype=building\nsubType=school\nx=500\ny=400\nsupportY=40\n"
                         "workPeriod="
        + std::to_string(kWorkPeriod) + "\nperiodMin=" + std::to_string(kWaitPeriod) + "\nperiodMax="
        + std::to_string(kWaitPeriod) + "\nresourceType1=Wood\nresourceValue1=2\nshaman=Shaman1\n";
    if (secondRequest) {
        school += "resourceType2=Water\nresourceValue2=1\n";
    }
    return school + "[Factory]\ntype=building\nsubType=factory\nx=800\ny=300\nsupportY=40\nstageMax=4\n";
}

void SatisfyShaman(LevelScenario& level, const char* shaman)
{
    Game::EventRecord satisfied(Game::EV_SHAMAN_SATISFIED);
    satisfied.tag = NameKeyOf(shaman);
    level.bus.Post(satisfied);
}

// Steps until the school is in the state; the steps taken, -1 at the limit.
int StepUntilState(LevelScenario& level, const Map::cSchool& school, int state, int limit)
{
    for (int step = 1; step <= limit; ++step) {
        level.Step();
        if (school.schoolState == state) {
            return step;
        }
    }
    return -1;
}

// Orders the delivery of the request in hand and steps until the student works on it.
void Deliver(LevelScenario& level, Map::cSchool& school)
{
    ASSERT_TRUE(level.Order(&school));
    ASSERT_GT(StepUntilState(level, school, Map::SchoolWorking, 2000), 0);
}

float DistanceTo(const Map::cObject& from, const Map::cObject& to)
{
    return std::hypot(from.x - to.x, from.y - to.y);
}

TEST(School, WaitsForItsOwnShamanBeforeItAsksOrTakesOrders)
{
    LevelScenario level({{kMap, SchoolLevel(true)}}, {}, 1);
    level.Store().Add(Game::RES_WOOD, 5, false, IntPoint{});
    auto* school = As<Map::cSchool>(level.Load(kMap, "School"));
    ASSERT_NE(school, nullptr);
    // The student stands at the school's door and is no barn worker.
    auto* student = As<Map::cPerson>(level.map->FindObjectById(school->student));
    ASSERT_NE(student, nullptr);
    EXPECT_EQ(student->RoundedPosition(), (IntPoint{500, 440}));

    EXPECT_EQ(school->schoolState, Map::SchoolWaiting);
    EXPECT_EQ(school->ordersDisabled, 1);
    EXPECT_EQ(school->GetOperationStatus(), Map::kOperationImpossible);
    EXPECT_FALSE(level.Order(school));
    EXPECT_EQ(level.Store().Amount(Game::RES_WOOD), 5);

    // Another shaman's satisfaction leaves it closed; time alone does not open it either.
    SatisfyShaman(level, "Shaman2");
    for (int i = 0; i < 100; ++i) {
        level.Step();
    }
    EXPECT_EQ(school->schoolState, Map::SchoolWaiting);
    EXPECT_EQ(school->ordersDisabled, 1);

    SatisfyShaman(level, "Shaman1");
    EXPECT_EQ(school->schoolState, Map::SchoolRequesting);
    EXPECT_EQ(school->ordersDisabled, 0);
    Game::ResourceSet wood;
    wood[Game::RES_WOOD] = 2;
    EXPECT_EQ(school->operationTable.Cost(Game::OPERATION_GET_RESOURCE), wood);
    EXPECT_EQ(school->GetOperationStatus(), Map::kOperationReady);
    EXPECT_TRUE(school->NeedsWorkerFromBarn());
}

TEST(School, RequestTheStockCannotCoverIsRefused)
{
    LevelScenario level({{kMap, SchoolLevel(true)}}, {}, 1);
    level.Store().Add(Game::RES_WOOD, 1, false, IntPoint{});
    auto* school = As<Map::cSchool>(level.Load(kMap, "School"));
    ASSERT_NE(school, nullptr);
    SatisfyShaman(level, "Shaman1");
    EXPECT_EQ(school->GetOperationStatus(), Map::kOperationLacking);
    EXPECT_FALSE(level.Order(school));
    EXPECT_EQ(level.Store().Amount(Game::RES_WOOD), 1);
    EXPECT_EQ(school->schoolState, Map::SchoolRequesting);
}

TEST(School, EachDeliveryIsWorkedOnThenTheNextRequestComesAfterTheWait)
{
    LevelScenario level({{kMap, SchoolLevel(true)}}, {}, 1);
    level.Store().Add(Game::RES_WOOD, 2, false, IntPoint{});
    level.Store().Add(Game::RES_WATER, 1, false, IntPoint{});
    auto* school = As<Map::cSchool>(level.Load(kMap, "School"));
    ASSERT_NE(school, nullptr);
    SatisfyShaman(level, "Shaman1");

    Deliver(level, *school);
    EXPECT_EQ(level.Store().Amount(Game::RES_WOOD), 0);
    EXPECT_EQ(school->currentRequest, 0);
    // The student works for the work period, then the school waits for its next request.
    int worked = StepUntilState(level, *school, Map::SchoolWaiting, 1000);
    EXPECT_NEAR(worked * LevelScenario::kStep, kWorkPeriod, LevelScenario::kStep);
    EXPECT_EQ(school->currentRequest, 1);
    EXPECT_EQ(school->ordersDisabled, 0);

    // The wait is at least the request period; then the Water is asked for.
    int waited = StepUntilState(level, *school, Map::SchoolRequesting, 1000);
    ASSERT_GT(waited, 0);
    EXPECT_GE(waited * LevelScenario::kStep, kWaitPeriod);
    Game::ResourceSet water;
    water[Game::RES_WATER] = 1;
    EXPECT_EQ(school->operationTable.Cost(Game::OPERATION_GET_RESOURCE), water);

    Deliver(level, *school);
    EXPECT_EQ(level.Store().Amount(Game::RES_WATER), 0);
    // No third request: the last delivery ends the schooling.
    ASSERT_GT(StepUntilState(level, *school, Map::SchoolSucceeding, 1000), 0);
    EXPECT_EQ(school->currentRequest, 2);
    EXPECT_EQ(school->ordersDisabled, 1);
    EXPECT_EQ(school->GetOperationStatus(), Map::kOperationImpossible);
    EXPECT_FALSE(level.Order(school));
}

TEST(School, SecondRequestOfNoResourceSucceedsAfterTheFirstDeliveryAndTheStudentLeaves)
{
    LevelScenario level({{kMap, SchoolLevel(false)}}, {}, 1);
    level.Store().Add(Game::RES_WOOD, 2, false, IntPoint{});
    auto* school = As<Map::cSchool>(level.Load(kMap, "School"));
    ASSERT_NE(school, nullptr);
    SatisfyShaman(level, "Shaman1");
    Deliver(level, *school);
    int worked = StepUntilState(level, *school, Map::SchoolSucceeding, 1000);
    EXPECT_NEAR(worked * LevelScenario::kStep, kWorkPeriod, LevelScenario::kStep);

    // Once the success has played the student waits for a way to the factory, then walks it.
    ASSERT_GT(StepUntilState(level, *school, Map::SchoolGraduated, 1000), 0);
    for (int i = 0; i < 20; ++i) {
        level.Step();
    }
    EXPECT_EQ(school->schoolState, Map::SchoolGraduated);
    Map::cObject* factory = level.Load(kMap, "Factory");
    ASSERT_NE(factory, nullptr);
    ASSERT_GT(StepUntilState(level, *school, Map::SchoolGone, 10), 0);
    auto* student = As<Map::cPerson>(level.map->FindObjectById(school->student));
    ASSERT_NE(student, nullptr);
    float before = DistanceTo(*student, *factory);
    for (int i = 0; i < 20; ++i) {
        level.Step();
    }
    EXPECT_LT(DistanceTo(*student, *factory), before);
    EXPECT_EQ(school->schoolState, Map::SchoolGone);
}

TEST(School, TheStudentWaitsUntilTheFactoryStands)
{
    std::string level_ini = SchoolLevel(false) + "state=1\n";
    LevelScenario level({{kMap, level_ini}}, {}, 1);
    level.Store().Add(Game::RES_WOOD, 2, false, IntPoint{});
    auto* school = As<Map::cSchool>(level.Load(kMap, "School"));
    Map::cBuilding* factory = Map::AsBuilding(level.Load(kMap, "Factory"));
    ASSERT_NE(school, nullptr);
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->state, Map::BuildingSite);
    SatisfyShaman(level, "Shaman1");
    Deliver(level, *school);
    ASSERT_GT(StepUntilState(level, *school, Map::SchoolGraduated, 2000), 0);

    // A building site would drop the student's arrival, and the factory would never open.
    for (int i = 0; i < 100; ++i) {
        level.Step();
    }
    EXPECT_EQ(school->schoolState, Map::SchoolGraduated);
    factory->SetState(Map::BuildingConstructing, false);
    for (int i = 0; i < 20; ++i) {
        level.Step();
    }
    EXPECT_EQ(school->schoolState, Map::SchoolGraduated);
    factory->SetState(Map::BuildingBuildJoy, false);
    factory->SetState(Map::BuildingNormal, false);
    EXPECT_GT(StepUntilState(level, *school, Map::SchoolGone, 10), 0);
}

} // namespace
