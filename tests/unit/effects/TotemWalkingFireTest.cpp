#include "effects/TotemWalkingFire.h"
#include "effects/FireTotem.h"
#include "unit/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace effects_test;
using FxManager::cFireTotem;
using FxManager::cTotemWalkingFire;

namespace {

constexpr const char* kIni = "data/fx/walk.ini";

// A totem as the walking fire needs it: an id, a fire point and a stage that it records being set.
struct TotemStandIn : cFireTotem {
    int id = 0;
    IntPoint point;
    int stage = 0;
    std::vector<int> stagesSet;

    TotemStandIn(int objectId, IntPoint at)
        : id(objectId)
        , point(at)
    {
    }
    int FireTotemId() const override { return id; }
    IntPoint FirePoint() const override { return point; }
    int GetFireStage() const override { return stage; }
    void SetFireStage(int s) override
    {
        stage = s;
        stagesSet.push_back(s);
    }
};

// The map's side: totems by id, registered for the test's lifetime.
struct Totems : FxManager::cFireTotemLookup {
    std::map<int, TotemStandIn*> byId;

    Totems() { FxManager::SetFireTotemLookup(this); }
    ~Totems() { FxManager::SetFireTotemLookup(nullptr); }
    void Add(TotemStandIn& t) { byId[t.id] = &t; }
    cFireTotem* FindFireTotem(int objectId) override
    {
        auto it = byId.find(objectId);
        return it == byId.end() ? nullptr : it->second;
    }
};

struct WalkWorld : EffectsWorld {
    cTotemWalkingFire fire;
    Totems totems;

    explicit WalkWorld(const std::string& extra = "")
    {
        Info("data/fx/flame.psi", InfoBytes::Steady(25, -1));
        Write(kIni, "[walk]\npath=data/fx/flame.psi\n" + extra);
        fire.Load(kIni, "walk");
    }
    FloatPoint Position() const
    {
        FloatPoint at;
        fire.GetPosition(at);
        return at;
    }
    // Updates until the fire stands on the point, at most `limit` times; the updates taken.
    int WalkTo(FloatPoint point, int limit = 200)
    {
        for (int i = 1; i <= limit; ++i) {
            fire.Update(0.025f);
            if (Position() == point) {
                return i;
            }
        }
        return -1;
    }
};

} // namespace

TEST(TotemWalkingFire, StartsAtTheFilesFirstPointButWalksTheTotemsOwnPoints)
{
    WalkWorld w("pointsCount=2\nx0=500\ny0=600\nx1=700\ny1=650\n");
    EXPECT_EQ(w.Position(), (FloatPoint{500, 600}));
    ASSERT_EQ(w.fire.Points().size(), 2u);

    TotemStandIn a(11, {100, 100});
    TotemStandIn b(12, {300, 100});
    w.totems.Add(a);
    w.totems.Add(b);
    w.fire.AddTotem(a);
    EXPECT_EQ(w.fire.TargetIndex(), 0);
    EXPECT_EQ(w.Position(), (FloatPoint{100, 100}));
    EXPECT_EQ(w.fire.Emitter()->x, 100.0f);
    EXPECT_EQ(w.fire.Emitter()->previousX, 100.0f); // stopped: jumps along
    w.fire.AddTotem(b);
    EXPECT_EQ(w.fire.TotemCount(), 2);
    EXPECT_EQ(w.fire.TargetIndex(), 1);
    EXPECT_EQ(w.Position(), (FloatPoint{300, 100}));
    // Lit again, a totem is not registered twice.
    w.fire.AddTotem(a);
    EXPECT_EQ(w.fire.TotemCount(), 2);
    EXPECT_EQ(w.fire.Totems(), (std::vector<int>{11, 12}));
}

TEST(TotemWalkingFire, WaitsForEveryTotemThenRaisesThemLastToFirstAndGoesOut)
{
    WalkWorld w;
    TotemStandIn a(1, {100, 100});
    TotemStandIn b(2, {300, 100});
    TotemStandIn c(3, {300, 300});
    for (TotemStandIn* t : {&a, &b, &c}) {
        w.totems.Add(*t);
        w.fire.AddTotem(*t);
    }
    // Idle: updates only move the emitter.
    EXPECT_EQ(w.fire.Update(0.025f), 0);
    EXPECT_EQ(w.fire.GetState(), cTotemWalkingFire::kIdle);

    w.fire.FireAt(0, -1000);
    EXPECT_EQ(w.fire.GetState(), cTotemWalkingFire::kFired);
    EXPECT_EQ(w.fire.Emitter()->age, -1.0f); // restarted where it stands
    EXPECT_EQ(w.fire.Emitter()->x, 300.0f);
    a.stage = 1;
    b.stage = 2;
    w.fire.Update(0.025f);
    EXPECT_EQ(w.fire.GetState(), cTotemWalkingFire::kFired); // c is not lit
    EXPECT_TRUE(c.stagesSet.empty());

    c.stage = 1;
    w.fire.Update(0.025f);
    EXPECT_EQ(w.fire.GetState(), cTotemWalkingFire::kWalking);
    EXPECT_EQ(c.stagesSet, (std::vector<int>{4}));
    // A leg is half a second, steps of a twentieth; the fire lands when one step is left, so the
    // 19th step arrives. The update that raised the first totem took the first step.
    EXPECT_EQ(w.WalkTo({300, 100}), 18);
    EXPECT_EQ(w.fire.TargetIndex(), 1);
    EXPECT_EQ(b.stagesSet, (std::vector<int>{4}));
    EXPECT_EQ(w.WalkTo({100, 100}), 19);
    EXPECT_EQ(a.stagesSet, (std::vector<int>{4}));
    // Back to the last registered totem, which is not raised again; that is a lap.
    EXPECT_GT(w.WalkTo({300, 300}), 0);
    EXPECT_EQ(w.fire.Laps(), 1);
    EXPECT_EQ(c.stagesSet, (std::vector<int>{4}));
    w.fire.Update(0.025f);
    EXPECT_EQ(w.fire.GetState(), cTotemWalkingFire::kIdle);
    EXPECT_EQ(w.fire.Laps(), 0);
    EXPECT_TRUE(w.fire.Emitter()->IsStopped());
    EXPECT_EQ(w.Position(), (FloatPoint{300, 300}));
    for (int i = 0; i < 50; ++i) {
        w.fire.Update(0.025f);
    }
    EXPECT_EQ(w.Position(), (FloatPoint{300, 300}));
    EXPECT_EQ(a.stagesSet.size() + b.stagesSet.size() + c.stagesSet.size(), 3u);
}

TEST(TotemWalkingFire, OneTotemIsRaisedAndTheLapEndsAtOnce)
{
    WalkWorld w;
    TotemStandIn only(5, {40, 50});
    w.totems.Add(only);
    w.fire.AddTotem(only);
    only.stage = 1;
    w.fire.FireAt(0, -1000);
    w.fire.Update(0.025f);
    EXPECT_EQ(only.stagesSet, (std::vector<int>{4}));
    EXPECT_EQ(w.fire.Laps(), 1);
    w.fire.Update(0.025f);
    EXPECT_EQ(w.fire.GetState(), cTotemWalkingFire::kIdle);
    EXPECT_EQ(only.stagesSet, (std::vector<int>{4}));
}

TEST(TotemWalkingFire, FiredBeforeAnyTotemItWaitsForTotemsToComeAndBeLit)
{
    WalkWorld w;
    w.fire.FireAt(0, -1000);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(w.fire.Update(0.025f), 0);
    }
    EXPECT_EQ(w.fire.GetState(), cTotemWalkingFire::kFired);
    // Fired again while waiting: nothing changes.
    w.fire.FireAt(10, 10);
    EXPECT_EQ(w.fire.Emitter()->x, 0.0f);

    TotemStandIn t(9, {10, 20});
    w.totems.Add(t);
    w.fire.AddTotem(t);
    w.fire.Update(0.025f);
    EXPECT_TRUE(t.stagesSet.empty());
    t.stage = 1;
    w.fire.Update(0.025f);
    EXPECT_EQ(t.stagesSet, (std::vector<int>{4}));
}

TEST(TotemWalkingFire, GoneTotemsAreSkippedByTheWaitAndByFullFire)
{
    WalkWorld w;
    EXPECT_TRUE(w.fire.AllTotemsAtFullFire()); // none registered
    TotemStandIn a(1, {0, 0});
    TotemStandIn gone(2, {50, 0});
    w.totems.Add(a);
    w.fire.AddTotem(a);
    w.fire.AddTotem(gone); // never found on the map
    a.stage = 4;
    EXPECT_FALSE(w.fire.AllTotemsAtFullFire());
    a.stage = 5;
    EXPECT_TRUE(w.fire.AllTotemsAtFullFire());

    a.stage = 1;
    w.fire.FireAt(0, -1000);
    w.fire.Update(0.025f);
    EXPECT_EQ(w.fire.GetState(), cTotemWalkingFire::kWalking);
    // The target was the gone totem: nothing to raise, and nothing breaks.
    EXPECT_TRUE(gone.stagesSet.empty());
}

TEST(TotemWalkingFire, ResetForgetsPointsAndTotemsButKeepsTheEmitter)
{
    WalkWorld w("pointsCount=1\nx0=5\ny0=6\n");
    TotemStandIn a(1, {70, 80});
    w.totems.Add(a);
    w.fire.AddTotem(a);
    w.fire.FireAt(0, -1000);
    w.fire.ReleaseEmitter();
    EXPECT_NE(w.fire.Emitter(), nullptr);
    EXPECT_TRUE(w.fire.Points().empty());
    EXPECT_TRUE(w.fire.Totems().empty());
    EXPECT_EQ(w.fire.TotemCount(), 0);
    EXPECT_EQ(w.fire.GetState(), cTotemWalkingFire::kIdle);
    EXPECT_EQ(w.Position(), (FloatPoint{0, 0}));
    // Stop with nothing registered stands at the origin.
    w.fire.Stop(true);
    EXPECT_EQ(w.Position(), (FloatPoint{0, 0}));
    // A new level registers from index 0 again.
    TotemStandIn b(2, {30, 40});
    w.totems.Add(b);
    w.fire.AddTotem(b);
    EXPECT_EQ(w.fire.TargetIndex(), 0);
    EXPECT_EQ(w.Position(), (FloatPoint{30, 40}));
}
