// Every kind that takes a worker, its worker lost on the way: falling ill gives the order back
// (paid cost refunded, the next order taken by another worker); being summoned away ends the
// kind's orders.

#include "core/events/EventIds.h"
#include "map/SubjectObject.h"
#include "map/objects/Person.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using map_test::As;
using map_test::LevelScenario;

constexpr const char* kMap = "map.ini";

struct Kind {
    const char* name;
    const char* section; // the section [O]'s keys after its type
    int resource; // what the order costs, given to the stock before it
    int amount;
};

const Kind kKinds[] = {
    {"fire", "type=fire\nsubType=camp\nperiod=3000\n0Wood=2\nPerson_Get_Resource_Time=500\n", 2, 2},
    {"frozen person", "type=frozenPerson\nsubType=villager\nPerson_Warm_Time=500\n", 0, 0},
    {"altar", "type=altar\nsubType=well\nPerson_Repair_Time=500\nPerson_Repair_Time_Water=1\n", 1, 1},
    {"broken path", "type=brokenPath\nsubType=bridge\nisBroken=1\nPerson_Repair_Time=500\n", 0, 0},
    {"totem", "type=totem\nsubType=big\nPerson_Repair_Time=500\n", 0, 0},
    {"field",
        "type=vegetableField\nsubType=carrots\nstageMax=2\nPerson_Get_Resource_Time=500\n"
        "Person_Get_Resource_Time_Water=1\n",
        1, 1},
    {"lava", "type=lava\nsubType=blob\nPerson_Repair_Time=500\nPerson_Repair_Time_Water=1\n", 1, 1},
    {"money changer",
        "type=moneyChanger\nsubType=trader\nresource=Honey\nresourceValue=3\n"
        "Person_Get_Resource_Time=500\nPerson_Get_Resource_Time_Wood=2\n",
        2, 2},
    {"bonus", "type=bonus\nsubType=wood\nresource=Wood\nresourceValue=1\nPerson_Get_Resource_Time=500\n", 0,
        0},
};

enum class Loss { Ill, Summoned };

TEST(WorkerLost, OnTheWayToEachKindThatTakesAWorker)
{
    for (const Kind& kind : kKinds) {
        for (Loss loss : {Loss::Ill, Loss::Summoned}) {
            SCOPED_TRACE(std::string(kind.name) + (loss == Loss::Ill ? ", ill" : ", summoned"));
            std::string map = std::string("[O]\nx=600\ny=640\n") + kind.section;
            LevelScenario level({{kMap, map}}, {}, 2);
            auto* object = As<Map::cSubjectObject>(level.Load(kMap, "O"));
            ASSERT_NE(object, nullptr);
            // A field takes orders once the quest that asks for it has been shown.
            Game::EventRecord quest(Game::EV_SHOW_QUEST);
            quest.valueA = 6;
            level.bus.Post(quest);
            if (kind.amount > 0) {
                level.Store().Add(kind.resource, kind.amount, false, IntPoint{});
            }
            ASSERT_TRUE(level.Order(object));
            level.Step();
            ASSERT_EQ(object->operation.state, Game::WorkerOperation::STATE_WORKER_ON_WAY);
            int first = object->operation.FirstWorker();
            if (kind.amount > 0) {
                EXPECT_EQ(level.Store().Amount(kind.resource), 0);
            }
            if (loss == Loss::Ill) {
                Map::FindPerson(first)->MakeIll();
            } else {
                Game::EventRecord summoned(Game::EV_WORKER_SUMMONED);
                summoned.objectId = first;
                level.bus.Post(summoned);
            }
            EXPECT_EQ(object->operation.state, Game::WorkerOperation::STATE_IDLE);
            EXPECT_EQ(object->operation.FirstWorker(), -1);
            if (kind.amount > 0) {
                EXPECT_EQ(level.Store().Amount(kind.resource), kind.amount);
            }
            if (loss == Loss::Summoned) {
                EXPECT_EQ(object->ordersDisabled, 1);
                continue;
            }
            // The order can be given again, and the other worker takes it.
            ASSERT_TRUE(level.Order(object));
            level.Step();
            EXPECT_EQ(object->operation.state, Game::WorkerOperation::STATE_WORKER_ON_WAY);
            EXPECT_NE(object->operation.FirstWorker(), first);
            EXPECT_NE(object->operation.FirstWorker(), -1);
        }
    }
}

} // namespace
