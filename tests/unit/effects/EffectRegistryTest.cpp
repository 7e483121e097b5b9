/*
 * Checks the registry that holds the game's named effects: CreateEffects builds them from
 * data/fx/effects.ini, UpdateEffects and DrawEffects play them, and DestroyEffects empties it
 * again. The order of updating is read from random numbers: all emitters share one generator, so
 * the size of a newborn particle tells how many were born before it. The order of drawing is read
 * from the x positions of the quads. Further tests follow the flights of completed tasks through
 * their two legs, the copies made by name and the loading of the shipped data. As the registry is
 * global, each test has to destroy what it created.
 */
#include "effects/EffectRegistry.h"
#include "effects/CascadeEffect.h"
#include "effects/FireWorks.h"
#include "effects/MovingEffect.h"
#include "effects/SpreadEffect.h"
#include "effects/TaskEffect.h"
#include "effects/TotemWalkingFire.h"
#include "effects/WaveEffect.h"
#include "unit/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace effects_test;
using namespace FxManager;

namespace {

// Every named section, each emitter one file: three particles a second, each particle's size the
// tenth draw of its birth (sizes 0 to 1, fully varied), standing still.
const char* kEffects = "[totemFire]\nfxCount=1\n[totemFireFx0]\npath=data/fx/order.psi\n"
                       "[totemWalkingFire]\npath=data/fx/order.psi\n"
                       "[buildingCreated]\npath=data/fx/order.psi\n"
                       "[buildingWarmed]\npath=data/fx/order.psi\n"
                       "[bonusAppear]\npath=data/fx/order.psi\n"
                       "[fireWorks]\neffectsCount=1\nrocketsCount=1\niterationsCount=1\ndelay=100\n"
                       "[rocket]\npath=data/fx/order.psi\n"
                       "[fireWorksTwinFx0]\nfxCount=1\n[fireWorksTwinFx0Fx0]\npath=data/fx/order.psi\n"
                       "[taskCompleted]\npath=data/fx/order.psi\n"
                       "[snow]\npath=data/fx/order.psi\n"
                       "[Gates]\nfxCount=1\n[GatesFx0]\npath=data/fx/order.psi\n"
                       "[meteorFall]\nfxCount=1\n[meteorFallFx0]\npath=data/fx/order.psi\n"
                       "[meteorBoom]\npath=data/fx/order.psi\n"
                       "[lightning]\npath=data/fx/order.psi\n"
                       "[shamanBridge]\nfxCount=1\n[shamanBridgeFx0]\npath=data/fx/order.psi\n"
                       "[bookEffect]\nfxCount=1\n[bookEffectFx0]\npath=data/fx/order.psi\n"
                       "[medalFly]\npath=data/fx/order.psi\n";

// At three particles a second a step of this length gives birth to exactly one per emitter.
constexpr float kThird = 1.0f / 3.0f;
constexpr int kDrawsPerParticle = 15;
// Counted from 0, so 9 is the tenth draw of a birth.
constexpr int kSizeDraw = 9;

// The order matters at both ends. The files must be written before CreateEffects reads them, and
// the destructor body runs before that of the base class, so the effects are gone before the world
// they were loaded in.
struct RegistryWorld : EffectsWorld {
    EffectRegistry& r = Registry();

    RegistryWorld()
    {
        InfoBytes order;
        order.Int(kEmission, 3).Float(kLifetime, -1).Float(kLifeMin, 50).Float(kLifeMax, 60);
        // Start 0, end 1 and full variation make the size equal to the random number itself, which
        // lets a test recognise the number in the particle.
        order.Float(kSizeStart, 0).Float(kSizeEnd, 1).Float(kSizeVar, 1);
        order.Color(kColorStart, 1, 1, 1, 1).Color(kColorEnd, 1, 1, 1, 1);
        Info("data/fx/order.psi", order);
        Write("data/fx/effects.ini", kEffects);
        CreateEffects();
    }
    ~RegistryWorld() { DestroyEffects(); }
};

// The size of the k-th particle born after seeding the particle generator with seed.
float SizeOfBirth(uint32_t seed, int k)
{
    std::mt19937 mt(seed);
    uint32_t word = 0;
    for (int i = 0; i <= k * kDrawsPerParticle + kSizeDraw; ++i) {
        word = mt();
    }
    return static_cast<float>(static_cast<double>(word) / 4294967296.0);
}

// Expects exactly one live particle. The fallback of -1 lies outside the sizes 0..1, so a missing
// particle cannot match an expected size by chance.
float FirstSize(const cSimpleEffect& effect)
{
    const cParticleSystem* e = effect.Emitter();
    EXPECT_TRUE(e && e->liveCount == 1);
    return e && e->liveCount > 0 ? e->At(0).size : -1.0f;
}

} // namespace

TEST(EffectRegistry, CreatesTheFifteenEffectsOfTheirClassesAndDestroysThemAll)
{
    RegistryWorld w;
    EffectRegistry& r = w.r;
    EXPECT_TRUE(r.totemFire && r.totemWalkingFire && r.buildingCreated && r.buildingWarmed && r.bonusAppear
        && r.fireWorks && r.taskCompleted && r.snow && r.gates && r.meteorFall && r.meteorBoom && r.lightning
        && r.shamanBridge && r.bookEffect && r.medalFly);
    EXPECT_EQ(r.totemFire->Count(), 1);
    EXPECT_EQ(r.fireWorks->BurstCount(), 1);
    for (int i = 0; i < cTaskEffect::kFlights; ++i) {
        ASSERT_NE(r.taskCompleted->Flight(i), nullptr);
        // -1 marks a flight that is not in use; 0 and 1 stand for its first and second leg.
        EXPECT_EQ(r.taskCompleted->SecondLeg(i), -1);
        EXPECT_EQ(r.taskCompleted->Flight(i)->GetEmission(), 3);
    }
    EXPECT_EQ(r.snow->Emitter()->killMaxY, 768.0f);

    // The destructor of the world calls this a second time, so it has to accept an empty registry.
    DestroyEffects();
    EXPECT_FALSE(r.totemFire || r.totemWalkingFire || r.buildingCreated || r.buildingWarmed || r.bonusAppear
        || r.fireWorks || r.taskCompleted || r.snow || r.gates || r.meteorFall || r.meteorBoom || r.lightning
        || r.shamanBridge || r.bookEffect || r.medalFly);
    // Without effects every call of the registry does nothing.
    RandomSeed = 77;
    UpdateEffects(0.025f);
    DrawEffects();
    // An updated snow effect would have taken two numbers, so the unchanged seed shows that
    // nothing was updated.
    EXPECT_EQ(RandomSeed, 77);
    // With no effects present the answer is true, so a caller waiting for the totems is not held
    // up.
    EXPECT_TRUE(AllTotemsAtFullFire());
    EXPECT_EQ(CopyNamedEffect("buildingCreated"), nullptr);
}

TEST(EffectRegistry, UpdatesThePlayedEffectsInTheirOrderAndLeavesThePrototypes)
{
    RegistryWorld w;
    EffectRegistry& r = w.r;
    r.totemWalkingFire->FireAt(0, -1000);
    r.fireWorks->Launch();
    r.taskCompleted->Launch({100, 600}, {200, 100});
    r.snow->FireAt(0, 0);
    r.gates->FireAt(0, 0);
    r.meteorBoom->FireAt(0, 0);
    r.meteorFall->FireAt(0, 0);
    r.lightning->FireAt(0, 0);
    r.shamanBridge->FireAt(0, 0);
    // The prototypes are fired as well. If they have no particles afterwards, it is because
    // UpdateEffects passes them over, not because they were stopped.
    for (cSimpleEffect* prototype :
        {static_cast<cSimpleEffect*>(r.totemFire.get()), r.buildingCreated.get(),
            static_cast<cSimpleEffect*>(r.buildingWarmed.get()), r.bonusAppear.get(),
            static_cast<cSimpleEffect*>(r.bookEffect.get()), static_cast<cSimpleEffect*>(r.medalFly.get())}) {
        prototype->FireAt(0, 0);
    }

    const uint32_t seed = 31337u;
    // Seeded after the last firing, so that birth 0 of the update takes the first numbers. The
    // game's own seed is saved at the same point, since Launch may already have used it.
    ParticleRandom().InitGenrand(seed);
    const int32_t lcgBefore = RandomSeed;
    UpdateEffects(kThird); // one particle for each effect that is updated
    // Composites are represented by their first sub-effect, as they have no emitter themselves.
    // The place in this array is the number of births expected before: the snow, at index 4, must
    // show the size of the fifth birth.
    const cSimpleEffect* inOrder[] = {r.totemWalkingFire.get(), r.fireWorks->Burst(0)->At(0),
        r.fireWorks->Rocket(0), r.taskCompleted->Flight(0), r.snow.get(), r.gates->At(0), r.meteorBoom.get(),
        r.meteorFall->At(0), r.lightning.get(), r.shamanBridge->At(0)};
    for (int k = 0; k < 10; ++k) {
        EXPECT_FLOAT_EQ(FirstSize(*inOrder[k]), SizeOfBirth(seed, k)) << "effect " << k << " of the order";
    }
    EXPECT_FALSE(r.totemFire->At(0)->HasParticles());
    EXPECT_FALSE(r.buildingCreated->HasParticles());
    EXPECT_FALSE(r.buildingWarmed->HasParticles());
    EXPECT_FALSE(r.bonusAppear->HasParticles());
    EXPECT_FALSE(r.bookEffect->At(0)->HasParticles());
    EXPECT_FALSE(r.medalFly->HasParticles());
    // Of the game's generator only the snow took its two numbers.
    Lcg lcg{static_cast<uint32_t>(lcgBefore)};
    // One number for x and one for y: the snow draws both even though its section sets no spread.
    lcg.Next();
    lcg.Next();
    EXPECT_EQ(static_cast<uint32_t>(RandomSeed), lcg.seed);
}

TEST(EffectRegistry, DrawsThePlayedEffectsInTheirOrderAndLeavesTheFlightsToTheScreen)
{
    RegistryWorld w;
    EffectRegistry& r = w.r;
    // Each effect gets an x of its own, which serves as its label in the list of quads. The snow's
    // section has no spread, so it stays at its point too.
    r.totemWalkingFire->FireAt(10, 100);
    r.fireWorks->Launch();
    r.taskCompleted->Launch({500, 600}, {200, 100});
    r.gates->FireAt(30, 100);
    r.lightning->FireAt(40, 100);
    r.meteorBoom->FireAt(50, 100);
    r.meteorFall->FireAt(60, 100);
    r.snow->FireAt(70, 100);
    // The shaman's magic flies its path: here one that stays at the point.
    r.shamanBridge->SetPath({80, 100}, {80, 100}, {80, 100});
    r.shamanBridge->FireAt(80, 100);
    UpdateEffects(kThird);
    // The places of the burst and the rocket are not set by the test, so they are read back after
    // the update and before drawing.
    FloatPoint burst;
    r.fireWorks->Burst(0)->GetPosition(burst);
    const float rocketX = r.fireWorks->Rocket(0)->Emitter()->At(0).x;

    w.Draws();
    const int32_t lcg = RandomSeed;
    DrawEffects();
    EXPECT_EQ(RandomSeed, lcg); // drawing takes no number
    auto draws = w.Draws();
    // Ten emitters hold a particle but nine quads appear: the task's flight is left out and drawn
    // by DrawFlights below. The order also differs from that of updating, with the snow near the
    // end instead of before the gates.
    ASSERT_EQ(draws.size(), 9u);
    const float expected[] = {10, burst.x, rocketX, 30, 40, 50, 60, 70, 80};
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_NEAR(CentreX(draws[i]), expected[i], 2.5f) << "draw " << i;
    }
    r.taskCompleted->DrawFlights();
    draws = w.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(CentreX(draws[0]), r.taskCompleted->Flight(0)->Emitter()->At(0).x, 1e-3f);
}

TEST(EffectRegistry, TasksCompletedInOneStepGetFlightsOfTheirOwn)
{
    RegistryWorld w;
    cTaskEffect& task = *w.r.taskCompleted;
    task.Launch({100, 600}, {200, 100});
    // Whether a flight is free cannot depend on its particles alone. The first has none yet, and
    // judged by that it would be taken over by this second launch.
    task.Launch({300, 600}, {250, 100}); // the same step: no particle yet
    EXPECT_EQ(task.SecondLeg(0), 0);
    EXPECT_EQ(task.SecondLeg(1), 0);
    EXPECT_EQ(task.Flight(0)->Start(), (FloatPoint{100, 600}));
    EXPECT_EQ(task.Flight(1)->Start(), (FloatPoint{300, 600}));
    EXPECT_EQ(task.Flight(0)->Emitter()->info.direction, 3.14f);
    // Fills the flights that are left, so that the next launch finds none free.
    for (int i = 2; i < cTaskEffect::kFlights; ++i) {
        task.Launch({float(100 * i), 600}, {0, 0});
    }
    for (int i = 0; i < cTaskEffect::kFlights; ++i) {
        EXPECT_TRUE(task.IsBusy(i)) << i;
    }
    // A sixth gets none, and takes no flight from another.
    task.Launch({999, 999}, {1, 1});
    for (int i = 0; i < cTaskEffect::kFlights; ++i) {
        EXPECT_NE(task.Flight(i)->Start(), (FloatPoint{999, 999})) << i;
    }
}

TEST(EffectRegistry, AFlightTurnsOnceIntoItsClosingLoopAndIsFreeWhenItsParticlesAreGone)
{
    RegistryWorld w;
    cTaskEffect& task = *w.r.taskCompleted;
    task.Launch({100, 600}, {200, 100});
    cBezierEffect& flight = *task.Flight(0);
    int steps = 0;
    // The update that finishes the first leg also starts the second, so the loop ends with the
    // flight already on its loop. The limit of 200 guards against a flight that does not turn.
    while (task.SecondLeg(0) == 0 && steps < 200) {
        task.Update(0.025f);
        ++steps;
    }
    ASSERT_EQ(task.SecondLeg(0), 1);
    EXPECT_LE(steps, 40); // speed 1: at most a second
    // Start and end are both the target of the launch, and the control point lies 900 px to its
    // right. After one step of 0.0125 the flight is already about 22 px away, beyond the three
    // pixels that would end it.
    EXPECT_EQ(flight.Start(), (FloatPoint{200, 100}));
    EXPECT_EQ(flight.End(), (FloatPoint{200, 100}));
    EXPECT_EQ(flight.Control(), (FloatPoint{1100, 100}));
    EXPECT_EQ(flight.Speed(), 0.5f);
    EXPECT_EQ(flight.Emitter()->info.direction, 1.57f);
    EXPECT_TRUE(flight.IsMoving());
    // The loop swings out to the right and comes back onto the pad in about two seconds.
    float rightmost = 0;
    steps = 0;
    while (flight.IsMoving() && steps < 400) {
        task.Update(0.025f);
        FloatPoint at;
        flight.GetPosition(at);
        rightmost = std::max(rightmost, at.x);
        ++steps;
    }
    EXPECT_FALSE(flight.IsMoving());
    // Speed 0.5 x 0.025 s = 0.0125 of the curve a step, which makes 80 steps for the whole loop.
    EXPECT_GE(steps, 78);
    EXPECT_LE(steps, 80);
    EXPECT_NEAR(rightmost, 650.0f, 2.0f); // halfway: a quarter of 200 x 2 and half of 1100
    // Another 2.5 s of updates: the turn happens once, and neither a third leg nor a repeated loop
    // may start.
    for (int i = 0; i < 100; ++i) {
        task.Update(0.025f);
    }
    EXPECT_FALSE(flight.IsMoving());
    EXPECT_EQ(task.SecondLeg(0), 1);
    // Busy while its particles live; free when they are gone.
    EXPECT_TRUE(task.IsBusy(0));
    task.Launch({1, 2}, {3, 4});
    EXPECT_EQ(task.Flight(1)->Start(), (FloatPoint{1, 2}));
    // Removing the particles is what frees the flight. The next launch then takes index 0 again
    // and sets its leg back to 0.
    flight.Stop(true);
    task.Launch({5, 6}, {7, 8});
    EXPECT_EQ(flight.Start(), (FloatPoint{5, 6}));
    EXPECT_EQ(task.SecondLeg(0), 0);
}

TEST(EffectRegistry, CopiesOfNamedEffectsAreNewInstancesOfThePrototypesClass)
{
    RegistryWorld w;
    auto fire = CopyNamedEffect("totemFire");
    ASSERT_NE(dynamic_cast<cTotemFire*>(fire.get()), nullptr);
    EXPECT_NE(static_cast<cTotemFire*>(fire.get())->At(0)->Emitter(), w.r.totemFire->At(0)->Emitter());
    // The temporary copy lives until the end of the whole statement, so the pointer is still valid
    // while it is compared.
    EXPECT_NE(dynamic_cast<cSpreadEffect*>(CopyNamedEffect("buildingWarmed").get()), nullptr);
    EXPECT_NE(dynamic_cast<cSpreadEffect*>(CopyNamedEffect("medalFly").get()), nullptr);
    EXPECT_NE(dynamic_cast<cMultiEffect*>(CopyNamedEffect("bookEffect").get()), nullptr);
    auto created = CopyNamedEffect("buildingCreated");
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created->Emitter(), w.r.buildingCreated->Emitter());
    EXPECT_EQ(created->Emitter()->sprite, w.r.buildingCreated->Emitter()->sprite);
    // Playing the copy leaves the prototype alone.
    created->FireAt(10, 10);
    created->Update(kThird);
    EXPECT_TRUE(created->HasParticles());
    EXPECT_FALSE(w.r.buildingCreated->HasParticles());
    // The copy has an emitter of its own, so firing it leaves that of the prototype stopped.
    EXPECT_TRUE(w.r.buildingCreated->Emitter()->IsStopped());
    // Not particle effects, and names that are none.
    EXPECT_EQ(CopyNamedEffect("fireWorks"), nullptr);
    EXPECT_EQ(CopyNamedEffect("taskCompleted"), nullptr);
    // Names are compared with their case: totemFire is known, totemfire is not.
    EXPECT_EQ(CopyNamedEffect("totemfire"), nullptr);
    EXPECT_EQ(CopyNamedEffect(""), nullptr);
}

TEST(EffectRegistry, MissingSectionsGiveEffectsThatEmitNothing)
{
    // Uses the plain world, because the sections must be missing when CreateEffects runs. The test
    // therefore has to call DestroyEffects itself.
    EffectsWorld w;
    w.Write("data/fx/effects.ini", "[lightning]\nx=5\n");
    CreateEffects();
    EffectRegistry& r = Registry();
    // An effect is created even if its section names no particle file, so callers get an object
    // that stays empty instead of a null pointer.
    ASSERT_NE(r.lightning, nullptr);
    r.lightning->FireAt(5, 5);
    r.meteorBoom->FireAt(5, 5);
    r.fireWorks->Launch();
    UpdateEffects(0.5f);
    EXPECT_FALSE(r.lightning->HasParticles());
    // Without a section the counts are 0, and a launch with no bursts and no rockets does not
    // start.
    EXPECT_FALSE(r.fireWorks->IsRunning());
    EXPECT_EQ(r.totemFire->Count(), 0);
    DestroyEffects();
}

// The shipped effects file, with the particle files and images the build generates beside it:
// every named effect loads, every emitter gets its file's settings, each composite gets the
// sub-effects its section counts, and the effects parked at y -1000 restart where they stand.
TEST(EffectRegistry, TheShippedEffectsFileLoadsWhole)
{
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    const fs::path shipped = fs::path(GAME_SOURCE_DIR) / "data" / "fx";
    ASSERT_TRUE(fs::exists(shipped / "effects.ini"));
    fs::create_directories(dir.Path() / "data");
    // Works on a copy, so that the error log and anything else written land in the temporary
    // directory and not in the source tree.
    fs::copy(shipped, dir.Path() / "data" / "fx", fs::copy_options::recursive);
    // Declared after the directory and so destroyed before it: the old working directory is back
    // before the temporary one is removed.
    testing_support::ScopedCwd cwd{dir.Path()};
    testing_support::RenderHarness render;
    // The path is the same relative one that other tests use. A cached file would be returned in
    // place of the copy just made, and a log still open elsewhere would miss the errors checked at
    // the end.
    iniFreeCache();
    dbgCloseLog();
    CreateEffects();
    EffectRegistry& r = Registry();
    const char* ini = "data/fx/effects.ini";

    // Demands a particle life above 0 and a sprite, as an emitter alone does not prove that its
    // file was read.
    auto loaded = [](const cSimpleEffect* effect) {
        const cParticleSystem* e = effect ? effect->Emitter() : nullptr;
        return e && e->info.particleLifeMax > 0.0f && e->sprite != nullptr;
    };
    const struct {
        const char* name;
        const cSimpleEffect* effect;
    } simple[] = {{"totemWalkingFire", r.totemWalkingFire.get()},
        {"buildingCreated", r.buildingCreated.get()}, {"buildingWarmed", r.buildingWarmed.get()},
        {"bonusAppear", r.bonusAppear.get()}, {"snow", r.snow.get()}, {"meteorBoom", r.meteorBoom.get()},
        {"lightning", r.lightning.get()}, {"medalFly", r.medalFly.get()}};
    for (const auto& s : simple) {
        EXPECT_TRUE(loaded(s.effect)) << s.name;
    }
    const struct {
        const char* name;
        const cCascadeEffect* cascade;
    } cascades[]
        = {{"totemFire", r.totemFire.get()}, {"Gates", r.gates.get()}, {"meteorFall", r.meteorFall.get()},
            {"shamanBridge", r.shamanBridge.get()}, {"bookEffect", r.bookEffect.get()}};
    for (const auto& c : cascades) {
        ASSERT_NE(c.cascade, nullptr) << c.name;
        // Read from the file itself, so the shipped data may change its counts without a change
        // here; just a count of 0 is refused.
        const int count = iniGetInt(ini, c.name, "fxCount", 0);
        EXPECT_GT(count, 0) << c.name;
        ASSERT_EQ(c.cascade->Count(), count) << c.name;
        for (int i = 0; i < count; ++i) {
            // A wave sub-effect has a sprite of its own and no emitter.
            if (!dynamic_cast<const cWaveEffect*>(c.cascade->At(i))) {
                EXPECT_TRUE(loaded(c.cascade->At(i))) << c.name << " " << i;
            }
        }
    }
    EXPECT_NE(dynamic_cast<const cBezierEffect*>(r.shamanBridge->At(0)), nullptr);
    ASSERT_NE(r.fireWorks, nullptr);
    // Each burst once per iteration.
    EXPECT_EQ(r.fireWorks->BurstCount(),
        iniGetInt(ini, "fireWorks", "effectsCount", 0) * iniGetInt(ini, "fireWorks", "iterationsCount", 0));
    EXPECT_EQ(r.fireWorks->RocketCount(), iniGetInt(ini, "fireWorks", "rocketsCount", 0));
    for (int i = 0; i < r.fireWorks->RocketCount(); ++i) {
        EXPECT_TRUE(loaded(r.fireWorks->Rocket(i))) << "rocket " << i;
    }
    ASSERT_NE(r.taskCompleted, nullptr);
    for (int i = 0; i < cTaskEffect::kFlights; ++i) {
        EXPECT_TRUE(loaded(r.taskCompleted->Flight(i))) << "flight " << i;
    }
    // Snow is fired parked: it starts where its section puts it, not at y -1000.
    const float snowY = r.snow->Emitter()->y;
    EXPECT_LE(snowY, -100.0f);
    r.snow->FireAt(0, -1000);
    EXPECT_EQ(r.snow->Emitter()->y, snowY);
    EXPECT_FALSE(r.snow->Emitter()->IsStopped());
    // Comes before the log is read, so errors logged while destroying are found as well.
    DestroyEffects();
    EXPECT_EQ(testing_support::ErrorLogText(dir.Path()), "");
    // Drops the shipped file from the cache, or a later test with the same path could read it
    // instead of its own.
    iniFreeCache();
}
