/*
 * Checks the weather particles from birth to drawing: an emitter creates them in its pool at a
 * given rate, a particle moves, ages and dies in steps of 40 ms, and the pool draws the alive ones
 * as sprites. Expected values are worked by hand or with a second copy of the random generator, so
 * the number and order of random draws count as behaviour too. The tests share two globals:
 * RandomSeed, set before draws are compared, and the sine table, filled before curves or sway read
 * it.
 */
#include "effects/WeatherParticles.h"
#include "core/util/Random.h"
#include "engine/util/Trig.h"
#include "unit/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using FxManager::EmitShape;
using FxManager::WeatherEmitter;
using FxManager::WeatherParticle;
using FxManager::WeatherParticlePool;
using FxManager::WeatherParticleTemplate;

namespace {

// The game's generator written out: seed x 214013 + 2531011, output bits 16 to 30.
struct Lcg {
    uint32_t seed;
    // Unsigned arithmetic wraps at 32 bits, which the generator depends on. Seed 1 becomes
    // 2745024, and its upper bits give 41. Results lie in 0 to 32767.
    int Next()
    {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    }
};

// Size keys and the middle key keep the template's defaults, which the tests below see as 1.0 and
// 0. With the middle key at 0, the second alpha key already holds at birth, so alpha runs from 255
// to 127 over the whole life.
WeatherParticleTemplate RainLook()
{
    WeatherParticleTemplate look;
    look.flags = 3;
    look.alphaKeys[0] = 255;
    look.alphaKeys[1] = 255;
    look.alphaKeys[2] = 127;
    return look;
}

// The number of particles each of the first steps creates.
std::vector<int> EmittedPerStep(float rate, int steps)
{
    // A new pool for each call, so the emitter's elapsed time and emitted count start at zero and
    // one rate can't disturb the next.
    WeatherParticlePool pool;
    WeatherParticleTemplate look = RainLook();
    WeatherEmitter& emitter = pool.Emitter(0);
    emitter.Init(&look, rate, EmitShape::MakePoint(0, 0), EmitShape::MakePoint(0, 0));
    std::vector<int> made;
    for (int i = 0; i < steps; ++i) {
        made.push_back(emitter.Emit());
    }
    return made;
}

// A step creates the rounded total due so far minus what was already made, so rounding errors
// don't add up. At 10 per second, step 4 is at 160 ms: 1.6 are due, which rounds to 2, and one
// exists, so one more is made.
TEST(WeatherPool, EmissionFollowsTheRateStepByStep)
{
    struct Row {
        float rate;
        std::vector<int> perStep;
    };
    const Row rows[] = {
        {25.0f, {1, 1, 1, 1, 1, 1}},
        // 0.4 per step: round(0.4 k) grows at steps 2, 4, 7 and 9.
        {10.0f, {0, 1, 0, 1, 0, 0, 1, 0, 1, 0}},
        // Halves go to the even integer: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
        {12.5f, {0, 1, 1, 0, 0, 1}},
        {0.0f, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        RandomSeed = 1;
        EXPECT_EQ(EmittedPerStep(row.rate, static_cast<int>(row.perStep.size())), row.perStep) << row.rate;
    }
}

TEST(WeatherPool, ANewParticleTakesADiscardedDrawItsLifeThenItsShapes)
{
    WeatherParticlePool pool;
    WeatherParticleTemplate look = RainLook();
    WeatherEmitter& emitter = pool.Emitter(0);
    emitter.Init(
        &look, 25.0f, EmitShape::MakeBox(10, 20, 110, 220), EmitShape::MakeSegment(-2.5f, 10, 0.5f, 20));
    RandomSeed = 12345;
    Lcg lcg{12345u};
    ASSERT_EQ(emitter.Emit(), 1);
    // The draws must be taken in the emitter's order: one thrown away, one for life, two for the
    // box, one for the segment. Swapping any two would shift the values below.
    lcg.Next();
    // The multiplication comes before the integer division, or the fraction would be lost. A draw
    // of 16384 gives 1250 + 1000 = 2250 ms; the range is 1000 to 3499.
    const int life = 2500 * lcg.Next() / 32768 + 1000;
    const float r1 = static_cast<float>(lcg.Next()) / 32768.0f;
    const float r2 = static_cast<float>(lcg.Next()) / 32768.0f;
    const float r = static_cast<float>(lcg.Next()) / 32768.0f;
    const WeatherParticle& p = pool.Particle(0);
    EXPECT_TRUE(p.IsAlive());
    EXPECT_EQ(p.age, 0);
    EXPECT_EQ(p.life, life);
    EXPECT_FLOAT_EQ(p.x, 10 + r1 * 100);
    EXPECT_FLOAT_EQ(p.y, 20 + r2 * 200);
    // A segment is a start and an extent, not two end points, and one draw serves both axes. A box
    // is given by two corners: 10 to 110 spans 100.
    EXPECT_FLOAT_EQ(p.vx, -2.5f + r * 0.5f);
    EXPECT_FLOAT_EQ(p.vy, 10 + r * 20);
    // Equal seeds prove that exactly five draws were used, with none left over that would shift
    // later particles.
    EXPECT_EQ(static_cast<uint32_t>(RandomSeed), lcg.seed);
}

TEST(WeatherPool, ShapesSampleTheirAreas)
{
    struct Row {
        EmitShape shape;
        float minX, maxX, minY, maxY;
    };
    const Row rows[] = {
        {EmitShape::MakePoint(3, 4), 3, 3, 4, 4},
        {EmitShape::MakeTriangle(0, 0, 100, 0, 0, 100), 0, 100, 0, 100},
        {EmitShape::MakeParallelogram(0, 0, 100, 0, 0, 50), 0, 100, 0, 50},
        {EmitShape::MakeEllipseRing(0, 0, 0.5f, 40, 40), -40, 40, -20, 20},
    };
    RandomSeed = 99;
    for (const Row& row : rows) {
        // Samples are random, so the test checks bounds over 200 of them instead of single values;
        // the 0.01 margin absorbs float rounding.
        for (int i = 0; i < 200; ++i) {
            FloatPoint at = row.shape.Sample();
            EXPECT_GE(at.x, row.minX - 0.01f);
            EXPECT_LE(at.x, row.maxX + 0.01f);
            EXPECT_GE(at.y, row.minY - 0.01f);
            EXPECT_LE(at.y, row.maxY + 0.01f);
            if (row.shape.kind == EmitShape::Triangle) {
                // The bounding box alone would also accept points beyond the slanted side, which
                // runs from (100, 0) to (0, 100).
                EXPECT_LE(at.x + at.y, 100.01f);
            }
            if (row.shape.kind == EmitShape::EllipseRing) {
                // On the ring itself: radius 40, squeezed to half height.
                EXPECT_NEAR(at.x * at.x + (at.y * 2) * (at.y * 2), 1600.0f, 1.0f);
            }
        }
    }
}

TEST(WeatherPool, AFullPoolEmitsNothingAndCountsOnlyWhatItMade)
{
    WeatherParticlePool pool;
    WeatherParticleTemplate look = RainLook();
    for (int i = 0; i < WeatherParticlePool::kParticleCount; ++i) {
        // The alive flag alone marks a slot as taken; these particles get no look or life.
        pool.Particle(i).flags = WeatherParticle::kAlive;
    }
    WeatherEmitter& emitter = pool.Emitter(0);
    emitter.Init(&look, 100.0f, EmitShape::MakePoint(0, 0), EmitShape::MakePoint(0, 0));
    RandomSeed = 5;
    EXPECT_EQ(emitter.Emit(), 0);
    EXPECT_EQ(emitter.emitted, 0);
    // No random number may be used up when no slot is free, not even the discarded one.
    EXPECT_EQ(RandomSeed, 5);
    pool.Particle(7).flags = 0;
    // At 100 per second several particles are due, but one free slot lets only one be made, and
    // the count rises by that one.
    EXPECT_EQ(emitter.Emit(), 1);
    EXPECT_EQ(emitter.emitted, 1);
    EXPECT_TRUE(pool.Particle(7).IsAlive());
}

TEST(WeatherPool, TheCountersWrapAfterTenMinutesWithoutABurst)
{
    WeatherParticlePool pool;
    WeatherParticleTemplate look = RainLook();
    WeatherEmitter& emitter = pool.Emitter(0);
    emitter.Init(&look, 25.0f, EmitShape::MakePoint(0, 0), EmitShape::MakePoint(0, 0));
    // The next step reaches 600080 ms, so 600000 ms and the 15000 particles due in that time (25 x
    // 600) are taken off. That leaves 80 ms and 1 made; 2 are due at 80 ms, so one is created.
    // Resetting only the time would stall emission, resetting only the count would cause a burst.
    emitter.elapsed = 600040;
    emitter.emitted = 15001;
    EXPECT_EQ(emitter.Emit(), 1);
    EXPECT_EQ(emitter.elapsed, 80);
    EXPECT_EQ(emitter.emitted, 2);
}

TEST(WeatherPool, AnEmitterStopsAtItsEndTime)
{
    WeatherParticlePool pool;
    WeatherParticleTemplate look = RainLook();
    WeatherEmitter& emitter = pool.Emitter(0);
    emitter.Init(&look, 25.0f, EmitShape::MakePoint(0, 0), EmitShape::MakePoint(0, 0));
    emitter.endTime = 80;
    pool.Update();
    EXPECT_TRUE(emitter.IsActive());
    pool.Update();
    EXPECT_FALSE(emitter.IsActive());
    // The step that reaches the end time still emits, so both steps made one particle. Particles
    // outlive their emitter's active time.
    EXPECT_EQ(pool.AliveCount(), 2);
    pool.Clear();
    EXPECT_EQ(pool.AliveCount(), 0);
}

TEST(WeatherParticle, TheLifeCurveGivesSizeAndAlpha)
{
    tmInitTrigTables();
    WeatherParticleTemplate rain = RainLook();
    WeatherParticleTemplate snow;
    // Flag 4 is used here with the half-sine curve. At mid-life its value 1.0 is only a fiftieth
    // of the way to the middle key, so the size goes from 1.0 towards 0.7 by 0.3 / 50 and the last
    // keys are never reached.
    snow.flags = 4;
    snow.sizeKeys[0] = 1.0f;
    snow.sizeKeys[1] = 0.7f;
    snow.sizeKeys[2] = 0.2f;
    snow.alphaKeys[2] = 0.0f;
    snow.middleKey = 50.0f;
    WeatherParticleTemplate middle;
    // Flag 2 gives the straight curve, age over life. At age 250 it is halfway to the middle key:
    // size 1.0, alpha 127.5, rounded to 128. At 750 it is halfway between the last two keys: 1.5
    // and 155.
    middle.flags = 2;
    middle.sizeKeys[0] = 0.0f;
    middle.sizeKeys[1] = 2.0f;
    middle.sizeKeys[2] = 1.0f;
    middle.alphaKeys[0] = 0.0f;
    middle.alphaKeys[1] = 255.0f;
    middle.alphaKeys[2] = 55.0f;
    middle.middleKey = 0.5f;
    struct Row {
        const WeatherParticleTemplate* look;
        int age;
        int life;
        bool drawn;
        float size;
        int alpha;
    };
    const Row rows[] = {
        // Rain fades linearly from 255 to 127 at full size; not drawn at age 0 (0 / 0).
        {&rain, 0, 1000, false, 0.0f, 0},
        {&rain, 500, 1000, true, 1.0f, 191},
        {&rain, 1000, 1000, true, 1.0f, 127},
        // A half sine peaks at mid-life (1.0), still short of the middle key of 50.
        {&snow, 500, 1000, true, 1.0f - 0.3f / 50.0f, 255},
        {&snow, 0, 1000, true, 1.0f, 255},
        // Either side of a middle key of 0.5.
        {&middle, 250, 1000, true, 1.0f, 128},
        {&middle, 500, 1000, true, 2.0f, 255},
        {&middle, 750, 1000, true, 1.5f, 155},
    };
    for (const Row& row : rows) {
        WeatherParticle p;
        p.flags = WeatherParticle::kAlive;
        p.look = row.look;
        p.age = row.age;
        p.life = row.life;
        float size = -1.0f;
        int alpha = -1;
        EXPECT_EQ(p.CurveAt(&size, &alpha), row.drawn) << row.age;
        if (row.drawn) {
            EXPECT_NEAR(size, row.size, 1e-4f) << row.age;
            EXPECT_EQ(alpha, row.alpha) << row.age;
        }
    }
}

TEST(WeatherParticle, StepsMoveAgeAndDie)
{
    tmInitTrigTables();
    WeatherParticleTemplate damped = RainLook();
    // Damping scales the velocity after the move, so the first step still covers the full 4 and
    // the second covers 2. Velocity is distance per step, not per second.
    damped.damping = 0.5f;
    WeatherParticle p;
    p.flags = WeatherParticle::kAlive | WeatherParticle::kSwayX;
    p.look = &damped;
    p.vx = 4;
    p.vy = 8;
    p.life = 80;
    // A sway period of 0 means no sway, not a division by zero.
    p.Update();
    EXPECT_EQ(p.age, 40);
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.y, 8);
    EXPECT_FLOAT_EQ(p.vx, 2);
    p.Update();
    EXPECT_FLOAT_EQ(p.x, 6);
    EXPECT_TRUE(p.IsAlive());
    // A particle is still alive when its age equals its life. The step that takes it past 80 ms
    // kills it before moving it, so x stays 6.
    p.Update();
    EXPECT_FALSE(p.IsAlive());
    EXPECT_FLOAT_EQ(p.x, 6);

    // The cosine curve: full speed at birth, none at mid-life, backwards towards death.
    WeatherParticleTemplate cosine = RainLook();
    cosine.flags |= WeatherParticleTemplate::kCosineVelocity;
    WeatherParticle q;
    q.flags = WeatherParticle::kAlive;
    q.look = &cosine;
    q.vx = 10;
    q.life = 80;
    // The age advances first, so this step is at 40 of 80, mid-life. The cosine is read as a sine
    // a quarter turn on: 256 + 256 = 512, where the table is about zero. The factor scales the
    // step only and leaves vx at 10.
    q.Update();
    EXPECT_FLOAT_EQ(q.x, 0.0f + 10.0f * static_cast<float>(SinTable[512]) / 4096.0f);
    EXPECT_FLOAT_EQ(q.vx, 10);
}

TEST(WeatherParticle, SwayAddsAlongTheChosenAxes)
{
    tmInitTrigTables();
    WeatherParticleTemplate sway = RainLook();
    sway.swayPeriod = 160;
    sway.swayAmplitude = 100.0f;
    WeatherParticle p;
    p.flags = WeatherParticle::kAlive | WeatherParticle::kSwayY;
    p.look = &sway;
    // Velocity is left at zero, so whatever y shows comes from the sway alone.
    p.life = 1000;
    p.Update();
    // age 40 of 160: a quarter wave, SinTable[256].
    EXPECT_FLOAT_EQ(p.y, 100.0f * static_cast<float>(SinTable[256]) / 4096.0f);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
}

TEST(WeatherPool, FreeReleasesBothArrays)
{
    WeatherParticlePool pool;
    EXPECT_EQ(pool.ParticleCount(), 500);
    EXPECT_EQ(pool.EmitterCount(), 10);
    EXPECT_EQ(pool.Emitter(9).pool, &pool);
    pool.Free();
    EXPECT_EQ(pool.ParticleCount(), 0);
    EXPECT_EQ(pool.EmitterCount(), 0);
    // A freed pool has zero entries to walk, so updating and counting do nothing.
    pool.Update();
    EXPECT_EQ(pool.AliveCount(), 0);
}

} // namespace

namespace {

// The flag picks the axis: true for y, false for x. The quad must hold at least one vertex, as the
// first one is the starting value.
float Lowest(const std::vector<gfx::RecordedVertex>& quad, bool y)
{
    float low = y ? quad[0].y : quad[0].x;
    for (const auto& v : quad) {
        low = std::fmin(low, y ? v.y : v.x);
    }
    return low;
}

float Extent(const std::vector<gfx::RecordedVertex>& quad, bool y)
{
    float high = y ? quad[0].y : quad[0].x;
    for (const auto& v : quad) {
        high = std::fmax(high, y ? v.y : v.x);
    }
    return high - Lowest(quad, y);
}

} // namespace

// Each alive particle is one sprite centred on it, sized and faded by its life curve.
TEST(WeatherParticle, DrawnCentredSizedAndFadedByItsLifeCurve)
{
    effects_test::EffectsWorld world;
    world.Image("data/drop.tga", 16, 8);
    CSprite* sprite = grLoadSprite("data/drop.tga", nullptr, 0);
    ASSERT_NE(sprite, nullptr);
    struct Case {
        const char* name;
        int32_t flags;
        float deathSize;
        int age;
        bool drawn;
        float width;
        uint32_t colour;
    };
    // Life 1000 ms; alpha 255 at birth and at the middle key 0, 127 at death.
    const Case cases[] = {
        {"rain drop half-way: every channel the alpha", 3, 1.0f, 500, true, 16, 0xBFBFBFBFu},
        {"blended at its death: white at that alpha, half size", 2, 0.5f, 1000, true, 8, 0x7FFFFFFFu},
        {"no curve: opaque white at full size", 0, 0.5f, 500, true, 16, 0xFFFFFFFFu},
        {"shrunk below a pixel", 2, 0.01f, 1000, false, 0, 0},
        {"new under a middle key of 0", 3, 1.0f, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherParticleTemplate look = RainLook();
        // With flags 0 the keys are ignored, so a death size of 0.5 still draws 16 wide. With flag
        // 2 at death, 0.01 of 16 pixels is below one pixel and nothing is drawn.
        look.flags = c.flags;
        look.sizeKeys[2] = c.deathSize;
        look.sprite = sprite;
        WeatherParticlePool pool;
        WeatherParticle& p = pool.Particle(7);
        p.flags = WeatherParticle::kAlive;
        p.look = &look;
        p.x = 100.0f;
        p.y = 50.0f;
        p.age = c.age;
        p.life = 1000;
        // The result is dropped so that only the draws of the next call are counted.
        world.Draws();
        pool.Draw(3.0f, -2.0f);
        auto draws = world.Draws();
        if (!c.drawn) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        const auto& quad = draws[0];
        EXPECT_FLOAT_EQ(Extent(quad, false), c.width);
        // The image is 16 by 8, so height is half the width at any scale. At full size the left
        // edge is 100 - 8 + 3 - 0.5 = 94.5 and the top is 50 - 4 - 2 - 0.5 = 43.5.
        const float height = c.width / 2.0f;
        // Corners half a pixel up and left of the integer rectangle.
        EXPECT_FLOAT_EQ(Lowest(quad, false), 100.0f - c.width / 2.0f + 3.0f - 0.5f);
        EXPECT_FLOAT_EQ(Lowest(quad, true), 50.0f - height / 2.0f - 2.0f - 0.5f);
        for (const auto& v : quad) {
            EXPECT_EQ(v.diffuse, c.colour);
        }
    }
    // Dead particles are not drawn.
    WeatherParticleTemplate look = RainLook();
    look.sprite = sprite;
    WeatherParticlePool pool;
    // Age and life would make it visible half-way through its curve; only the missing alive flag
    // keeps it from being drawn.
    pool.Particle(0).look = &look;
    pool.Particle(0).age = 500;
    pool.Particle(0).life = 1000;
    world.Draws();
    pool.Draw(0.0f, 0.0f);
    EXPECT_TRUE(world.Draws().empty());
    grReleaseSprite(sprite);
}
