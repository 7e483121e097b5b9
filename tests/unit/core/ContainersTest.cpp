/*
 * Checks the growth, copying and release of two array containers, and the cutting of text in a
 * fixed-size string. InlineArray keeps its first elements inside the object and moves to the heap
 * when they no longer fit; HeapArray is on the heap from its first element. The two share one
 * default object for reads out of range. The tests cross each capacity limit and then read the
 * contents back, so that lost or doubly owned elements show up.
 */
#include "core/containers/FixedString.h"
#include "core/containers/HeapArray.h"
#include "core/containers/InlineArray.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

TEST(InlineArray, KeepsNMinusOneInlineThenSpillsIntoTwoNAndDoubles)
{
    struct Step {
        int pushes;
        bool spilled;
        int capacity;
    };
    // Capacity reads N - 1 while inline.
    const Step steps[] = {{1, false, 4}, {4, false, 4}, {5, true, 10}, {10, true, 10}, {11, true, 20},
        {20, true, 20}, {21, true, 40}};
    InlineArray<int, 5> array;
    int pushed = 0;
    for (const Step& step : steps) {
        // The pushes of a step are a running total, so the steps must be in ascending order. Every
        // element is read again after each step to show that it survived the moves.
        while (pushed < step.pushes) {
            array.PushBack(100 + pushed);
            ++pushed;
        }
        EXPECT_EQ(array.Count(), step.pushes);
        EXPECT_EQ(array.Spilled(), step.spilled) << step.pushes;
        EXPECT_EQ(array.Capacity(), step.capacity) << step.pushes;
        for (int i = 0; i < pushed; ++i) {
            ASSERT_EQ(array.At(i), 100 + i) << "after " << step.pushes << " pushes";
        }
    }
}

TEST(InlineArray, OutOfRangeReadsTheSharedDefault)
{
    InlineArray<int, 5> small;
    small.PushBack(7);
    InlineArray<int, 5> spilled;
    for (int i = 0; i < 6; ++i) {
        spilled.PushBack(i + 1);
    }
    for (InlineArray<int, 5>* array : {&small, &spilled}) {
        EXPECT_EQ(&array->At(-1), &HeapArray<int>::Default());
        EXPECT_EQ(&array->At(array->Count()), &HeapArray<int>::Default());
        EXPECT_EQ(array->At(array->Count()), 0);
    }
    // At returns a writable reference to one object shared by all int arrays, so it is set back to
    // 0 for whatever test reads it next.
    HeapArray<int>::Default() = 0;
}

TEST(InlineArray, EraseAtAndIndexOfInlineAndSpilled)
{
    // With N = 5, four elements stay inline and eight spill. The longer run also shows that
    // erasing moves the later elements down in order: filling the gap with the last one would put
    // 60 at index 1, not 20.
    for (int count : {4, 8}) {
        InlineArray<int, 5> array;
        for (int i = 0; i < count; ++i) {
            array.PushBack(i * 10);
        }
        EXPECT_EQ(array.EraseAt(count), -1);
        EXPECT_EQ(array.EraseAt(-1), -1);
        EXPECT_EQ(array.EraseAt(count - 1), count - 1); // the last only lowers the count
        EXPECT_EQ(array.Count(), count - 1);
        EXPECT_EQ(array.EraseAt(1), 1);
        EXPECT_EQ(array.At(1), 20);
        EXPECT_EQ(array.IndexOf(20), 1);
        EXPECT_EQ(array.IndexOf(10), -1);
        EXPECT_EQ(array.Count(), count - 2);
    }
}

TEST(InlineArray, CopiesOwnTheirHeapPartAndMovesEmptyTheSource)
{
    InlineArray<std::string, 3> original;
    for (int i = 0; i < 6; ++i) {
        original.PushBack("name" + std::to_string(i));
    }
    InlineArray<std::string, 3> copy(original);
    copy.At(0) = "changed";
    EXPECT_EQ(original.At(0), "name0");
    InlineArray<std::string, 3> assigned;
    // The target already holds an element, so the assignment must replace it and not append.
    assigned.PushBack("x");
    assigned = original;
    EXPECT_EQ(assigned.Count(), 6);
    EXPECT_EQ(assigned.At(5), "name5");

    InlineArray<std::string, 3> moved(std::move(copy));
    EXPECT_EQ(moved.At(0), "changed");
    EXPECT_EQ(moved.Count(), 6);
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_FALSE(copy.Spilled());

    InlineArray<std::string, 3> inlineOnly;
    inlineOnly.PushBack("a");
    inlineOnly.PushBack("b");
    InlineArray<std::string, 3> inlineCopy = inlineOnly;
    inlineOnly.At(0) = "z";
    EXPECT_EQ(inlineCopy.At(0), "a");
    EXPECT_EQ(inlineCopy.Count(), 2);
    // Sanitizers catch a double free when the copies and the moved-from go out of scope.
}

TEST(InlineArray, ReleaseDestroysElementsAndReturnsInline)
{
    auto shared = std::make_shared<int>(5);
    InlineArray<std::shared_ptr<int>, 2> array;
    // N = 2 leaves room for one inline element, so three pushes spill. The count of 4 is three
    // copies plus shared itself, and a return to 1 shows that Release destroyed every copy.
    array.PushBack(shared);
    array.PushBack(shared);
    array.PushBack(shared);
    EXPECT_EQ(shared.use_count(), 4);
    array.Release();
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_FALSE(array.Spilled());
    array.PushBack(shared);
    EXPECT_FALSE(array.Spilled());
}

TEST(HeapArray, ReserveAssignFreeAndDoubling)
{
    HeapArray<int> array;
    array.PushBack(1);
    EXPECT_EQ(array.Capacity(), 1);
    array.PushBack(2);
    EXPECT_EQ(array.Capacity(), 2);
    array.PushBack(3);
    EXPECT_EQ(array.Capacity(), 4);
    array.Reserve(3); // never shrinks
    EXPECT_EQ(array.Capacity(), 4);
    const int values[] = {9, 8, 7, 6, 5, 4};
    // Assigning six values to a capacity of 4 grows to exactly 6, where doubling would give 8.
    array.Assign(values, 6);
    EXPECT_EQ(array.Count(), 6);
    EXPECT_EQ(array.Capacity(), 6);
    EXPECT_EQ(array.At(5), 4);
    array.Free();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.begin(), nullptr);
}

TEST(HeapArray, PushingOwnElementWhileGrowingKeepsItsValue)
{
    HeapArray<std::string> array;
    // The capacity is 1 after this push, so the next one has to grow. Forty characters exceed the
    // small buffer of common string classes, so the text itself lies on the heap.
    array.PushBack(std::string(40, 'q'));
    array.PushBack(array.At(0)); // the reserve frees the block the argument lives in
    EXPECT_EQ(array.At(1), std::string(40, 'q'));
}

TEST(FixedString, AppendFormatAdvancesTheLength)
{
    FixedString<100> path;
    // The result is the number of characters added by this call, not the total: 12, then 8, for a
    // length of 20.
    EXPECT_EQ(path.AppendFormat("data/maps/%d", 12), 12);
    EXPECT_EQ(path.AppendFormat("/%s", "map.bin"), 8);
    EXPECT_STREQ(path.c_str(), "data/maps/12/map.bin");
    EXPECT_EQ(path.Length(), 20);
    EXPECT_FALSE(path.Truncated());
}

TEST(FixedString, TooLongTextIsCutBelowNAndRemembered)
{
    FixedString<12> name;
    // N counts the terminator, so 12 leaves room for 11 characters. After these 10 only the x of
    // xyz fits, and the call returns 1. The truncated mark then stays until Set replaces the text.
    EXPECT_EQ(name.AppendFormat("ach%d", 1234567), 10);
    EXPECT_FALSE(name.Truncated());
    EXPECT_EQ(name.AppendFormat("%s", "xyz"), 1);
    EXPECT_TRUE(name.Truncated());
    EXPECT_EQ(name.Length(), 11);
    EXPECT_STREQ(name.c_str(), "ach1234567x");
    EXPECT_EQ(name.AppendFormat("more"), 0);
    EXPECT_EQ(name.Length(), 11);
    name.Set("ok");
    EXPECT_FALSE(name.Truncated());
    EXPECT_STREQ(name.c_str(), "ok");
}
