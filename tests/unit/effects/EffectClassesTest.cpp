/*
 * Takes each particle effect class through the same path: write sections and particle files, Load
 * a section, FireAt a point, Update in fixed steps, then read the emitter or the recorded quads.
 * The result of Update means something different from class to class (an end signal, a
 * still-moving flag, the current stage), so the tests pin it down for each. Random positions come
 * from the global RandomSeed, which a test sets before firing and replays with an Lcg of the same
 * seed. Draws() hands over the quads recorded so far, so it is called before Draw to discard old
 * ones and again afterwards to read the new.
 */
#include "effects/CascadeEffect.h"
#include "effects/EffectCopy.h"
#include "effects/MovingEffect.h"
#include "effects/ParticleSprite.h"
#include "effects/SpreadEffect.h"
#include "effects/WaveEffect.h"
#include "unit/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace effects_test;
using namespace FxManager;

namespace {

constexpr const char* kIni = "data/fx/test.ini";

// Emitter files the sections below name: a steady endless one and a short one (0.1 s).
struct ClassWorld : EffectsWorld {
    // Runs before a test writes its sections, so the files they name exist when Load reads them.
    // The second argument of Steady is the emitter's lifetime in seconds, with -1 for endless. As
    // own.tga is not square, a mix-up of width and height would show.
    ClassWorld()
    {
        Info("data/fx/steady.psi", InfoBytes::Steady(25, -1));
        Info("data/fx/short.psi", InfoBytes::Steady(25, 0.1f));
        Image("data/fx/ring.tga", 16, 16);
        Image("data/fx/own.tga", 40, 24);
    }
    // A composite and its sub-effects must be in the same text: the composite is loaded with one
    // path and finds its parts there by section name.
    void Sections(const std::string& text) { Write(kIni, text); }
};

// Each search resumes one character after the last hit, so overlapping hits count: "aa" is found
// twice in "aaa". The part must not be empty, or each position in the text would count as a hit.
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

TEST(SimpleEffect, LoadReadsTheKeysOfItsSection)
{
    ClassWorld w;
    // The first section names no actor and gets the default sheet. The second names one and sets
    // its own blend mode and lifetime, so the two together separate the defaults from what the
    // keys change.
    w.Sections("[plain]\npath=data/fx/steady.psi\nactorSpriteX=32\nactorSpriteY=32\nx=40\ny=50\n"
               "[alpha]\npath=data/fx/short.psi\nblendModeAlpha=1\nlifeTime=2.5\nactor=data/fx/own.tga\n"
               "actorSpriteX=4\n");
    cSimpleEffect plain;
    plain.Load(kIni, "plain");
    ASSERT_NE(plain.Emitter(), nullptr);
    const cParticleSprite& sheet = *plain.Emitter()->sprite;
    // The default sheet: a 32 x 32 cell, its centre the hot spot, texture x vertex colour added.
    EXPECT_EQ(sheet.texX, 32.0f);
    EXPECT_EQ(sheet.texY, 32.0f);
    EXPECT_EQ(sheet.texW, 32.0f);
    EXPECT_EQ(sheet.texH, 32.0f);
    EXPECT_EQ(sheet.hotX, 16.0f);
    EXPECT_EQ(sheet.hotY, 16.0f);
    EXPECT_EQ(sheet.mode, 0x1F010404u);
    EXPECT_NE(sheet.Sprite(), nullptr);
    FloatPoint at;
    plain.GetPosition(at);
    EXPECT_EQ(at, (FloatPoint{40, 50}));
    EXPECT_EQ(plain.Emitter()->x, 40.0f);
    // The previous position is set together with the position. Left at 0, it would make the
    // emitter look as if it had travelled 40 px before its first update.
    EXPECT_EQ(plain.Emitter()->previousX, 40.0f);
    // The section has no lifeTime key, so the -1 from steady.psi stands.
    EXPECT_EQ(plain.GetLifetime(), -1.0f);
    EXPECT_EQ(plain.GetEmission(), 25);
    EXPECT_TRUE(plain.ScaleTimer().IsStopped());

    cSimpleEffect alpha;
    alpha.Load(kIni, "alpha");
    const cParticleSprite& own = *alpha.Emitter()->sprite;
    // A named image is one particle: its whole size, its own centre.
    EXPECT_EQ(own.texX, 4.0f);
    // actorSpriteX shifts the left edge of the cell without shrinking it: the width stays 40, not
    // 40 - 4.
    EXPECT_EQ(own.texW, 40.0f);
    EXPECT_EQ(own.texH, 24.0f);
    // Half the image each way: 40 / 2 = 20 and 24 / 2 = 12, without the offset of 4.
    EXPECT_EQ(own.hotX, 20.0f);
    EXPECT_EQ(own.hotY, 12.0f);
    // blendModeAlpha=1 changes a single bit of the mode: 0x1F010404 becomes 0x1E010404.
    EXPECT_EQ(own.mode, 0x1E010404u);
    // The section's lifeTime wins over the 0.1 s stored in short.psi.
    EXPECT_EQ(alpha.GetLifetime(), 2.5f);
}

// Both effects are fired at the same point with a negative y. What differs is the y their sections
// store, 10 against -100, and that decides whether the given point or the stored one is used.
TEST(SimpleEffect, FireAtANegativeYRestartsInPlaceOnlyForAnEffectStoredHigh)
{
    ClassWorld w;
    w.Sections("[low]\npath=data/fx/short.psi\nx=5\ny=10\n[high]\npath=data/fx/steady.psi\nx=5\ny=-100\n");
    cSimpleEffect low;
    low.Load(kIni, "low");
    low.FireAt(300, -1000);
    // The stored point stays; the emitter fires at the point given.
    FloatPoint at;
    low.GetPosition(at);
    EXPECT_EQ(at, (FloatPoint{5, 10}));
    EXPECT_EQ(low.Emitter()->x, 300.0f);
    EXPECT_EQ(low.Emitter()->y, -1000.0f);
    // Firing starts the age of an emitter with a finite lifetime at 0; an endless one gets -1
    // instead, as checked for the other effect below.
    EXPECT_EQ(low.Emitter()->age, 0.0f);

    cSimpleEffect high;
    high.Load(kIni, "high");
    high.FireAt(300, -1000);
    // The given x of 300 is dropped along with the y: the emitter restarts at the whole stored
    // point.
    EXPECT_EQ(high.Emitter()->x, 5.0f);
    EXPECT_EQ(high.Emitter()->y, -100.0f);
    EXPECT_EQ(high.Emitter()->age, -1.0f); // endless
    // A point at y 0 or more moves it for good.
    high.FireAt(70, 80);
    high.GetPosition(at);
    EXPECT_EQ(at, (FloatPoint{70, 80}));
    EXPECT_EQ(high.Emitter()->x, 70.0f);
}

TEST(SimpleEffect, UpdateReportsTheEndOfTheLifetimeAndTheTimerUndoesScaling)
{
    ClassWorld w;
    w.Sections("[fx]\npath=data/fx/steady.psi\n[short]\npath=data/fx/short.psi\n");
    cSimpleEffect fx;
    fx.Load(kIni, "fx");
    fx.FireAt(100, 100);
    // Both scalings are given the same 0.1 s, so they run out in the same update. Emission goes
    // from 25 to 25 x 3 = 75 and particle life from 100 to 100 x 0.5 = 50.
    fx.ScaleEmissionFor(3.0f, 0.1f);
    fx.ScaleParticleLifeFor(0.5f, 0.1f);
    EXPECT_EQ(fx.GetEmission(), 75);
    EXPECT_EQ(fx.Emitter()->info.particleLifeMax, 50.0f);
    // Three steps make 75 ms, still inside the 100 ms. The fourth reaches the limit exactly, and
    // that is already enough to restore both values.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fx.Update(0.025f), 0);
        EXPECT_EQ(fx.GetEmission(), 75);
    }
    EXPECT_EQ(fx.Update(0.025f), 0); // 100 ms
    EXPECT_EQ(fx.GetEmission(), 25);
    EXPECT_EQ(fx.Emitter()->info.particleLifeMax, 100.0f);

    fx.ScaleSizeFor(2.0f, 0.05f);
    EXPECT_EQ(fx.Emitter()->info.sizeEnd, 2.0f);
    // This step is twice the 0.05 s asked for, so a restore would have happened by now if size
    // took part in it.
    fx.Update(0.1f);
    EXPECT_EQ(fx.Emitter()->info.sizeEnd, 2.0f); // never restored

    cSimpleEffect brief;
    brief.Load(kIni, "short");
    EXPECT_EQ(brief.Update(0.04f), 1); // not fired: stopped
    brief.FireAt(10, 10);
    // The lifetime is 0.1 s: after 0.04 and 0.08 s the effect still runs, and at 0.12 s the third
    // update reports the end.
    EXPECT_EQ(brief.Update(0.04f), 0);
    EXPECT_EQ(brief.Update(0.04f), 0);
    EXPECT_EQ(brief.Update(0.04f), 1);
    // The end of the emitter does not remove particles already born. Stop(true) does, and after it
    // the effect no longer counts as alive.
    EXPECT_TRUE(brief.HasParticles());
    brief.Stop(true);
    EXPECT_FALSE(brief.HasParticles());
    EXPECT_FALSE(brief.IsAlive());
}

// The effect is built without Load and without a test world, so each call has to cope with a null
// emitter. The getters answer 0 here, which for the lifetime differs from the -1 of an endless
// emitter.
TEST(SimpleEffect, WithoutAnEmitterEveryOperationIsSafeAndHasNoParticles)
{
    cSimpleEffect empty;
    EXPECT_FALSE(empty.HasParticles());
    EXPECT_FALSE(empty.IsAlive());
    EXPECT_EQ(empty.Update(0.04f), 0);
    EXPECT_EQ(empty.GetEmission(), 0);
    EXPECT_EQ(empty.GetLifetime(), 0.0f);
    empty.FireAt(1, 2);
    empty.MoveTo(3, 4);
    empty.Stop(true);
    empty.ScaleEmissionFor(2, 1);
    empty.ScaleSizeFor(2, 1);
    empty.ScaleParticleLifeFor(2, 1);
    empty.Draw();
    // The position belongs to the effect, not to its emitter. MoveTo came after FireAt, so (3, 4)
    // is what remains.
    FloatPoint at;
    empty.GetPosition(at);
    EXPECT_EQ(at, (FloatPoint{3, 4}));
}

TEST(SimpleEffect, DrawRendersTheParticlesOverTheDevice)
{
    ClassWorld w;
    w.Sections("[fx]\npath=data/fx/steady.psi\n");
    cSimpleEffect fx;
    fx.Load(kIni, "fx");
    fx.FireAt(200, 300);
    // At 25 particles a second a step of 0.04 s gives birth to 25 x 0.04 = 1, so the two updates
    // account for the two quads expected below.
    fx.Update(0.04f);
    fx.Update(0.04f);
    w.Draws();
    fx.Draw();
    auto draws = w.Draws();
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& quad : draws) {
        EXPECT_NEAR(CentreX(quad), 200.0f, 2.0f);
        EXPECT_NEAR(CentreY(quad), 300.0f, 2.0f);
        // Corners 0 and 1 lie on the quad's horizontal edge: at size 1 a particle is as wide as
        // the 32 px cell of the default sheet.
        EXPECT_NEAR(quad[1].x - quad[0].x, 32.0f, 1e-3f);
    }
}

TEST(SpreadEffect, EachUpdateTakesTwoNumbersAndJumpsIntoTheBoxRightAndBelow)
{
    ClassWorld w;
    w.Sections("[spread]\npath=data/fx/steady.psi\nx=100\ny=200\nspreadX=64\nspreadY=32\n");
    cSpreadEffect spread;
    spread.Load(kIni, "spread");
    EXPECT_EQ(spread.SpreadX(), 64.0f);
    spread.FireAt(100, 200);
    RandomSeed = 12345;
    // Repeats the game's generator from the same seed. Comparing the seeds after each update
    // proves that exactly two numbers were taken; one more or one less would shift all later
    // positions.
    Lcg lcg{12345u};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(spread.Update(0.04f), 1);
        // The order of the two draws is part of what is tested: x comes first with spreadX, then y
        // with spreadY.
        const float x = 100.0f + lcg.Float(64.0f);
        const float y = 200.0f + lcg.Float(32.0f);
        EXPECT_EQ(static_cast<uint32_t>(RandomSeed), lcg.seed) << "update " << i;
        EXPECT_FLOAT_EQ(spread.Emitter()->x, x);
        EXPECT_FLOAT_EQ(spread.Emitter()->y, y);
        EXPECT_GE(spread.Emitter()->x, 100.0f);
        // The lower edge, 200 + 32 = 232, is itself outside the range.
        EXPECT_LT(spread.Emitter()->y, 232.0f);
    }
    // The stored position is the box's corner; it does not wander.
    FloatPoint at;
    spread.GetPosition(at);
    EXPECT_EQ(at, (FloatPoint{100, 200}));
}

// The file asks for 25 particles a second over 0.1 s, so the emission of 3 and the lifetime of
// 100000 can come from the class alone. The spread is still read from the section.
TEST(SpreadEffect, SnowForcesItsEmitter)
{
    ClassWorld w;
    w.Sections("[snow]\npath=data/fx/short.psi\nspreadX=1024\n");
    cSnow snow;
    snow.Load(kIni, "snow");
    const cParticleSystem& e = *snow.Emitter();
    EXPECT_EQ(e.info.particleLifeMin, 100.0f);
    EXPECT_EQ(e.info.particleLifeMax, 100.0f);
    EXPECT_EQ(e.info.emission, 3);
    EXPECT_EQ(e.info.lifetime, 100000.0f);
    EXPECT_EQ(e.killMaxY, 768.0f);
    EXPECT_EQ(e.killMinY, -1000.0f);
    EXPECT_EQ(snow.SpreadX(), 1024.0f);
}

// FireAt ignores the point it is given and draws a line of its own. The start lies low, with y
// from 718 - 275 = 443 to 718, and the end high, with y from 50 to 325, so the flight goes up
// whatever the seed.
TEST(MovingEffect, FiredItFliesARandomLineUpInHalfASecondAndEndsExactlyOnIt)
{
    ClassWorld w;
    w.Sections("[moving]\npath=data/fx/steady.psi\n");
    cMovingEffect moving;
    moving.Load(kIni, "moving");
    EXPECT_FALSE(moving.IsMoving());
    EXPECT_EQ(moving.Update(0.025f), 0);
    // The second round fires the same object again after it has landed, so it also shows that a
    // finished flight can be restarted with a new line.
    for (uint32_t seed : {1u, 777u}) {
        RandomSeed = static_cast<int32_t>(seed);
        Lcg lcg{seed};
        moving.FireAt(10, 20);
        // Four numbers are taken in this order: start y, start x, end y, end x. Swapping two of
        // them would give other lines for the same seed.
        const float startY = 718.0f - lcg.Float(275.0f);
        const float startX = 50.0f + lcg.Float(924.0f);
        const float endY = 50.0f + lcg.Float(275.0f);
        const float endX = 50.0f + lcg.Float(924.0f);
        EXPECT_EQ(static_cast<uint32_t>(RandomSeed), lcg.seed);
        EXPECT_EQ(moving.Start(), (FloatPoint{startX, startY}));
        EXPECT_EQ(moving.End(), (FloatPoint{endX, endY}));
        FloatPoint at;
        moving.GetPosition(at);
        EXPECT_EQ(at, moving.Start());
        EXPECT_TRUE(moving.IsMoving());
        int updates = 0;
        while (moving.IsMoving() && updates < 100) {
            // Here 1 means still moving, including the step that lands, and 0 means standing. The
            // Bezier and rocket flights below use the result the other way round: 0 in flight and
            // 1 once at the end.
            EXPECT_EQ(moving.Update(0.025f), 1);
            ++updates;
        }
        // Steps of a twentieth of the line; the last one lands on the end.
        EXPECT_GE(updates, 19);
        // 0.5 s / 0.025 s = 20 steps; adding up floats may let the 19th step arrive already.
        EXPECT_LE(updates, 20);
        moving.GetPosition(at);
        EXPECT_EQ(at, moving.End());
        EXPECT_EQ(moving.Emitter()->x, endX);
        EXPECT_EQ(moving.Emitter()->y, endY);
        EXPECT_EQ(moving.Update(0.025f), 0);
    }
}

TEST(BezierEffect, FliesOverTheControlPointAndEndsWithinThreePixels)
{
    ClassWorld w;
    w.Sections("[bezier]\npath=data/fx/steady.psi\n");
    cBezierEffect flight;
    flight.Load(kIni, "bezier");
    // The three points must be set before firing, because FireAt puts the effect on the start and
    // takes no path from its arguments.
    flight.SetStart({100, 500});
    flight.SetControlPoint({400, 0});
    flight.SetEnd({700, 500});
    RandomSeed = 5;
    flight.FireAt(0, -1000);
    EXPECT_EQ(RandomSeed, 5); // no random line
    EXPECT_TRUE(flight.IsMoving());
    // Halfway the curve passes (400, 250): a quarter of the start and end, half the control point.
    for (int i = 0; i < 5; ++i) {
        // Each step moves the parameter by 0.1 at the default speed, so t is 0.5 after five: x =
        // 0.25 x 100 + 0.5 x 400 + 0.25 x 700 = 400 and y = 125 + 0 + 125 = 250.
        EXPECT_EQ(flight.Update(0.1f), 0);
    }
    FloatPoint at;
    flight.GetPosition(at);
    EXPECT_NEAR(at.x, 400.0f, 1e-3f);
    EXPECT_NEAR(at.y, 250.0f, 1e-3f);
    EXPECT_NEAR(flight.Emitter()->x, 400.0f, 1e-3f);
    // At t 0.998 the curve lies 2.4 px from the end: over before t reaches 1.
    flight.SetSpeed(1.0f);
    // Setting the speed keeps the parameter, so these steps go on from 0.5 to 0.9. There the curve
    // is at (640, 410), still far more than three pixels from (700, 500).
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(flight.Update(0.1f), 0);
    }
    EXPECT_EQ(flight.Update(0.098f), 1);
    EXPECT_FALSE(flight.IsMoving());
    // The end puts the parameter back to 0 but leaves the position where the flight stopped: x is
    // about 698.8, not snapped to 700. The result 1 is given once; the next update returns 0.
    EXPECT_EQ(flight.Parameter(), 0.0f);
    flight.GetPosition(at);
    EXPECT_LT(at.x, 700.0f);
    EXPECT_EQ(flight.Update(0.1f), 0);
}

TEST(DecreaseSinEffect, RocketSwingsLessAndLessAndArrivesAtTheEnd)
{
    ClassWorld w;
    w.Sections("[rocket]\npath=data/fx/steady.psi\namplitude=40\nfrequency=4\n");
    cDecreaseSinEffect rocket;
    rocket.Load(kIni, "rocket");
    RandomSeed = 99;
    rocket.FireAt(0, -1000);
    const FloatPoint start = rocket.Start();
    const FloatPoint end = rocket.End();
    // The y axis points down the screen, so the larger y is the lower point.
    EXPECT_GT(start.y, end.y); // from below to above
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    EXPECT_FLOAT_EQ(rocket.Length(), length);
    // acos gives an angle between 0 and pi and loses the sign of dy. The rocket flies up, where dy
    // is negative, so the negated angle is the right one.
    EXPECT_FLOAT_EQ(rocket.Angle(), -std::acos(dx / length));
    // Fired again while flying: ignored.
    const int32_t seed = RandomSeed;
    // The seed is the witness here: a new line would take numbers from the generator, so an
    // unchanged seed means that nothing was drawn.
    rocket.FireAt(0, -1000);
    EXPECT_EQ(RandomSeed, seed);

    // A quarter of the way: sideways cos(0.25 x 4 x pi) x 0.75 x 40 = -30 across the line.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rocket.Update(0.025f), 0);
    }
    const float a = rocket.Angle();
    const float travelled = 0.25f * length;
    const float sideways = std::cos(travelled * 4 / length * 3.141592f) * 0.75f * 40;
    // Turns the point (travelled, sideways) by the angle of the line and adds the start: the first
    // part runs along the line, the second across it.
    EXPECT_NEAR(rocket.Emitter()->x, start.x + std::cos(a) * travelled - std::sin(a) * sideways, 0.05f);
    EXPECT_NEAR(rocket.Emitter()->y, start.y + std::sin(a) * travelled + std::cos(a) * sideways, 0.05f);
    int updates = 10;
    int result = 0;
    // Updates in flight return 0 and are counted; the one that returns 1 ends the loop uncounted.
    // The limit of 100 stops a flight that would not arrive.
    while ((result = rocket.Update(0.025f)) == 0 && updates < 100) {
        ++updates;
    }
    // One second of flight (the 39th step may already land), then the update that finds it arrived.
    EXPECT_EQ(result, 1);
    EXPECT_GE(updates, 39);
    EXPECT_LE(updates, 40);
    EXPECT_FALSE(rocket.IsMoving());
    // The last swing is taken before the way is rounded up to its length: at most amplitude x dt
    // across the end.
    const float offX = rocket.Emitter()->x - end.x, offY = rocket.Emitter()->y - end.y;
    // With 0.025 of the way left, the swing is at most 40 x 0.025 = 1 px; the extra 0.01 is for
    // rounding.
    EXPECT_LE(std::sqrt(offX * offX + offY * offY), 40 * 0.025f + 0.01f);
}

TEST(WaveEffect, GrowsToEightInOneSecondWhileFadingAndStopHidesIt)
{
    ClassWorld w;
    w.Sections("[wave]\nsprite=data/fx/ring.tga\npath=data/fx/steady.psi\n");
    cWaveEffect wave;
    wave.Load(kIni, "wave");
    // A wave draws its own sprite and has no emitter, even though this section names a particle
    // file as well. Code that walks over sub-effects must expect a null emitter here.
    EXPECT_EQ(wave.Emitter(), nullptr);
    EXPECT_EQ(wave.EndScale(), 3.0f);
    ASSERT_NE(wave.Animation().sprite, nullptr);
    EXPECT_EQ(wave.Animation().drawFlags, 18);
    EXPECT_EQ(wave.Update(0.1f), 0);
    w.Draws();
    wave.Draw();
    EXPECT_TRUE(w.Draws().empty());

    // Loading leaves the end scale at 3, and firing raises it to 8. The growth is then 7 a second
    // from a scale of 1.
    wave.FireAt(300, 200);
    EXPECT_EQ(wave.EndScale(), 8.0f);
    EXPECT_EQ(wave.CurrentScale(), 1.0f);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(wave.Update(0.1f), 1);
    }
    // After 0.5 s the scale is 1 + 7 x 0.5 = 4.5.
    EXPECT_NEAR(wave.CurrentScale(), 4.5f, 1e-4f);
    w.Draws();
    wave.Draw();
    auto draws = w.Draws();
    ASSERT_EQ(draws.size(), 1u);
    // 16 px x 4.5 about (300, 200), alpha (1 - 3.5 / 7) x 255.
    EXPECT_NEAR(draws[0][2].x - draws[0][0].x, 72.0f, 1.0f);
    EXPECT_NEAR(CentreX(draws[0]), 300.0f, 1.0f);
    // The alpha is the top byte of the colour. Half of 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(draws[0][0].diffuse >> 24, 127u);

    // Five more tenths reach 8 (one more when the sums fall short of it), then it stops.
    int running = 0;
    while (wave.Update(0.1f) == 1 && running < 20) {
        ++running;
    }
    EXPECT_GE(running, 5);
    EXPECT_LE(running, 6);
    EXPECT_FALSE(wave.IsRunning());
    // Held at the end scale: where the sums fall just short of 8, one more step of 0.7 would
    // otherwise overshoot it.
    EXPECT_EQ(wave.CurrentScale(), 8.0f);
    EXPECT_EQ(wave.Update(0.1f), 0);

    // Fired again it starts over at 1; Stop hides it at once.
    wave.FireAt(10, 10);
    EXPECT_EQ(wave.CurrentScale(), 1.0f);
    wave.Update(0.1f);
    // false does not delay anything here, as a wave has no particles that could live on.
    wave.Stop(false);
    w.Draws();
    wave.Draw();
    EXPECT_TRUE(w.Draws().empty());
}

namespace {

// A sub-effect's section is named after its parent, "Fx" and its index, and fxCount says how many
// are read. The first cascade covers the three kinds of delay: a positive one, a negative one and
// a missing key.
const char* kCascade
    = "[cascade]\nfxCount=3\n"
      "[cascadeFx0]\npath=data/fx/short.psi\ndelay=0.22\n"
      "[cascadeFx1]\npath=data/fx/short.psi\noffsetX=10.9\noffsetY=-20.9\ndelay=-1\n"
      "[cascadeFx2]\npath=data/fx/short.psi\n"
      "[held]\nfxCount=2\n[heldFx0]\npath=data/fx/short.psi\n[heldFx1]\npath=data/fx/steady.psi\n"
      "[none]\nfxCount=0\n";

} // namespace

TEST(CascadeEffect, StagesMoveOnWhenDoneAndTheirDelayHasPassed)
{
    ClassWorld w;
    w.Sections(kCascade);
    cCascadeEffect cascade;
    cascade.Load(kIni, "cascade");
    ASSERT_EQ(cascade.Count(), 3);
    EXPECT_EQ(cascade.Delay(0), 0.22f);
    EXPECT_EQ(cascade.Delay(1), -1.0f);
    EXPECT_EQ(cascade.Delay(2), cCascadeEffect::kNoDelay);
    // The fractions are cut off towards zero: 10.9 gives 10 and -20.9 gives -20, where rounding
    // down would give -21.
    EXPECT_EQ(cascade.Offset(1), (IntPoint{10, -20}));
    EXPECT_EQ(cascade.Emitter(), nullptr);
    EXPECT_EQ(cascade.Update(0.04f), 0);

    cascade.FireAt(100, 100);
    EXPECT_TRUE(cascade.IsRunning());
    EXPECT_EQ(cascade.At(0)->Emitter()->x, 100.0f);
    // Stage 0 is done after 0.1 s, but its delay holds it until past 0.22 s.
    int stage = 0;
    int updates = 0;
    // Update returns the current stage, so the loop runs as long as stage 0 holds. After five
    // steps the time is 0.20 s, still below the delay, although the 0.1 s emitter has finished
    // long before.
    while ((stage = cascade.Update(0.04f)) == 0) {
        ++updates;
    }
    EXPECT_EQ(updates, 5); // 0.24 s > 0.22 in the sixth
    EXPECT_EQ(stage, 1);
    // Stage 1 fires at the position plus its own offset.
    EXPECT_EQ(cascade.At(1)->Emitter()->x, 110.0f);
    EXPECT_EQ(cascade.At(1)->Emitter()->y, 80.0f);
    // The stage time starts again at 0 with each change of stage, so a delay counts from the
    // firing of its own stage and not from that of the cascade.
    EXPECT_EQ(cascade.StageTime(), 0.0f);
    // Negative delay: on as soon as it is done (third update).
    EXPECT_EQ(cascade.Update(0.04f), 1);
    EXPECT_EQ(cascade.Update(0.04f), 1);
    EXPECT_EQ(cascade.Update(0.04f), 2);
    // The last one waits out its delay of 100000 s.
    for (int i = 0; i < 100; ++i) {
        // 100 steps are 4 s, far beyond the 0.1 s of the emitter, so it is the missing delay that
        // keeps the cascade running here.
        ASSERT_EQ(cascade.Update(0.04f), 2);
    }
    EXPECT_TRUE(cascade.IsRunning());
    // Earlier stages keep moving their particles meanwhile.
    EXPECT_TRUE(cascade.At(0)->HasParticles());
}

TEST(CascadeEffect, SetStageFiresThatStageAtThePositionAndIgnoresBadStages)
{
    ClassWorld w;
    w.Sections(kCascade);
    cCascadeEffect held;
    held.Load(kIni, "held");
    held.FireAt(50, 60);
    held.SetStage(1);
    EXPECT_EQ(held.GetStage(), 1);
    // Leaving a stage stops its emitter, so an effect that was cut short gives birth to no more
    // particles.
    EXPECT_TRUE(held.At(0)->Emitter()->IsStopped());
    EXPECT_EQ(held.At(1)->Emitter()->x, 50.0f);
    EXPECT_EQ(held.At(1)->Emitter()->age, -1.0f);
    // 1 is the stage already set, 2 equals the count and so is one past the last index, and 7 and
    // -1 lie outside altogether. None of them changes the stage.
    for (int n : {1, 2, 7, -1}) {
        held.SetStage(n);
        EXPECT_EQ(held.GetStage(), 1) << n;
    }
    held.ResetStage();
    EXPECT_EQ(held.GetStage(), 0);
    EXPECT_TRUE(held.IsRunning());

    // MoveTo carries every sub-effect with the current stage's offset.
    cCascadeEffect cascade;
    cascade.Load(kIni, "cascade");
    cascade.SetStage(1);
    cascade.MoveTo(200, 300);
    for (int i = 0; i < 3; ++i) {
        // The offset of stage 1 is applied to all three: 200 + 10 = 210 and 300 - 20 = 280.
        // Effects 0 and 2 have no offset keys of their own, yet they are moved by it too.
        EXPECT_EQ(cascade.At(i)->Emitter()->x, 210.0f);
        EXPECT_EQ(cascade.At(i)->Emitter()->y, 280.0f);
    }
    cascade.Stop(true);
    EXPECT_FALSE(cascade.IsRunning());

    cCascadeEffect none;
    none.Load(kIni, "none");
    // A cascade with no sub-effects has no stage to fire, so FireAt must leave it stopped and
    // Update must answer 0.
    none.FireAt(1, 1);
    EXPECT_FALSE(none.IsRunning());
    EXPECT_EQ(none.Update(0.04f), 0);
}

TEST(CascadeEffect, SubEffectTypesAndCopiesByRunTimeClass)
{
    ClassWorld w;
    w.Sections("[mix]\nfxCount=5\n[mixFx0]\ntype=wave\nsprite=data/fx/ring.tga\n"
               "[mixFx1]\ntype=moving\npath=data/fx/steady.psi\n"
               "[mixFx2]\ntype=spread\npath=data/fx/steady.psi\nspreadX=9\n"
               "[mixFx3]\ntype=Spread\npath=data/fx/steady.psi\n[mixFx4]\npath=data/fx/steady.psi\n");
    cTotemFire fire;
    fire.Load(kIni, "mix");
    ASSERT_EQ(fire.Count(), 5);
    EXPECT_NE(dynamic_cast<cWaveEffect*>(fire.At(0)), nullptr);
    EXPECT_NE(dynamic_cast<cMovingEffect*>(fire.At(1)), nullptr);
    EXPECT_NE(dynamic_cast<cSpreadEffect*>(fire.At(2)), nullptr);
    // Compared exactly: any other spelling is a simple effect.
    EXPECT_EQ(dynamic_cast<cSpreadEffect*>(fire.At(3)), nullptr);

    fire.FireAt(10, 10);
    // Puts the source into a state that a copy could inherit: running, at stage 2. The copy is
    // expected stopped and back at stage 0.
    fire.SetStage(2);
    std::unique_ptr<cSimpleEffect> copy = Clone(fire);
    auto* fireCopy = dynamic_cast<cTotemFire*>(copy.get());
    ASSERT_NE(fireCopy, nullptr);
    EXPECT_EQ(fireCopy->GetStage(), 0);
    EXPECT_FALSE(fireCopy->IsRunning());
    ASSERT_EQ(fireCopy->Count(), 5);
    EXPECT_NE(dynamic_cast<cWaveEffect*>(fireCopy->At(0)), nullptr);
    EXPECT_NE(dynamic_cast<cMovingEffect*>(fireCopy->At(1)), nullptr);
    auto* spreadCopy = dynamic_cast<cSpreadEffect*>(fireCopy->At(2));
    ASSERT_NE(spreadCopy, nullptr);
    EXPECT_EQ(spreadCopy->SpreadX(), 9.0f);
    // Own emitters, shared sprites and settings; the copy's emitter starts where the source's was.
    EXPECT_NE(fireCopy->At(2)->Emitter(), fire.At(2)->Emitter());
    EXPECT_EQ(fireCopy->At(2)->Emitter()->sprite, fire.At(2)->Emitter()->sprite);
    EXPECT_EQ(fireCopy->At(2)->Emitter()->info.emission, 25);
    EXPECT_EQ(fireCopy->Delay(4), fire.Delay(4));
    // A Bezier flight is copied as a plain moving effect.
    cBezierEffect flight;
    flight.SetStart({1, 2});
    flight.SetEnd({3, 4});
    // Start and end survive the copy but the curve does not: the result flies as a cMovingEffect,
    // so it is no substitute where a set path is needed.
    std::unique_ptr<cSimpleEffect> flightCopy = Clone(flight);
    EXPECT_EQ(dynamic_cast<cBezierEffect*>(flightCopy.get()), nullptr);
    auto* movingCopy = dynamic_cast<cMovingEffect*>(flightCopy.get());
    ASSERT_NE(movingCopy, nullptr);
    EXPECT_EQ(movingCopy->End(), (FloatPoint{3, 4}));
    // A copy of a simple effect keeps none of the source's place or scaling.
    cSimpleEffect& simple = *fire.At(4);
    // Moved away from the origin first; otherwise the (0, 0) expected of the copy would prove
    // nothing.
    simple.MoveTo(55, 66);
    std::unique_ptr<cSimpleEffect> simpleCopy = Clone(simple);
    FloatPoint at;
    simpleCopy->GetPosition(at);
    EXPECT_EQ(at, (FloatPoint{0, 0}));
    EXPECT_TRUE(simpleCopy->ScaleTimer().IsStopped());
}

TEST(MultiEffect, FiresAllAtTheirOffsetsAndUpdatesAll)
{
    ClassWorld w;
    w.Sections("[multi]\nfxCount=2\n[multiFx0]\ntype=spread\npath=data/fx/steady.psi\noffsetX=5\n"
               "[multiFx1]\npath=data/fx/steady.psi\noffsetY=7\n");
    cMultiEffect multi;
    multi.Load(kIni, "multi");
    multi.FireAt(100, 100);
    // Firing starts all sub-effects at once and leaves the running state of the staged cascade
    // unused, so IsRunning says nothing about whether a multi effect plays.
    EXPECT_FALSE(multi.IsRunning());
    EXPECT_EQ(multi.At(0)->Emitter()->x, 105.0f);
    EXPECT_EQ(multi.At(1)->Emitter()->y, 107.0f);
    // Reaches the sub-effects that have a spread; the second one here is a simple effect without
    // any.
    multi.SetSpreadAll(20, 30);
    EXPECT_EQ(dynamic_cast<cSpreadEffect*>(multi.At(0))->SpreadY(), 30.0f);
    EXPECT_EQ(multi.Update(0.04f), 1);
    EXPECT_TRUE(multi.At(0)->HasParticles());
    EXPECT_TRUE(multi.At(1)->HasParticles());
    w.Draws();
    multi.Draw();
    // One particle from each of the two emitters: 25 x 0.04 = 1.
    EXPECT_EQ(w.Draws().size(), 2u);
}

// The section asks for a moving effect at index 0, and a Bezier flight is created in its place.
// SetPath relies on this when it hands start, control point and end to the first sub-effect.
TEST(ShamanEffect, ItsFirstSubEffectFliesThePathWhateverItsType)
{
    ClassWorld w;
    w.Sections("[shaman]\nfxCount=2\n[shamanFx0]\ntype=moving\npath=data/fx/steady.psi\nlifeTime=2\n"
               "[shamanFx1]\ntype=spread\npath=data/fx/steady.psi\n");
    cShamanEffect shaman;
    shaman.Load(kIni, "shaman");
    ASSERT_EQ(shaman.Count(), 2);
    auto* flight = dynamic_cast<cBezierEffect*>(shaman.At(0));
    ASSERT_NE(flight, nullptr);
    // Loaded from its own section; the later sub-effects keep their types.
    EXPECT_EQ(flight->Emitter()->info.lifetime, 2.0f);
    EXPECT_NE(dynamic_cast<cSpreadEffect*>(shaman.At(1)), nullptr);
    shaman.SetPath({1, 1}, {2, 2}, {3, 3});
    EXPECT_EQ(flight->Start(), (FloatPoint{1, 1}));
    EXPECT_EQ(flight->Control(), (FloatPoint{2, 2}));
    EXPECT_EQ(flight->End(), (FloatPoint{3, 3}));
    // Without sub-effects there is nothing to fly.
    w.Sections("[none]\nfxCount=0\n");
    cShamanEffect none;
    none.Load(kIni, "none");
    EXPECT_EQ(none.Count(), 0);
    // Must return without touching index 0, which does not exist here.
    none.SetPath({1, 1}, {2, 2}, {3, 3});
}

TEST(EffectPaths, AFlightFiredFromItsParkingTrailsOnlyFromItsStart)
{
    ClassWorld w;
    // Many particles an update, standing where they were born.
    w.Info("data/fx/dense.psi", InfoBytes::Steady(2000, -1));
    w.Sections("[fx]\npath=data/fx/dense.psi\n[sine]\npath=data/fx/dense.psi\namplitude=30\nfrequency=3\n");
    // Highest on the screen means the smallest y. Without live particles the result stays at 1e9.
    auto highestParticle = [](const cSimpleEffect& effect) {
        float highest = 1e9f;
        const cParticleSystem& e = *effect.Emitter();
        for (int i = 0; i < e.liveCount; ++i) {
            highest = std::fmin(highest, e.At(i).y);
        }
        return highest;
    };
    cBezierEffect flight;
    flight.Load(kIni, "fx");
    cMovingEffect moving;
    moving.Load(kIni, "fx");
    cDecreaseSinEffect rocket;
    rocket.Load(kIni, "sine");
    // Each last stood on the screen, as after an earlier flight, and is fired parked.
    for (cSimpleEffect* effect : {static_cast<cSimpleEffect*>(&flight), static_cast<cSimpleEffect*>(&moving),
             static_cast<cSimpleEffect*>(&rocket)}) {
        effect->MoveTo(300, 300);
    }
    flight.SetStart({100, 600});
    flight.SetControlPoint({500, 100});
    flight.SetEnd({900, 600});
    RandomSeed = 321;
    flight.FireAt(0, -1000);
    moving.FireAt(0, -1000);
    rocket.FireAt(0, -1000);
    for (int i = 0; i < 10; ++i) {
        flight.Update(0.025f);
        moving.Update(0.025f);
        rocket.Update(0.025f);
    }
    ASSERT_GT(flight.Emitter()->liveCount, 100);
    // The curve's top is at 350; the random lines run between 50 and 718, the rocket's swing 30 off.
    EXPECT_GT(highestParticle(flight), 340.0f);
    EXPECT_GT(highestParticle(moving), 40.0f);
    EXPECT_GT(highestParticle(rocket), 10.0f);
}

TEST(SimpleEffect, MissingParticleFileGivesAnEffectThatEmitsNothingWithOneLogLine)
{
    ClassWorld w;
    // The file does exist but holds just 100 bytes. One log line is expected for it, although the
    // effect is loaded, fired and updated afterwards.
    w.Write("data/fx/cut.psi", std::string(100, '\x10'));
    w.Sections("[cut]\npath=data/fx/cut.psi\n");
    cSimpleEffect fx;
    fx.Load(kIni, "cut");
    fx.FireAt(10, 10);
    fx.Update(0.5f);
    EXPECT_FALSE(fx.HasParticles());
    EXPECT_EQ(Count(w.ErrorLog(), "data/fx/cut.psi"), 1);
}

namespace {

// Projects the point onto the line and limits t to 0..1, so that beyond an end the distance to
// that end counts. For a (0, 0), b (10, 0) and the point (13, 4), t is 1.3, cut to 1, and the
// distance is 5. The two ends must differ, or the division is by zero.
float DistanceToSegment(float px, float py, FloatPoint a, FloatPoint b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    float t = ((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    const float ex = a.x + t * dx - px, ey = a.y + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

// The particles drawn after the first two updates (those two start from the fire point).
std::vector<std::vector<gfx::RecordedVertex>> DrawnAlongTheWay(EffectsWorld& w, cSimpleEffect& effect)
{
    w.Draws();
    effect.Draw();
    auto draws = w.Draws();
    // Relies on the quads being recorded in order of birth, oldest first. With two or fewer
    // nothing is removed, since erasing past the end is not allowed.
    if (draws.size() > 2) {
        draws.erase(draws.begin(), draws.begin() + 2);
    }
    return draws;
}

} // namespace

TEST(EffectPaths, DrawnParticlesLieAlongEachFlight)
{
    ClassWorld w;
    w.Sections("[fx]\npath=data/fx/steady.psi\n[sine]\npath=data/fx/steady.psi\namplitude=30\nfrequency=3\n");
    // The straight line.
    cMovingEffect moving;
    moving.Load(kIni, "fx");
    RandomSeed = 321;
    moving.FireAt(500, 500);
    while (moving.IsMoving()) {
        moving.Update(0.04f);
    }
    auto drawn = DrawnAlongTheWay(w, moving);
    // 0.5 s in steps of 0.04 s takes about 13 updates with one particle each, less the two
    // dropped.
    ASSERT_GE(drawn.size(), 8u);
    for (const auto& quad : drawn) {
        EXPECT_LE(DistanceToSegment(CentreX(quad), CentreY(quad), moving.Start(), moving.End()), 3.0f);
    }

    // The Bezier curve bends towards its control point.
    cBezierEffect flight;
    flight.Load(kIni, "fx");
    const FloatPoint a{100, 600}, c{500, 100}, b{900, 600};
    flight.SetStart(a);
    flight.SetControlPoint(c);
    flight.SetEnd(b);
    flight.FireAt(0, -1000);
    while (flight.IsMoving()) {
        flight.Update(0.04f);
    }
    drawn = DrawnAlongTheWay(w, flight);
    ASSERT_GE(drawn.size(), 20u);
    float highest = 1e9f;
    for (const auto& quad : drawn) {
        float best = 1e9f;
        // Finds the nearest of 1001 sampled points instead of solving for the distance.
        // Neighbouring samples are at most about 1.3 px apart, so the sampling adds less than a
        // pixel to the result.
        for (int i = 0; i <= 1000; ++i) {
            const float t = i / 1000.0f, u = 1 - t;
            const float x = u * u * a.x + 2 * t * u * c.x + t * t * b.x;
            const float y = u * u * a.y + 2 * t * u * c.y + t * t * b.y;
            best = std::fmin(best, std::hypot(CentreX(quad) - x, CentreY(quad) - y));
        }
        EXPECT_LE(best, 4.0f);
        highest = std::fmin(highest, CentreY(quad));
    }
    EXPECT_NEAR(highest, 350.0f, 6.0f); // the curve's top at t 0.5

    // The rocket swings about its line, less and less.
    cDecreaseSinEffect rocket;
    rocket.Load(kIni, "sine");
    rocket.FireAt(0, -1000);
    // Update does the flying in the condition, and the loop ends with the first result that is not
    // 0.
    while (rocket.Update(0.02f) == 0) { }
    drawn = DrawnAlongTheWay(w, rocket);
    ASSERT_GE(drawn.size(), 20u); // half a particle an update
    // Splits the quads after the first third. The limit of the swing falls evenly from 30 at the
    // start to 20 after a third of the way, so the largest distance must be smaller in the later
    // part.
    float early = 0, late = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const float off
            = DistanceToSegment(CentreX(drawn[i]), CentreY(drawn[i]), rocket.Start(), rocket.End());
        EXPECT_LE(off, 30.0f + 3.0f);
        (i < drawn.size() / 3 ? early : late) = std::fmax(i < drawn.size() / 3 ? early : late, off);
    }
    EXPECT_GT(early, 15.0f);
    EXPECT_LT(late, early);
}
