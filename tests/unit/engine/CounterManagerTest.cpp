/*
 * Exercises a registry that keeps pointers in numbered entries: adding fills the first empty
 * entry, removing empties one without moving the rest, and a full array grows. The registry
 * deletes whatever it still holds when it is torn down, so tests that register stack objects call
 * FreeItems before leaving scope. Tests that register heap objects let the registry delete them
 * and check the order, or that nothing goes twice.
 */
#include "engine/util/CounterManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Item {
    explicit Item(int id, std::vector<int>* deleted = nullptr)
        : id(id)
        , deleted(deleted)
    {
    }
    ~Item()
    {
        // A null list makes destruction silent, which suits the stack items; the teardown test
        // passes a list to see the order.
        if (deleted) {
            deleted->push_back(id);
        }
    }
    int id;
    std::vector<int>* deleted;
};

} // namespace

TEST(CounterManager, EntriesAreStableAndTheFirstEmptyEntryIsReused)
{
    CBaseCounterManager<Item> reg(4);
    Item a(1), b(2), c(3), d(4);
    EXPECT_EQ(reg.Add(&a), 0);
    EXPECT_EQ(reg.Add(&b), 1);
    EXPECT_EQ(reg.Add(&c), 2);
    EXPECT_EQ(reg.Remove(&a), &a);
    EXPECT_EQ(reg.At(1), &b); // nothing moved
    EXPECT_EQ(reg.At(2), &c);
    EXPECT_EQ(reg.Count(), 2);
    EXPECT_EQ(reg.Add(&d), 0); // first empty entry
    EXPECT_EQ(reg.Remove(&a), nullptr); // already gone
    EXPECT_EQ(reg.Count(), 3);
    reg.FreeItems(); // stack objects: forget without deleting
}

TEST(CounterManager, FullArrayGrowsByHalfItsCapacity)
{
    struct Case {
        int capacity;
        int grown;
    };
    // Half is rounded down, with a growth of at least one: 3 gives 3 + 1 = 4, while 1 and 0, whose
    // half is 0, still gain one entry.
    for (Case c : {Case{200, 300}, Case{600, 900}, Case{3, 4}, Case{1, 2}, Case{0, 1}}) {
        CBaseCounterManager<Item> reg(c.capacity);
        std::vector<Item> items;
        items.reserve(c.capacity + 1);
        for (int i = 0; i <= c.capacity; ++i) {
            items.emplace_back(i);
        }
        for (int i = 0; i < c.capacity; ++i) {
            ASSERT_EQ(reg.Add(&items[i]), i);
        }
        EXPECT_EQ(reg.Capacity(), c.capacity);
        EXPECT_EQ(reg.Add(&items[c.capacity]), c.capacity);
        EXPECT_EQ(reg.Capacity(), c.grown) << "from " << c.capacity;
        for (int i = 0; i <= c.capacity; ++i) {
            EXPECT_EQ(reg.At(i), &items[i]);
        }
        reg.FreeItems();
    }
}

TEST(CounterManager, ReserveKeepsTheFirstEntries)
{
    CBaseCounterManager<Item> reg(2);
    Item a(1), b(2), c(3);
    reg.Add(&a);
    reg.Add(&b);
    reg.Add(&c);
    // The second argument is how many leading entries survive: a and b stay, c is dropped from
    // entry 2 but not deleted, so it can be added again below.
    reg.Reserve(10, 2);
    EXPECT_EQ(reg.Capacity(), 10);
    EXPECT_EQ(reg.Count(), 2);
    EXPECT_EQ(reg.At(1), &b);
    EXPECT_EQ(reg.At(2), nullptr);
    EXPECT_EQ(reg.Add(&c), 2);
    reg.FreeItems();
}

TEST(CounterManager, FindIfSearchesInEntryOrderSkippingEmptyEntries)
{
    CBaseCounterManager<Item> reg(4);
    Item a(7), b(8), c(8);
    reg.Add(&a);
    reg.Add(&b);
    reg.Add(&c);
    // Leaves a null in entry 1. The lambdas below dereference their argument unchecked, so the
    // search must not pass them an empty entry.
    reg.Remove(&b);
    EXPECT_EQ(reg.FindIf([](Item* i) { return i->id == 8; }), &c);
    EXPECT_EQ(reg.FindIf([](Item* i) { return i->id == 9; }), nullptr);
    reg.FreeItems();
}

TEST(CounterManager, TeardownDeletesWhatIsLeftEvenWhenADestructorRemovesAnother)
{
    std::vector<int> deleted;
    {
        CBaseCounterManager<Item> reg(2);
        reg.Add(new Item(1, &deleted));
        Item* second = new Item(2, &deleted);
        reg.Add(second);
        reg.Add(new Item(3, &deleted));
        // Remove hands the pointer back, and the caller deletes it. That puts 2 first in the list;
        // the teardown then adds 1 and 3 in entry order.
        delete reg.Remove(second);
        EXPECT_EQ(reg.Count(), 2);
    }
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 3}));
}

namespace {

struct SelfRemoving {
    CBaseCounterManager<SelfRemoving>* reg;
    SelfRemoving* other = nullptr;
    ~SelfRemoving()
    {
        reg->Remove(this);
        // Remove returns null for an object already gone, so only a successful removal gives the
        // right to delete it.
        if (other && reg->Remove(other)) {
            delete other;
        }
    }
};

} // namespace

TEST(CounterManager, DeleteAllToleratesObjectsThatUnregisterThemselvesAndOthers)
{
    CBaseCounterManager<SelfRemoving> reg(4);
    auto* a = new SelfRemoving{&reg};
    auto* b = new SelfRemoving{&reg};
    a->other = b;
    reg.Add(a);
    reg.Add(b);
    // If a is deleted first, its destructor also removes and deletes b, so the loop must see entry
    // 1 as empty when it gets there.
    reg.DeleteAll(); // ASan reports a double delete if b went twice
    EXPECT_EQ(reg.Count(), 0);
    EXPECT_EQ(reg.At(0), nullptr);
}
