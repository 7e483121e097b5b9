/*
 * Walks a Map::cPathFollower along short point lists, compares its public fields with
 * hand-computed values, then checks how Map::GetDirection8 sorts vectors into eight sectors. Start
 * fills the path and enters the first segment; from there Advance moves t from 0 towards 1 by the
 * rate per ms, and GetPosition turns t into a point between the segment's ends. Advance returns
 * true on a step that ends a segment, and done tells whether the whole walk is over. Floats are
 * compared for exact equality, so the order of the arithmetic counts as well as its result.
 */
#include "map/PathFollower.h"
#include "map/Direction8.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

Map::cPathFollower Start(std::initializer_list<IntPoint> points, float speed)
{
    Map::cPathFollower follower;
    for (const IntPoint& point : points) {
        follower.path.PushBack(point);
    }
    // The speed must be in place before NextSegment, which derives the rate from it; segment
    // starts at -1 so that this call enters segment 0.
    follower.speed = speed;
    follower.segment = -1;
    follower.NextSegment();
    return follower;
}

TEST(PathFollowerTest, PositionsPerStepAreExactFloats)
{
    // 0.25 px/ms over 64 px: the rate is 1/256 per ms, every 25 ms step moves t by 25/256.
    Map::cPathFollower follower = Start({{0, 0}, {64, 0}, {64, 64}}, 0.25f);
    EXPECT_EQ(follower.segment, 0);
    EXPECT_EQ(follower.rate, 1.0f / 256.0f);
    // Ten steps bring t to 250/256, just short of the end. Multiples of 25/256 fit a float
    // exactly, so no rounding builds up.
    for (int step = 1; step <= 10; ++step) {
        EXPECT_FALSE(follower.Advance(25)) << step;
        float t = static_cast<float>(25 * step) / 256.0f;
        EXPECT_EQ(follower.t, t) << step;
        EXPECT_EQ(follower.GetPosition(), (FloatPoint{t * 64.0f, 0.0f})) << step;
    }
    // Step 11 overshoots the end (t = 275/256): the overshoot is dropped, the turn starts at 0.
    EXPECT_TRUE(follower.Advance(25));
    EXPECT_EQ(follower.segment, 1);
    EXPECT_EQ(follower.t, 0.0f);
    EXPECT_FALSE(follower.done);
    EXPECT_EQ(follower.GetPosition(), (FloatPoint{64.0f, 0.0f}));
    EXPECT_FALSE(follower.Advance(25));
    EXPECT_EQ(follower.GetPosition(), (FloatPoint{64.0f, 6.25f}));
    for (int step = 2; step <= 10; ++step) {
        EXPECT_FALSE(follower.Advance(25));
    }
    EXPECT_TRUE(follower.Advance(25));
    EXPECT_TRUE(follower.done);
    EXPECT_TRUE(follower.Advance(25)) << "a finished walk reports at once";
}

TEST(PathFollowerTest, GeneralPositionIsTheWeightedSumOfTheEnds)
{
    Map::cPathFollower follower = Start({{10, 20}, {310, 420}}, 0.245f); // 500 px
    const float rate = 0.245f / 500.0f;
    EXPECT_EQ(follower.rate, rate);
    // t is summed step by step as in the follower; a single product of rate, 25 and the step count
    // could round differently and fail the exact comparison.
    float t = 0.0f;
    for (int step = 0; step < 5; ++step) {
        follower.Advance(25);
        t += rate * 25.0f;
        EXPECT_EQ(follower.GetPosition(),
            (FloatPoint{(1.0f - t) * 10.0f + t * 310.0f, (1.0f - t) * 20.0f + t * 420.0f}));
    }
}

TEST(PathFollowerTest, SegmentLengthIsTruncatedBeforeTheRate)
{
    // sqrt(2) x 100 = 141.42 is taken as 141.
    Map::cPathFollower follower = Start({{0, 0}, {100, 100}}, 0.245f);
    EXPECT_EQ(follower.SegmentLength(0), 141);
    EXPECT_EQ(follower.rate, 0.245f / 141.0f);
}

TEST(PathFollowerTest, FourHundredPixelsArriveOnAFixedStep)
{
    struct Case {
        float speed;
        int arrivalStep; // 400 / speed ms, in 25 ms steps, rounded up
    };
    // 400 / 0.245 = 1632.7 ms is 65.3 steps, so the 66th arrives; 400 / 0.18 = 2222.2 ms is 88.9
    // steps, so the 89th does.
    for (const Case& c : {Case{0.245f, 66}, Case{0.18f, 89}}) {
        Map::cPathFollower follower = Start({{0, 0}, {400, 0}}, c.speed);
        int step = 0;
        // step counts the calls that returned false, hence the + 1 below; the limit ends the loop
        // if the walk never arrives.
        while (!follower.Advance(25) && step < 1000) {
            ++step;
        }
        EXPECT_EQ(step + 1, c.arrivalStep) << c.speed;
        EXPECT_TRUE(follower.done);
    }
}

TEST(PathFollowerTest, WalksThatEndAtOnce)
{
    Map::cPathFollower same = Start({{5, 5}, {5, 5}}, 0.245f);
    EXPECT_TRUE(same.done) << "a first segment of length 0";
    EXPECT_TRUE(same.Advance(25));

    Map::cPathFollower single = Start({{5, 5}}, 0.245f);
    EXPECT_TRUE(single.done) << "no following point";

    Map::cPathFollower empty = Start({}, 0.245f);
    EXPECT_TRUE(empty.done);
}

TEST(PathFollowerTest, SetSpeedScalesTheRateOrStops)
{
    Map::cPathFollower follower = Start({{0, 0}, {64, 0}}, 0.25f);
    follower.SetSpeed(0.125f);
    EXPECT_EQ(follower.speed, 0.125f);
    EXPECT_EQ(follower.rate, (1.0f / 256.0f) * (0.125f / 0.25f));

    follower.SetSpeed(0.0f);
    EXPECT_EQ(follower.rate, 0.0f);
    EXPECT_EQ(follower.speed, 0.125f) << "stopping keeps the speed";
    EXPECT_FALSE(follower.Advance(1000));
    EXPECT_EQ(follower.t, 0.0f);
}

TEST(PathFollowerTest, SetSpeedOnAWalkerWithoutSpeedTakesTheRateFromTheSegment)
{
    // A speed of 0 leaves nothing to scale by, so the rate comes from the segment: 0.25 / 64 =
    // 1/256.
    Map::cPathFollower follower = Start({{0, 0}, {64, 0}}, 0.0f);
    follower.SetSpeed(0.25f);
    EXPECT_EQ(follower.rate, 1.0f / 256.0f);
}

TEST(Direction8Test, SectorsOfTheEightDirections)
{
    // Directions run clockwise from 0 for up, with y growing downwards: 2 is right, 4 down, 6
    // left.
    struct Case {
        float dx, dy;
        int direction;
    };
    const Case cases[] = {
        {1, 0, 2},
        {1, 1, 3},
        {0, 1, 4},
        {-1, 1, 5},
        {-1, 0, 6},
        {-1, -1, 7},
        {0, -1, 0},
        {1, -1, 1},
        {0, 0, 2}, // no angle: right
        {250, 0, 2}, // only the direction counts, not the length
        {0, -0.001f, 0},
        // The degree factor 57.32484 is a little above 180/pi: 22.4896 true degrees already count
        // as 22.501, past the first bound.
        {1000, 414, 3},
        {1000, 413, 2},
        // A negative angle gets 6.28 added, not 2 pi: -22.4896 degrees stays below 337.5.
        {1000, -414, 1},
        {1000, -413, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Map::GetDirection8(c.dx, c.dy), c.direction) << c.dx << ", " << c.dy;
    }
}

} // namespace
