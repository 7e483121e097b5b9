/*
 * Drives a level's map through its public calls and checks the list order, the events on the bus
 * and the objects themselves. Objects are made with Add or AddProbe and handed to the map; a test
 * then sorts, updates, draws, removes or queries, and reads the effect from an EventLog, from Ids
 * or from a Probe's records. Some results depend on the order of calls, because sorting and
 * purging are steps of their own that Update also carries out. The path finder pointer and the two
 * random seeds are globals, so the tests that use them set them first.
 */
#include "MapFixtures.h"

#include "core/util/DrawRandom.h"
#include "core/util/Random.h"
#include "map/path/PathFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using Map::cObject;
using map_test::EventLog;
using map_test::LevelFixture;

namespace {

// Keeps the contexts it is drawn with and runs a hook on update.
class Probe : public cObject {
public:
    // The context is copied, so a test can compare the offsets after Draw has returned. The base
    // is not called, so a probe only records.
    void Draw(const Map::DrawContext* context) override { drawn.push_back(*context); }
    void DrawDebug(const Map::DrawContext* context) override { debugDrawn.push_back(*context); }
    // The count goes up before the hook runs, and the base update comes last, so whatever the hook
    // adds to the map is already there when the probe's own update continues.
    bool Update(int ms) override
    {
        ++updates;
        // Calling an empty std::function throws, and most probes carry no hook.
        if (onUpdate) {
            onUpdate();
        }
        return cObject::Update(ms);
    }

    std::vector<Map::DrawContext> drawn;
    std::vector<Map::DrawContext> debugDrawn;
    std::function<void()> onUpdate;
    int updates = 0;
};

// The ids come in list order, so after Sort this is the draw order and after PurgeRemoved it is
// what survived.
std::vector<int> Ids(const Map::cMap& map)
{
    std::vector<int> ids;
    for (cObject* object : map.Objects()) {
        ids.push_back(object->id);
    }
    return ids;
}

class LevelMapTest : public ::testing::Test, public LevelFixture {
protected:
    // The fields are filled in before AddObject so that the map receives a finished object. The
    // test keeps the pointer only to look at the probe and does not delete it.
    Probe* AddProbe(int id, float x, float y, int layer)
    {
        auto* probe = new Probe();
        probe->id = id;
        probe->x = x;
        probe->y = y;
        probe->layer = layer;
        map->AddObject(probe);
        return probe;
    }
};

TEST_F(LevelMapTest, DrawOrderHiddenLastThenLayerRowColumnId)
{
    Add(1, 50.0f, 10.0f, 2);
    Add(2, 10.0f, 10.0f, 1)->SetHidden(true);
    Add(3, 30.0f, 20.4f, 1);
    Add(4, 20.0f, 19.6f, 1); // rounds to row 20, column 20: before id 3
    Add(5, 20.0f, 20.0f, 1); // same row and column as 4: by id
    Add(6, 0.0f, 0.0f, 9)->SetHidden(true);
    // The layer outranks the position: row 900 still comes first because layer -3 is the lowest.
    // Layer 1 follows with 4, 5, 3, and layer 2 ends the visible part with 1.
    Add(7, 900.0f, 900.0f, -3);
    map->Sort();
    std::vector<int> ids = Ids(*map);
    ASSERT_EQ(ids.size(), 7u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 5), (std::vector<int>{7, 4, 5, 3, 1}));
    // Both hidden objects must be in the last two places, but their order among themselves is left
    // open, so the ids are sorted before comparing.
    std::vector<int> hidden(ids.begin() + 5, ids.end());
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, (std::vector<int>{2, 6}));
}

TEST_F(LevelMapTest, AddObjectAnnouncesAndResorts)
{
    EventLog log;
    bus.Subscribe(Game::EV_OBJECT_ADDED, &log);
    // A null object is refused with -1 and without an event: the log below holds id 9 alone.
    EXPECT_EQ(map->AddObject(nullptr), -1);
    Add(9, 1.0f, 1.0f);
    EXPECT_EQ(log.ObjectIds(Game::EV_OBJECT_ADDED), std::vector<int>{9});
    EXPECT_EQ(log.events[0].otherId, -1);
    // Adding only marks the list as unsorted. The sort is put off until the next update, which
    // clears the mark.
    EXPECT_TRUE(map->NeedsResort());
    map->Update(25);
    EXPECT_FALSE(map->NeedsResort());
}

// Three objects share one point on layers 0, 5 and 9, so each option has to peel off the one above
// to reach the next.
TEST_F(LevelMapTest, HitTestWalksFromTheTopAndHonoursItsOptions)
{
    cObject* low = Add(1, 100.0f, 100.0f, 0);
    cObject* high = Add(2, 100.0f, 100.0f, 5);
    cObject* hidden = Add(3, 100.0f, 100.0f, 9);
    for (cObject* o : {low, high, hidden}) {
        o->boundXS = 10;
        o->boundYS = 10;
    }
    hidden->SetHidden(true);
    high->SetFlag(Map::Selectable, false);
    low->SetFlag(Map::Operable, true);
    // The hit test relies on the list order, so the list is sorted once the layers and the hidden
    // flag are final.
    map->Sort();
    EXPECT_EQ(map->HitTest(0, {100, 100}), hidden);
    EXPECT_EQ(map->HitTest(Map::HitSkipHidden, {100, 100}), high);
    // Options add up: the first drops the hidden object, the second drops the one whose Selectable
    // flag was cleared, which leaves the lowest.
    EXPECT_EQ(map->HitTest(Map::HitSkipHidden | Map::HitSelectableOnly, {100, 100}), low);
    EXPECT_EQ(map->HitTest(Map::HitOperableOnly, {105, 95}), low);
    // The bound edges are outside.
    EXPECT_EQ(map->HitTest(0, {110, 100}), nullptr);
    // The bounds are half extents and the comparison is strict: 100 - 90 = 10 equals boundYS and
    // misses, while 9 pixels off on both axes, as in the next check, still hits.
    EXPECT_EQ(map->HitTest(0, {100, 90}), nullptr);
    EXPECT_EQ(map->HitTest(0, {109, 91}), hidden);
}

TEST_F(LevelMapTest, LookupsByIdTypeAndTag)
{
    cObject* a = Add(1, 0.0f, 0.0f);
    a->SetType("building");
    a->SetSubType("barn");
    a->SetName("mainBarn");
    cObject* b = Add(2, 0.0f, 0.0f);
    b->SetType("building");
    b->SetSubType("sawMill");
    EXPECT_EQ(map->FindObjectById(2), b);
    EXPECT_EQ(map->FindObjectById(-1), nullptr);
    EXPECT_EQ(map->FindObjectById(3), nullptr);
    EXPECT_EQ(map->FindObjectByType("building", "sawMill"), b);
    // An empty type or subtype matches nothing here, although a building exists. The iterator
    // below differs: there a null or empty subtype leaves the subtype open.
    EXPECT_EQ(map->FindObjectByType("building", ""), nullptr);
    EXPECT_EQ(map->FindObjectByType("", "barn"), nullptr);
    EXPECT_EQ(map->FindObjectByTag(NameKeyOf("mainBarn")), a);

    Map::ObjectIterator it;
    it.Init("building", nullptr);
    EXPECT_EQ(it.Next(), a);
    EXPECT_EQ(it.Next(), b);
    EXPECT_EQ(it.Next(), nullptr);
    // Init also rewinds, so the used-up iterator starts over. The barn is passed over this time
    // because it is a building but not a production building.
    it.Init("building", "");
    EXPECT_EQ(it.NextProductionBuilding(), b);
    EXPECT_EQ(it.NextProductionBuilding(), nullptr);
    EXPECT_FALSE(Map::IsProductionBuilding(a));
    EXPECT_TRUE(Map::IsProductionBuilding(b));
}

// The parents form a tree: 2 and 3 hang on 1, and 4 hangs on 3, so 4 goes only if the removal
// follows children of children. Object 5 has parent -1, which means none, and stays.
TEST_F(LevelMapTest, RemovingAParentRemovesItsTreeInOneUpdate)
{
    EventLog log;
    bus.Subscribe(Game::EV_OBJECT_REMOVED, &log);
    Add(1, 10.0f, 10.0f);
    Add(2, 20.0f, 10.0f, 0, 1);
    Add(3, 30.0f, 10.0f, 0, 1);
    Add(4, 40.0f, 10.0f, 0, 3);
    Add(5, 50.0f, 10.0f, 0, -1);
    map->RemoveObject(1);
    std::vector<int> removed = log.ObjectIds(Game::EV_OBJECT_REMOVED);
    // Each object of the tree is announced once, the parent before its children.
    EXPECT_EQ(removed, (std::vector<int>{1, 2, 3, 4}));
    // Still listed until the purge.
    EXPECT_EQ(map->Count(), 5);
    // A removed object can still be found by id until the purge, so code that looks objects up
    // between the two steps has to check the Removed flag.
    EXPECT_TRUE(map->FindObjectById(4)->HasFlag(Map::Removed));
    map->PurgeRemoved();
    EXPECT_EQ(Ids(*map), std::vector<int>{5});
}

TEST_F(LevelMapTest, UpdateAnnouncesChildrenAgainWhenThePassReachesThem)
{
    EventLog log;
    bus.Subscribe(Game::EV_OBJECT_REMOVED, &log);
    Add(1, 10.0f, 10.0f)->Remove();
    Add(2, 20.0f, 10.0f, 0, 1);
    Add(3, 30.0f, 10.0f);
    map->Update(25);
    // The pass reaches 1 and announces it together with its child 2, then reaches 2, now flagged
    // as removed, and announces it a second time. Listeners must therefore accept the same id
    // twice.
    EXPECT_EQ(log.ObjectIds(Game::EV_OBJECT_REMOVED), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(Ids(*map), std::vector<int>{3});
}

TEST_F(LevelMapTest, RemovingAnAbsentIdOnlyAnnouncesIt)
{
    EventLog log;
    bus.Subscribe(Game::EV_OBJECT_REMOVED, &log);
    Add(1, 0.0f, 0.0f);
    map->RemoveObject(42);
    // The event goes out even though no object has the id, so a listener cannot assume that the id
    // can be looked up.
    EXPECT_EQ(log.ObjectIds(Game::EV_OBJECT_REMOVED), std::vector<int>{42});
    EXPECT_FALSE(map->FindObjectById(1)->HasFlag(Map::Removed));
}

// Objects 1, 2 and 3 are each other's parents in a ring: 1 leads to its child 2, 2 to 3, and 3
// back to 1. The walk has to stop at an object that is already removed, or it would never end.
TEST_F(LevelMapTest, ParentCyclesEndOnRemoval)
{
    EventLog log;
    bus.Subscribe(Game::EV_OBJECT_REMOVED, &log);
    Add(1, 0.0f, 0.0f, 0, 3);
    Add(2, 0.0f, 0.0f, 0, 1);
    Add(3, 0.0f, 0.0f, 0, 2);
    Add(4, 0.0f, 0.0f, 0, 4); // its own parent
    map->RemoveObject(1);
    EXPECT_EQ(log.ObjectIds(Game::EV_OBJECT_REMOVED), (std::vector<int>{1, 2, 3}));
    map->RemoveObject(4);
    map->Update(25);
    EXPECT_EQ(map->Count(), 0);
}

TEST_F(LevelMapTest, ObjectsAddedDuringTheUpdateAreVisitedInThatPass)
{
    Probe* spawner = AddProbe(1, 0.0f, 0.0f, 0);
    Probe* spawned = nullptr;
    // The guard lets the hook spawn once; without it every update of the spawner would add another
    // object. The hook holds references to locals, so it may run only while this test body is
    // active.
    spawner->onUpdate = [&] {
        if (!spawned) {
            spawned = AddProbe(2, 0.0f, 0.0f, 0);
        }
    };
    map->Update(25);
    ASSERT_NE(spawned, nullptr);
    // The list grows while the map walks it. The new object gets its update in the same pass, and
    // the spawner is not visited twice.
    EXPECT_EQ(spawned->updates, 1);
    EXPECT_EQ(spawner->updates, 1);
}

TEST_F(LevelMapTest, DeleteObjectDestroysByFlags)
{
    // An object with neither delete bit lives on (the fog layer).
    cObject keeper;
    // The keeper lives on the stack, so the map must never delete it. Clearing both delete bits
    // before adding it is what guarantees that.
    keeper.id = 7;
    keeper.flags &= ~(Map::DeleteOnRemove | Map::DestroyOnRemove);
    map->AddObject(&keeper);
    Add(8, 0.0f, 0.0f);
    // Subscribing the object to an event shows that deleting it also takes it off the bus, which
    // would otherwise keep a pointer to a destroyed listener.
    bus.Subscribe(Game::EV_GAME_OVER, map->FindObjectById(8));
    map->Sort();
    EXPECT_EQ(map->DeleteObject(-1), -1);
    EXPECT_EQ(map->DeleteObject(99), -1);
    int at = map->DeleteObject(8);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(bus.GetList(Game::EV_GAME_OVER).Count(), 0);
    // The result alone does not tell a deletion from a miss: 7 is the only object left and gives
    // -1, just as the unknown id 99 did, yet the count drops to 0.
    EXPECT_EQ(map->DeleteObject(7), -1);
    EXPECT_EQ(map->Count(), 0);
    EXPECT_EQ(keeper.id, 7);
}

TEST_F(LevelMapTest, ObstacleRectanglesGoToTheLevelPathGrid)
{
    Map::cPathFinder finder;
    finder.LoadGrid({1024, 768}, nullptr);
    // The map reaches the grid through this global pointer. The finder is a local, so the pointer
    // is set back to null before the test ends.
    Map::MainPathFinder = &finder;
    cObject* rock = Add(5, 100.4f, 200.0f);
    rock->SetFlag(Map::Obstacle, true);
    // The obstacle's offset is added to the position and its sizes reach to both sides: 100 + 10 =
    // 110, give or take 20, is 90..130, and 200 give or take 10 is 190..210. With cells of 10
    // pixels that covers columns 9 to 12 and rows 19 to 20.
    rock->obstacleX = 10;
    rock->obstacleY = 0;
    rock->obstacleXS = 20;
    rock->obstacleYS = 10;
    cObject* edge = Add(6, 5.0f, 5.0f);
    edge->SetFlag(Map::Obstacle, true);
    edge->obstacleXS = 30;
    edge->obstacleYS = 30;
    map->MarkAllObstacles();
    // (90..130) x (190..210), right and bottom edges excluded.
    EXPECT_EQ(finder.Grid().At(9, 19).ownerId, 5);
    EXPECT_TRUE(finder.Grid().At(12, 20).flags & Map::PathCellDynamic);
    EXPECT_FALSE(finder.Grid().At(13, 20).flags & Map::PathCellDynamic);
    EXPECT_FALSE(finder.Grid().At(8, 19).flags & Map::PathCellDynamic);
    EXPECT_FALSE(finder.Grid().At(10, 21).flags & Map::PathCellDynamic);
    // Clamped into the screen: from (0, 0).
    EXPECT_EQ(finder.Grid().At(0, 0).ownerId, 6);
    // 5 + 30 = 35 falls into cell 3, so the far corner keeps its place and only the part below
    // zero is cut off.
    EXPECT_TRUE(finder.Grid().At(3, 3).flags & Map::PathCellDynamic);

    map->RemoveObject(5);
    // The cells are free again as soon as the object is removed, without waiting for the purge.
    EXPECT_FALSE(finder.Grid().At(10, 20).flags & Map::PathCellDynamic);
    Map::MainPathFinder = nullptr;
}

TEST_F(LevelMapTest, ShakeDrawsTwoNumbersPerFrameYFirstFromTheDrawGenerator)
{
    Probe* probe = AddProbe(1, 100.0f, 100.0f, 60);
    // No update runs inside the loop, so the ring wave has not travelled toward the probe, some
    // 566 pixels from the centre, and the offsets are the shake's alone.
    map->StartQuake({500, 500});
    RandomSeed = 4242;
    for (uint32_t seed : {1u, 77u, 123456u, 0xFFFFFFFBu}) {
        // The offsets the draw generator's next two outputs give: y first, then x.
        DrawRandomSeed = seed;
        // Outputs of 0 to 32767 scale to 0..9 and shift to -5..4; 16384, for example, gives 5 and
        // so an offset of 0. The two draws must stay in this order to match the map's.
        int y = DrawRandomNext() * 10 / 32768 - 5;
        int x = DrawRandomNext() * 10 / 32768 - 5;
        uint32_t after = DrawRandomSeed;
        // The generator is wound back so that Draw consumes the same two numbers. Ending on the
        // seed saved in after proves that it took exactly two.
        DrawRandomSeed = seed;
        probe->drawn.clear();
        map->Draw();
        ASSERT_EQ(probe->drawn.size(), 1u);
        EXPECT_EQ(probe->drawn[0].offsetX, x);
        EXPECT_EQ(probe->drawn[0].offsetY, y);
        EXPECT_GE(x, -5);
        EXPECT_LE(x, 4);
        EXPECT_EQ(DrawRandomSeed, after);
        // A replay must not depend on how many frames were drawn.
        EXPECT_EQ(RandomSeed, 4242);
    }
    map->shakeEnabled = 0;
    uint32_t before = DrawRandomSeed;
    probe->drawn.clear();
    map->Draw();
    // A disabled shake must not touch the generator at all, rather than draw numbers and drop
    // them.
    EXPECT_EQ(DrawRandomSeed, before);
    EXPECT_EQ(probe->drawn[0].offsetX, 0);
    // The shake stops after 300 ms.
    map->shakeEnabled = 1;
    // The shake is enabled again first, so that only its expired time can be what stops it here.
    map->Update(300);
    before = DrawRandomSeed;
    map->Draw();
    EXPECT_EQ(DrawRandomSeed, before);
    EXPECT_EQ(RandomSeed, 4242);
}

TEST_F(LevelMapTest, RingWavePullsObjectsWithin40PixelsOfTheRing)
{
    // With the shake off, every offset seen below comes from the ring.
    map->shakeEnabled = 0;
    // Centre (500, 300); after 300 ms the ring radius is 256.
    Probe* inside39 = AddProbe(1, 500.0f + 217.0f, 300.0f, 0); // 39 inside: pushed out
    Probe* outside39 = AddProbe(2, 500.0f, 300.0f + 295.0f, 10); // 39 outside: pulled in
    // 296 - 256 = 40 lies just outside the band, so this probe does not move, while those at 39 on
    // either side do.
    Probe* at40 = AddProbe(3, 500.0f - 296.0f, 300.0f, 0);
    Probe* highLayer = AddProbe(4, 500.0f + 256.0f, 300.0f + 30.0f, 50);
    Probe* lowLayer = AddProbe(5, 500.0f + 256.0f, 300.0f - 30.0f, -1);
    Probe* hidden = AddProbe(6, 500.0f, 300.0f - 256.0f, 0);
    hidden->SetHidden(true);
    map->StartQuake({500, 300});
    map->Update(300);
    EXPECT_NEAR(map->Wave().current, 256.0f, 0.01f);
    map->Draw();
    ASSERT_EQ(inside39->drawn.size(), 1u);
    // d = 217 - 256 = -39: toward the centre times -3.9, so 4 px away from it.
    EXPECT_EQ(inside39->drawn[0].offsetX, 4);
    EXPECT_EQ(inside39->drawn[0].offsetY, 0);
    // d = 295 - 256 = 39, so the pull is 3.9 pixels toward the centre, which lies above this
    // probe: -4 after rounding.
    EXPECT_EQ(outside39->drawn[0].offsetY, -4);
    EXPECT_EQ(at40->drawn[0].offsetX, 0);
    EXPECT_EQ(highLayer->drawn[0].offsetX, 0);
    EXPECT_EQ(lowLayer->drawn[0].offsetX, 0);
    EXPECT_TRUE(hidden->drawn.empty());
    // Every object gets its debug pass with the plain offset.
    EXPECT_EQ(hidden->debugDrawn.size(), 1u);
    EXPECT_EQ(inside39->debugDrawn[0].offsetX, 0);
    // The wave ends after 1200 ms.
    map->Update(900);
    // 300 + 900 reaches the full 1200 ms, and the timer counts as stopped at exactly that moment.
    EXPECT_TRUE(map->Wave().timer.IsStopped());
}

TEST_F(LevelMapTest, ChildIteratorAndFindChild)
{
    cObject* parent = Add(1, 0.0f, 0.0f);
    cObject* c1 = Add(2, 0.0f, 0.0f, 0, 1);
    c1->SetSubType("hint");
    cObject* c2 = Add(3, 0.0f, 0.0f, 0, 1);
    c2->SetSubType("bar");
    Add(4, 0.0f, 0.0f, 0, 2);
    // The iterator takes the parent's id and yields direct children only: object 4 belongs to 2
    // and is not reported for 1. FindChild picks among the children by subtype, and an empty one
    // finds nothing.
    Map::ChildIterator it(1);
    EXPECT_EQ(it.Next(), c1);
    EXPECT_EQ(it.Next(), c2);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(parent->FindChild("bar"), c2);
    EXPECT_EQ(parent->FindChild(""), nullptr);
    EXPECT_EQ(parent->FindChild("focusMarker"), nullptr);
}

TEST_F(LevelMapTest, PostLoadResolvesTheParentTag)
{
    cObject* barn = Add(1, 0.0f, 0.0f);
    barn->SetName("barn1");
    cObject* child = Add(2, 0.0f, 0.0f);
    child->parentTag = NameKeyOf("barn1");
    cObject* self = Add(3, 0.0f, 0.0f);
    self->SetName("loop");
    self->parentTag = NameKeyOf("loop");
    cObject* orphan = Add(4, 0.0f, 0.0f);
    orphan->parentTag = NameKeyOf("nobody");
    // PostLoad runs once all objects are on the map, because it looks the parent up by its tag
    // there. A tag that names the object itself or nobody leaves the parent at -1.
    for (cObject* o : {barn, child, self, orphan}) {
        o->PostLoad();
    }
    EXPECT_EQ(child->parentId, 1);
    EXPECT_EQ(self->parentId, -1);
    EXPECT_EQ(orphan->parentId, -1);
}

TEST(LevelMapFreeTest, ClampToScreenIncludesBothEnds)
{
    // 1024 and 768 are valid results, so a clamped point may lie one past the last pixel, and code
    // that turns it into an index has to allow for that.
    EXPECT_EQ(Map::ClampToScreen({-1, 769}), (IntPoint{0, 768}));
    EXPECT_EQ(Map::ClampToScreen({1024, 0}), (IntPoint{1024, 0}));
    EXPECT_EQ(Map::ClampToScreen({2000, -40}), (IntPoint{1024, 0}));
}

} // namespace

namespace {

class Bridge : public cObject {
public:
    // The height depends on the point, so the test can tell that the queried point was passed on:
    // x = 120 gives 12.
    float GetHeightAt(IntPoint point) const override { return static_cast<float>(point.x) / 10.0f; }
};

// The return value of OnFocusEnter decides whether the object becomes focused; the counters show
// which of the two calls was made.
class FocusProbe : public cObject {
public:
    bool OnFocusEnter(IntPoint) override
    {
        ++enters;
        return takesFocus;
    }
    void OnFocusStay(IntPoint) override { ++stays; }
    bool takesFocus = true;
    int enters = 0;
    int stays = 0;
};

TEST_F(LevelMapTest, BridgeHeightComesFromTheFirstVisibleBrokenPathUnderThePoint)
{
    // The hidden bridge is added first on the same spot, so a lookup that stopped at the first
    // match without skipping hidden ones would fail to reach the visible one.
    auto* hidden = new Bridge();
    hidden->SetType("brokenPath");
    hidden->SetHidden(true);
    auto* bridge = new Bridge();
    bridge->SetType("brokenPath");
    for (Bridge* b : {hidden, bridge}) {
        b->x = 100.0f;
        b->y = 100.0f;
        b->boundXS = 50;
        b->boundYS = 20;
        map->AddObject(b);
    }
    EXPECT_FLOAT_EQ(Map::GetBridgeHeightAt({120, 100}), 12.0f);
    EXPECT_FLOAT_EQ(Map::GetBridgeHeightAt({150, 100}), 0.0f); // the bound edge
    bridge->SetHidden(true);
    EXPECT_FLOAT_EQ(Map::GetBridgeHeightAt({120, 100}), 0.0f);
}

TEST(ObjectFocusTest, EnterOnceThenStay)
{
    FocusProbe probe;
    Map::UpdateFocus({1, 1}, &probe);
    EXPECT_TRUE(probe.HasFlag(Map::Focused));
    Map::UpdateFocus({1, 1}, &probe);
    EXPECT_EQ(probe.enters, 1);
    EXPECT_EQ(probe.stays, 1);
    FocusProbe refuser;
    refuser.takesFocus = false;
    Map::UpdateFocus({1, 1}, &refuser);
    Map::UpdateFocus({1, 1}, &refuser);
    EXPECT_FALSE(refuser.HasFlag(Map::Focused));
    // An object that refuses the focus never gets the flag, so each update asks it to enter again
    // instead of calling OnFocusStay.
    EXPECT_EQ(refuser.enters, 2);
}

} // namespace
