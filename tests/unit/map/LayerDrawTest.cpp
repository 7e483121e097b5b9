// How the scenery, the passages, the totems and altars, the lava, the shaman, the wasps and the
// ship draw their layers, through the recording device: which quads, where, turned how far and
// how faded.

#include "core/anim/Animation.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "map/Map.h"
#include "map/objects/AltarWell.h"
#include "map/objects/BrokenPathPatch.h"
#include "map/objects/Gate.h"
#include "map/objects/LavaBlob.h"
#include "map/objects/RockBridge.h"
#include "map/objects/Shaman.h"
#include "map/objects/Ship.h"
#include "map/objects/Sledge.h"
#include "map/objects/SlidingPenguin.h"
#include "map/objects/Totem.h"
#include "map/objects/Tree.h"
#include "map/objects/VolcanoSmoke.h"
#include "map/objects/WaspFlock.h"
#include "map/objects/Water.h"
#include "map/objects/Wave.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

using gfx::RecordedCall;

namespace {

uint32_t Opaque(int x, int y)
{
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
}

// The alpha in all four channels, as faded draws tint.
uint32_t Faded(int alpha)
{
    return 0x01010101u * static_cast<uint32_t>(alpha);
}

struct Centre {
    float x;
    float y;
};

Centre CentreOf(const RecordedCall& quad)
{
    Centre c{0.0f, 0.0f};
    for (const auto& v : quad.vertices) {
        c.x += v.x / 4.0f;
        c.y += v.y / 4.0f;
    }
    return c;
}

float WidthOf(const RecordedCall& quad)
{
    float low = quad.vertices[0].x;
    float high = low;
    for (const auto& v : quad.vertices) {
        low = std::fmin(low, v.x);
        high = std::fmax(high, v.x);
    }
    return high - low;
}

// No corner off the quad's bounding box: drawn unturned.
bool Upright(const RecordedCall& quad)
{
    float low = quad.vertices[0].x;
    for (const auto& v : quad.vertices) {
        low = std::fmin(low, v.x);
    }
    const float high = low + WidthOf(quad);
    for (const auto& v : quad.vertices) {
        if (v.x != low && v.x != high) {
            return false;
        }
    }
    return true;
}

// The turn of a turned quad's top edge, from its first corner to its second (the device keeps a
// quad's corners as a strip: top-left, top-right, bottom-left, bottom-right).
float TurnOf(const RecordedCall& quad)
{
    return std::atan2(quad.vertices[1].y - quad.vertices[0].y, quad.vertices[1].x - quad.vertices[0].x);
}

// Objects of any kind drawn over a 16 x 8 sprite, one draw at a time, with a headless renderer that
// records every call.
class LayerDrawTest : public ::testing::Test {
protected:
    LayerDrawTest()
        : cwd_(dir_.Path())
    {
        std::filesystem::create_directories(dir_.Path() / "data");
        iniFreeCache();
        harness_ = std::make_unique<testing_support::RenderHarness>(true);
        testing_support::WriteWholeFile(dir_.File("data/frame.tga"),
            testing_support::AsString(testing_support::PatternTga(16, 8, 32, &Opaque)));
        sprite_ = grLoadSprite("data/frame.tga", nullptr, 0);
        grBeginScene();
        context_.map = &map_;
    }
    ~LayerDrawTest() override
    {
        for (Map::cObject* object : dressed_) {
            for (Core::cAnimation& slot : object->anims) {
                slot.sprite = nullptr;
            }
        }
        grEndScene();
        grReleaseSprite(sprite_);
        iniFreeCache();
    }

    // Every slot of the object shows the sprite, until the test ends.
    void Dress(Map::cObject& object, float x, float y)
    {
        ASSERT_NE(sprite_, nullptr);
        for (Core::cAnimation& slot : object.anims) {
            slot.sprite = sprite_;
        }
        object.x = x;
        object.y = y;
        dressed_.push_back(&object);
    }

    std::vector<const RecordedCall*> Draw(Map::cObject& object)
    {
        size_t mark = harness_->log->calls.size();
        object.Draw(&context_);
        std::vector<const RecordedCall*> quads;
        for (size_t i = mark; i < harness_->log->calls.size(); ++i) {
            if (harness_->log->calls[i].kind == RecordedCall::DrawPrimitive) {
                quads.push_back(&harness_->log->calls[i]);
            }
        }
        return quads;
    }

    // The diffuse colour of each quad, in the order drawn.
    std::vector<uint32_t> Tints(Map::cObject& object)
    {
        std::vector<uint32_t> tints;
        for (const RecordedCall* quad : Draw(object)) {
            tints.push_back(quad->vertices[0].diffuse);
        }
        return tints;
    }

    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
    std::unique_ptr<testing_support::RenderHarness> harness_;
    CSprite* sprite_ = nullptr;
    Map::cMap map_;
    Map::DrawContext context_;
    std::vector<Map::cObject*> dressed_;
};

using Colours = std::vector<uint32_t>;

} // namespace

TEST_F(LayerDrawTest, ATotemShowsItsGlowOverTheLitSlotFadingInWhileLighting)
{
    Map::cTotem totem;
    Dress(totem, 300, 300);
    EXPECT_EQ(Tints(totem), (Colours{Faded(255)}));
    EXPECT_EQ(totem.currentAnimation, Map::cTotem::kUnlitSlot);
    totem.lighting = Map::cTotem::Lighting;
    totem.fade.current = 99.6f;
    EXPECT_EQ(Tints(totem), (Colours{Faded(255), Faded(100)}));
    totem.lighting = Map::cTotem::Lit;
    EXPECT_EQ(Tints(totem), (Colours{Faded(255), Faded(255)}));
}

TEST_F(LayerDrawTest, AnAltarDrawsItsBaseItsLitLayerWhileActiveAndItsTop)
{
    Map::cAltarWell altar;
    Dress(altar, 300, 300);
    EXPECT_EQ(Tints(altar), (Colours{Faded(255), Faded(255)}));
    altar.active = 1;
    EXPECT_EQ(Tints(altar), (Colours{Faded(255), Faded(255), Faded(255)}));
    // While the lit layer fades in it takes the fade's value; the top stays opaque.
    altar.fade.timer.flags = 0;
    altar.fade.current = 63.4f;
    EXPECT_EQ(Tints(altar), (Colours{Faded(255), Faded(63), Faded(255)}));
    EXPECT_EQ(altar.currentAnimation, Map::cAltarWell::kTopSlot);
}

TEST_F(LayerDrawTest, AGateCrossfadesItsPreviousSlotOverTheCurrentOne)
{
    Map::cGate gate;
    Dress(gate, 300, 300);
    gate.litCount = 1;
    gate.SetCurrentAnimation(Map::cGate::LitTorchesSlot(1));
    EXPECT_EQ(Tints(gate), (Colours{Faded(255)}));
    gate.crossfade.timer.flags = 0;
    gate.crossfade.current = 127.5f;
    // Halves to the even integer.
    EXPECT_EQ(Tints(gate), (Colours{Faded(255), Faded(128)}));
    EXPECT_EQ(gate.currentAnimation, Map::cGate::LitTorchesSlot(1));
    // Opening, the crossfade is over.
    gate.state = Map::cGate::Opening;
    EXPECT_EQ(Tints(gate), (Colours{Faded(255)}));
}

TEST_F(LayerDrawTest, ARisingRockBridgeDrawsItsOverlayFadedAndScaled)
{
    Map::cRockBridge bridge;
    Dress(bridge, 300, 300);
    EXPECT_EQ(Draw(bridge).size(), 1u);
    bridge.state = Map::cRockBridge::Rising;
    bridge.alpha.current = 42.5f;
    bridge.scale.current = 0.5f;
    std::vector<const RecordedCall*> rising = Draw(bridge);
    ASSERT_EQ(rising.size(), 2u);
    EXPECT_EQ(rising[1]->vertices[0].diffuse, Faded(42));
    EXPECT_FLOAT_EQ(WidthOf(*rising[1]), 8.0f);
    bridge.state = Map::cRockBridge::Settling;
    std::vector<const RecordedCall*> settling = Draw(bridge);
    ASSERT_EQ(settling.size(), 2u);
    EXPECT_EQ(settling[1]->vertices[0].diffuse, Faded(255));
    EXPECT_NEAR(WidthOf(*settling[1]), 16.0f * 0.8f, 0.51f);
    // Removed, the settling overlay goes.
    bridge.flags |= Map::Removed;
    EXPECT_EQ(Draw(bridge).size(), 1u);
}

TEST_F(LayerDrawTest, TheLavaFadesUnderItsExtinguishingAnimation)
{
    Map::cLavaBlob lava;
    Dress(lava, 300, 300);
    Core::cAnimation& extinguish = lava.GetAnimSlot(Map::cLavaBlob::kExtinguishSlot);
    extinguish.clock.Stop();
    EXPECT_EQ(Tints(lava), (Colours{Faded(255)}));
    extinguish.clock.period = 1000;
    extinguish.clock.value = 250;
    extinguish.clock.flags = 0;
    // round((1 - 250 / 1000) x 255) = 191 for the blob, then the animation over it.
    EXPECT_EQ(Tints(lava), (Colours{Faded(191), Faded(255)}));
}

TEST_F(LayerDrawTest, ABrokenPieceThatStaysFadesIntoTheWholeOneDuringItsRepair)
{
    Map::cBrokenPathPatch path;
    Dress(path, 300, 300);
    path.isBroken = 1;
    path.isDrawAfterRepair = 1;
    path.SetCurrentAnimation(Map::cBrokenPathPatch::kBrokenSlot);
    EXPECT_EQ(Tints(path), (Colours{Faded(255)}));
    path.alpha = 183;
    EXPECT_EQ(Tints(path), (Colours{Faded(255 - 183), Faded(183)}));
    EXPECT_EQ(path.currentAnimation, Map::cBrokenPathPatch::kBrokenSlot);
    // Turned, both pieces turn by the angle around the centre, tinted in all four channels.
    path.angle = 0.5f;
    std::vector<const RecordedCall*> turned = Draw(path);
    ASSERT_EQ(turned.size(), 2u);
    for (const RecordedCall* quad : turned) {
        EXPECT_NEAR(TurnOf(*quad), 0.5f, 1e-4f);
        EXPECT_NEAR(CentreOf(*quad).x, 300.0f, 1.0f);
        EXPECT_NEAR(CentreOf(*quad).y, 300.0f, 1.0f);
    }
    EXPECT_EQ(turned[0]->vertices[0].diffuse, Faded(255 - 183));
    EXPECT_EQ(turned[1]->vertices[0].diffuse, Faded(183));
    // Repaired without isDrawAfterRepair, nothing is left to draw.
    path.angle = 0.0f;
    path.isBroken = 0;
    path.isDrawAfterRepair = 0;
    EXPECT_TRUE(Draw(path).empty());
}

TEST_F(LayerDrawTest, ALeavingShamanFades)
{
    Map::cShaman shaman;
    Dress(shaman, 300, 300);
    // The animal is the embedded creature's.
    Dress(shaman.creature, 0, 0);
    EXPECT_EQ(Tints(shaman), (Colours{Faded(255)}));
    shaman.shamanState = Map::cShaman::Leaving;
    shaman.fade.current = 200.4f;
    EXPECT_EQ(Tints(shaman), (Colours{Faded(200)}));
}

TEST_F(LayerDrawTest, WaspsDrawOneQuadEachAtTheirOffsetsAndFadeWhenFleeing)
{
    Map::cWaspFlock wasps;
    Dress(wasps, 300, 300);
    wasps.amount = 3;
    wasps.offsets[0] = FloatPoint{0.0f, 0.0f};
    wasps.offsets[1] = FloatPoint{20.4f, 0.0f};
    wasps.offsets[2] = FloatPoint{0.0f, -30.6f};
    std::vector<const RecordedCall*> quads = Draw(wasps);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(CentreOf(*quads[1]).x - CentreOf(*quads[0]).x, 20.0f);
    EXPECT_FLOAT_EQ(CentreOf(*quads[2]).y - CentreOf(*quads[0]).y, -31.0f);
    wasps.fleeing = 1;
    wasps.fade.current = 76.5f;
    EXPECT_EQ(Tints(wasps), (Colours{Faded(76), Faded(76), Faded(76)}));
}

TEST_F(LayerDrawTest, WaterTakesThePulsesAlpha)
{
    testing_support::WriteWholeFile(dir_.File("map.ini"), "[W]\ntype=simple\nsubType=water\nperiod=1000\n");
    Map::cWater water;
    ASSERT_TRUE(water.LoadIni("map.ini", "W"));
    Dress(water, 300, 300);
    // The curve: 0 at 0, 255 half-way, 0 at the end.
    EXPECT_EQ(Tints(water), (Colours{Faded(water.Alpha())}));
    EXPECT_EQ(water.Alpha(), 0);
    water.UpdateAnimation(250);
    EXPECT_EQ(Tints(water), (Colours{Faded(128)}));
    water.UpdateAnimation(250);
    EXPECT_EQ(Tints(water), (Colours{Faded(255)}));
}

TEST_F(LayerDrawTest, AWaveIsTurnedAndScaledAroundItsPosition)
{
    Map::cWave wave;
    Dress(wave, 300, 200);
    wave.angle = -0.75f;
    wave.scaleX = 2.0f;
    wave.scaleY = 0.5f;
    context_.offsetX = 4;
    std::vector<const RecordedCall*> quads = Draw(wave);
    ASSERT_EQ(quads.size(), 1u);
    const RecordedCall& quad = *quads[0];
    EXPECT_NEAR(TurnOf(quad), -0.75f, 1e-4f);
    EXPECT_NEAR(CentreOf(quad).x, 304.0f, 1.0f);
    EXPECT_NEAR(CentreOf(quad).y, 200.0f, 1.0f);
    EXPECT_NEAR(std::hypot(quad.vertices[1].x - quad.vertices[0].x, quad.vertices[1].y - quad.vertices[0].y),
        32.0f, 1e-3f);
    EXPECT_NEAR(std::hypot(quad.vertices[2].x - quad.vertices[0].x, quad.vertices[2].y - quad.vertices[0].y),
        4.0f, 1e-3f);
    ASSERT_NE(wave.CurrentSlot(), nullptr);
    EXPECT_TRUE(wave.CurrentSlot()->IsInset());
}

TEST_F(LayerDrawTest, ATreesTopEdgeSwaysWhileItsFootStays)
{
    Map::cTree tree;
    Dress(tree, 300, 200);
    tree.ampl = 5.0f;
    tree.scale = 2.0f;
    tree.sway.angle.current = 1.5707964f;
    // d = sin(pi / 2) x 5 x 2 = 10; half sizes 16 and 8.
    std::vector<const RecordedCall*> quads = Draw(tree);
    ASSERT_EQ(quads.size(), 1u);
    const auto& v = quads[0]->vertices;
    // Top-left, top-right, bottom-left, bottom-right.
    const float expected[4][2]
        = {{300 - 16 + 10, 200 - 8}, {300 + 16 + 10, 200 - 8}, {300 - 16, 200 + 8}, {300 + 16, 200 + 8}};
    // The device may shift every corner alike; the shape is what matters.
    const float shiftX = v[3].x - expected[3][0];
    const float shiftY = v[3].y - expected[3][1];
    EXPECT_LE(std::fabs(shiftX), 0.5f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x - shiftX, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y - shiftY, expected[i][1]) << i;
        EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu) << i;
    }
    // Mirrored, the texture's u swaps and the corners stay.
    float u0 = v[0].uv[0][0];
    float u1 = v[1].uv[0][0];
    tree.isFlipX = 1;
    std::vector<const RecordedCall*> flipped = Draw(tree);
    ASSERT_EQ(flipped.size(), 1u);
    EXPECT_FLOAT_EQ(flipped[0]->vertices[0].uv[0][0], u1);
    EXPECT_FLOAT_EQ(flipped[0]->vertices[1].uv[0][0], u0);
    EXPECT_FLOAT_EQ(flipped[0]->vertices[0].x, v[0].x);
}

TEST_F(LayerDrawTest, AShipRocksByItsSineUntilItIsLaunched)
{
    Map::cShip ship;
    Dress(ship, 300, 200);
    // Rocking stopped: the plain draw.
    std::vector<const RecordedCall*> plain = Draw(ship);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(Upright(*plain[0]));
    ship.rocking.amplitude = 0.2f;
    ship.rocking.angle.timer.flags = 0;
    ship.rocking.angle.current = 1.5707964f;
    std::vector<const RecordedCall*> rocking = Draw(ship);
    ASSERT_EQ(rocking.size(), 1u);
    EXPECT_NEAR(TurnOf(*rocking[0]), 0.2f, 1e-4f);
    EXPECT_NEAR(CentreOf(*rocking[0]).x, 300.0f, 1.0f);
    ship.rocking.angle.current = -0.5235988f;
    EXPECT_NEAR(TurnOf(*Draw(ship)[0]), -0.1f, 1e-4f);
    ship.state = Map::cShip::Launching;
    EXPECT_TRUE(Upright(*Draw(ship)[0]));
}

// Riding or sliding, the sledge and the penguin turn by arccos(-dx) - 1.57 for the unit direction
// (dx, dy) of their curve; otherwise they draw upright.
TEST_F(LayerDrawTest, TheSledgeAndThePenguinTurnAlongTheirCurve)
{
    struct Case {
        const char* name;
        IntPoint end; // the straight curve runs from (300, 300) through its middle to here
        float dx;
    };
    const Case cases[] = {{"right", {500, 300}, 1.0f}, {"down", {300, 500}, 0.0f},
        {"left", {100, 300}, -1.0f}, {"down and left", {100, 500}, -0.70710678f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IntPoint middle{(300 + c.end.x) / 2, (300 + c.end.y) / 2};
        const float expected = std::acos(-c.dx) - 1.57f;

        Map::cSledge sledge;
        Dress(sledge, 300, 300);
        sledge.path.PushBack(IntPoint{300, 300});
        sledge.path.PushBack(middle);
        sledge.path.PushBack(c.end);
        sledge.t = 0.3f;
        EXPECT_TRUE(Upright(*Draw(sledge).at(0)));
        sledge.state = Map::cSledge::Riding;
        std::vector<const RecordedCall*> riding = Draw(sledge);
        ASSERT_EQ(riding.size(), 1u);
        EXPECT_NEAR(TurnOf(*riding[0]), expected, 1e-3f);

        Map::cSlidingPenguin penguin;
        Dress(penguin, 300, 300);
        penguin.path.PushBack(IntPoint{300, 300});
        penguin.path.PushBack(middle);
        penguin.path.PushBack(c.end);
        penguin.t = 0.7f;
        penguin.sliding = 1;
        std::vector<const RecordedCall*> sliding = Draw(penguin);
        ASSERT_EQ(sliding.size(), 1u);
        EXPECT_NEAR(TurnOf(*sliding[0]), expected, 1e-3f);
    }
}

namespace {

float TopOf(const RecordedCall& quad)
{
    float top = quad.vertices[0].y;
    for (const auto& v : quad.vertices) {
        top = std::fmin(top, v.y);
    }
    return top;
}

float HeightOf(const RecordedCall& quad)
{
    float top = TopOf(quad), bottom = top;
    for (const auto& v : quad.vertices) {
        bottom = std::fmax(bottom, v.y);
    }
    return bottom - top;
}

// Whether the texture runs right to left across the quad: the corner furthest left shows the
// texture's right edge.
bool Mirrored(const RecordedCall& quad)
{
    const auto* left = &quad.vertices[0];
    const auto* right = left;
    for (const auto& v : quad.vertices) {
        left = v.x < left->x ? &v : left;
        right = v.x > right->x ? &v : right;
    }
    return left->uv[0][0] > right->uv[0][0];
}

} // namespace

// The smoke's two layers scroll upward and wrap: of a layer scrolled s rows, the sprite's first s
// rows stand at the bottom and the rest above them; the second layer is mirrored and fainter, and
// the top slot comes last.
TEST_F(LayerDrawTest, VolcanoSmokeDrawsTwoWrappedLayersThenItsTopSlot)
{
    Map::cVolcanoSmoke smoke;
    Dress(smoke, 300, 300);
    smoke.SetCurrentAnimation(Map::cVolcanoSmoke::kTopSlot);
    smoke.layer1.current = 3.2f; // s = 4 of the sprite's 8 rows
    smoke.layer2.current = 5.5f; // s = 6
    std::vector<const RecordedCall*> quads = Draw(smoke);
    ASSERT_EQ(quads.size(), 5u);
    struct Rows {
        float top, height;
        bool mirrored;
    };
    // At c = (300, 300) with w = 16, h = 8: rows 0 .. s at c.y + h / 2 - s, rows s .. h at c.y - h / 2.
    const Rows expected[4] = {{300, 4, false}, {296, 4, false}, {298, 6, true}, {296, 2, true}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // The renderer moves every quad up and left by half a pixel onto the device's pixel centres.
        EXPECT_FLOAT_EQ(TopOf(*quads[k]) + 0.5f, expected[k].top);
        EXPECT_FLOAT_EQ(HeightOf(*quads[k]), expected[k].height);
        EXPECT_FLOAT_EQ(WidthOf(*quads[k]), 16.0f);
        EXPECT_EQ(Mirrored(*quads[k]), expected[k].mirrored);
    }
    EXPECT_EQ(quads[0]->vertices[0].diffuse >> 24, 255u);
    EXPECT_EQ(quads[2]->vertices[0].diffuse >> 24, 100u);
    // The top slot over both, whole and upright.
    EXPECT_FLOAT_EQ(HeightOf(*quads[4]), 8.0f);
    EXPECT_TRUE(Upright(*quads[4]));
}

// A current slot outside 0..11 (from a record) is refused by each kind's draw: nothing is drawn,
// where slot 0 of the same object draws.
TEST_F(LayerDrawTest, AStrayCurrentSlotDrawsNothing)
{
    struct Case {
        const char* kind;
        std::unique_ptr<Map::cObject> (*make)();
    } cases[] = {
        {"object", [] { return std::unique_ptr<Map::cObject>(new Map::cObject); }},
        {"water", [] { return std::unique_ptr<Map::cObject>(new Map::cWater); }},
        {"wave", [] { return std::unique_ptr<Map::cObject>(new Map::cWave); }},
        {"ship", [] { return std::unique_ptr<Map::cObject>(new Map::cShip); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Map::cObject> object = c.make();
        Dress(*object, 300, 200);
        object->currentAnimation = 0;
        EXPECT_FALSE(Draw(*object).empty()) << c.kind;
        for (int stray : {12, -1}) {
            object->currentAnimation = stray;
            EXPECT_TRUE(Draw(*object).empty()) << c.kind << " " << stray;
        }
        dressed_.pop_back();
        for (Core::cAnimation& slot : object->anims) {
            slot.sprite = nullptr;
        }
    }
}
