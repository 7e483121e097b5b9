/*
 * Drives level tasks through an event bus, a resource store and a map, and compares the task
 * events that come back. Ini text goes to a temporary file, a task or a whole list is made from it
 * and subscribed, then events or stock changes are sent and the recorder is read at once, since
 * delivery ends before the call returns. The fixture has to exist first, because it sets up the
 * game-wide data and the map that tasks use. Later tests cover list order, includes, load
 * failures, the flags seen during delivery and the choice of the clothes ending.
 */
#include "core/events/EventIds.h"
#include "engine/render/Sprite.h"
#include "game/AllTaskCompletedController.h"
#include "game/LevelTaskKinds.h"
#include "game/LevelTaskList.h"
#include "gamedata/LifecycleState.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "map/Map.h"
#include "map/Object.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"
#include "unit/game/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using model_test::BusFixture;
using model_test::EventRecorder;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

constexpr int kDone = Game::EV_TASK_COMPLETED;
constexpr int kProgress = Game::EV_TASK_PROGRESS;
constexpr int kAppeared = Game::EV_TASK_APPEARED;

// The game-wide data a task list needs, and an empty level map.
class TaskFixture : public BusFixture {
public:
    TaskFixture()
    {
        // LevelTaskList::Load leaves the list empty while this flag is false, so it is raised
        // before a test body runs.
        Game::GameDataReady = true;
        Game::ResourceNames::Create();
        Game::ResourceStore::Create();
        Map::MainMap = &map;
        Record(recorder, {kDone, kProgress, kAppeared, Game::EV_ALL_TASKS_COMPLETED});
    }
    ~TaskFixture()
    {
        // This body runs before the members are destroyed, so MainMap stops pointing at map while
        // map still exists. The store and the names then go in the reverse order of their
        // creation.
        Map::MainMap = nullptr;
        Game::ResourceStore::Destroy();
        Game::ResourceNames::Destroy();
        Game::GameDataReady = false;
    }

    // Each call writes a file of its own: the ini layer caches what it read.
    std::unique_ptr<Task::cLevelTask> Make(const std::string& ini, const char* section)
    {
        std::string path = dir.File("task" + std::to_string(files_++) + ".ini");
        WriteWholeFile(path, ini);
        std::unique_ptr<Task::cLevelTask> task(Task::cLevelTask::Create(path.c_str(), section));
        // Create returns null for a section that is no task; the null is handed on so that the
        // test can check for it.
        if (task) {
            task->Subscribe();
        }
        return task;
    }

    // Arguments left out give an untagged event without type keys whose object id of -1 names no
    // object on the map.
    void Post(int type, NameKey typeKey = 0, NameKey subTypeKey = 0, NameKey tag = 0, int objectId = -1)
    {
        Game::EventRecord event(type);
        event.typeKey = typeKey;
        event.subTypeKey = subTypeKey;
        event.tag = tag;
        event.objectId = objectId;
        event.x = 11;
        event.y = 22;
        bus.Post(event);
    }

    // The task events the recorder heard, then forgotten.
    std::vector<int> Take()
    {
        // The types are copied before the recorder is cleared, so the next call returns only what
        // was heard since this one.
        std::vector<int> types = recorder.Types();
        recorder.Clear();
        return types;
    }

    TempDir dir;
    Map::cMap map;
    EventRecorder recorder;

private:
    int files_ = 0;
};

using Events = std::vector<int>;

TEST(LevelTaskKinds, PickCountsByObjectTypeAndGoesOnPastTheGoal)
{
    TaskFixture f;
    auto task = f.Make("[Wasps]\ntype=pick\nobjectsMax=3\nobjectType=wasps\n", "Wasps");
    ASSERT_NE(dynamic_cast<Task::cRemoveObstacle*>(task.get()), nullptr);
    constexpr NameKey kObstacle = NameKeyOf("obstacle");
    constexpr NameKey kWasps = NameKeyOf("wasps");
    std::vector<int> heard;
    // Counts 1 and 2 give progress, 3 reaches objectsMax and completes, and 4 is counted and
    // reported as progress again. Repair and fire tasks differ: they fall silent once done.
    for (int i = 0; i < 4; ++i) {
        // The hive tag matters because this task has no appearTag: an event with tag 0 would match
        // that and add an appearance to the events heard.
        f.Post(Game::EV_OBSTACLE_REMOVED, kObstacle, kWasps, NameKeyOf("hive"));
        for (int type : f.Take()) {
            heard.push_back(type);
        }
    }
    EXPECT_EQ(heard, (Events{kProgress, kProgress, kDone, kProgress}));
    EXPECT_EQ(task->count, 4);
    // Another subType counts nothing.
    f.Post(Game::EV_OBSTACLE_PICKED, kObstacle, NameKeyOf("stone"), NameKeyOf("hive"));
    EXPECT_TRUE(f.Take().empty());
}

TEST(LevelTaskKinds, CountedKindsAgainstEventSequences)
{
    constexpr NameKey kBuilding = NameKeyOf("building");
    constexpr NameKey kWell = NameKeyOf("well");
    // One event to post and the task events it must cause; an empty list means that the task stays
    // silent.
    struct Step {
        int event;
        NameKey typeKey;
        NameKey tag;
        Events expected;
    };
    // The steps of a row run against one task, so its count carries over from each step to the
    // next.
    struct Row {
        const char* name;
        std::string ini;
        std::vector<Step> steps;
    };
    // The second repair row sets appearTag because its events are untagged and would otherwise
    // make the task appear each time. In the baloon row each part gives progress, but only
    // EV_BALOON_BUILT completes the task. SLEDGE in capitals shows that the type is matched
    // without regard to case.
    const Row rows[] = {
        {"repair by tag", "[T]\ntype=repair\nobjectsMax=1\nobjectTag=well\n",
            {{Game::EV_OBJECT_REPAIRED, kBuilding, NameKeyOf("mill"), {}},
                {Game::EV_OBJECT_REPAIRED, kBuilding, kWell, {kDone}},
                {Game::EV_OBJECT_REPAIRED, kBuilding, kWell, {}}}},
        {"repair by type", "[T]\ntype=repair\nobjectsMax=2\nobjectType=building\nappearTag=nothing\n",
            {{Game::EV_OBJECT_REPAIRED, kBuilding, 0, {kProgress}},
                {Game::EV_OBJECT_REPAIRED, NameKeyOf("bridge"), 0, {}},
                {Game::EV_OBJECT_REPAIRED, kBuilding, 0, {kDone}},
                {Game::EV_OBJECT_REPAIRED, kBuilding, 0, {}}}},
        {"fire", "[T]\ntype=fire\nobjectsMax=2\n",
            {{Game::EV_FIRE_LIT, 0, 0, {kProgress}}, {Game::EV_FIRE_LIT, 0, 0, {kDone}},
                {Game::EV_FIRE_LIT, 0, 0, {}}}},
        {"warmPersons", "[T]\ntype=warmPersons\nobjectsMax=1\n",
            {{Game::EV_PERSON_WARMED, 0, 0, {kDone}}, {Game::EV_PERSON_WARMED, 0, 0, {}}}},
        {"baloon", "[T]\ntype=baloon\nparts=2\n",
            {{Game::EV_PART_PRODUCED, 0, 0, {kProgress}}, {Game::EV_SHIP_BUILT, 0, 0, {}},
                {Game::EV_PART_PRODUCED, 0, 0, {kProgress}}, {Game::EV_BALOON_BUILT, 0, 0, {kDone}},
                {Game::EV_BALOON_BUILT, 0, 0, {}}}},
        {"sledge", "[T]\ntype=SLEDGE\n",
            {{Game::EV_BALOON_BUILT, 0, 0, {}}, {Game::EV_SLEDGE_BUILT, 0, 0, {kDone}}}},
        {"ship", "[T]\ntype=ship\n",
            {{Game::EV_SLEDGE_BUILT, 0, 0, {}}, {Game::EV_SHIP_BUILT, 0, 0, {kDone}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row keeps counts and subscriptions of one task away from the
        // next.
        TaskFixture f;
        auto task = f.Make(row.ini, "T");
        ASSERT_NE(task, nullptr);
        int step = 0;
        for (const Step& s : row.steps) {
            SCOPED_TRACE(step++);
            f.Post(s.event, s.typeKey, 0, s.tag);
            EXPECT_EQ(f.Take(), s.expected);
        }
    }
}

TEST(LevelTaskKinds, BuildCountsOnlyBuildingsOfItsKind)
{
    TaskFixture f;
    auto task = f.Make("[Mills]\ntype=build\nbuilding=sawMill\nobjectsMax=2\n", "Mills");
    auto mill = std::make_unique<Map::cObject>();
    mill->SetType("building");
    mill->SetSubType("sawMill");
    mill->id = 5;
    auto quarry = std::make_unique<Map::cObject>();
    quarry->SetType("building");
    quarry->SetSubType("quarry");
    quarry->id = 6;
    // The events below carry no type keys, only the id returned here, so the task has to find the
    // object on the map to learn its subType.
    int millId = f.map.AddObject(mill.get());
    int quarryId = f.map.AddObject(quarry.get());

    f.Post(Game::EV_BUILDING_BUILT, 0, 0, 0, quarryId);
    EXPECT_TRUE(f.Take().empty());
    f.Post(Game::EV_BUILDING_BUILT, 0, 0, 0, millId);
    EXPECT_EQ(f.Take(), Events{kProgress});
    // An id of -1 leads to no object, so there is no kind to compare and nothing is counted.
    f.Post(Game::EV_BUILDING_BUILT, 0, 0, 0, -1);
    EXPECT_TRUE(f.Take().empty());
    // The same mill counts a second time: the task counts events and does not remember which
    // buildings it has seen.
    f.Post(Game::EV_BUILDING_BUILT, 0, 0, 0, millId);
    EXPECT_EQ(f.Take(), Events{kDone});
    EXPECT_EQ(task->count, 2);
    EXPECT_TRUE(task->done);
}

TEST(LevelTaskKinds, CollectShortfallOfAmountsAtTheInt32LimitsDoesNotOverflow)
{
    // The shortfall is amount minus stock, but not below 0: INT32_MAX with 7 in stock leaves
    // 2147483640. INT32_MIN minus 5 does not fit in 32 bits and would wrap to the positive
    // 2147483643, where 0 is expected.
    struct Row {
        int amount;
        int stock;
        int shortfall;
    } rows[] = {
        {INT32_MIN, 5, 0},
        {INT32_MAX, 0, 2147483647},
        {INT32_MAX, 7, 2147483640},
    };
    for (const Row& row : rows) {
        TaskFixture f;
        auto task = f.Make("[Wood]\ntype=collectResource\nresource=wood\nresourceValue=1\n", "Wood");
        auto* collect = dynamic_cast<Task::cCollectResource*>(task.get());
        ASSERT_NE(collect, nullptr);
        // The amount is set on the task itself because loading holds resourceValue to 0..1000000
        // and these values would never get through the ini file.
        collect->amount = row.amount;
        Game::ResourceStore::Instance()->Add(2, row.stock, true, IntPoint{0, 0});
        EXPECT_EQ(collect->GetShortfall(), row.shortfall) << row.amount;
    }
}

TEST(LevelTaskKinds, CountsAndAmountsBeyondAnyLevelAreHeldAndNamed)
{
    // objectsMax is compared in every row, so the 0 of the collect rows is what a task has when
    // its section lacks the key. amount is compared only when the task collects a resource.
    struct Row {
        const char* section;
        int objectsMax;
        int amount;
        const char* said;
    } rows[] = {
        {"[Wood]\ntype=collectResource\nresource=wood\nresourceValue=2147483647\n", 0, 1000000,
            "ini: [Wood] resourceValue = 2147483647 is outside 0..1000000; 1000000 is used"},
        {"[Wood]\ntype=collectResource\nresource=wood\nresourceValue=-2147483648\n", 0, 0,
            "ini: [Wood] resourceValue = -2147483648 is outside 0..1000000; 0 is used"},
        {"[Wood]\ntype=build\nobjectsMax=2147483647\n", 1000, 0,
            "ini: [Wood] objectsMax = 2147483647 is outside 0..1000; 1000 is used"},
    };
    for (const Row& row : rows) {
        TaskFixture f;
        // Clearing the log here makes sure that a message found below comes from this row and not
        // from an earlier one.
        testing_support::ClearErrorLog();
        auto task = f.Make(row.section, "Wood");
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->objectsMax, row.objectsMax);
        if (auto* collect = dynamic_cast<Task::cCollectResource*>(task.get())) {
            EXPECT_EQ(collect->amount, row.amount);
        }
        const std::string log = testing_support::ErrorLogText();
        EXPECT_NE(log.find(row.said), std::string::npos) << log;
    }
}

TEST(LevelTaskKinds, CollectResourceCompletesRevertsSilentlyAndCompletesAgain)
{
    TaskFixture f;
    auto task = f.Make("[Wood]\ntype=collectResource\nresource=wood\nresourceValue=10\n", "Wood");
    auto* collect = dynamic_cast<Task::cCollectResource*>(task.get());
    ASSERT_NE(collect, nullptr);
    // Resource names are matched without regard to case, and 2 is the id of wood that the store
    // calls below use.
    EXPECT_EQ(collect->resource, 2);
    EXPECT_EQ(collect->amount, 10);
    // The completion event takes its place from this barn, 300 and 200, and not from the point 0,
    // 0 passed to the store.
    auto barn = std::make_unique<Map::cObject>();
    barn->SetType("building");
    barn->SetSubType("barn");
    barn->id = 3;
    barn->x = 300.0f;
    barn->y = 200.0f;
    f.map.AddObject(barn.get());

    Game::ResourceStore* store = Game::ResourceStore::Instance();
    // With 9 of 10 in stock the task says nothing: a collect task posts no progress, and the
    // missing 1 can only be read from GetShortfall.
    store->Add(2, 9, true, IntPoint{0, 0});
    EXPECT_TRUE(f.Take().empty());
    EXPECT_EQ(collect->GetShortfall(), 1);
    store->Add(2, 1, true, IntPoint{0, 0});
    ASSERT_EQ(f.recorder.events.size(), 1u);
    const Game::EventRecord& done = f.recorder.events[0];
    EXPECT_EQ(done.type, kDone);
    EXPECT_EQ(done.valueA, static_cast<int32_t>(NameKeyOf("Wood")));
    EXPECT_EQ(done.valueB, static_cast<int32_t>(NameKeyOf("Wood")));
    EXPECT_EQ(done.valueC, static_cast<int32_t>(NameKeyOf("collectResource")));
    EXPECT_EQ(done.x, 300);
    EXPECT_EQ(done.y, 200);
    // The value 12 is also what an unknown resource name loads as, so the event does not carry
    // wood's id 2.
    EXPECT_EQ(done.resource, 12);
    // Drops the completion just examined, so that the next check sees only what Spend causes.
    f.Take();

    // The stock falls from 10 to 9, which clears done without an event. Adding 1 brings it back to
    // 10 and completes the task a second time.
    store->Spend(2, 1);
    EXPECT_TRUE(f.Take().empty());
    EXPECT_FALSE(task->done);
    store->Add(2, 1, false, IntPoint{0, 0});
    EXPECT_EQ(f.Take(), Events{kDone});
}

TEST(LevelTaskKinds, CollectResourceOfAnUnknownKindNeverCompletes)
{
    TaskFixture f;
    // An amount of 0 is met by whatever is in stock, so only the unknown resource can keep this
    // task from completing. It loads as 12, and IsValid is false for it.
    auto task = f.Make("[Gold]\ntype=collectResource\nresource=Gold\nresourceValue=0\n", "Gold");
    auto* collect = dynamic_cast<Task::cCollectResource*>(task.get());
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->resource, 12);
    Game::ResourceStore::Instance()->Add(2, 5, true, IntPoint{0, 0});
    EXPECT_TRUE(f.Take().empty());
    EXPECT_FALSE(collect->IsValid());
}

TEST(LevelTaskKinds, HiddenTaskAppearsWhenItsTaskCompletesInTheSameDispatch)
{
    TaskFixture f;
    // No event here is tagged x, so Second can only appear through appearTask.
    std::string ini
        = "[First]\ntype=fire\nobjectsMax=1\norder=1\nappearTag=x\n"
          "[Second]\ntype=warmPersons\nobjectsMax=1\norder=2\nisHidden=1\nappearTask=First\nappearTag=x\n";
    std::string path = f.dir.File("task.ini");
    WriteWholeFile(path, ini);
    std::unique_ptr<Task::cLevelTask> first(Task::cLevelTask::Create(path.c_str(), "First"));
    std::unique_ptr<Task::cLevelTask> second(Task::cLevelTask::Create(path.c_str(), "Second"));
    first->Subscribe();
    second->Subscribe();
    EXPECT_TRUE(second->isHidden);
    // One post sets off a chain: First completes and posts its own event, Second hears that and
    // posts its appearance, and both are recorded before this call returns.
    f.Post(Game::EV_FIRE_LIT);
    EXPECT_EQ(f.Take(), (Events{kDone, kAppeared}));
    EXPECT_FALSE(second->isHidden);
}

TEST(LevelTaskKinds, AppearTagMatchesEvenKeyZero)
{
    TaskFixture f;
    // One fire of five would not complete this task, and no fire is lit here, so the events heard
    // are appearances alone.
    auto tagged = f.Make("[Tagged]\ntype=fire\nobjectsMax=5\nisHidden=1\nappearTag=gate\n", "Tagged");
    f.Post(Game::EV_BONUS_RESOURCE, 0, 0, NameKeyOf("other"));
    EXPECT_TRUE(f.Take().empty());
    f.Post(Game::EV_OBSTACLE_REMOVED, 0, 0, NameKeyOf("gate"));
    EXPECT_EQ(f.Take(), Events{kAppeared});
    EXPECT_FALSE(tagged->isHidden);

    // No appearTag: every untagged repaired object makes it appear (again and again).
    auto plain = f.Make("[Plain]\ntype=fire\nobjectsMax=5\n", "Plain");
    // With the first task gone, both appearances below come from the plain one, which was never
    // marked hidden.
    tagged.reset();
    f.Post(Game::EV_OBJECT_REPAIRED, 0, 0, 0);
    f.Post(Game::EV_OBJECT_REPAIRED, 0, 0, 0);
    EXPECT_EQ(f.Take(), (Events{kAppeared, kAppeared}));
}

TEST(LevelTaskKinds, CreateRejectsWhatIsNoTask)
{
    TaskFixture f;
    std::string path = f.dir.File("task.ini");
    WriteWholeFile(path, "[A]\ntype=dance\n[B]\ntype=Repair\n");
    // A refusal is a null pointer, so code that creates tasks has to test the result before using
    // it.
    EXPECT_EQ(Task::cLevelTask::Create(path.c_str(), "A"), nullptr);
    EXPECT_EQ(Task::cLevelTask::Create(path.c_str(), ""), nullptr);
    EXPECT_EQ(Task::cLevelTask::Create("", "B"), nullptr);
    EXPECT_EQ(Task::cLevelTask::Create(f.dir.File("missing.ini").c_str(), "B"), nullptr);
    // The capital in Repair does not matter, since the type is matched without regard to case.
    std::unique_ptr<Task::cLevelTask> repair(Task::cLevelTask::Create(path.c_str(), "B"));
    EXPECT_NE(dynamic_cast<Task::cRepairObject*>(repair.get()), nullptr);
}

TEST(LevelTaskKinds, SaveWritesTheKeysThatLoadReads)
{
    TaskFixture f;
    std::string ini = "[Pick]\ntype=pick\norder=4\nobjectTag=t\nobjectType=stone\nappearTag=a\nappearTask=B\n"
                      "isHidden=1\nobjectsMax=3\nobjectsName=#STONES\nparts=2\nisRemove=1\n";
    auto task = f.Make(ini, "Pick");
    ASSERT_NE(task, nullptr);
    // isRemove=1 loads as pick 0: the two flags are opposites, and Save has to turn the value back
    // for the copy to load the same way.
    EXPECT_EQ(dynamic_cast<Task::cRemoveObstacle*>(task.get())->pick, 0);
    // The copy gets a file of its own because the ini layer caches what it has read; loading the
    // first path again would pass even if Save wrote nothing.
    std::string copy = f.dir.File("copy.ini");
    task->Save(copy.c_str());
    // Create needs both the section name and its type, so this also shows that Save writes the
    // kind of the task and not just its values.
    std::unique_ptr<Task::cLevelTask> again(Task::cLevelTask::Create(copy.c_str(), "Pick"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->order, 4);
    EXPECT_STREQ(again->objectTag.c_str(), "t");
    EXPECT_EQ(again->objectTypeKey, NameKeyOf("stone"));
    EXPECT_STREQ(again->appearTask.c_str(), "B");
    EXPECT_EQ(again->isHidden, 1);
    EXPECT_EQ(again->objectsMax, 3);
    EXPECT_STREQ(again->objectsName.c_str(), "#STONES");
    EXPECT_EQ(again->parts, 2);
    EXPECT_EQ(dynamic_cast<Task::cRemoveObstacle*>(again.get())->pick, 0);
}

TEST(LevelTaskList, SortsByOrderKeepingTheFileOrderOfEqualOrders)
{
    TaskFixture f;
    std::string path = f.dir.File("task.ini");
    WriteWholeFile(path,
        "[A]\ntype=fire\norder=2\n[B]\ntype=fire\norder=1\n[C]\ntype=dance\norder=0\n"
        "[D]\ntype=fire\norder=2\n[E]\ntype=fire\norder=1\n[F]\ntype=fire\norder=2\n");
    Game::LevelTaskList list;
    // C has the lowest order but no known type, so it is left out. B and E with order 1 come
    // first, then A, D and F with order 2, each group as it stands in the file.
    list.Load(path.c_str());
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) {
        names.push_back(list.At(i)->name.c_str());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B", "E", "A", "D", "F"}));
    EXPECT_EQ(Game::FindLevelTask(&list, NameKeyOf("D")), list.At(3));
    // A section skipped while loading cannot be found by name either.
    EXPECT_EQ(Game::FindLevelTask(&list, NameKeyOf("C")), nullptr);
}

TEST(LevelTaskList, IncludedTasksAreReadFromTheirOwnFile)
{
    TaskFixture f;
    std::string included = f.dir.File("more.ini");
    WriteWholeFile(included, "[Extra]\ntype=warmPersons\norder=0\nobjectsMax=4\n");
    std::string path = f.dir.File("task.ini");
    // The Include section names further files and is not taken for a task itself, so the list
    // holds two tasks. Extra comes first because its order 0, read from the included file, sorts
    // before Main's 1.
    WriteWholeFile(path, "[Include]\n0=" + included + "\n[Main]\ntype=fire\norder=1\n");
    Game::LevelTaskList list;
    list.Load(path.c_str());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_STREQ(list.At(0)->name.c_str(), "Extra");
    EXPECT_EQ(list.At(0)->objectsMax, 4);
    EXPECT_NE(dynamic_cast<Task::cWarmPersons*>(list.At(0)), nullptr);
    EXPECT_STREQ(list.At(1)->name.c_str(), "Main");
}

// Filled by CaptureBox, which has no access to a test's local variables; the test empties it
// before each load.
std::vector<std::string> g_boxes;

void CaptureBox(const char* text, const char* caption)
{
    // The loaders pass the path as text and the message as caption, so an entry reads "file not
    // found: " followed by the path.
    g_boxes.push_back(std::string(caption) + ": " + text);
}

TEST(LevelTaskList, AFileThatCannotMakeALevelIsNamed)
{
    // A section of an unknown kind only gives a log line while another task remains, as with Dance
    // beside Fire. The box is for a list left empty: the cut Build section has no type, so it is
    // skipped in the log and the box follows.
    struct Row {
        const char* what;
        const char* text; // nullptr: no file
        std::vector<std::string> said;
        const char* box; // the loaders' message box, when the level cannot be won
    } rows[] = {
        {"no file", nullptr, {"[Tasks] ", "task.ini is missing: the level has no task and cannot be won"},
            "file not found"},
        {"empty", "", {"task.ini holds no task: the level cannot be won"},
            "no task: the level cannot be won"},
        {"random bytes", "\x07\xfe[\x01\x02\n\x99=\x03\n",
            {"task.ini holds no task: the level cannot be won"}, "no task: the level cannot be won"},
        {"cut short", "[Build]\nty",
            {"task.ini: section \"Build\" has type \"\", which is no task: it is skipped",
                "task.ini holds no task"},
            "no task: the level cannot be won"},
        {"a kind the game does not know", "[Dance]\ntype=dance\n[Fire]\ntype=fire\n",
            {"task.ini: section \"Dance\" has type \"dance\", which is no task: it is skipped"}, nullptr},
    };
    // The message box hook is global, so it stays set for all rows and is taken off after the
    // loop, before other tests run.
    grSetSpriteMessageBox(CaptureBox);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TaskFixture f;
        std::string path = f.dir.File("task.ini");
        // A null text leaves the file unwritten, which is the missing file case; an empty text
        // still creates a file.
        if (row.text) {
            WriteWholeFile(path, row.text);
        }
        testing_support::ClearErrorLog();
        g_boxes.clear();
        Game::LevelTaskList list;
        list.Load(path.c_str());
        const std::string log = testing_support::ErrorLogText();
        // Each string only has to occur somewhere in the log, so a row can check parts of a
        // message without spelling out the temporary path.
        for (const std::string& line : row.said) {
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        }
        if (row.box) {
            // The whole vector is compared, so a second box for the same file would fail here too.
            EXPECT_EQ(g_boxes, (std::vector<std::string>{std::string(row.box) + ": " + path}));
        } else {
            EXPECT_TRUE(g_boxes.empty());
        }
    }
    grSetSpriteMessageBox(nullptr);
}

TEST(LevelTaskList, StaysEmptyWithoutTheGameData)
{
    TaskFixture f;
    std::string path = f.dir.File("task.ini");
    WriteWholeFile(path, "[A]\ntype=fire\n");
    // The file holds a valid task, so the empty list can only be due to this flag.
    Game::GameDataReady = false;
    Game::LevelTaskList list;
    list.Load(path.c_str());
    EXPECT_EQ(list.Count(), 0);
}

TEST(LevelTaskList, PostsAllDoneOnceAndNeverWithoutTasks)
{
    TaskFixture f;
    Game::LevelTaskList empty;
    // An empty list has no unfinished task, yet it must not count as a finished level.
    empty.Update(25);
    EXPECT_EQ(f.recorder.CountOf(Game::EV_ALL_TASKS_COMPLETED), 0);

    std::string path = f.dir.File("task.ini");
    WriteWholeFile(path, "[A]\ntype=fire\nobjectsMax=1\n[B]\ntype=warmPersons\nobjectsMax=1\n");
    Game::LevelTaskList list;
    list.Load(path.c_str());
    for (int i = 0; i < list.Count(); ++i) {
        list.At(i)->Subscribe();
    }
    list.Update(25);
    f.Post(Game::EV_FIRE_LIT);
    // One of the two tasks is done by now, which is not enough for the list to post.
    list.Update(25);
    EXPECT_EQ(f.recorder.CountOf(Game::EV_ALL_TASKS_COMPLETED), 0);
    f.Post(Game::EV_PERSON_WARMED);
    list.Update(25);
    // The second update finds the same finished tasks but posts nothing, so whoever ends the level
    // hears of it once.
    list.Update(25);
    EXPECT_EQ(f.recorder.CountOf(Game::EV_ALL_TASKS_COMPLETED), 1);
    EXPECT_TRUE(list.AllDone());
}

} // namespace

namespace {

// Reads the tasks' flags at the moment their events reach it, as the bus's other observers do.
class FlagWatcher : public Game::cObserver {
public:
    void OnEvent(const Game::EventRecord& event) override
    {
        // The flag has to be copied during delivery: by the time Post returns to the test it has
        // already changed. A null pointer means that no task is being watched.
        if (event.type == kDone && completing) {
            doneWhenHeard.push_back(completing->done);
        }
        if (event.type == kAppeared && appearing) {
            hiddenWhenHeard.push_back(appearing->isHidden);
        }
    }
    // Both pointers are borrowed from the test, which keeps the tasks alive while events are
    // posted.
    Task::cLevelTask* completing = nullptr;
    Task::cLevelTask* appearing = nullptr;
    std::vector<int> doneWhenHeard;
    std::vector<int> hiddenWhenHeard;
};

} // namespace

// The completion event goes out while the task is still unfinished; it is done once the event
// has reached everyone.
TEST(LevelTaskEvents, ObserversOfTheCompletionHearItBeforeTheTaskIsDone)
{
    TaskFixture f;
    FlagWatcher watcher;
    f.bus.Subscribe(kDone, &watcher);
    constexpr NameKey kWell = NameKeyOf("well");
    auto task = f.Make("[Well]\ntype=repair\nobjectsMax=1\nobjectTag=well\n", "Well");
    watcher.completing = task.get();
    f.Post(Game::EV_OBJECT_REPAIRED, 0, 0, kWell);
    EXPECT_EQ(watcher.doneWhenHeard, (std::vector<int>{0}));
    EXPECT_EQ(task->done, 1);
    // Done: a second repair of the same object completes nothing.
    f.Post(Game::EV_OBJECT_REPAIRED, 0, 0, kWell);
    EXPECT_EQ(watcher.doneWhenHeard, (std::vector<int>{0}));

    // A stock task that fell back and completes again is unfinished each time its event goes out.
    auto stock = f.Make("[Wood]\ntype=collectResource\nresource=Wood\nresourceValue=10\n", "Wood");
    // The watcher records whichever task it points at, so it is moved to the stock task and its
    // old entry cleared before the stock changes.
    watcher.completing = stock.get();
    watcher.doneWhenHeard.clear();
    Game::ResourceStore* store = Game::ResourceStore::Instance();
    store->Add(2, 10, true, IntPoint{0, 0});
    // The stock goes 10, 9, 10. The second 0 recorded shows that done was cleared by the spending
    // and was not yet set again when the event went out.
    store->Spend(2, 1);
    store->Add(2, 1, false, IntPoint{0, 0});
    EXPECT_EQ(watcher.doneWhenHeard, (std::vector<int>{0, 0}));
    EXPECT_EQ(stock->done, 1);
}

// A task is shown before its appearance is announced: the task panel counts the visible tasks
// when it hears the event, and a task still hidden then would get no column.
TEST(LevelTaskEvents, AnAppearingTaskIsVisibleWhenItsEventIsHeard)
{
    TaskFixture f;
    FlagWatcher watcher;
    f.bus.Subscribe(kAppeared, &watcher);
    // The tasks come from two separate files, and appearTask still links them by the name First.
    auto first = f.Make("[First]\ntype=fire\nobjectsMax=1\nappearTag=x\n", "First");
    auto second = f.Make(
        "[Second]\ntype=warmPersons\nobjectsMax=1\nisHidden=1\nappearTask=First\nappearTag=x\n", "Second");
    // Second has to exist before it can be watched, and the pointer must be set before the fire is
    // lit, or its appearance would pass unrecorded.
    watcher.appearing = second.get();
    f.Post(Game::EV_FIRE_LIT);
    EXPECT_EQ(watcher.hiddenWhenHeard, (std::vector<int>{0}));
    EXPECT_EQ(second->isHidden, 0);
}

// Only a completed collect task for Clothes turns the level's end into the clothes ending, which
// dresses the workers in skin 1 for the 20 s it lasts.
TEST(LevelTaskEvents, ACompletedClothesTaskChoosesTheClothesEnding)
{
    TaskFixture f;
    std::string path = f.dir.File("task.ini");
    WriteWholeFile(path,
        "[Wood]\ntype=collectResource\nresource=Wood\nresourceValue=2\n"
        "[Dress]\ntype=collectResource\nresource=Clothes\nresourceValue=3\n"
        "[Fire]\ntype=fire\nobjectsMax=1\n");
    Game::LevelTaskList list;
    list.Load(path.c_str());
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < list.Count(); ++i) {
        list.At(i)->Subscribe();
    }
    Game::LevelTasks = &list;
    // The skin is a global that an earlier test may have changed, and the checks below depend on
    // starting from 0.
    Game::CurrentWorkersSkin = 0;
    Game::cAllTaskCompletedController controller;
    // The controller needs both events: a task's completion may choose the clothes ending, and the
    // end of all tasks starts it.
    f.bus.Subscribe(kDone, &controller);
    f.bus.Subscribe(Game::EV_ALL_TASKS_COMPLETED, &controller);
    Game::ResourceStore* store = Game::ResourceStore::Instance();

    // This completes the Wood task and the fire below completes the Fire task, so the controller
    // hears two completions, one of them from a collect task, and still keeps the ordinary ending.
    store->Add(Game::RES_WOOD, 2, true, IntPoint{0, 0});
    f.Post(Game::EV_FIRE_LIT);
    EXPECT_EQ(controller.clothesEnding, 0);
    // Three Clothes meet the Dress task's amount, and its completion reaches the controller within
    // this call.
    store->Add(Game::RES_CLOTHES, 3, true, IntPoint{0, 0});
    EXPECT_EQ(controller.clothesEnding, 1);
    EXPECT_EQ(Game::CurrentWorkersSkin, 0) << "the skin changes with the level's end, not before";

    // This update finds all three tasks done and posts the event that makes the controller change
    // the skin and start its timer.
    list.Update(25);
    ASSERT_TRUE(list.AllDone());
    EXPECT_EQ(Game::CurrentWorkersSkin, 1);
    EXPECT_FALSE(controller.clothesTimer.IsStopped());
    EXPECT_EQ(controller.clothesTimer.period, 20000);
    // The controller is never updated here, so none of the 20000 ms pass and the ending cannot be
    // ready yet.
    EXPECT_FALSE(controller.IsReady());

    // LevelTasks points at a list local to this test, so it is cleared before that list goes out
    // of scope.
    Game::LevelTasks = nullptr;
    Game::CurrentWorkersSkin = 0;
}
