// How the vehicles draw: the boat where a worker left it and faded while it appears, the balloon
// bobbing once it flies, and the boat's debug overlay of its boarding areas.

#include "core/anim/Animation.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "map/Map.h"
#include "map/objects/Baloon.h"
#include "map/objects/Boat.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

using gfx::RecordedCall;

namespace {

// Gives each pixel its own colour, full alpha with x in the red byte and y in the green one: (3,
// 5) becomes 0xFF030500.
uint32_t Opaque(int x, int y)
{
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
}

class VehicleDrawTest : public ::testing::Test {
protected:
    // The order matters: the data folder must exist before the picture is written, cached ini
    // files of an earlier test are dropped, and the harness has to stand before the sprite can be
    // loaded and the scene begun.
    VehicleDrawTest()
        : cwd_(dir_.Path())
    {
        std::filesystem::create_directories(dir_.Path() / "data");
        iniFreeCache();
        harness_ = std::make_unique<testing_support::RenderHarness>(true);
        testing_support::WriteWholeFile(dir_.File("data/frame.tga"),
            testing_support::AsString(testing_support::PatternTga(8, 8, 32, &Opaque)));
        sprite_ = grLoadSprite("data/frame.tga", nullptr, 0);
        grBeginScene();
        context_.map = &map_;
    }
    ~VehicleDrawTest() override
    {
        // The slots merely borrow the fixture's sprite. They are emptied first because the
        // vehicles are destroyed after this body, when the sprite has already been released.
        boat_.anims[0].sprite = nullptr;
        balloon_.anims[0].sprite = nullptr;
        grEndScene();
        grReleaseSprite(sprite_);
        iniFreeCache();
    }

    // Returns the quads this one call added, by remembering the log's length beforehand. The
    // pointers lead into the log, which grows with further drawing, so the tests copy coordinates
    // they want to compare later.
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

    // cwd_ is built from dir_'s path, so dir_ has to be declared before it.
    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
    std::unique_ptr<testing_support::RenderHarness> harness_;
    CSprite* sprite_ = nullptr;
    Map::cMap map_;
    Map::DrawContext context_;
    Map::cBoat boat_;
    Map::cBaloon balloon_;
};

} // namespace

TEST_F(VehicleDrawTest, TheBoatLiesWhereItWasLeftAndFadesInWithItsAlpha)
{
    ASSERT_NE(sprite_, nullptr);
    boat_.anims[0].sprite = sprite_;
    boat_.x = 500.0f;
    boat_.y = 500.0f;
    boat_.drawX = 100;
    boat_.drawY = 200;
    // The first draw sets the reference: with the fade stopped the quad is plain white, and its
    // corner is what the moved one is measured against.
    std::vector<const RecordedCall*> still = Draw(boat_);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0]->vertices[0].diffuse, 0xFFFFFFFFu);
    float x = still[0]->vertices[0].x;
    float y = still[0]->vertices[0].y;
    // The draw point, not the position, places it, plus the context offset once.
    boat_.drawX = 130;
    context_.offsetY = 5;
    std::vector<const RecordedCall*> moved = Draw(boat_);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FLOAT_EQ(moved[0]->vertices[0].x, x + 30.0f);
    EXPECT_FLOAT_EQ(moved[0]->vertices[0].y, y + 5.0f);
    // While the fade runs its alpha, to the nearest integer, goes into every byte.
    boat_.fade.timer.flags = 0;
    // 127.6 rounds to 128, which is 0x80; cutting off the fraction would give 0x7F.
    boat_.fade.current = 127.6f;
    std::vector<const RecordedCall*> fading = Draw(boat_);
    ASSERT_EQ(fading.size(), 1u);
    EXPECT_EQ(fading[0]->vertices[0].diffuse, 0x80808080u);
}

TEST_F(VehicleDrawTest, TheFlyingBalloonBobsByTheNearestPixelOfItsSine)
{
    ASSERT_NE(sprite_, nullptr);
    balloon_.anims[0].sprite = sprite_;
    balloon_.x = 300.0f;
    balloon_.y = 250.0f;
    // The state is set by hand and no step is run, so the bob's angle stays where each case puts
    // it.
    balloon_.state = Map::cBaloon::Drifting;
    balloon_.bob.amplitude = 3.0f;
    struct Case {
        float angle;
        float dy;
    };
    // 3 sin(angle): 0, 3, 2.12 -> 2, -3.
    const Case cases[] = {{0.0f, 0.0f}, {1.5707964f, 3.0f}, {0.7853982f, 2.0f}, {-1.5707964f, -3.0f}};
    std::vector<const RecordedCall*> level = Draw(balloon_);
    ASSERT_EQ(level.size(), 1u);
    float y = level[0]->vertices[0].y;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The sprite moves by whole pixels: at 0.785 the sine gives 2.12 and the picture drops by
        // 2.
        balloon_.bob.angle.current = c.angle;
        std::vector<const RecordedCall*> quads = Draw(balloon_);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0]->vertices[0].y, y + c.dy);
    }
}

TEST_F(VehicleDrawTest, TheBoatsDebugOverlayOutlinesBothAreasAndDrawsTheirDirections)
{
    boat_.x = 300.0f;
    boat_.y = 300.0f;
    boat_.debugBits = 1;
    // An area holds its centre relative to the boat, half its width and height, and a direction.
    // The right one is centred on 300 + 200 = 500 and its edge lies at 510. Its direction of -1 in
    // y points up the screen.
    boat_.left = Map::cBoat::Area{0, 0, 10, 10, 1.0f, 0.0f};
    boat_.right = Map::cBoat::Area{200, 0, 10, 10, 0.0f, -1.0f};
    boat_.DrawDebug(&context_);
    // Left: the outline from (290, 290) to (310, 310), the direction 20 pixels to the right.
    EXPECT_EQ(harness_->Pixel(290, 300) & 0x00FFFFFFu, 0x00FF0000u);
    // 15 pixels from the centre lies outside the outline but within the 20 pixels of the direction
    // line; the same distance on the other side must not be green.
    EXPECT_EQ(harness_->Pixel(315, 300) & 0x00FFFFFFu, 0x0000FF00u);
    EXPECT_NE(harness_->Pixel(285, 300) & 0x00FFFFFFu, 0x0000FF00u);
    // Right: around (500, 300), the direction 20 pixels up.
    EXPECT_EQ(harness_->Pixel(510, 300) & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_EQ(harness_->Pixel(500, 285) & 0x00FFFFFFu, 0x0000FF00u);
    EXPECT_NE(harness_->Pixel(500, 315) & 0x00FFFFFFu, 0x0000FF00u);
}
