/*
 * Checks geometry functions on floats: stepping a value towards a target, crossing tests for
 * segments and a rectangle, a point on a quadratic curve, and rounding to int. The tests share no
 * state, so their order does not matter. MoveTowards and QuadBezierPoint hand their result back
 * through the first argument, which the tests read after the call.
 */
#include "core/util/Geometry.h"

#include <gtest/gtest.h>

TEST(MoveTowards, StepsByTheAbsoluteStepAndSnapsWithinIt)
{
    struct Case {
        float current;
        float target;
        float step;
        bool arrived;
        float after;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 3.0f, false, 3.0f},
        {0.0f, 10.0f, -3.0f, false, 3.0f}, // the sign of the step does not matter
        {10.0f, 0.0f, 3.0f, false, 7.0f},
        {9.0f, 10.0f, 3.0f, true, 10.0f},
        {7.0f, 10.0f, 3.0f, true, 10.0f}, // a difference of exactly the step arrives
        {5.0f, 5.0f, 0.0f, true, 5.0f},
    };
    for (const Case& c : cases) {
        // MoveTowards changes its first argument in place, so it works on a copy: the table is
        // const and the starting value is still needed for the failure message.
        float value = c.current;
        EXPECT_EQ(MoveTowards(value, c.target, c.step), c.arrived) << c.current << " " << c.target;
        EXPECT_EQ(value, c.after);
    }
}

TEST(SegmentsIntersect, CrossingTouchingParallelAndApart)
{
    struct Case {
        const char* name;
        // Two segments as x, y pairs: the first from (s[0], s[1]) to (s[2], s[3]), the second from
        // (s[4], s[5]) to (s[6], s[7]). In the T case the stem begins at (5, 1), one unit off the
        // bar on y 0, so they do not meet.
        float s[8];
        bool expected;
    };
    const Case cases[] = {
        {"crossing diagonals", {0, 0, 10, 10, 0, 10, 10, 0}, true},
        {"touching at an end", {0, 0, 10, 0, 10, 0, 10, 10}, true},
        {"T that stops short", {0, 0, 10, 0, 5, 1, 5, 10}, false},
        {"parallel", {0, 0, 10, 0, 0, 1, 10, 1}, false},
        {"collinear overlap counts as parallel", {0, 0, 10, 0, 5, 0, 15, 0}, false},
        {"lines cross beyond the segments", {0, 0, 1, 1, 3, 0, 2, 1}, false},
    };
    for (const Case& c : cases) {
        const float* s = c.s;
        EXPECT_EQ(SegmentsIntersect(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), c.expected) << c.name;
    }
}

TEST(SegmentCrossesRect, EdgesCountInsideDoesNot)
{
    // Rectangle from (90, 45) to (110, 55).
    EXPECT_TRUE(SegmentCrossesRect(100, 50, 10, 5, 80, 50, 120, 50)); // through left and right
    EXPECT_TRUE(SegmentCrossesRect(100, 50, 10, 5, 100, 50, 100, 80)); // out through the bottom
    EXPECT_TRUE(SegmentCrossesRect(100, 50, 10, 5, 100, 30, 100, 50)); // in through the top
    EXPECT_FALSE(SegmentCrossesRect(100, 50, 10, 5, 95, 48, 105, 52)); // wholly inside
    EXPECT_FALSE(SegmentCrossesRect(100, 50, 10, 5, 0, 0, 50, 50)); // wholly outside
}

TEST(QuadBezierPoint, EndsControlPullAndMiddle)
{
    FloatPoint start{0.0f, 0.0f};
    FloatPoint control{50.0f, 100.0f};
    FloatPoint end{100.0f, 0.0f};
    FloatPoint out;
    // The end point is passed before the start, yet 0 gives the start and 1 the end. Swapping the
    // two would run the curve backwards.
    QuadBezierPoint(out, end, control, start, 0.0f);
    EXPECT_EQ(out, start);
    QuadBezierPoint(out, end, control, start, 1.0f);
    EXPECT_EQ(out, end);
    QuadBezierPoint(out, end, control, start, 0.5f);
    // 0.25 start + 0.5 control + 0.25 end
    EXPECT_FLOAT_EQ(out.x, 50.0f);
    EXPECT_FLOAT_EQ(out.y, 50.0f);
    QuadBezierPoint(out, end, control, start, 0.25f);
    // 0.5625 start + 0.375 control + 0.0625 end
    EXPECT_FLOAT_EQ(out.x, 0.375f * 50.0f + 0.0625f * 100.0f);
    EXPECT_FLOAT_EQ(out.y, 37.5f);
}

TEST(RoundToInt, TakesTheNearestIntegerAndHalvesToTheEvenOne)
{
    // 2.5 tells this rule from adding a half and truncating, which would give 3 instead of the
    // even 2.
    struct Case {
        float value;
        int expected;
    };
    const Case cases[] = {
        {0.4f, 0},
        {0.5f, 0},
        {0.6f, 1},
        {1.5f, 2},
        {2.5f, 2},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.6f, -3},
        {1234.49f, 1234},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
    }
}
