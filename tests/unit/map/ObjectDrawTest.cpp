/*
 * Draws one map object through a headless renderer that records its calls, then checks the quads
 * and pixels that come out. The fixture prepares a temporary working directory, the renderer, a
 * sprite and an open scene in that order, and takes them down in reverse. The quad tests change
 * the object or its draw context and look at the DrawPrimitive calls recorded since that draw
 * began. The overlay test reads finished pixels back instead.
 */
#include "core/anim/Animation.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "map/Map.h"
#include "map/Object.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <vector>

using gfx::RecordedCall;

namespace {

// Puts the column into red and the row into green at full alpha, so every pixel of the small
// pattern differs by its place: (3, 5) gives 0xFF030500.
uint32_t Opaque(int x, int y)
{
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
}

// An object whose slot 0 plays an 8 x 8 sprite, drawn with a headless renderer that records
// every call.
class ObjectDrawTest : public ::testing::Test {
protected:
    ObjectDrawTest()
        : cwd_(dir_.Path())
    {
        // The relative paths below work because cwd_ has already moved the process into dir_:
        // members are constructed in declaration order, so dir_ must stay declared before cwd_.
        std::filesystem::create_directories(dir_.Path() / "data");
        iniFreeCache();
        harness_ = std::make_unique<testing_support::RenderHarness>(true);
        testing_support::WriteWholeFile(dir_.File("data/frame.tga"),
            testing_support::AsString(testing_support::PatternTga(8, 8, 32, &Opaque)));
        sprite_ = grLoadSprite("data/frame.tga", nullptr, 0);
        grBeginScene();
        object_.x = 100.0f;
        object_.y = 200.0f;
        object_.anims[0].sprite = sprite_;
        object_.anims[0].clock.flags = 0;
    }
    ~ObjectDrawTest() override
    {
        // The object drops its pointer before the sprite is released, because object_ itself is
        // destroyed only after this body has run. The harness is still alive here for the same
        // reason.
        object_.anims[0].sprite = nullptr;
        grEndScene();
        grReleaseSprite(sprite_);
        iniFreeCache();
    }

    // The quads one draw of the object sends to the device.
    std::vector<const RecordedCall*> Draw(const Map::DrawContext* context)
    {
        // The log grows through the whole test, so only entries from this mark on belong to this
        // draw. The result points into the log; a test that draws again first copies the values it
        // still needs.
        size_t mark = harness_->log->calls.size();
        object_.Draw(context);
        std::vector<const RecordedCall*> quads;
        for (size_t i = mark; i < harness_->log->calls.size(); ++i) {
            if (harness_->log->calls[i].kind == RecordedCall::DrawPrimitive) {
                quads.push_back(&harness_->log->calls[i]);
            }
        }
        return quads;
    }

    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
    std::unique_ptr<testing_support::RenderHarness> harness_;
    CSprite* sprite_ = nullptr;
    Map::cMap map_;
    Map::cObject object_;
};

} // namespace

TEST_F(ObjectDrawTest, TheHighlightPassNeedsFullAlphaAFocusOrBlinkAndAPlainSlot)
{
    ASSERT_NE(sprite_, nullptr);
    // One quad is the normal pass, two mean that a highlight pass followed it. Alpha 254 is
    // already enough to suppress the second pass, and so is an additive slot.
    struct Case {
        const char* name;
        uint32_t flags;
        bool additive;
        int alpha;
        size_t quads;
    } cases[] = {
        {"plain", 0, false, 255, 1},
        {"focused", Map::Focused, false, 255, 2},
        {"highlighted", Map::Highlighted, false, 255, 2},
        {"highlighted, faded", Map::Highlighted, false, 254, 1},
        {"focused, additive slot", Map::Focused, true, 255, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one object, so both flags are cleared first; the mask 0 of the plain
        // case then sets neither.
        object_.SetFlag(Map::Focused | Map::Highlighted, false);
        object_.SetFlag(c.flags, true);
        object_.anims[0].drawFlags = static_cast<uint8_t>(Core::cAnimation::kLoop
            | Core::cAnimation::kCentered | (c.additive ? Core::cAnimation::kAdditive : 0));
        Map::DrawContext context;
        context.map = &map_;
        context.alpha = c.alpha;
        std::vector<const RecordedCall*> quads = Draw(&context);
        ASSERT_EQ(quads.size(), c.quads);
        if (c.quads == 2) {
            // The second pass is tinted with the default highlight colour at the same place.
            EXPECT_EQ(quads[1]->vertices[0].diffuse, 0x321E1E10u);
            EXPECT_FLOAT_EQ(quads[1]->vertices[0].x, quads[0]->vertices[0].x);
        }
    }
}

TEST_F(ObjectDrawTest, TheContextOffsetCountsTwiceAndANullContextDrawsNothing)
{
    ASSERT_NE(sprite_, nullptr);
    Map::DrawContext context;
    context.map = &map_;
    std::vector<const RecordedCall*> still = Draw(&context);
    ASSERT_EQ(still.size(), 1u);
    float x = still[0]->vertices[0].x;
    float y = still[0]->vertices[0].y;

    // Different signs on the two axes show that each is doubled by itself: 3 moves the quad by 6,
    // -2 by -4.
    context.offsetX = 3;
    context.offsetY = -2;
    std::vector<const RecordedCall*> shaken = Draw(&context);
    ASSERT_EQ(shaken.size(), 1u);
    EXPECT_FLOAT_EQ(shaken[0]->vertices[0].x, x + 6.0f);
    EXPECT_FLOAT_EQ(shaken[0]->vertices[0].y, y - 4.0f);

    EXPECT_TRUE(Draw(nullptr).empty());
    // A context whose map was never set draws nothing, just like a null context.
    Map::DrawContext detached;
    EXPECT_TRUE(Draw(&detached).empty());
}

// A record's animation offset is any int32: added to the place and the shake it is held at the
// int limits, and the object lands beyond the screen instead of wrapping onto it.
TEST_F(ObjectDrawTest, AnAnimationOffsetAtTheIntLimitsStaysOffTheScreen)
{
    ASSERT_NE(sprite_, nullptr);
    struct Case {
        const char* name;
        IntPoint delta;
        int shake;
    } cases[] = {
        {"up and left", {INT_MIN, INT_MIN}, -3},
        {"down and right", {INT_MAX, INT_MAX}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object_.animDelta[0] = c.delta;
        Map::DrawContext context;
        context.map = &map_;
        // The shake has the sign of the animation offset, so it pushes the sum further past the
        // int limit. The opposite sign would pull it back into range and test nothing.
        context.offsetX = c.shake;
        context.offsetY = c.shake;
        for (const RecordedCall* quad : Draw(&context)) {
            for (const auto& vertex : quad->vertices) {
                EXPECT_TRUE(vertex.x < 0.0f || vertex.x > 1024.0f) << vertex.x;
                EXPECT_TRUE(vertex.y < 0.0f || vertex.y > 768.0f) << vertex.y;
            }
        }
    }
}

TEST_F(ObjectDrawTest, DebugOverlaysTakeTheOffsetOnce)
{
    object_.supports[0] = IntPoint{30, -15};
    // The two bits together turn on both overlays checked below, the support outline and the id
    // label.
    object_.debugBits = 2 | 4;
    object_.id = 7;
    Map::DrawContext context;
    context.map = &map_;
    context.offsetX = 3;
    object_.DrawDebug(&context);
    // The support point lands at (133, 185): an 8 x 8 red outline around it, empty inside.
    uint32_t edge = harness_->Pixel(129, 185);
    // The outline reaches 4 pixels to each side of its centre, so x = 133 - 4 = 129 is on its left
    // edge. The mask drops alpha and compares colour only.
    EXPECT_EQ(edge & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_NE(harness_->Pixel(133, 185) & 0x00FFFFFFu, 0x00FF0000u);
    // The id label is a white 30 x 20 box from (103, 200).
    EXPECT_EQ(harness_->Pixel(128, 217) & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_NE(harness_->Pixel(134, 217) & 0x00FFFFFFu, 0x00FFFFFFu);
}
