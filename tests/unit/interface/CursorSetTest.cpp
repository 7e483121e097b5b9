/*
 * Drives a cursor set over a one-image animation catalogue and checks its clocks, its drawing and
 * its saved kind. The fixture writes the image and loads the catalogue first, so a set built
 * inside a test finds the normal cursor's sprite for its slots. The tests then write the set's
 * public fields directly, call Update, Draw, Save or Restore, and read back the slots or the calls
 * kept by the recording renderer.
 */
#include "interface/CursorSet.h"
#include "core/anim/AnimationManager.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using testing_support::RenderHarness;

namespace {

uint32_t Opaque(int, int)
{
    return 0xFFFFFFFFu;
}

void IgnoreBox(const char*, const char*) { }

// A catalogue whose "Cursor_Normal" is a 16 x 16 image with a 100 ms period, over the recording
// renderer.
class CursorSetTest : public ::testing::Test {
protected:
    CursorSetTest()
        : cwd_(dir_.Path())
    {
        std::filesystem::create_directories(dir_.Path() / "data" / "interface");
        grSetSpriteMessageBox(IgnoreBox);
        testing_support::WriteWholeFile(dir_.File("data/interface/cursor.tga"),
            testing_support::AsString(testing_support::PatternTga(16, 16, 32, &Opaque)));
        Core::AnimationManager().LoadFromText(R"(<Animations>
  <Animation id="Cursor_Normal" group="always" path="data/interface/cursor.tga" frames="1" period="100" isLoop="1"/>
</Animations>)");
        Core::AnimationManager().LoadGroup("always");
    }
    ~CursorSetTest() override { grSetSpriteMessageBox(nullptr); }

    // Declaration order matters: cwd_ is built from dir_'s path, and it is destroyed before dir_.
    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
    RenderHarness harness_;
};

TEST_F(CursorSetTest, EveryKindStartsFromTheNormalCursor)
{
    Interface::cCursorSet cursor;
    for (int kind = 0; kind < Interface::cCursorSet::kKinds; ++kind) {
        EXPECT_NE(cursor.slots[kind].sprite, nullptr) << kind;
        EXPECT_FALSE(cursor.slots[kind].clock.IsStopped()) << kind;
        EXPECT_EQ(cursor.slots[kind].clock.value, 0) << kind;
    }
    EXPECT_EQ(cursor.currentKind, 0);
    EXPECT_EQ(cursor.hidden, 0);
}

// One Update adds 25 ms to the slot that currentKind names, so four of them make the 100 ms
// period: 25, 50, 75, then back to 0.
TEST_F(CursorSetTest, UpdateAdvancesOnlyTheCurrentKindAndLoops)
{
    Interface::cCursorSet cursor;
    cursor.currentKind = 2;
    cursor.Update();
    EXPECT_EQ(cursor.slots[2].clock.value, 25);
    EXPECT_EQ(cursor.slots[0].clock.value, 0);
    for (int i = 0; i < 3; ++i) {
        cursor.Update();
    }
    // The 100 ms period fired on the fourth step and the looping animation started over.
    EXPECT_EQ(cursor.slots[2].clock.value, 0);
    EXPECT_FALSE(cursor.slots[2].clock.IsStopped());
}

TEST_F(CursorSetTest, KindAboveFourMovesNoneOfTheFive)
{
    Interface::cCursorSet cursor;
    cursor.currentKind = 7;
    cursor.Update();
    cursor.Update();
    for (int kind = 0; kind < Interface::cCursorSet::kKinds; ++kind) {
        EXPECT_EQ(cursor.slots[kind].clock.value, 0) << kind;
    }
    // Indexes past either end, 7 and -1, share one fallback slot whose sprite is null.
    EXPECT_EQ(&cursor.Slot(7), &cursor.Slot(-1));
    EXPECT_EQ(cursor.Slot(7).sprite, nullptr);
}

TEST_F(CursorSetTest, DrawnCentredSevenPixelsLeftOfTheMouse)
{
    Interface::cCursorSet cursor;
    cursor.mouseX = 200;
    cursor.mouseY = 100;
    grBeginFrame();
    // Drops what opening the frame recorded, so the single draw counted below is the cursor's own.
    harness_.log->Clear();
    cursor.Draw();
    auto draws = harness_.log->OfKind(gfx::RecordedCall::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0]->vertices;
    ASSERT_EQ(v.size(), 4u);
    // The 16 x 16 frame centred on (200 - 7, 100): its corners at 185 .. 201 and 92 .. 108, shifted
    // half a pixel as every blit is.
    EXPECT_FLOAT_EQ(v[0].x, 184.5f);
    EXPECT_FLOAT_EQ(v[0].y, 91.5f);
    EXPECT_FLOAT_EQ(v[3].x, 200.5f);
    EXPECT_FLOAT_EQ(v[3].y, 107.5f);

    harness_.log->Clear();
    cursor.hidden = 1;
    cursor.Draw();
    EXPECT_EQ(harness_.log->Count(gfx::RecordedCall::DrawPrimitive), 0);
}

// Save both remembers the kind and switches to kind 0; Restore puts the remembered 3 back.
TEST_F(CursorSetTest, SaveShowsTheDefaultKindAndRestoreBringsItBack)
{
    Interface::cCursorSet cursor;
    cursor.currentKind = 3;
    cursor.Save();
    EXPECT_EQ(cursor.currentKind, 0);
    cursor.Restore();
    EXPECT_EQ(cursor.currentKind, 3);
}

} // namespace
