/*
 * Checks that events posted to a numbered list reach its observers, in which order, and what
 * happens when a handler changes the lists or posts again during delivery. Probe observers write
 * name and number into one shared journal, so comparing the journal checks receivers and order
 * together. The bus stores plain pointers to observers created by the tests. Further tests cover
 * the layout of the record, the event names, forwarding to child observers, the log output and the
 * global PostEvent.
 */
#include "core/debug/GameLog.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "core/events/Observer.h"
#include "support/TempDir.h"

#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using Game::cEventManager;
using Game::cObserver;
using Game::EventRecord;

namespace {

// Records every call into a shared journal and runs an optional action on each.
class Probe : public cObserver {
public:
    // The journal is held by reference and has to outlive the probe; sharing one among several
    // probes is what makes their relative order visible.
    Probe(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name))
        , journal_(journal)
    {
    }
    void OnEvent(const EventRecord& event) override
    {
        // The base call forwards to the child observers, so their entries come before this probe's
        // own.
        cObserver::OnEvent(event);
        journal_.push_back(name_ + ":" + std::to_string(event.type));
        // Runs after the entry is written, so whatever the action posts appears later in the
        // journal. An empty function would throw if called, hence the check.
        if (action) {
            action(event);
        }
    }
    std::function<void(const EventRecord&)> action;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

} // namespace

TEST(EventRecord, FreshRecordHasNoObjectsAndNoResource)
{
    // The record is built from a number alone. -1 stands for no object in both id fields, since 0
    // could be mistaken for a real one.
    EventRecord record(Game::EV_FIRE_LIT);
    EXPECT_EQ(record.type, 31);
    EXPECT_EQ(record.objectId, -1);
    EXPECT_EQ(record.otherId, -1);
    EXPECT_EQ(record.resource, 12);
    EXPECT_EQ(record.tag, 0u);
    EXPECT_EQ(record.typeKey, 0u);
    EXPECT_EQ(record.subTypeKey, 0u);
    EXPECT_EQ(record.x + record.y + record.x2 + record.y2 + record.amount, 0);
    EXPECT_EQ(record.valueA + record.valueB + record.valueC + record.valueD, 0);
    // The 16 fields in their order.
    EXPECT_EQ(offsetof(EventRecord, objectId), 4u);
    // The offsets grow by 4 bytes per field: resource at 40 is the eleventh and valueD at 60 the
    // sixteenth. Inserting or reordering a field breaks these checks.
    EXPECT_EQ(offsetof(EventRecord, tag), 12u);
    EXPECT_EQ(offsetof(EventRecord, x), 24u);
    EXPECT_EQ(offsetof(EventRecord, y2), 36u);
    EXPECT_EQ(offsetof(EventRecord, resource), 40u);
    EXPECT_EQ(offsetof(EventRecord, valueD), 60u);
}

TEST(EventIds, NumbersAndNames)
{
    struct Case {
        int number;
        int constant;
        const char* name;
    };
    // Samples from the whole range, including both ends, so a constant inserted or removed in
    // between shifts at least the later numbers.
    const Case cases[] = {
        {0, Game::EV_NONE, "EV_NONE"},
        {2, Game::EV_TASK_COMPLETED, "EV_TASK_COMPLETED"},
        {12, Game::EV_OBJECT_REMOVED, "EV_OBJECT_REMOVED"},
        {33, Game::EV_UNUSED_33, "EV_UNUSED_33"},
        {43, Game::EV_BALOON_DEPARTED, "EV_BALOON_DEPARTED"},
        {51, Game::EV_WORKER_ARRIVED, "EV_WORKER_ARRIVED"},
        {62, Game::EV_RESOURCES_CHANGED, "EV_RESOURCES_CHANGED"},
        {70, Game::EV_OBSTACLE_PICKED, "EV_OBSTACLE_PICKED"},
        {77, Game::EV_HARVEST_OPTION_NEEDED, "EV_HARVEST_OPTION_NEEDED"},
        {83, Game::EV_SNAKE_LEAVING, "EV_SNAKE_LEAVING"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.constant, c.number);
        EXPECT_STREQ(Game::EventName(c.number), c.name);
    }
    // Valid numbers run from 0 to 83; on either side of that range the name is a null pointer, not
    // an empty string.
    EXPECT_EQ(Game::EventName(84), nullptr);
    EXPECT_EQ(Game::EventName(-1), nullptr);
    // There are no gaps: even numbers marked as unused have a name.
    for (int i = 0; i < Game::kEventCount; ++i) {
        ASSERT_NE(Game::EventName(i), nullptr) << i;
    }
}

TEST(EventBus, PostCallsSubscribersInOrderOfSubscription)
{
    Journal journal;
    Probe a("a", journal), b("b", journal), c("c", journal);
    cEventManager bus;
    // The order b, a, c differs from the order in which the probes are created, so only the order
    // of subscription can give the expected journal. The entry for number 6 must not appear.
    bus.Subscribe(5, &b);
    bus.Subscribe(5, &a);
    bus.Subscribe(6, &c);
    bus.Subscribe(5, &c);
    bus.Post(EventRecord(5));
    EXPECT_EQ(journal, (Journal{"b:5", "a:5", "c:5"}));
}

TEST(EventBus, OutOfRangeNumbersAndNullObserversAreIgnored)
{
    Journal journal;
    Probe a("a", journal);
    cEventManager bus;
    bus.Subscribe(84, &a);
    bus.Subscribe(-1, &a);
    bus.Subscribe(3, nullptr);
    // The null observer was dropped at Subscribe, so delivery never meets a null entry.
    EXPECT_EQ(bus.GetList(3).Count(), 0);
    bus.Post(EventRecord(84));
    bus.Post(EventRecord(-1));
    bus.Post(EventRecord(1000));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(bus.GetList(84).Count(), 0);
    // Both numbers outside the range return the same list object. It is still empty although an
    // observer was subscribed to 84 above, so such subscriptions are not collected there.
    EXPECT_EQ(&bus.GetList(84), &bus.GetList(-5));
    // Room for ten observers exists in a list before anyone has subscribed to it.
    EXPECT_EQ(bus.GetList(0).Capacity(), 10);
    EXPECT_EQ(bus.GetList(83).Capacity(), 10);
}

// Subscribe does not look for duplicates. UnsubscribeAll visits the lists but takes out one entry
// in each, while UnsubscribeEverywhere takes out all of them.
TEST(EventBus, TwiceSubscribedIsCalledTwiceAndUnsubscribeAllRemovesOneEntry)
{
    Journal journal;
    Probe a("a", journal);
    cEventManager bus;
    bus.Subscribe(7, &a);
    bus.Subscribe(7, &a);
    bus.Subscribe(8, &a);
    bus.Post(EventRecord(7));
    EXPECT_EQ(journal.size(), 2u);
    bus.UnsubscribeAll(&a);
    EXPECT_EQ(bus.GetList(7).Count(), 1);
    EXPECT_EQ(bus.GetList(8).Count(), 0);
    // Brings the list back to two entries, so that removing both shows the difference from the
    // call above.
    bus.Subscribe(7, &a);
    bus.UnsubscribeEverywhere(&a);
    EXPECT_EQ(bus.GetList(7).Count(), 0);
}

// Delivery walks the live list by position and reads its length as it goes, not a copy made at the
// start. The four outcomes below follow from that, and handlers that subscribe or unsubscribe
// during a post depend on it.
TEST(EventBus, ReentrantPostsHaveTheDocumentedOutcomes)
{
    // A handler subscribing another observer to the number being posted: it gets the same post.
    {
        Journal journal;
        Probe a("a", journal), late("late", journal);
        cEventManager bus;
        bus.Subscribe(4, &a);
        a.action = [&](const EventRecord&) {
            // The list is still at its single first entry here, so the late observer is added
            // once.
            if (bus.GetList(4).Count() == 1) {
                bus.Subscribe(4, &late);
            }
        };
        bus.Post(EventRecord(4));
        EXPECT_EQ(journal, (Journal{"a:4", "late:4"}));
    }
    // The same while the list outgrows its ten places and moves to a new block.
    {
        Journal journal;
        Probe first("first", journal);
        // The probes live on the heap because the bus keeps their addresses, which must not change
        // while this vector grows.
        std::vector<std::unique_ptr<Probe>> extra;
        for (int i = 0; i < 12; ++i) {
            extra.push_back(std::make_unique<Probe>("x" + std::to_string(i), journal));
        }
        cEventManager bus;
        bus.Subscribe(9, &first);
        first.action = [&](const EventRecord&) {
            for (auto& probe : extra) {
                bus.Subscribe(9, probe.get());
            }
        };
        bus.Post(EventRecord(9));
        // One for the first observer and twelve for those it added. The eleventh entry no longer
        // fits in ten places, so the move happens in the middle of delivery.
        EXPECT_EQ(journal.size(), 13u);
        EXPECT_EQ(journal.back(), "x11:9");
    }
    // A handler unsubscribing itself: the next subscriber misses that post.
    {
        Journal journal;
        Probe a("a", journal), b("b", journal), c("c", journal);
        cEventManager bus;
        bus.Subscribe(2, &a);
        bus.Subscribe(2, &b);
        bus.Subscribe(2, &c);
        // Removing entry 0 shifts b into its place, and the walk goes on at entry 1, which is now
        // c.
        a.action = [&](const EventRecord&) { bus.UnsubscribeAll(&a); };
        bus.Post(EventRecord(2));
        EXPECT_EQ(journal, (Journal{"a:2", "c:2"}));
        journal.clear();
        bus.Post(EventRecord(2));
        // The list itself is intact: b missed a single post and receives the next one.
        EXPECT_EQ(journal, (Journal{"b:2", "c:2"}));
    }
    // A handler posting another event: it is delivered whole before the outer post goes on.
    {
        Journal journal;
        Probe a("a", journal), b("b", journal), c("c", journal);
        cEventManager bus;
        bus.Subscribe(10, &a);
        bus.Subscribe(10, &b);
        bus.Subscribe(11, &c);
        bus.Subscribe(11, &b);
        a.action = [&](const EventRecord& event) {
            if (event.type == 10) {
                bus.Post(EventRecord(11));
            }
        };
        bus.Post(EventRecord(10));
        // b gets number 11 before number 10, although 10 was posted first, because the inner post
        // finishes inside a's handler.
        EXPECT_EQ(journal, (Journal{"a:10", "c:11", "b:11", "b:10"}));
    }
}

TEST(Observer, BaseForwardsToChildrenInInsertionOrder)
{
    Journal journal;
    Probe parent("parent", journal);
    std::vector<std::unique_ptr<Probe>> children;
    for (int i = 0; i < 6; ++i) { // past the four inline places
        children.push_back(std::make_unique<Probe>("child" + std::to_string(i), journal));
        parent.AddChildObserver(children.back().get());
    }
    // A null child is ignored and does not count, so there are still six.
    parent.AddChildObserver(nullptr);
    EXPECT_EQ(parent.ChildObserverCount(), 6);
    parent.OnEvent(EventRecord(61));
    Journal expected;
    for (int i = 0; i < 6; ++i) {
        expected.push_back("child" + std::to_string(i) + ":61");
    }
    // The parent comes last because its handler calls the base, which serves the children, before
    // writing its own entry.
    expected.push_back("parent:61");
    EXPECT_EQ(journal, expected);
}

// Children belong to the one observer they were added to. If a copy took them along, an event sent
// to both would reach each child twice.
TEST(Observer, CopyStartsWithoutChildren)
{
    Journal journal;
    Probe child("child", journal);
    cObserver parent;
    parent.AddChildObserver(&child);
    cObserver copy(parent);
    EXPECT_EQ(copy.ChildObserverCount(), 0);
    copy.OnEvent(EventRecord(1));
    EXPECT_TRUE(journal.empty());
}

TEST(EventBus, LogsPostsAndReceiptsUnderTheLogSwitch)
{
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    Journal journal;
    Probe a("a", journal);
    cEventManager bus;
    bus.Subscribe(3, &a);

    LogOpen("log.txt");
    bus.Post(EventRecord(3)); // switch off: nothing logged
    // The flag is global and outlives this test, so it is set back to 0 below to keep later posts
    // out of the log.
    TestFlags[Game_Log_On_Playback] = 1;
    bus.Post(EventRecord(3));
    bus.Post(EventRecord(90));
    TestFlags[Game_Log_On_Playback] = 0;
    LogClose();
    // The file is read after LogClose, when buffered lines have been written out. The first post
    // left no trace; number 90 has no list, yet the post itself is logged, without a receipt.
    EXPECT_EQ(testing_support::ReadWholeFile(dir.File("log.txt")), "[Event] 3\n[OnEvent] 3\n[Event] 90\n");
}

TEST(EventBus, PostEventNeedsARunningBus)
{
    Journal journal;
    Probe a("a", journal);
    // No bus is set at this point, so the event is dropped and not kept for later: the journal
    // ends with a single entry.
    Game::PostEvent(EventRecord(1));
    {
        cEventManager bus;
        bus.Subscribe(1, &a);
        Game::EventManager = &bus;
        Game::PostEvent(EventRecord(1));
        // The global pointer does not own the bus and has to be cleared before the block ends and
        // the bus is destroyed.
        Game::EventManager = nullptr;
    }
    EXPECT_EQ(journal, (Journal{"a:1"}));
}
