// Totems lit by a worker or by their altars, the glow's events and timings, the walking fire's
// registration and the rock totem that opens at the fourth altar.

#include "map/objects/Totem.h"
#include "core/events/EventIds.h"
#include "effects/Effects.h"
#include "effects/FireTotem.h"
#include "map/Fog.h"
#include "map/Map.h"
#include "map/MapGlobals.h"
#include "map/objects/AltarWell.h"
#include "map/objects/RockTotem.h"
#include "map/objects/TotemForWorldMap.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using map_test::As;
using map_test::LevelScenario;

// Scenarios below store their text under this name and pass the same name to Load, so both sides
// have to use this constant.
constexpr const char* kMap = "map.ini";

// Stands in for the effects: hands out a totem fire for "totemFire" (a token, never
// dereferenced) and records where it was placed, the stages the totems were given, the totems put
// on the walking fire and how often the walking fire was started.
class FakeEffects : public FxManager::cEffects {
public:
    // Construction installs the object as the process-wide effects and destruction puts null back.
    // A test therefore declares it before its level: locals are destroyed in reverse order, so the
    // level goes while the effects still stand. Two of them at once would not work, as the first
    // one destroyed clears the pointer for the other.
    FakeEffects() { FxManager::SetEffects(this); }
    ~FakeEffects() override { FxManager::SetEffects(nullptr); }

    FxManager::cSimpleEffect* CopyNamed(const char* name) override
    {
        // The address of the token serves as a distinct non-null handle. Other names give null, so
        // an object asking for a different effect gets none and the tests on AttachedEffect speak
        // for the totem fire alone.
        return std::string(name) == "totemFire" ? reinterpret_cast<FxManager::cSimpleEffect*>(&token)
                                                : nullptr;
    }
    void Update(FxManager::cSimpleEffect*, float) override { }
    void Draw(FxManager::cSimpleEffect*) override { }
    // Each placement overwrites the last, so a test that reads placedAt loads a single totem
    // before it looks.
    void FireAt(FxManager::cSimpleEffect*, float x, float y) override { placedAt = FloatPoint{x, y}; }
    void Destroy(FxManager::cSimpleEffect*) override { }
    // Returns what the test put into stage, which SetTotemFireStage leaves alone. Reading a stage
    // and giving one are thus checked apart from each other.
    int TotemFireStage(FxManager::cSimpleEffect*) override { return stage; }
    void SetTotemFireStage(FxManager::cSimpleEffect*, int n) override { stages.push_back(n); }
    void AddTotemToWalkingFire(int totemId, FloatPoint firePoint) override
    {
        // Both lists grow together, so the same index in walking and walkingPoints belongs to the
        // same totem.
        walking.push_back(totemId);
        walkingPoints.push_back(firePoint);
    }
    void FireTotemWalkingFire(IntPoint) override { ++walkingFires; }
    void ReleaseLevelEffects() override { ++releases; }

    char token = 0;
    FloatPoint placedAt;
    int stage = 0;
    std::vector<int> stages;
    std::vector<int> walking;
    std::vector<FloatPoint> walkingPoints;
    int walkingFires = 0;
    int releases = 0;
};

// Plays the part of an altar without needing one on the map. The tag carries the key of the
// totem's section name, by which a totem knows its own altars; the rock totem counts the event
// whatever the tag. Receivers have acted by the time Post returns, since the tests check them
// without a step in between.
void PostAltar(LevelScenario& level, const char* totemName)
{
    Game::EventRecord activated(Game::EV_ALTAR_ACTIVATED);
    activated.tag = NameKeyOf(totemName);
    level.bus.Post(activated);
}

// Two totems that need two altars and one that needs none. Just "Totem" has a fog area, so a fog
// reveal in the record can come from no other section, and "Other" is there to show that altars
// are not mixed up.
const char* kTotems
    = "[Totem]\ntype=totem\nsubType=big\nx=500\ny=400\nwells=2\nisFogArea=1\nfogAreaRadius=90\n"
      "[Other]\ntype=totem\nsubType=big\nx=700\ny=400\nwells=2\n"
      "[Free]\ntype=totem\nsubType=small\nx=300\ny=640\nPerson_Repair_Time=500\n";

// Follows one totem from missing altars through its glow to done, then lights it again. The step
// counts build on one another: a StepUntil goes on from where the one before it stopped.
TEST(Totem, GlowsUpAfterItsAltarsWithTheDarknessLightAt600Ms)
{
    FakeEffects effects;
    LevelScenario level({{kMap, kTotems}},
        {Game::EV_OBJECT_REPAIRED, Game::EV_FOG_REVEAL, Game::EV_DARKNESS_LIGHT, Game::EV_TOTEM_DONE,
            Game::EV_ALTARS_NEEDED},
        1, effects);
    auto* totem = As<Map::cTotem>(level.Load(kMap, "Totem"));
    auto* other = As<Map::cTotem>(level.Load(kMap, "Other"));
    ASSERT_NE(totem, nullptr);
    ASSERT_NE(other, nullptr);
    // Altars missing: the order is refused and the game is told.
    EXPECT_EQ(totem->GetOperationStatus(), Map::kOperationLacking);
    EXPECT_FALSE(level.Order(totem));
    EXPECT_EQ(level.CountOf(Game::EV_ALTARS_NEEDED), 1);
    // An altar of another totem counts there only.
    PostAltar(level, "Other");
    EXPECT_EQ(totem->altarCount, 0);
    EXPECT_EQ(other->altarCount, 1);
    EXPECT_EQ(other->lighting, Map::cTotem::Unlit);
    // Drops what the refused order and the other totem left behind, so that the later counts, the
    // list of types and the fire stages hold what happens from the first own altar on.
    level.events.clear();
    effects.stages.clear();

    PostAltar(level, "Totem");
    // One altar of the two in wells=2 is not enough; the second one starts the glow within the
    // same Post, before a step has run.
    EXPECT_EQ(totem->lighting, Map::cTotem::Unlit);
    PostAltar(level, "Totem");
    EXPECT_EQ(totem->lighting, Map::cTotem::Lighting);
    EXPECT_EQ(totem->currentAnimation, Map::cTotem::kLitSlot);
    EXPECT_EQ(totem->ordersDisabled, 1);
    ASSERT_EQ(level.CountOf(Game::EV_OBJECT_REPAIRED), 1);
    const Game::EventRecord* repaired = level.Find(Game::EV_OBJECT_REPAIRED);
    // This event names the totem by its section, type and subtype keys and its position, with no
    // object id. The done event further down does carry the id.
    EXPECT_EQ(repaired->objectId, -1);
    EXPECT_EQ(repaired->tag, NameKeyOf("Totem"));
    EXPECT_EQ(repaired->typeKey, NameKeyOf("totem"));
    EXPECT_EQ(repaired->subTypeKey, NameKeyOf("big"));
    EXPECT_EQ(repaired->x, 500);
    EXPECT_EQ(repaired->y, 400);

    // 0.17 per ms passes 100 in the 24th step (600 ms).
    EXPECT_EQ(level.StepUntil(Game::EV_DARKNESS_LIGHT, 100), 24);
    // A step is 25 ms and adds 25 * 0.17 = 4.25, so the glow stands at 97.75 after 23 steps and at
    // 102 after 24. The light and the fog reveal both come from this one crossing.
    const Game::EventRecord* light = level.Find(Game::EV_DARKNESS_LIGHT);
    EXPECT_EQ(light->x, 500);
    EXPECT_EQ(light->y, 400);
    EXPECT_EQ(light->valueA, 100);
    EXPECT_EQ(light->valueB, 850);
    EXPECT_EQ(light->valueC, 50);
    const Game::EventRecord* reveal = level.Find(Game::EV_FOG_REVEAL);
    ASSERT_NE(reveal, nullptr);
    // The 90 is the section's fogAreaRadius. The other two values equal those of the darkness
    // light, so the two effects keep the same times.
    EXPECT_EQ(reveal->valueA, 90);
    EXPECT_EQ(reveal->valueC, 850);
    EXPECT_EQ(reveal->valueD, 50);
    std::vector<int> firstStage = {1};
    // The stages were cleared before the first altar, so this also shows that the fire was given
    // stage 1 once and no further stage up to here.
    EXPECT_EQ(effects.stages, firstStage);
    // The glow's 1500 ms: the totem is done in the 60th step and goes on the walking fire.
    EXPECT_EQ(level.StepUntil(Game::EV_TOTEM_DONE, 100), 36);
    // Counted from the start of the glow this is step 24 + 36 = 60, and 60 * 25 ms = 1500 ms.
    EXPECT_EQ(totem->lighting, Map::cTotem::Lit);
    std::vector<int> expected
        = {Game::EV_OBJECT_REPAIRED, Game::EV_FOG_REVEAL, Game::EV_DARKNESS_LIGHT, Game::EV_TOTEM_DONE};
    // The order counts as well: within the shared 24th step the fog is revealed before the
    // darkness light goes out.
    EXPECT_EQ(level.Types(), expected);
    ASSERT_EQ(effects.walking.size(), 1u);
    EXPECT_EQ(effects.walking[0], totem->id);
    // The walking fire passes where the fire burns: 11 pixels to the side the totem faces.
    EXPECT_EQ(effects.walkingPoints[0], (FloatPoint{511.0f, 400.0f}));

    EXPECT_EQ(level.Find(Game::EV_TOTEM_DONE)->objectId, totem->id);
    // A third altar lights it again: a new glow, but the totem was done already and keeps its one
    // place on the walking fire.
    PostAltar(level, "Totem");
    EXPECT_EQ(level.CountOf(Game::EV_OBJECT_REPAIRED), 2);
    EXPECT_EQ(totem->lighting, Map::cTotem::Lighting);
    // 100 steps are 2500 ms, well past the 1500 ms of a glow, so a second done event or a second
    // entry on the walking fire would have shown up by then.
    for (int i = 0; i < 100; ++i) {
        level.Step();
    }
    EXPECT_EQ(totem->lighting, Map::cTotem::Lit);
    EXPECT_EQ(level.CountOf(Game::EV_TOTEM_DONE), 1);
    // The count still stands at the first glow's event, so lighting the totem again sends no new
    // darkness light.
    EXPECT_EQ(level.CountOf(Game::EV_DARKNESS_LIGHT), 1);
    EXPECT_EQ(effects.walking.size(), 1u);
}

// A section without the wells key waits for no altars, so its status is ready from the start and a
// worker can be ordered to it. No effects are passed in, which also covers a totem that has no
// fire.
TEST(Totem, WithoutWellsAWorkerLightsIt)
{
    LevelScenario level({{kMap, kTotems}}, {Game::EV_OBJECT_REPAIRED});
    auto* totem = As<Map::cTotem>(level.Load(kMap, "Free"));
    ASSERT_NE(totem, nullptr);
    EXPECT_EQ(totem->GetOperationStatus(), Map::kOperationReady);
    ASSERT_TRUE(level.Order(totem));
    EXPECT_EQ(totem->operation.kind, 2);
    EXPECT_EQ(totem->operation.walkAnimation, 2);
    EXPECT_EQ(totem->operation.workAnimation, 7);
    EXPECT_EQ(totem->operation.returnAnimation, 2);
    // The worker has to walk there before his 500 ms of repair begin, so the test asks for the
    // event within 400 steps and not for an exact one.
    ASSERT_GT(level.StepUntil(Game::EV_OBJECT_REPAIRED, 400), 0);
    EXPECT_EQ(totem->lighting, Map::cTotem::Lighting);
    // With the glow running a second order is refused, so no other worker can be sent to a totem
    // that is already lit.
    EXPECT_FALSE(level.Order(totem));
    // Without a fire the totem is at full fire and never holds the level's end up.
    EXPECT_EQ(totem->AttachedEffect(), nullptr);
    EXPECT_EQ(totem->GetFireStage(), 5);
}

// The fire's place is x plus or minus 11 and y minus effectOffsetY. Unflipped that is 500 + 11 =
// 511, with flipX=1 it is 500 - 11 = 489, and in both cases the height is 400 - 30 = 370.
TEST(Totem, FireSitsElevenPixelsToTheSideItFaces)
{
    FakeEffects effects;
    struct Case {
        const char* section;
        float x;
    };
    const Case cases[] = {{"[T]\ntype=totem\nx=500\ny=400\neffectOffsetY=30\n", 511.0f},
        {"[T]\ntype=totem\nx=500\ny=400\neffectOffsetY=30\nflipX=1\n", 489.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // A new level for each case, with the effects shared: loading the totem overwrites the
        // place left by the case before.
        LevelScenario level({{kMap, c.section}}, {}, 1, effects);
        auto* totem = As<Map::cTotem>(level.Load(kMap, "T"));
        ASSERT_NE(totem, nullptr);
        EXPECT_NE(totem->AttachedEffect(), nullptr);
        EXPECT_FLOAT_EQ(effects.placedAt.x, c.x);
        EXPECT_FLOAT_EQ(effects.placedAt.y, 370.0f);
        // 4 differs from the 5 a totem without a fire reports, so the answer must have come from
        // the effect.
        effects.stage = 4;
        EXPECT_EQ(totem->GetFireStage(), 4);
    }
}

// The walking fire knows totems by id alone and reaches them through a lookup set from outside.
// The test goes through no lookup, a totem, an object of another kind and an id that nobody has.
TEST(Totem, TheWalkingFireFindsTheLevelsTotemsByIdFromStartUpOn)
{
    FakeEffects effects;
    LevelScenario level({{kMap,
                            "[T]\ntype=totem\nx=500\ny=400\neffectOffsetY=30\nflipX=1\n"
                            "[Rock]\ntype=rockTotem\nsubType=rock\nx=800\ny=600\n"}},
        {}, 1, effects);
    auto* totem = As<Map::cTotem>(level.Load(kMap, "T"));
    auto* rock = level.Load(kMap, "Rock");
    ASSERT_NE(totem, nullptr);
    ASSERT_NE(rock, nullptr);
    // Before the start-up wiring puts the map's lookup in place the walking fire finds nothing.
    FxManager::SetFireTotemLookup(nullptr);
    // The totem is loaded already, so the null here is due to the missing lookup and not to a
    // missing object.
    EXPECT_EQ(FxManager::FindFireTotem(totem->id), nullptr);
    FxManager::SetFireTotemLookup(&Map::LevelTotems());
    Map::InitStep(2);
    FxManager::cFireTotem* found = FxManager::FindFireTotem(totem->id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->FireTotemId(), totem->id);
    // Facing left, the fire burns eleven pixels left of the totem and 30 above it.
    EXPECT_EQ(found->FirePoint(), (IntPoint{489, 370}));
    // Both directions go through to the fire: the stage read is the one set in the fake, and the
    // stage given arrives at its end of the list. back() is used because loading may have given
    // stages too.
    effects.stage = 3;
    EXPECT_EQ(found->GetFireStage(), 3);
    found->SetFireStage(4);
    EXPECT_EQ(effects.stages.back(), 4);
    // Not a totem, or nothing at all.
    EXPECT_EQ(FxManager::FindFireTotem(rock->id), nullptr);
    EXPECT_EQ(FxManager::FindFireTotem(987654), nullptr);
    // The lookup is process-wide and would otherwise stay set for the tests that run after this
    // one.
    FxManager::SetFireTotemLookup(nullptr);
}

// The release hangs on the map's destruction and not on emptying it. Clear on a map leaves the
// count at 0; the end of the inner block destroys the map while the effects are still installed,
// and that brings it to 1.
TEST(Totem, AMapsTeardownReleasesTheWalkingFireOnce)
{
    FakeEffects effects;
    {
        Map::cMap map;
        EXPECT_EQ(effects.releases, 0);
        map.Clear();
        EXPECT_EQ(effects.releases, 0);
    }
    EXPECT_EQ(effects.releases, 1);
}

// The whole chain with real altars: a worker finishes an altar, its activation lights the totem
// named as its parent, the glow ends in a done event, and the fog counts those until it starts the
// walking fire.
TEST(Totem, AltarsLightTheirTotemAndTheWalkingFireStartsWithTheLast)
{
    // parentTagStr ties each altar to its totem, and wells=1 makes that single altar enough. The
    // rock totem is tied to neither.
    std::string map = "[TotemA]\ntype=totem\nsubType=big\nx=500\ny=300\nwells=1\n"
                      "[TotemB]\ntype=totem\nsubType=big\nx=700\ny=300\nwells=1\n"
                      "[AltarA]\ntype=altar\nsubType=well\nx=300\ny=560\nparentTagStr=TotemA\n"
                      "Person_Repair_Time=300\n"
                      "[AltarB]\ntype=altar\nsubType=well\nx=400\ny=560\nparentTagStr=TotemB\n"
                      "Person_Repair_Time=300\n"
                      "[Rock]\ntype=rockTotem\nsubType=rock\nx=800\ny=600\n";
    FakeEffects effects;
    LevelScenario level(
        {{kMap, map}}, {Game::EV_ALTAR_ACTIVATED, Game::EV_OBJECT_REPAIRED, Game::EV_TOTEM_DONE}, 2, effects);
    Map::cFog fog;
    fog.InitGrid(1024, 768);
    // The fog starts the walking fire when this many totems are done, so the number has to match
    // the totems in the map text.
    fog.SetTotemCount(2);
    level.bus.Subscribe(Game::EV_TOTEM_DONE, &fog);
    auto* a = As<Map::cTotem>(level.Load(kMap, "TotemA"));
    auto* b = As<Map::cTotem>(level.Load(kMap, "TotemB"));
    auto* rock = As<Map::cRockTotem>(level.Load(kMap, "Rock"));
    Map::cObject* altarA = level.Load(kMap, "AltarA");
    Map::cObject* altarB = level.Load(kMap, "AltarB");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(rock, nullptr);
    ASSERT_TRUE(level.Order(altarA));
    ASSERT_TRUE(level.Order(altarB));
    // The limit of 600 steps keeps a chain that breaks from running forever; the assertion after
    // the loop then tells that totems are missing.
    for (int i = 0; i < 600 && level.CountOf(Game::EV_TOTEM_DONE) < 2; ++i) {
        level.Step();
    }
    ASSERT_EQ(level.CountOf(Game::EV_TOTEM_DONE), 2);
    // Each altar's activation is followed at once by its totem's lighting.
    std::vector<int> types = level.Types();
    // Four events are compared because the done events follow a whole glow of 60 steps later, when
    // both altars are expected to have been activated.
    std::vector<int> firstFour(types.begin(), types.begin() + 4);
    std::vector<int> expected = {Game::EV_ALTAR_ACTIVATED, Game::EV_OBJECT_REPAIRED, Game::EV_ALTAR_ACTIVATED,
        Game::EV_OBJECT_REPAIRED};
    EXPECT_EQ(firstFour, expected);
    EXPECT_EQ(a->lighting, Map::cTotem::Lit);
    EXPECT_EQ(b->lighting, Map::cTotem::Lit);
    EXPECT_EQ(effects.walking.size(), 2u);
    EXPECT_TRUE(fog.AllTotemsDone());
    // The walking fire was started once for two done events, so the first of them did not set it
    // off.
    EXPECT_EQ(effects.walkingFires, 1);
    // The rock totem counts every altar of the map.
    EXPECT_EQ(rock->altarCount, 2);
    EXPECT_EQ(rock->currentAnimation, Map::cRockTotem::AltarsSlot(2));
    // The fog was declared after the level and is destroyed before it. Without this the bus would
    // be left holding a pointer to a dead subscriber.
    level.bus.UnsubscribeEverywhere(&fog);
}

// The fog must count totems and not lightings. Were a repeated lighting of TotemA counted, two
// would be reached and the walking fire would start with TotemB still dark.
TEST(Totem, ATotemLitTwiceDoesNotStandInForAnUnlitOne)
{
    std::string map = "[TotemA]\ntype=totem\nsubType=big\nx=500\ny=300\nwells=1\n"
                      "[TotemB]\ntype=totem\nsubType=big\nx=700\ny=300\nwells=1\n";
    FakeEffects effects;
    LevelScenario level({{kMap, map}}, {Game::EV_TOTEM_DONE}, 1, effects);
    Map::cFog fog;
    fog.InitGrid(1024, 768);
    fog.SetTotemCount(2);
    level.bus.Subscribe(Game::EV_TOTEM_DONE, &fog);
    auto* a = As<Map::cTotem>(level.Load(kMap, "TotemA"));
    auto* b = As<Map::cTotem>(level.Load(kMap, "TotemB"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Each round posts one altar, which is enough for wells=1, and runs 2500 ms so that the 1500
    // ms glow has ended before the next round begins.
    for (int lighting = 0; lighting < 2; ++lighting) {
        PostAltar(level, "TotemA");
        for (int i = 0; i < 100; ++i) {
            level.Step();
        }
        ASSERT_EQ(a->lighting, Map::cTotem::Lit);
    }
    EXPECT_EQ(b->lighting, Map::cTotem::Unlit);
    EXPECT_EQ(fog.TotemsDone(), 1);
    EXPECT_FALSE(fog.AllTotemsDone());
    EXPECT_EQ(effects.walkingFires, 0);
    // The second totem now brings the count from 1 to 2, and the walking fire starts just this
    // once.
    PostAltar(level, "TotemB");
    for (int i = 0; i < 100; ++i) {
        level.Step();
    }
    EXPECT_EQ(fog.TotemsDone(), 2);
    EXPECT_TRUE(fog.AllTotemsDone());
    EXPECT_EQ(effects.walkingFires, 1);
    level.bus.UnsubscribeEverywhere(&fog);
}

// The rock totem shows one picture for each number of altars. At the fourth it also stops being an
// obstacle, frees its cells for the path finder and reveals its fog area.
TEST(RockTotem, OpensAtTheFourthAltar)
{
    std::string map = "[Rock]\ntype=rockTotem\nsubType=rock\nx=500\ny=300\nisObstacle=1\nobstacleXS=20\n"
                      "obstacleYS=20\nisFogArea=1\nfogAreaRadius=60\n";
    LevelScenario level({{kMap, map}}, {Game::EV_FOG_REVEAL});
    auto* rock = As<Map::cRockTotem>(level.Load(kMap, "Rock"));
    ASSERT_NE(rock, nullptr);
    // Marks the rock's cells as blocked in the finder, so that the check before the fourth altar
    // finds them taken and the one after it can show them released.
    level.map->MarkObstacle(rock->id, true);
    for (int n = 1; n <= 3; ++n) {
        PostAltar(level, "Anything");
        EXPECT_EQ(rock->currentAnimation, Map::cRockTotem::AltarsSlot(n));
        EXPECT_TRUE(rock->HasFlag(Map::Obstacle));
    }
    // The rock at (500, 300) lies in cell (50, 30), ten pixels to a cell.
    EXPECT_EQ(level.finder.IsCellFree(50, 30, 0xFF), 0);
    PostAltar(level, "Anything");
    EXPECT_EQ(rock->currentAnimation, Map::cRockTotem::AltarsSlot(4));
    EXPECT_FALSE(rock->HasFlag(Map::Obstacle));
    EXPECT_EQ(level.finder.IsCellFree(50, 30, 0xFF), 1);
    EXPECT_EQ(level.CountOf(Game::EV_FOG_REVEAL), 1);
    // A fifth altar still moves the picture on, but the opening belongs to the fourth alone and
    // the fog is not revealed again.
    PostAltar(level, "Anything");
    EXPECT_EQ(rock->currentAnimation, Map::cRockTotem::AltarsSlot(5));
    EXPECT_EQ(level.CountOf(Game::EV_FOG_REVEAL), 1);
}

// The state decides whether the totem is hidden and which slot it shows, and the mouse changes its
// size over time through UpdateAnimation.
TEST(TotemForWorldMap, StatesHideOrShowAndTheMouseSwellsIt)
{
    LevelScenario level({{kMap, "[G]\ntype=globalTotem\nsubType=t\nx=100\ny=100\nisFlipX=1\nlevel=3\n"}}, {});
    auto* totem = As<Map::cTotemForWorldMap>(level.Load(kMap, "G"));
    ASSERT_NE(totem, nullptr);
    totem->SetState(Map::cTotemForWorldMap::kStateHidden);
    EXPECT_TRUE(totem->HasFlag(Map::Hidden));
    totem->SetState(Map::cTotemForWorldMap::kStateWonPerfectly);
    EXPECT_FALSE(totem->HasFlag(Map::Hidden));
    EXPECT_EQ(totem->currentAnimation, Map::cTotemForWorldMap::StateSlot(3));
    ASSERT_NE(totem->CurrentSlot(), nullptr);
    // The flip asked for by isFlipX is carried by the slot's animation, so it has to be there once
    // a state has chosen the slot.
    EXPECT_TRUE(totem->CurrentSlot()->HasFlag(Core::cAnimation::kFlipX));
    // One frame (the default slot): the random frame is 0.
    EXPECT_EQ(totem->CurrentSlot()->clock.value, 0);
    // The size grows from 1.0 to 1.2 in 250 ms: five steps of 25 ms reach 1.1, five more reach
    // 1.2, and the last five of the second loop show that it stops there. Leaving takes the same
    // ten steps back to 1.0.
    EXPECT_TRUE(totem->OnFocusEnter(IntPoint{100, 100}));
    for (int i = 0; i < 5; ++i) {
        totem->UpdateAnimation(25);
    }
    EXPECT_NEAR(totem->hover.current, 1.1f, 1e-4f);
    for (int i = 0; i < 10; ++i) {
        totem->UpdateAnimation(25);
    }
    EXPECT_NEAR(totem->hover.current, 1.2f, 1e-4f);
    totem->OnFocusLeave(IntPoint{0, 0});
    for (int i = 0; i < 10; ++i) {
        totem->UpdateAnimation(25);
    }
    EXPECT_NEAR(totem->hover.current, 1.0f, 1e-4f);
    EXPECT_FALSE(totem->Update(25));
}

} // namespace
