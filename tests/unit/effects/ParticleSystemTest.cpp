/*
 * Runs the emitter on hand-built settings and steps of a chosen length, and compares births,
 * motion, deaths and draws with worked-out values. InfoBytes fills a 128-byte block,
 * ParseParticleSystemInfo reads it, the emitter takes the result, and Render draws the live
 * particles through a sprite whose quads EffectsWorld records. An emitter starts stopped, so tests
 * of births call FireAt before Update; tests of motion and death use an emission of 0 and write
 * the particle slots themselves. Births draw from one shared generator, seeded where exact values
 * matter.
 */
#include "effects/ParticleSystem.h"
#include "effects/ParticleSprite.h"
#include "effects/ParticleSystemInfo.h"
#include "unit/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <span>

using namespace effects_test;
using FxManager::cParticleSprite;
using FxManager::cParticleSystem;
using FxManager::ParticleSystemInfo;

namespace {

std::span<const uint8_t> Span(const std::string& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// The world is taken but not used; it obliges the caller to have one. The rectangle replaces the
// default of the whole image.
std::shared_ptr<cParticleSprite> Sheet(EffectsWorld&, float w = 32, float h = 32)
{
    auto sprite = std::make_shared<cParticleSprite>("data/fx/particles.png");
    sprite->SetTextureRect(0, 0, w, h);
    return sprite;
}

// An emitter of these settings, stopped at the origin.
cParticleSystem Emitter(const InfoBytes& bytes, std::shared_ptr<cParticleSprite> sprite = nullptr)
{
    // A function that returns a value cannot use ASSERT_TRUE, so a failed parse is recorded and
    // the emitter is built from default settings instead.
    auto info = FxManager::ParseParticleSystemInfo(Span(bytes.bytes));
    EXPECT_TRUE(info);
    return cParticleSystem(info.value_or(ParticleSystemInfo{}), std::move(sprite));
}

} // namespace

TEST(ParticleInfo, EveryFieldIsReadAtItsOffset)
{
    struct Field {
        const char* name;
        int offset;
        std::function<float(const ParticleSystemInfo&)> read;
    };
    const Field fields[] = {
        {"lifetime", kLifetime, [](auto& i) { return i.lifetime; }},
        {"particleLifeMin", kLifeMin, [](auto& i) { return i.particleLifeMin; }},
        {"particleLifeMax", kLifeMax, [](auto& i) { return i.particleLifeMax; }},
        {"direction", kDirection, [](auto& i) { return i.direction; }},
        {"spread", kSpread, [](auto& i) { return i.spread; }},
        {"speedMin", kSpeedMin, [](auto& i) { return i.speedMin; }},
        {"speedMax", kSpeedMax, [](auto& i) { return i.speedMax; }},
        {"gravityMin", kGravityMin, [](auto& i) { return i.gravityMin; }},
        {"gravityMax", kGravityMax, [](auto& i) { return i.gravityMax; }},
        {"radialAccelMin", kRadialMin, [](auto& i) { return i.radialAccelMin; }},
        {"radialAccelMax", kRadialMax, [](auto& i) { return i.radialAccelMax; }},
        {"tangentialAccelMin", kTangentialMin, [](auto& i) { return i.tangentialAccelMin; }},
        {"tangentialAccelMax", kTangentialMax, [](auto& i) { return i.tangentialAccelMax; }},
        {"sizeStart", kSizeStart, [](auto& i) { return i.sizeStart; }},
        {"sizeEnd", kSizeEnd, [](auto& i) { return i.sizeEnd; }},
        {"sizeVar", kSizeVar, [](auto& i) { return i.sizeVar; }},
        {"spinStart", kSpinStart, [](auto& i) { return i.spinStart; }},
        {"spinEnd", kSpinEnd, [](auto& i) { return i.spinEnd; }},
        {"spinVar", kSpinVar, [](auto& i) { return i.spinVar; }},
        {"colorStart.red", kColorStart, [](auto& i) { return i.colorStart.red; }},
        {"colorStart.green", kColorStart + 4, [](auto& i) { return i.colorStart.green; }},
        {"colorStart.blue", kColorStart + 8, [](auto& i) { return i.colorStart.blue; }},
        {"colorStart.alpha", kColorStart + 12, [](auto& i) { return i.colorStart.alpha; }},
        {"colorEnd.red", kColorEnd, [](auto& i) { return i.colorEnd.red; }},
        {"colorEnd.green", kColorEnd + 4, [](auto& i) { return i.colorEnd.green; }},
        {"colorEnd.blue", kColorEnd + 8, [](auto& i) { return i.colorEnd.blue; }},
        {"colorEnd.alpha", kColorEnd + 12, [](auto& i) { return i.colorEnd.alpha; }},
        {"colorVar", kColorVar, [](auto& i) { return i.colorVar; }},
        {"alphaVar", kAlphaVar, [](auto& i) { return i.alphaVar; }},
    };
    // Every field gets its own value at once, so a field read from its neighbour's offset shows.
    InfoBytes bytes;
    // These three are no floats and are set apart from the table. The negative emission has to
    // come through unchanged: parsing does no range check.
    bytes.Word(kSprite, 0xDEADBEEF).Int(kEmission, -123456).Word(kRelative, 0x01);
    for (const Field& f : fields) {
        // Offset 4 would hold 5.5 and offset 8 would hold 9.5. Such values are exact in a float,
        // so the comparison below needs no tolerance.
        bytes.Float(f.offset, 1.5f + static_cast<float>(f.offset));
    }
    auto info = FxManager::ParseParticleSystemInfo(Span(bytes.bytes));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->emission, -123456);
    EXPECT_TRUE(info->relative);
    for (const Field& f : fields) {
        EXPECT_EQ(f.read(*info), 1.5f + static_cast<float>(f.offset)) << f.name;
    }
}

TEST(ParticleInfo, OnlyTheFirstByteOfTheRelativeFieldCounts)
{
    InfoBytes bytes;
    // Stored low byte first, the word is 00 FF FF FF. A reader that tested all four bytes would
    // take it for true.
    bytes.Word(kRelative, 0xFFFFFF00u);
    auto info = FxManager::ParseParticleSystemInfo(Span(bytes.bytes));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->relative);
}

TEST(ParticleInfo, AnyOtherSizeIsRefused)
{
    for (size_t size : {0u, 4u, 124u, 127u, 129u, 132u, 256u}) {
        std::string bytes = InfoBytes::Steady(25, -1).bytes;
        // Shorter sizes cut a valid block and longer ones pad it with 01 bytes. Neither is read in
        // part: a length other than 128 gives no settings at all.
        bytes.resize(size, '\x01');
        EXPECT_FALSE(FxManager::ParseParticleSystemInfo(Span(bytes))) << size;
    }
}

TEST(ParticleInfo, EmitterFromAFileOfWrongSizeEmitsNothingAndLogsOnce)
{
    EffectsWorld world;
    std::string longer = InfoBytes::Steady(1000, -1).bytes + "x";
    world.Write("data/fx/long.psi", longer);
    world.Info("data/fx/right.psi", InfoBytes::Steady(1000, -1));

    cParticleSystem right("data/fx/right.psi", nullptr);
    EXPECT_EQ(right.info.emission, 1000);
    EXPECT_EQ(world.ErrorLog(), "");

    cParticleSystem wrong("data/fx/long.psi", nullptr);
    EXPECT_EQ(wrong.info.emission, 0);
    EXPECT_EQ(wrong.info.lifetime, 0.0f);
    // The settings fell back to emission 0, so the emitter can be fired and updated as usual and
    // just yields no particles.
    wrong.FireAt(10, 10);
    wrong.Update(0.04f);
    EXPECT_EQ(wrong.liveCount, 0);
    const std::string log = world.ErrorLog();
    EXPECT_NE(log.find("data/fx/long.psi"), std::string::npos) << log;
    EXPECT_NE(log.find("129"), std::string::npos) << log;

    cParticleSystem missing("data/fx/none.psi", nullptr);
    EXPECT_EQ(missing.info.emission, 0);
}

TEST(ParticleSystem, ConstructedStoppedAtTheOriginWithTheWideKillRectangle)
{
    cParticleSystem e = Emitter(InfoBytes::Steady(25, -1));
    // age doubles as the state: -2 is stopped, -1 runs without end, and from 0 up it is the
    // running time in seconds.
    EXPECT_EQ(e.age, -2.0f);
    EXPECT_EQ(e.killMinX, -1000.0f);
    EXPECT_EQ(e.killMaxX, 1000.0f);
    EXPECT_EQ(e.killMinY, -1000.0f);
    EXPECT_EQ(e.killMaxY, 1000.0f);
    EXPECT_EQ(e.scale, 1.0f);
    EXPECT_EQ(e.liveCount, 0);
    // Stopped: nothing is emitted, and the update says so.
    EXPECT_EQ(e.Update(0.04f), 1);
    EXPECT_EQ(e.liveCount, 0);
}

TEST(ParticleSystem, EmissionPerUpdateFollowsRateTimesStepWithTheResidue)
{
    struct Case {
        int emission;
        float dt;
        std::vector<int> perUpdate;
    };
    const Case cases[] = {
        {25, 0.04f, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // 0.4 a step: 0.4, 0.8 -> 1 (-0.2), 0.2, 0.6 -> 1 (-0.4), 0.0, then again.
        {10, 0.04f, {0, 1, 0, 1, 0, 0, 1, 0, 1, 0}},
        // Halves go to the even count: 2.5 -> 2 (0.5 left), 3.0 -> 3.
        {100, 0.025f, {2, 3, 2, 3}},
        // 1.5 -> 2 (-0.5 left), 1.0 -> 1.
        {60, 0.025f, {2, 1, 2, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        cParticleSystem e = Emitter(InfoBytes::Steady(c.emission, -1));
        e.FireAt(100, 100);
        int before = 0;
        for (size_t i = 0; i < c.perUpdate.size(); ++i) {
            EXPECT_EQ(e.Update(c.dt), 0);
            // The growth of liveCount equals the births only while no particle dies, which holds
            // for these short runs. What rounding adds or leaves out is carried into the next
            // step, so the long-term rate is kept.
            EXPECT_EQ(e.liveCount - before, c.perUpdate[i]) << c.emission << " update " << i;
            before = e.liveCount;
        }
    }
}

TEST(ParticleSystem, LifetimeEndsInTheUpdateThatReachesItWithoutMovingParticles)
{
    InfoBytes bytes = InfoBytes::Steady(25, 0.1f);
    // Direction 0 points up the screen, so a speed of 100 shows in y, the coordinate compared
    // below.
    bytes.Float(kSpeedMin, 100).Float(kSpeedMax, 100);
    cParticleSystem e = Emitter(bytes);
    e.FireAt(0, 0);
    EXPECT_EQ(e.Update(0.04f), 0); // age 0.04, one particle
    EXPECT_EQ(e.Update(0.04f), 0); // age 0.08
    // Taken before the ending update: that update returns 1 without moving anything, and the next
    // one, already stopped, moves the particles again.
    const float y = e.At(0).y;
    EXPECT_EQ(e.Update(0.04f), 1); // age 0.12: stopped at once
    EXPECT_EQ(e.age, -2.0f);
    EXPECT_EQ(e.At(0).y, y);
    EXPECT_EQ(e.liveCount, 2);
    // Stopped: particles go on moving, nothing new is born.
    EXPECT_EQ(e.Update(0.04f), 1);
    EXPECT_EQ(e.liveCount, 2);
    EXPECT_NE(e.At(0).y, y);
}

TEST(ParticleSystem, EndlessEmitterNeverStopsByItself)
{
    cParticleSystem e = Emitter(InfoBytes::Steady(25, -1));
    e.FireAt(100, 100);
    EXPECT_EQ(e.age, -1.0f);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(e.Update(0.04f), 0);
    }
}

TEST(ParticleSystem, FullSlotsTakeNoMoreButTheResidueStillDrops)
{
    // 1200.04 owed in the first update.
    cParticleSystem e = Emitter(InfoBytes::Steady(30001, -1));
    e.FireAt(0, 0);
    e.Update(0.04f);
    // Owed are 1200 whole births, more than the slots hold. The residue drops by all 1200 and not
    // by the number that fitted; otherwise an unpaid backlog would grow while the slots are full.
    EXPECT_EQ(e.liveCount, cParticleSystem::kMaxParticles);
    EXPECT_NEAR(e.residue, 0.04f, 1e-3f);
    e.Update(0.04f);
    EXPECT_EQ(e.liveCount, cParticleSystem::kMaxParticles);
    EXPECT_NEAR(e.residue, 0.08f, 1e-3f);
}

TEST(ParticleSystem, DeadParticlesAreReplacedByTheLastLiveOne)
{
    cParticleSystem e = Emitter(InfoBytes::Steady(0, -1));
    e.killMaxX = 1000.0f;
    const float xs[] = {10.0f, 1000.5f, 30.0f, 1000.0f, -1000.5f, 60.0f};
    // Particles are put straight into the slots, and liveCount has to grow with them, since it
    // bounds the live ones. An age limit of 10 s leaves position as the cause of death.
    for (float x : xs) {
        FxManager::Particle p;
        p.x = x;
        p.terminalAge = 10.0f;
        e.particles[e.liveCount++] = p;
    }
    // Slot 2 dies of old age.
    e.particles[2].terminalAge = 0.01f;
    // Slot 1 takes 60 from the end, then slot 2 takes -1000.5. What moves in is tested in the same
    // slot before the loop goes on; skipping it would leave a dead particle live for one more
    // update. Slot order is therefore not birth order.
    e.Update(0.04f);
    // Slot 1 (1000.5) takes 60; slot 2 (old) takes 1000 (after -1000.5 went to slot 2 and died too).
    ASSERT_EQ(e.liveCount, 3);
    EXPECT_EQ(e.At(0).x, 10.0f);
    EXPECT_EQ(e.At(1).x, 60.0f);
    EXPECT_EQ(e.At(2).x, 1000.0f);
}

TEST(ParticleSystem, KillRectangleBoundsAreInclusive)
{
    struct Case {
        float x, y;
        bool lives;
    };
    // Exactly on the bound lives, half a unit outside dies. The particles have no velocity, so the
    // position tested is the one set here.
    const Case cases[] = {
        {1000.5f, 0, false},
        {1000.0f, 0, true},
        {-1000.5f, 0, false},
        {-1000.0f, 0, true},
        {0, 1000.5f, false},
        {0, -1000.5f, false},
        {0, 768.0f, true},
    };
    for (const Case& c : cases) {
        cParticleSystem e = Emitter(InfoBytes::Steady(0, -1));
        FxManager::Particle p;
        p.x = c.x;
        p.y = c.y;
        p.terminalAge = 10.0f;
        e.particles[e.liveCount++] = p;
        e.Update(0.04f);
        EXPECT_EQ(e.liveCount == 1, c.lives) << c.x << ", " << c.y;
    }
}

TEST(ParticleSystem, MovingARunningEmitterSpreadsItsNewParticlesAlongTheWay)
{
    cParticleSystem e = Emitter(InfoBytes::Steady(10000, -1));
    e.FireAt(0, 0);
    e.Update(0.001f); // 10 particles at the origin
    const int atOrigin = e.liveCount;
    e.MoveTo(100, 0);
    e.Update(0.01f); // 100 more between (0, 0) and (100, 0)
    ASSERT_EQ(e.liveCount - atOrigin, 100);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = atOrigin; i < e.liveCount; ++i) {
        // A birth is shifted at random by up to 2 on both axes, hence the margin around the line
        // from 0 to 100.
        EXPECT_GE(e.At(i).x, -2.0f);
        EXPECT_LE(e.At(i).x, 102.0f);
        EXPECT_GE(e.At(i).y, -2.0f);
        EXPECT_LE(e.At(i).y, 2.0f);
        minX = std::min(minX, e.At(i).x);
        maxX = std::max(maxX, e.At(i).x);
    }
    // Places along the way are random. That none of 100 falls in the first fifth has a chance of
    // about 0.8 to the power 100, so the check is stable in practice.
    EXPECT_LT(minX, 20.0f);
    EXPECT_GT(maxX, 80.0f);

    // Stopped, the emitter jumps: the next show starts at the new point only.
    e.age = cParticleSystem::kStopped;
    // A running emitter keeps the old point until the next births have been spread from it. On a
    // stopped one both points jump, or the next show would begin with a trail from the old place.
    e.MoveTo(500, 500);
    EXPECT_EQ(e.previousX, 500.0f);
    e.FireAt(500, 500);
    const int before = e.liveCount;
    e.Update(0.01f);
    for (int i = before; i < e.liveCount; ++i) {
        EXPECT_NEAR(e.At(i).x, 500.0f, 2.0f);
    }
}

TEST(ParticleSystem, BirthTakesTheDrawsInOrder)
{
    // Every range different, so each value shows which draw it took.
    InfoBytes bytes;
    bytes.Int(kEmission, 25).Float(kLifetime, -1).Float(kLifeMin, 1).Float(kLifeMax, 3);
    bytes.Float(kDirection, 0.5f).Float(kSpread, 1.0f).Float(kSpeedMin, 10).Float(kSpeedMax, 30);
    bytes.Float(kGravityMin, 5).Float(kGravityMax, 7).Float(kRadialMin, -4).Float(kRadialMax, 4);
    bytes.Float(kTangentialMin, 1).Float(kTangentialMax, 2);
    bytes.Float(kSizeStart, 1).Float(kSizeEnd, 3).Float(kSizeVar, 0.5f);
    bytes.Float(kSpinStart, 2).Float(kSpinEnd, 6).Float(kSpinVar, 0.25f);
    bytes.Color(kColorStart, 0.2f, 0.4f, 0.6f, 1.0f).Color(kColorEnd, 1.0f, 0.0f, 1.0f, 0.0f);
    bytes.Float(kColorVar, 0.5f).Float(kAlphaVar, 0.75f);
    cParticleSystem e = Emitter(bytes);
    e.FireAt(50, 60);
    // Seeded right before the update, so that its first draw is the particle's life. mt19937 with
    // the same seed gives the same 32-bit numbers; divided by 2 to the power 32 they lie from 0 to
    // just below 1.
    FxManager::ParticleRandom().InitGenrand(77u);
    std::mt19937 mt(77u);
    auto draw = [&mt] { return static_cast<double>(mt()) / 4294967296.0; };
    e.Update(0.04f);
    ASSERT_EQ(e.liveCount, 1);
    const FxManager::Particle& p = e.At(0);

    // The expectations below take their draws in the order of the birth code: a draw added,
    // dropped or moved there shifts the values after it.
    const float life = static_cast<float>(1.0 + draw() * 2.0);
    EXPECT_FLOAT_EQ(p.terminalAge, life);
    // This draw is used up even though the emitter has not moved; without it the position would be
    // compared with the wrong number.
    draw(); // along the way: no way here
    EXPECT_FLOAT_EQ(p.x, 50.0f + static_cast<float>(draw() * 4.0 - 2.0));
    EXPECT_FLOAT_EQ(p.y, 60.0f + static_cast<float>(draw() * 4.0 - 2.0));
    const float pi = std::numbers::pi_v<float>;
    // Direction is measured from straight up, hence -pi / 2. The spread of 1 is centred on it:
    // draw - 0.5 lies between -0.5 and 0.5.
    const float angle = 0.5f - pi / 2 + static_cast<float>(draw()) - 0.5f;
    const float speed = static_cast<float>(10.0 + draw() * 20.0);
    EXPECT_NEAR(p.velocityX, std::cos(angle) * speed, 1e-4f);
    EXPECT_NEAR(p.velocityY, std::sin(angle) * speed, 1e-4f);
    EXPECT_FLOAT_EQ(p.gravity, static_cast<float>(5.0 + draw() * 2.0));
    EXPECT_FLOAT_EQ(p.radialAccel, static_cast<float>(-4.0 + draw() * 8.0));
    EXPECT_FLOAT_EQ(p.tangentialAccel, static_cast<float>(1.0 + draw()));
    // The variation scales the span from start to end: 1 + draw x 2 x 0.5 lies between 1 and 2.
    const float size = 1.0f + static_cast<float>(draw() * 2.0 * 0.5);
    EXPECT_FLOAT_EQ(p.size, size);
    // The change per second starts from the drawn size and arrives at the end size when the life
    // is over: size 1.5 and life 2 give 0.75.
    EXPECT_FLOAT_EQ(p.sizeDelta, (3.0f - size) / life);
    const float spin = 2.0f + static_cast<float>(draw() * 4.0 * 0.25);
    EXPECT_FLOAT_EQ(p.spin, spin);
    EXPECT_FLOAT_EQ(p.spinDelta, (6.0f - spin) / life);
    // Each channel has a draw of its own. Red lies between 0.2 and 0.6, while green goes down from
    // 0.4 towards 0.2, as its end is lower.
    EXPECT_NEAR(p.color.red, 0.2f + draw() * 0.8 * 0.5, 1e-6);
    EXPECT_NEAR(p.color.green, 0.4f + draw() * -0.4 * 0.5, 1e-6);
    EXPECT_NEAR(p.color.blue, 0.6f + draw() * 0.4 * 0.5, 1e-6);
    // Alpha takes alphaVar, 0.75, in place of colorVar: it starts between 1 and 0.25.
    const float alpha = 1.0f + static_cast<float>(draw() * -1.0 * 0.75);
    EXPECT_FLOAT_EQ(p.color.alpha, alpha);
    EXPECT_FLOAT_EQ(p.colorDelta.alpha, (0.0f - alpha) / life);
}

TEST(ParticleSystem, MotionAddsRadialTangentialAndGravity)
{
    cParticleSystem e = Emitter(InfoBytes::Steady(0, -1));
    e.MoveTo(0, 0);
    FxManager::Particle p;
    p.x = 3; // 3, 4 from the emitter: r = (0.6, 0.8), t = (-0.8, 0.6)
    p.y = 4;
    p.velocityX = 1;
    p.radialAccel = 10;
    p.tangentialAccel = 5;
    p.gravity = 20;
    p.spinDelta = 2;
    p.sizeDelta = -1;
    p.size = 1;
    p.colorDelta = {1, 1, 1, -1};
    p.terminalAge = 10;
    e.particles[e.liveCount++] = p;
    e.Update(0.5f);
    const FxManager::Particle& q = e.At(0);
    // With these numbers vx = 1 + 0.5 x (6 - 4) = 2 and vy = 0.5 x (8 + 3) + 10 = 15.5.
    const float vx = 1 + 0.5f * (10 * 0.6f + 5 * -0.8f);
    const float vy = 0.5f * (10 * 0.8f + 5 * 0.6f) + 20 * 0.5f;
    EXPECT_FLOAT_EQ(q.velocityX, vx);
    EXPECT_FLOAT_EQ(q.velocityY, vy);
    // The position moves with the new velocity: x = 3 + 2 x 0.5 = 4. With the old one it would be
    // 3.5.
    EXPECT_FLOAT_EQ(q.x, 3 + vx * 0.5f);
    EXPECT_FLOAT_EQ(q.y, 4 + vy * 0.5f);
    EXPECT_FLOAT_EQ(q.spin, 1.0f);
    EXPECT_FLOAT_EQ(q.size, 0.5f);
    EXPECT_FLOAT_EQ(q.color.alpha, -0.5f);
    EXPECT_FLOAT_EQ(q.age, 0.5f);

    // At the emitter's own point there is no radial direction: only gravity acts.
    cParticleSystem still = Emitter(InfoBytes::Steady(0, -1));
    // Placed at 0, 0 like the emitter, so the distance is zero and gives no unit vector. Both
    // accelerations drop out, and gravity alone gives 4 x 0.5 = 2.
    FxManager::Particle centre;
    centre.radialAccel = 10;
    centre.tangentialAccel = 10;
    centre.gravity = 4;
    centre.terminalAge = 10;
    still.particles[still.liveCount++] = centre;
    still.Update(0.5f);
    EXPECT_EQ(still.At(0).velocityX, 0.0f);
    EXPECT_EQ(still.At(0).velocityY, 2.0f);
}

TEST(ParticleSystem, RelativeEmitterAddsTheAngleOfItsMoveAndNoNaNWhereItHasNone)
{
    // The angle lies between the two places as seen from the origin, not along the path between
    // them: 100, 0 to 0, 100 is a quarter turn although the path runs diagonally.
    struct Case {
        float fromX, fromY, toX, toY;
        float expectedAngle; // with direction 0 and no spread
    };
    const float pi = std::numbers::pi_v<float>;
    const Case cases[] = {
        // A quarter turn seen from the origin: acos 0 + pi / 2 on top of -pi / 2.
        {100, 0, 0, 100, pi / 2},
        // Not moved: acos 1.
        {100, 100, 100, 100, 0},
        // At the origin the locations have no direction: no movement angle, not NaN.
        {0, 0, 0, 0, 0},
        {0, 0, 50, 0, 0},
    };
    for (const Case& c : cases) {
        InfoBytes bytes = InfoBytes::Steady(25, -1);
        bytes.Float(kSpeedMin, 10).Float(kSpeedMax, 10).Word(kRelative, 1);
        cParticleSystem e = Emitter(bytes);
        e.FireAt(c.fromX, c.fromY);
        e.MoveTo(c.toX, c.toY);
        e.Update(0.04f);
        ASSERT_EQ(e.liveCount, 1);
        EXPECT_FALSE(std::isnan(e.At(0).velocityX));
        // acos near 1 magnifies the rounding of the unit vectors.
        EXPECT_NEAR(e.At(0).velocityX, 10 * std::cos(c.expectedAngle), 1e-2f) << c.toX << ", " << c.toY;
        EXPECT_NEAR(e.At(0).velocityY, 10 * std::sin(c.expectedAngle), 1e-2f) << c.toX << ", " << c.toY;
    }
}

TEST(ParticleSprite, QuadTurnsAndScalesAboutTheHotSpot)
{
    EffectsWorld world;
    cParticleSprite sprite("data/fx/particles.png");
    ASSERT_NE(sprite.Sprite(), nullptr);
    EXPECT_EQ(sprite.texW, 128.0f); // the whole image until a rectangle is set
    EXPECT_EQ(sprite.texH, 64.0f);
    EXPECT_EQ(sprite.mode, 0x1E010101u);
    sprite.SetTextureRect(32, 0, 32, 16);
    // A negative coordinate leaves the rectangle of the line before in place, so texX stays 32.
    sprite.SetTextureRect(-1, 0, 8, 8); // ignored
    EXPECT_EQ(sprite.texX, 32.0f);
    sprite.SetHotSpot(16, 8);
    sprite.color = {1.0f, 0.5f, 0.0f, 2.0f};
    sprite.mode = 0x1E010202;
    // Draws hands over the quads recorded so far and empties the record, so the count of 1 below
    // belongs to this draw alone.
    world.Draws();
    const float pi = std::numbers::pi_v<float>;
    sprite.DrawTransformed(100, 200, pi / 2, 2, 2);
    auto draws = world.Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0];
    // Corner 0 (-16, -8) x 2 turned a quarter: (16, -32); corner 1 (16, -8) -> (16, 32); corner 2 (16, 8)
    // -> (-16, 32); corner 3 (-16, 8) -> (-16, -32). The strip is 0, 1, 3, 2, half a pixel up-left.
    EXPECT_NEAR(v[0].x, 115.5f, 1e-3f);
    EXPECT_NEAR(v[0].y, 167.5f, 1e-3f);
    EXPECT_NEAR(v[1].x, 115.5f, 1e-3f);
    EXPECT_NEAR(v[1].y, 231.5f, 1e-3f);
    EXPECT_NEAR(v[2].x, 83.5f, 1e-3f);
    EXPECT_NEAR(v[2].y, 167.5f, 1e-3f);
    EXPECT_NEAR(v[3].x, 83.5f, 1e-3f);
    EXPECT_NEAR(v[3].y, 231.5f, 1e-3f);
    // 255, 127, 0, and 510 clamped to 255.
    EXPECT_EQ(v[0].diffuse, 0xFFFF7F00u);
    EXPECT_EQ(v[0].specular, 0u);

    // A flip mirrors that axis.
    sprite.flipX = true;
    // Without the flip corner 0 would lie at 100 - 16 - 0.5 = 83.5. The angle of 0 and scale of 1
    // leave the flip as the sole cause of the change.
    sprite.DrawTransformed(100, 200, 0, 1, 1);
    draws = world.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(draws[0][0].x, 115.5f, 1e-3f); // corner 0 at +16
}

TEST(ParticleSprite, NoSpriteDrawsNothing)
{
    EffectsWorld world;
    cParticleSprite none("");
    EXPECT_EQ(none.Sprite(), nullptr);
    // Without an image the size stays 0, and drawing adds no quad instead of failing.
    EXPECT_EQ(none.texW, 0.0f);
    world.Draws();
    none.DrawTransformed(10, 10, 0, 1, 1);
    EXPECT_TRUE(world.Draws().empty());
}

TEST(ParticleSystem, RenderDrawsEachParticleInItsColourAndRestoresTheSprite)
{
    EffectsWorld world;
    auto sprite = Sheet(world, 32, 32);
    sprite->SetHotSpot(16, 16);
    sprite->color = {0.5f, 0.5f, 0.5f, 0.5f};
    sprite->mode = 0x1E010404;
    cParticleSystem e = Emitter(InfoBytes::Steady(0, -1), sprite);
    e.scale = 2.0f;
    e.offsetX = 10;
    e.offsetY = 20;
    FxManager::Particle a;
    a.x = 100;
    a.y = 50;
    a.size = 0.5f;
    a.color = {1.0f, 0.0f, 0.0f, 1.0f};
    e.particles[e.liveCount++] = a;
    world.Draws();
    e.Render();
    auto draws = world.Draws();
    ASSERT_EQ(draws.size(), 1u);
    // At 100 x 2 + 10, 50 x 2 + 20, size 0.5 x 2: a 32-pixel quad.
    EXPECT_NEAR(CentreX(draws[0]), 210.0f, 1e-3f);
    EXPECT_NEAR(CentreY(draws[0]), 120.0f, 1e-3f);
    EXPECT_NEAR(draws[0][1].x - draws[0][0].x, 32.0f, 1e-3f);
    EXPECT_EQ(draws[0][0].diffuse, 0xFFFF0000u);
    // Render sets the particle's colour on the sprite, which other emitters may share, so the
    // sprite has to get its own colour back.
    EXPECT_EQ(sprite->color.red, 0.5f);

    // A negative start red keeps the sprite's colour; only alpha comes from the particle.
    InfoBytes own = InfoBytes::Steady(0, -1);
    own.Color(kColorStart, -1, 0, 0, 1);
    cParticleSystem keep = Emitter(own, sprite);
    // Green that must not appear. Alpha 0.2 x 255 = 51 is 33 hex; the sprite's 0.5 gives 127, 7F
    // hex, for each colour channel.
    a.color = {0.0f, 1.0f, 0.0f, 0.2f};
    keep.particles[keep.liveCount++] = a;
    keep.Render();
    draws = world.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0][0].diffuse, 0x337F7F7Fu);
    EXPECT_EQ(sprite->color.alpha, 0.5f);
}

TEST(ParticleSystem, SlotsAreTakenAtTheFirstEmissionAndCopiesKeepTheirOwn)
{
    InfoBytes bytes = InfoBytes::Steady(25, -1);
    bytes.Float(kSpeedMin, 100).Float(kSpeedMax, 100);
    cParticleSystem e = Emitter(bytes);
    const cParticleSystem& still = e;
    EXPECT_FALSE(e.particles.Allocated());
    // Unwritten slots read as zeroed particles, as before any emission.
    EXPECT_EQ(still.At(0).x, 0.0f);
    EXPECT_EQ(still.At(cParticleSystem::kMaxParticles - 1).terminalAge, 0.0f);
    cParticleSystem unfired = e;
    e.FireAt(0, 0);
    e.Update(0.04f); // one particle
    ASSERT_EQ(e.liveCount, 1);
    EXPECT_TRUE(e.particles.Allocated());
    EXPECT_GT(e.At(0).terminalAge, 0.0f);
    EXPECT_FALSE(unfired.particles.Allocated()); // the copy taken before stays empty

    cParticleSystem copy = e;
    ASSERT_TRUE(copy.particles.Allocated());
    EXPECT_EQ(copy.liveCount, 1);
    EXPECT_EQ(copy.At(0).terminalAge, e.At(0).terminalAge);
    EXPECT_EQ(copy.At(1).x, 0.0f);
    // Writing into the copy must not reach the original: both would otherwise move and kill the
    // same particles.
    copy.particles[0].x = 500.0f;
    EXPECT_NE(e.At(0).x, 500.0f);
    // A copy of an emitter that never fired gives its slots back.
    copy = unfired;
    // Assignment replaces the slots too: copy had storage and ends without it, and its reads give
    // zeros again.
    EXPECT_FALSE(copy.particles.Allocated());
    EXPECT_EQ(copy.At(0).x, 0.0f);
}
