// The effects facade that the game installs: what the map objects, the game and the windows reach
// through FxManager::Effects() ends in the named effects of the registry.

#include "effects/ParticleEffects.h"

#include "core/util/DrawRandom.h"
#include "effects/CascadeEffect.h"
#include "effects/EffectRegistry.h"
#include "effects/FireTotem.h"
#include "effects/FireWorks.h"
#include "effects/MovingEffect.h"
#include "effects/SpreadEffect.h"
#include "effects/TaskEffect.h"
#include "effects/TotemWalkingFire.h"
#include "unit/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace effects_test;
using namespace FxManager;

namespace {

// Every named section over one steady emitter; the totem fire has three stages, the gate burst two
// sub-effects 10 px apart, the medal's trail a 40 x 30 box.
const char* kEffects = "[totemFire]\nfxCount=3\n[totemFireFx0]\npath=data/fx/steady.psi\n"
                       "[totemFireFx1]\npath=data/fx/steady.psi\n[totemFireFx2]\npath=data/fx/steady.psi\n"
                       "[totemWalkingFire]\npath=data/fx/steady.psi\n"
                       "[buildingCreated]\npath=data/fx/steady.psi\n"
                       "[buildingWarmed]\npath=data/fx/steady.psi\nspreadX=20\nspreadY=10\n"
                       "[bonusAppear]\npath=data/fx/steady.psi\n"
                       "[fireWorks]\neffectsCount=1\nrocketsCount=1\niterationsCount=1\ndelay=100\n"
                       "[rocket]\npath=data/fx/steady.psi\n"
                       "[fireWorksTwinFx0]\nfxCount=1\n[fireWorksTwinFx0Fx0]\npath=data/fx/steady.psi\n"
                       "[taskCompleted]\npath=data/fx/steady.psi\n"
                       "[snow]\npath=data/fx/steady.psi\n"
                       "[Gates]\nfxCount=2\n[GatesFx0]\npath=data/fx/steady.psi\n"
                       "[GatesFx1]\npath=data/fx/steady.psi\noffsetX=10\n"
                       "[meteorFall]\nfxCount=1\n[meteorFallFx0]\npath=data/fx/steady.psi\n"
                       "[meteorBoom]\npath=data/fx/steady.psi\n"
                       "[lightning]\npath=data/fx/steady.psi\n"
                       "[shamanBridge]\nfxCount=1\n[shamanBridgeFx0]\npath=data/fx/steady.psi\n"
                       "[bookEffect]\nfxCount=1\n[bookEffectFx0]\npath=data/fx/steady.psi\n"
                       "[medalFly]\npath=data/fx/steady.psi\nspreadX=40\nspreadY=30\n";

// Totems by id for the walking fire, each with a stage of its own.
class Totems : public cFireTotemLookup {
public:
    // Keeps its stage in a public field, so a test can set it directly and read back what the
    // walking fire wrote through SetFireStage.
    struct Totem : cFireTotem {
        int id = 0;
        int stage = 0;
        int FireTotemId() const override { return id; }
        IntPoint FirePoint() const override { return {}; }
        int GetFireStage() const override { return stage; }
        void SetFireStage(int n) override { stage = n; }
    };

    // The lookup holds this object's address, so the destructor has to take it out before the
    // address goes stale.
    Totems() { SetFireTotemLookup(this); }
    ~Totems() { SetFireTotemLookup(nullptr); }
    Totems(const Totems&) = delete;
    Totems& operator=(const Totems&) = delete;

    Totem& Add(int id, int stage)
    {
        // Creates the totem on first use. Map nodes stay where they are when others are added, so
        // the references a test keeps remain valid.
        Totem& totem = totems_[id];
        totem.id = id;
        totem.stage = stage;
        return totem;
    }
    cFireTotem* FindFireTotem(int id) override
    {
        auto found = totems_.find(id);
        return found == totems_.end() ? nullptr : &found->second;
    }

private:
    std::map<int, Totem> totems_;
};

// Installs the facade for the length of one test. The emitter file and effects.ini are written
// before CreateEffects, which builds the registry's effects from them; the destructor undoes the
// steps in reverse order.
struct FacadeWorld : EffectsWorld {
    cParticleEffects effects;
    EffectRegistry& r = Registry();

    // With create false the facade is installed but CreateEffects is not called, which leaves
    // registry entries such as fireWorks null.
    explicit FacadeWorld(bool create = true)
    {
        // An emitter of 25 particles a second without end, so the counts in the tests follow from
        // the step length alone.
        Info("data/fx/steady.psi", InfoBytes::Steady(25, -1));
        Write("data/fx/effects.ini", kEffects);
        SetEffects(&effects);
        if (create) {
            Effects().CreateEffects();
        }
    }
    ~FacadeWorld()
    {
        // Has to run while the facade is still installed, because Effects() reaches the effects
        // through it.
        Effects().DestroyEffects();
        SetEffects(nullptr);
    }
};

// Gives a copy back at the end of its scope. Declared after the world, it is destroyed before it,
// while Effects() still leads to the installed facade.
struct Owned {
    cSimpleEffect* effect;
    ~Owned() { Effects().Destroy(effect); }
};

TEST(ParticleEffects, CopiesAreNewInstancesOfTheirPrototypeAndUnknownNamesGiveNone)
{
    FacadeWorld world;
    Owned created{Effects().CopyNamed("buildingCreated")};
    Owned warmed{Effects().CopyNamed("buildingWarmed")};
    Owned fire{Effects().CopyNamed("totemFire")};
    ASSERT_NE(created.effect, nullptr);
    EXPECT_NE(created.effect, world.r.buildingCreated.get());
    EXPECT_NE(created.effect->Emitter(), world.r.buildingCreated->Emitter());
    // The casts show that a copy keeps the concrete class of its prototype: a spread effect with
    // spreadX=20 from the settings, a totem fire with its stages.
    auto* spread = dynamic_cast<cSpreadEffect*>(warmed.effect);
    ASSERT_NE(spread, nullptr);
    EXPECT_FLOAT_EQ(spread->SpreadX(), 20.0f);
    ASSERT_NE(dynamic_cast<cTotemFire*>(fire.effect), nullptr);
    EXPECT_EQ(Effects().CopyNamed("noSuchEffect"), nullptr);
    EXPECT_EQ(Effects().CopyNamed(nullptr), nullptr);
    // The played effects are no prototypes.
    EXPECT_EQ(Effects().CopyNamed("fireWorks"), nullptr);
    EXPECT_EQ(Effects().CopyNamed("taskCompleted"), nullptr);
}

TEST(ParticleEffects, AnAttachedCopyFiresMovesUpdatesAndStopsItsOwnEmitter)
{
    FacadeWorld world;
    Owned created{Effects().CopyNamed("buildingCreated")};
    cParticleSystem* emitter = created.effect->Emitter();
    ASSERT_NE(emitter, nullptr);
    Effects().FireAt(created.effect, 300.0f, 200.0f);
    EXPECT_FALSE(emitter->IsStopped());
    EXPECT_EQ(emitter->x, 300.0f);
    EXPECT_EQ(emitter->y, 200.0f);
    // 25 a second at 0.04 s: one particle per update.
    Effects().Update(created.effect, 0.04f);
    EXPECT_EQ(emitter->liveCount, 1);
    Effects().MoveTo(created.effect, 310.0f, 190.0f);
    EXPECT_EQ(emitter->x, 310.0f);
    // The true argument ends the emission and also drops the particles already alive: the one born
    // above is gone at once, without waiting for its age.
    Effects().Stop(created.effect, true);
    EXPECT_TRUE(emitter->IsStopped());
    EXPECT_EQ(emitter->liveCount, 0);
    // The prototype never moved.
    EXPECT_TRUE(world.r.buildingCreated->Emitter()->IsStopped());
}

TEST(ParticleEffects, ATotemFiresStageIsItsCascadeStage)
{
    FacadeWorld world;
    Owned fire{Effects().CopyNamed("totemFire")};
    Effects().FireAt(fire.effect, 100.0f, 100.0f);
    // Firing starts the cascade at stage 0; with fxCount=3 the valid stages are 0, 1 and 2.
    EXPECT_EQ(Effects().TotemFireStage(fire.effect), 0);
    Effects().SetTotemFireStage(fire.effect, 2);
    EXPECT_EQ(Effects().TotemFireStage(fire.effect), 2);
    // A stage the fire does not have is ignored.
    Effects().SetTotemFireStage(fire.effect, 3);
    EXPECT_EQ(Effects().TotemFireStage(fire.effect), 2);
    // A fire without stages burns in full, so that it never holds up a level's end.
    Owned plain{Effects().CopyNamed("bonusAppear")};
    EXPECT_EQ(Effects().TotemFireStage(plain.effect), kTotemFullFireStage);
    EXPECT_EQ(Effects().TotemFireStage(nullptr), kTotemFullFireStage);
}

TEST(ParticleEffects, TotemsRegisterOnceOnTheWalkingFireWhichTheMapsTeardownEmpties)
{
    FacadeWorld world;
    Totems totems;
    Totems::Totem& first = totems.Add(7, 1);
    Totems::Totem& second = totems.Add(9, 0);
    Effects().AddTotemToWalkingFire(7, FloatPoint{100.0f, 201.0f});
    Effects().AddTotemToWalkingFire(9, FloatPoint{300.0f, 250.0f});
    // Id 7 comes a second time and is dropped: the list stays 7, 9 in order of registration, and
    // the points keep step with it by index.
    Effects().AddTotemToWalkingFire(7, FloatPoint{100.0f, 201.0f});
    cTotemWalkingFire& fire = *world.r.totemWalkingFire;
    ASSERT_EQ(fire.Totems(), (std::vector<int>{7, 9}));
    ASSERT_EQ(fire.TotemPoints().size(), 2u);
    EXPECT_EQ(fire.TotemPoints()[0].x, 100.0f);
    EXPECT_EQ(fire.TotemPoints()[0].y, 201.0f);

    EXPECT_FALSE(Effects().AllTotemsAtFullFire());
    // Fired in place; it waits until the second totem is lit, then raises the last registered one.
    Effects().FireTotemWalkingFire(IntPoint{0, -1000});
    // The second totem is still at stage 0, so this step leaves the fire waiting. Raising that
    // stage to 1 lets the next step go on to walking, and the totem registered last, id 9, gets
    // kWalkedStage.
    Effects().Update(0.025f);
    EXPECT_EQ(fire.GetState(), cTotemWalkingFire::kFired);
    second.stage = 1;
    Effects().Update(0.025f);
    EXPECT_EQ(fire.GetState(), cTotemWalkingFire::kWalking);
    EXPECT_EQ(second.stage, cTotemWalkingFire::kWalkedStage);
    first.stage = kTotemFullFireStage;
    second.stage = kTotemFullFireStage;
    EXPECT_TRUE(Effects().AllTotemsAtFullFire());

    // Ids, points and state are cleared together, so the next level can register its own totems.
    // The emitter is kept, because the effect itself outlives the level.
    Effects().ReleaseLevelEffects();
    EXPECT_TRUE(fire.Totems().empty());
    EXPECT_TRUE(fire.TotemPoints().empty());
    EXPECT_EQ(fire.GetState(), cTotemWalkingFire::kIdle);
    EXPECT_NE(fire.Emitter(), nullptr);
}

TEST(ParticleEffects, FireworksRunFromTheirLaunchUntilTheMapsTeardownStopsThem)
{
    FacadeWorld world;
    EXPECT_FALSE(Effects().FireworksRunning());
    Effects().LaunchFireworks();
    EXPECT_TRUE(Effects().FireworksRunning());
    // 25 particles a second: the burst's first at 0.04 s.
    Effects().Update(0.04f);
    EXPECT_TRUE(Effects().FireworksRunning());
    EXPECT_TRUE(world.r.fireWorks->Burst(0)->At(0)->HasParticles());
    Effects().ReleaseLevelEffects();
    EXPECT_FALSE(Effects().FireworksRunning());
    EXPECT_FALSE(world.r.fireWorks->Burst(0)->At(0)->HasParticles());
}

TEST(ParticleEffects, TheMapsTeardownPutsOutEveryEffectTheLevelSetBurning)
{
    FacadeWorld world;
    for (const char* name : {"snow", "Gates", "meteorFall", "meteorBoom", "lightning"}) {
        Effects().FireNamedAt(name, IntPoint{300, 200});
    }
    Effects().FireShamanBridge(FloatPoint{0, 100}, FloatPoint{400, 0}, FloatPoint{800, 500});
    Effects().FireTotemWalkingFire(IntPoint{0, -1000});
    Effects().LaunchTaskFlight(IntPoint{100, 500}, IntPoint{900, 40});
    // Eight steps make 0.2 s. At 25 a second an emitter burning all that time owes five particles,
    // enough for the check before the teardown.
    for (int i = 0; i < 8; ++i) {
        Effects().Update(0.025f);
    }
    // Pairs a label for the failure message with the object that emits. For the composite effects
    // that is a sub-effect, At(0), and for the task effect its first flight.
    const struct {
        const char* name;
        cSimpleEffect* effect;
    } emitting[] = {{"snow", world.r.snow.get()}, {"Gates", world.r.gates->At(0)},
        {"meteorFall", world.r.meteorFall->At(0)}, {"meteorBoom", world.r.meteorBoom.get()},
        {"lightning", world.r.lightning.get()}, {"shamanBridge", world.r.shamanBridge->At(0)},
        {"totemWalkingFire", world.r.totemWalkingFire.get()},
        {"task flight", world.r.taskCompleted->Flight(0)}};
    // Checked before the teardown as well, because an effect that was not burning would pass the
    // later checks without having been put out.
    for (const auto& e : emitting) {
        ASSERT_TRUE(e.effect->HasParticles()) << e.name;
    }
    Effects().ReleaseLevelEffects();
    for (const auto& e : emitting) {
        EXPECT_TRUE(e.effect->Emitter()->IsStopped()) << e.name;
        EXPECT_FALSE(e.effect->HasParticles()) << e.name;
    }
    // Stopped emitters are not enough: a sequence or flight still marked as running could fire
    // them again in a later update.
    EXPECT_FALSE(world.r.shamanBridge->IsRunning());
    EXPECT_FALSE(world.r.meteorFall->IsRunning());
    for (int i = 0; i < cTaskEffect::kFlights; ++i) {
        EXPECT_FALSE(world.r.taskCompleted->IsBusy(i)) << i;
    }
    // Nothing comes back by itself on the next level's steps.
    for (int i = 0; i < 40; ++i) {
        Effects().Update(0.025f);
    }
    for (const auto& e : emitting) {
        EXPECT_FALSE(e.effect->HasParticles()) << e.name;
    }
}

TEST(ParticleEffects, TwoTasksCompletedInOneStepTakeTwoFlights)
{
    FacadeWorld world;
    // No update comes between the two launches, so the second one has to find the first flight
    // busy and take the next.
    Effects().LaunchTaskFlight(IntPoint{100, 500}, IntPoint{900, 40});
    Effects().LaunchTaskFlight(IntPoint{200, 500}, IntPoint{900, 120});
    cTaskEffect& task = *world.r.taskCompleted;
    // A launched flight reports second leg 0 before any update and an unused one -1, so the third
    // value shows that just two were taken.
    EXPECT_EQ(task.SecondLeg(0), 0);
    EXPECT_EQ(task.SecondLeg(1), 0);
    EXPECT_EQ(task.SecondLeg(2), -1);
    EXPECT_EQ(task.Flight(0)->Start().x, 100.0f);
    EXPECT_EQ(task.Flight(1)->Start().x, 200.0f);
    EXPECT_EQ(task.Flight(1)->End().y, 120.0f);
}

TEST(ParticleEffects, TheGateBurstFiresEverySubEffectAtThePointPlusItsOffset)
{
    FacadeWorld world;
    Effects().FireNamedAt("Gates", IntPoint{400, 300});
    cMultiEffect& gates = *world.r.gates;
    ASSERT_EQ(gates.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        cParticleSystem* emitter = gates.At(i)->Emitter();
        ASSERT_NE(emitter, nullptr);
        EXPECT_FALSE(emitter->IsStopped()) << i;
        // GatesFx0 has no offset and GatesFx1 has offsetX=10, which gives x = 400 and 410 at the
        // same y.
        EXPECT_EQ(emitter->x, 400.0f + 10.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(emitter->y, 300.0f) << i;
    }
    // A name the registry does not play is logged, not guessed at.
    Effects().FireNamedAt("buildingCreated", IntPoint{1, 2});
    // buildingCreated exists as a prototype for copying, but FireNamedAt does not play it: the
    // call leaves a line in the log and the prototype stays stopped.
    EXPECT_NE(world.ErrorLog().find("no played effect \"buildingCreated\""), std::string::npos);
    EXPECT_TRUE(world.r.buildingCreated->Emitter()->IsStopped());
}

TEST(ParticleEffects, AWindowsCopyJumpsWithTheDrawGeneratorAndAMapCopyWithTheGames)
{
    FacadeWorld world;
    Owned mapCopy{Effects().CopyNamed("medalFly")};
    Owned windowCopy{Effects().CopyNamedForWindow("medalFly")};
    ASSERT_NE(windowCopy.effect, nullptr);
    ASSERT_NE(windowCopy.effect, mapCopy.effect);

    // Two different seeds tell the generators apart. A window's copy must draw from
    // DrawRandomSeed, or showing a window would shift the game's random sequence.
    RandomSeed = 77;
    DrawRandomSeed = 5;
    // A parallel generator with the same seed predicts the jump: x is drawn first, over the 40 px
    // width, then y over the 30 px height. The other order would give another position.
    Lcg game{77};
    Effects().Update(mapCopy.effect, 0.025f);
    const float dx = game.Float(40.0f);
    const float dy = game.Float(30.0f);
    EXPECT_EQ(static_cast<uint32_t>(RandomSeed), game.seed);
    EXPECT_EQ(DrawRandomSeed, 5u);
    EXPECT_FLOAT_EQ(mapCopy.effect->Emitter()->x, dx);
    EXPECT_FLOAT_EQ(mapCopy.effect->Emitter()->y, dy);

    Lcg draw{5};
    Effects().Update(windowCopy.effect, 0.025f);
    const float wx = draw.Float(40.0f);
    const float wy = draw.Float(30.0f);
    // game.seed is still the value from the map copy's update, so this shows that the window copy
    // left the game's generator alone.
    EXPECT_EQ(static_cast<uint32_t>(RandomSeed), game.seed);
    EXPECT_EQ(DrawRandomSeed, draw.seed);
    EXPECT_FLOAT_EQ(windowCopy.effect->Emitter()->x, wx);
    EXPECT_FLOAT_EQ(windowCopy.effect->Emitter()->y, wy);
    // The seed outlives the test, so it is put to 0 rather than left as it is for the tests that
    // follow.
    DrawRandomSeed = 0;
}

TEST(ParticleEffects, TheShamansFlightIsFiredOnlyWhenTheRegistryHasIt)
{
    {
        FacadeWorld world(false);
        EXPECT_FALSE(Effects().FireShamanBridge(FloatPoint{0, 0}, FloatPoint{0, 50}, FloatPoint{300, 300}));
    }
    FacadeWorld world;
    ASSERT_NE(world.r.shamanBridge, nullptr);
    EXPECT_FALSE(world.r.shamanBridge->IsRunning());
    EXPECT_TRUE(
        Effects().FireShamanBridge(FloatPoint{-20, 100}, FloatPoint{1024, 150}, FloatPoint{300, 400}));
    EXPECT_TRUE(world.r.shamanBridge->IsRunning());
    cParticleSystem* emitter = world.r.shamanBridge->At(0)->Emitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(emitter->IsStopped());
    EXPECT_EQ(emitter->x, -20.0f);
    EXPECT_EQ(emitter->y, 100.0f);
}

TEST(ParticleEffects, TheShamansMagicFliesItsCurveToTheBridge)
{
    FacadeWorld world;
    const FloatPoint start{0, 100};
    const FloatPoint control{400, 0};
    const FloatPoint end{800, 500};
    ASSERT_TRUE(Effects().FireShamanBridge(start, control, end));
    auto* flight = dynamic_cast<cBezierEffect*>(world.r.shamanBridge->At(0));
    ASSERT_NE(flight, nullptr) << "the first sub-effect takes the path";
    // A second a flight: half-way at half a second, on the curve.
    for (int i = 0; i < 20; ++i) {
        Effects().Update(0.025f);
    }
    cParticleSystem* emitter = flight->Emitter();
    ASSERT_NE(emitter, nullptr);
    // A quadratic Bezier curve at t = 0.5 weighs its points 0.25, 0.5 and 0.25: x = 0 + 200 + 200
    // = 400 and y = 25 + 0 + 125 = 150.
    EXPECT_NEAR(emitter->x, 0.25f * start.x + 0.5f * control.x + 0.25f * end.x, 0.01f);
    EXPECT_NEAR(emitter->y, 0.25f * start.y + 0.5f * control.y + 0.25f * end.y, 0.01f);
    for (int i = 0; i < 20; ++i) {
        Effects().Update(0.025f);
    }
    EXPECT_FALSE(flight->IsMoving());
    EXPECT_NEAR(emitter->x, end.x, 3.0f);
    EXPECT_NEAR(emitter->y, end.y, 3.0f);
}

TEST(ParticleEffects, BeforeTheEffectsAreCreatedEveryCallIsHarmless)
{
    FacadeWorld world(false);
    EXPECT_EQ(Effects().CopyNamed("buildingCreated"), nullptr);
    EXPECT_EQ(Effects().CopyNamedForWindow("medalFly"), nullptr);
    Effects().LaunchFireworks();
    EXPECT_FALSE(Effects().FireworksRunning());
    // With no walking fire there is no totem to wait for, so the answer is true, as for a fire
    // without stages.
    EXPECT_TRUE(Effects().AllTotemsAtFullFire());
    Effects().AddTotemToWalkingFire(3, FloatPoint{});
    Effects().FireTotemWalkingFire(IntPoint{0, -1000});
    Effects().LaunchTaskFlight(IntPoint{}, IntPoint{});
    Effects().ReleaseLevelEffects();
    Effects().Update(0.025f);
    Effects().Draw();
    Effects().DrawTaskFlights();
    // Null handles are accepted too, so a caller whose CopyNamed gave null can pass it on without
    // a check.
    Effects().Update(nullptr, 0.025f);
    Effects().FireAt(nullptr, 0.0f, 0.0f);
    Effects().Destroy(nullptr);
    EXPECT_EQ(world.r.fireWorks, nullptr);
}

} // namespace
