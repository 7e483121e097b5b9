/*
 * Checks how an animation turns its clock into a draw time and a frame, and what quads its static
 * draw functions send to the device. The first tests need no renderer and compare fields, times
 * and frame numbers with fixed values or tables. The later ones use a fixture that loads a
 * four-frame strip, opens a scene and reads the device's call log: they mark a place in the log,
 * draw, and examine the quads recorded after it.
 */
#include "AnimTestSupport.h"

#include "platform/gfx/GfxTypes.h"

#include <algorithm>
#include <cmath>
#include <vector>

using Core::cAnimation;

namespace {

// An animation with the given clock; no sprite unless given.
cAnimation Clocked(int value, int period, bool stopped,
    uint8_t flags = cAnimation::kLoop | cAnimation::kCentered, int frames = 4)
{
    cAnimation a;
    a.clock.value = value;
    a.clock.period = period;
    a.clock.flags = stopped ? Timer::kStopped : 0;
    a.drawFlags = flags;
    a.frames = static_cast<uint8_t>(frames);
    return a;
}

} // namespace

// The period of 1000 expected here is also the one the time methods fall back on when the period
// is 0, as the tables below show.
TEST(AnimationInstance, ConstructionDefaults)
{
    cAnimation a;
    EXPECT_EQ(a.name, 0u);
    EXPECT_EQ(a.sprite, nullptr);
    EXPECT_EQ(a.drawFlags, cAnimation::kLoop | cAnimation::kCentered);
    EXPECT_EQ(a.clock.value, 0);
    EXPECT_EQ(a.clock.period, 1000);
    EXPECT_TRUE(a.clock.IsStopped());
    EXPECT_EQ(a.frames, 1);
}

TEST(AnimationInstance, DrawTime)
{
    CSprite strip; // only its animation time matters here
    strip.animTime = 500;
    struct Row {
        int value;
        int period;
        bool stopped;
        uint8_t flags;
        bool withSprite;
        int expected;
    };
    const uint8_t reverse = cAnimation::kReverse;
    const uint8_t scaled = cAnimation::kTimeScaled;
    // In reverse the time is the period less the value, kept below the period: 1000 - 250 gives
    // 750, but 1000 - 0 gives 999. A stopped clock gives 0 whether or not the animation is
    // reversed or scaled.
    const Row rows[] = {
        {300, 1000, false, 0, false, 300}, {300, 1000, true, 0, false, 0}, // stopped: the first frame
        {0, 1000, false, reverse, false, 999}, {250, 1000, false, reverse, false, 750},
        {250, 1000, true, reverse, false, 0},
        {0, 0, false, reverse, false, 999}, // a period of 0 counts as the default
        {300, 1000, false, scaled, true, 150}, // 300 x 500 / 1000
        {1, 1000, false, scaled, true, 0}, // 0.5 to the even integer
        {3, 1000, false, scaled, true, 2}, // 1.5 to the even integer
        {300, 1000, true, scaled, true, 0}, {300, 0, false, scaled, true, 150}, // no division by zero
        {300, 1000, false, scaled, false, 300}, // nothing to scale to without a sprite
    };
    for (const Row& row : rows) {
        cAnimation a = Clocked(row.value, row.period, row.stopped, row.flags);
        a.sprite = row.withSprite ? &strip : nullptr;
        EXPECT_EQ(a.GetDrawTime(), row.expected)
            << "value " << row.value << " period " << row.period << " flags " << int(row.flags);
        a.sprite = nullptr;
    }
}

TEST(AnimationInstance, FrameAtAndFrameTimes)
{
    struct Row {
        int period;
        int frames;
        int ms;
        int frame;
    };
    // The time is taken modulo the period and split evenly over the frames: 2600 lies at 600 of
    // the cycle, and 600 x 4 / 1000 = 2.4 gives frame 2. The pairs 249 and 250, and 999 and 1000,
    // stand on either side of a frame change.
    const Row frameAt[] = {
        {1000, 4, 0, 0},
        {1000, 4, 249, 0},
        {1000, 4, 250, 1},
        {1000, 4, 999, 3},
        {1000, 4, 1000, 0},
        {1000, 4, 2600, 2},
        {1000, 4, -250, 3}, // no negative modulo: -250 lies at 750 of the cycle
        {0, 4, 500, 2}, // period 0: the default 1000
        {-10, 4, 500, 2},
        {1000, 0, 900, 0}, // no frames: one frame
        {400, 8, 390, 7},
    };
    for (const Row& row : frameAt) {
        cAnimation a = Clocked(0, row.period, false, 0, row.frames);
        EXPECT_EQ(a.FrameAt(row.ms), row.frame) << row.period << " " << row.frames << " " << row.ms;
    }

    // The same row type serves the opposite direction: ms holds the frame number to look up and
    // frame the expected start time, so frame 3 of 4 starts at 750.
    const Row frameTime[] = {
        {1000, 4, 0, 0},
        {1000, 4, 1, 250},
        {1000, 4, 3, 750},
        {1000, 4, 4, 990}, // the frame count itself: period - 10, the last frame
        {800, 1, 1, 790},
        {0, 4, 2, 500},
    };
    for (const Row& row : frameTime) {
        cAnimation a = Clocked(0, row.period, false, 0, row.frames);
        EXPECT_EQ(a.FrameTime(row.ms), row.frame) << row.period << " " << row.frames << " " << row.ms;
    }
    // A frame of -1 gives the running clock's own value instead of a frame's start.
    cAnimation running = Clocked(420, 1000, false);
    EXPECT_EQ(running.FrameTime(-1), 420);
}

TEST(AnimationInstance, InsetBitIsSeparateFromTheFrameCount)
{
    // The inset mark takes the top bit of the byte that holds the frame count, 5 | 0x80 = 0x85, so
    // code that wants the number of frames must call FrameCount and not read frames.
    cAnimation a = Clocked(0, 1000, false, 0, 5);
    a.SetInset(true);
    EXPECT_EQ(a.frames, 0x85);
    EXPECT_EQ(a.FrameCount(), 5);
    EXPECT_TRUE(a.IsInset());
    a.SetInset(false);
    EXPECT_EQ(a.frames, 5);
}

namespace {

// One recorded quad with the render mode in force when it was drawn.
struct Quad {
    RenderMode mode = 0;
    std::vector<gfx::RecordedVertex> v;
    // Recorded corners lie half a pixel up and left of the position they stand for, so a recorded
    // 95.5 reads as 96. The search starts from v[0], so the quad must have at least one vertex.
    float Left() const
    {
        float m = v[0].x;
        for (const auto& p : v) {
            m = std::min(m, p.x);
        }
        return m + 0.5f;
    }
    float Top() const
    {
        float m = v[0].y;
        for (const auto& p : v) {
            m = std::min(m, p.y);
        }
        return m + 0.5f;
    }
    float Width() const
    {
        float m = v[0].x;
        for (const auto& p : v) {
            m = std::max(m, p.x);
        }
        return m + 0.5f - Left();
    }
    float Height() const
    {
        float m = v[0].y;
        for (const auto& p : v) {
            m = std::max(m, p.y);
        }
        return m + 0.5f - Top();
    }
};

// The helpers read the call log and never clear it, so a test that draws several times takes a new
// mark before each draw it examines.
class AnimationDraw : public AnimFixture {
protected:
    void SetUp() override
    {
        StartRenderer();
        WriteStrip("data/strip.tga", 4); // 8 x 32: four 8 x 8 frames
        sprite_ = grLoadSprite("data/strip.tga", nullptr, 0);
        ASSERT_NE(sprite_, nullptr);
        // The 1000 and 4 match the period and frame count that Playing gives its animations, so
        // each frame lasts 250 ms.
        grSetSpriteAnim(sprite_, 1000, 4);
        grBeginScene();
    }
    void TearDown() override
    {
        grEndScene();
        grReleaseSprite(sprite_);
    }

    // A running animation of the strip at value ms.
    cAnimation Playing(int value, uint8_t flags = cAnimation::kLoop | cAnimation::kCentered)
    {
        cAnimation a = Clocked(value, 1000, false, flags);
        a.sprite = sprite_;
        return a;
    }

    size_t Mark() { return Harness().log->calls.size(); }

    // The quads drawn since the mark, each with the mode the device was set to.
    std::vector<Quad> QuadsSince(size_t mark)
    {
        using gfx::RecordedCall;
        const auto& calls = Harness().log->calls;
        uint32_t colorOp = 0, alphaOp = 0, stage1 = 0, blend = 0;
        std::vector<Quad> quads;
        // The replay starts at the first call, not at the mark, because a state set earlier stays
        // in force until it is changed and may not be sent again before the draw. Only the draws
        // are filtered by the mark.
        for (size_t i = 0; i < calls.size(); ++i) {
            const RecordedCall& c = calls[i];
            if (c.kind == RecordedCall::SetTextureStageState) {
                if (c.stage == 0 && c.state == int(gfx::StageState::ColorOp)) {
                    colorOp = c.value;
                } else if (c.stage == 0 && c.state == int(gfx::StageState::AlphaOp)) {
                    alphaOp = c.value;
                } else if (c.stage == 1 && c.state == int(gfx::StageState::ColorOp)) {
                    stage1 = c.value;
                }
            } else if (c.kind == RecordedCall::SetRenderState
                && c.state == int(gfx::RenderState::DestBlend)) {
                // A destination blend of one gives 31 (0x1F) and any other gives 30 (0x1E), so the
                // top byte separates additive drawing from the rest and nothing finer.
                blend = c.value == gfx::BLEND_ONE ? 31 : 30;
            } else if (c.kind == RecordedCall::DrawPrimitive && i >= mark) {
                Quad q;
                // One byte for each part, the blend highest: 30, 1, 2 and 2 give 0x1E010202. The
                // expected modes in the tests use this layout.
                q.mode = blend << 24 | stage1 << 16 | colorOp << 8 | alphaOp;
                q.v = c.vertices;
                quads.push_back(q);
            }
        }
        return quads;
    }
    Quad OnlyQuad(size_t mark)
    {
        std::vector<Quad> quads = QuadsSince(mark);
        EXPECT_EQ(quads.size(), 1u);
        return quads.empty() ? Quad{} : quads[0];
    }
    // The frame a quad shows, from its texture rows.
    int FrameOf(const Quad& q) const
    {
        // The top texture row times the page size of 256, less the row where the sprite begins, is
        // the offset into the strip. A frame is 8 rows high, so an offset of 16 gives frame 2.
        // Rounding comes before the division because 15.999 cut down to 15 would give frame 1.
        float v = std::min({q.v[0].uv[0][1], q.v[1].uv[0][1], q.v[2].uv[0][1], q.v[3].uv[0][1]});
        return static_cast<int>(std::lround(v * 256.0f - sprite_->pieces[0].pageY)) / 8;
    }
    // True when the left edge shows the right end of the source.
    static bool MirroredX(const Quad& q) { return q.v[0].uv[0][0] > q.v[2].uv[0][0]; }

    CSprite* sprite_ = nullptr;
};

} // namespace

TEST_F(AnimationDraw, PlainDrawCentresAtNaturalSizeWithTheDefaultMode)
{
    // The frame is 8 x 8, so centring on 100 puts the left and top edges at 100 - 4 = 96. Time 500
    // of 1000 is the start of frame 2.
    size_t mark = Mark();
    cAnimation::Draw({100, 100}, Playing(500));
    Quad q = OnlyQuad(mark);
    EXPECT_EQ(q.mode, 0x1E010202u);
    EXPECT_FLOAT_EQ(q.Left(), 96.0f);
    EXPECT_FLOAT_EQ(q.Top(), 96.0f);
    EXPECT_FLOAT_EQ(q.Width(), 8.0f);
    EXPECT_FLOAT_EQ(q.Height(), 8.0f);
    EXPECT_EQ(q.v[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(FrameOf(q), 2);
    EXPECT_FALSE(MirroredX(q));
}

TEST_F(AnimationDraw, PlacementFlagsAndModes)
{
    struct Row {
        uint8_t flags;
        float left;
        bool mirrored;
        RenderMode mode;
    };
    // Without kCentered the position is the left edge itself. Flipping swaps the texture and
    // leaves the quad in place, while kAdditive changes the blend byte and the alpha op.
    const Row rows[] = {
        {0, 100.0f, false, 0x1E010202},
        {cAnimation::kCentered | cAnimation::kFlipX, 96.0f, true, 0x1E010202},
        {cAnimation::kAdditive, 100.0f, false, 0x1F010201},
    };
    for (const Row& row : rows) {
        size_t mark = Mark();
        cAnimation::Draw({100, 100}, Playing(0, row.flags));
        Quad q = OnlyQuad(mark);
        EXPECT_EQ(q.mode, row.mode) << int(row.flags);
        EXPECT_FLOAT_EQ(q.Left(), row.left) << int(row.flags);
        EXPECT_EQ(MirroredX(q), row.mirrored) << int(row.flags);
    }
}

TEST_F(AnimationDraw, StoppedAndReversedTimes)
{
    // A running clock at 600 would show frame 2, so frame 0 can only come from the stop.
    cAnimation stopped = Playing(600);
    stopped.clock.Stop();
    size_t mark = Mark();
    cAnimation::Draw({50, 50}, stopped);
    EXPECT_EQ(FrameOf(OnlyQuad(mark)), 0);

    mark = Mark();
    cAnimation::Draw({50, 50}, Playing(0, cAnimation::kReverse));
    EXPECT_EQ(FrameOf(OnlyQuad(mark)), 3); // time 999
}

TEST_F(AnimationDraw, ExplicitFrames)
{
    const int frames[][2] = {{0, 0}, {1, 1}, {3, 3}, {4, 3}}; // the count itself shows the last frame
    for (const auto& f : frames) {
        size_t mark = Mark();
        // The clock stands at 0 throughout, so the later frames come from the argument alone.
        // Frame 4 maps to time 990, which still lies in the last quarter of the cycle.
        cAnimation::DrawFrame({50, 50}, Playing(0), f[0]);
        EXPECT_EQ(FrameOf(OnlyQuad(mark)), f[1]) << f[0];
    }
}

TEST_F(AnimationDraw, ScaledDrawsCentreOnTheirOwnRule)
{
    // The scaled frame draw takes half the natural size off the position, the others half the
    // scaled size.
    size_t mark = Mark();
    // Half of the unscaled 8 comes off on both axes, 100 - 4 = 96, so the 16 x 24 quad reaches
    // farther right and down than left and up.
    cAnimation::DrawScaledFrame({100, 100}, Playing(0), 2.0f, 3.0f, 1);
    Quad q = OnlyQuad(mark);
    EXPECT_FLOAT_EQ(q.Left(), 96.0f);
    EXPECT_FLOAT_EQ(q.Top(), 96.0f);
    EXPECT_FLOAT_EQ(q.Width(), 16.0f);
    EXPECT_FLOAT_EQ(q.Height(), 24.0f);
    EXPECT_EQ(FrameOf(q), 1);

    mark = Mark();
    // Here the scaled size counts: 100 - 16 / 2 = 92 and 100 - 24 / 2 = 88. The caller's mode and
    // colour reach the device unchanged.
    cAnimation::DrawScaledEx(
        {100, 100}, 2.0f, 3.0f, Playing(0), 0x1E010404, PackedColor::FromArgb(0x80FF0000), -1);
    q = OnlyQuad(mark);
    EXPECT_EQ(q.mode, 0x1E010404u);
    EXPECT_EQ(q.v[0].diffuse, 0x80FF0000u);
    EXPECT_FLOAT_EQ(q.Left(), 92.0f);
    EXPECT_FLOAT_EQ(q.Top(), 88.0f);
    EXPECT_FLOAT_EQ(q.Width(), 16.0f);

    // Scaled sizes are rounded: 8 x 1.3 = 10.4 gives 10.
    mark = Mark();
    cAnimation::DrawScaledEx(
        {100, 100}, 1.3f, 1.3f, Playing(0), 0x1E010202, PackedColor::FromArgb(0xFFFFFFFF));
    EXPECT_FLOAT_EQ(OnlyQuad(mark).Width(), 10.0f);
}

TEST_F(AnimationDraw, FadedDraws)
{
    struct Row {
        uint8_t flags;
        int alpha;
        uint32_t color;
        RenderMode mode;
    };
    // The alpha fills all four colour channels, 128 giving 0x80808080, and values above 255 are
    // held at 255. An alpha of 0 still draws a quad. At scale 0.5 the quad is 4 wide, which puts
    // its left edge at 100 - 2 = 98.
    const Row rows[] = {
        {cAnimation::kCentered, 128, 0x80808080, 0x1E010204},
        {cAnimation::kCentered, 300, 0xFFFFFFFF, 0x1E010204},
        {cAnimation::kCentered, 256, 0xFFFFFFFF, 0x1E010204},
        {cAnimation::kCentered | cAnimation::kAdditive, 0, 0x00000000, 0x1F010401},
    };
    for (const Row& row : rows) {
        size_t mark = Mark();
        cAnimation::DrawFaded({100, 100}, Playing(0, row.flags), row.alpha, 0.5f);
        Quad q = OnlyQuad(mark);
        EXPECT_EQ(q.mode, row.mode) << row.alpha;
        EXPECT_EQ(q.v[0].diffuse, row.color) << row.alpha;
        EXPECT_FLOAT_EQ(q.Left(), 98.0f);
        EXPECT_FLOAT_EQ(q.Width(), 4.0f);
    }
    size_t mark = Mark();
    cAnimation::DrawScaledFaded({100, 100}, Playing(0), 2.0f, 1.0f, 64);
    Quad q = OnlyQuad(mark);
    EXPECT_FLOAT_EQ(q.Left(), 92.0f);
    EXPECT_FLOAT_EQ(q.Width(), 16.0f);
    EXPECT_FLOAT_EQ(q.Height(), 8.0f);
    EXPECT_EQ(q.v[0].diffuse, 0x40404040u);
}

TEST_F(AnimationDraw, FloatDrawKeepsFractions)
{
    size_t mark = Mark();
    // Half the size, 4, comes off without rounding: 100.25 gives 96.25 and 50.5 gives 46.5.
    cAnimation::DrawF({100.25f, 50.5f}, Playing(0));
    Quad q = OnlyQuad(mark);
    EXPECT_EQ(q.mode, 0x1E010202u);
    EXPECT_FLOAT_EQ(q.Left(), 96.25f);
    EXPECT_FLOAT_EQ(q.Top(), 46.5f);
    EXPECT_EQ(q.v[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(q.v[0].specular, 0u);
}

TEST_F(AnimationDraw, RotatedDrawsTurnTheQuadAndCarryTheSecondColour)
{
    size_t mark = Mark();
    cAnimation::DrawRotated({100.0f, 100.0f}, Playing(0), 0.0f, 0x1E010101, PackedColor::FromArgb(0xFF00FF00),
        PackedColor::FromArgb(0x00332211));
    Quad q = OnlyQuad(mark);
    EXPECT_EQ(q.mode, 0x1E010202u); // second byte 1: the default mode
    EXPECT_FLOAT_EQ(q.Left(), 96.0f);
    EXPECT_FLOAT_EQ(q.Width(), 8.0f);
    for (const auto& v : q.v) {
        EXPECT_EQ(v.diffuse, 0xFF00FF00u);
        EXPECT_EQ(v.specular, 0x00332211u);
    }

    mark = Mark();
    // The byte that decides is the second from the low end, the colour op. It is 2 here, so the
    // mode is kept; the 1 next to the blend byte is the same in both calls.
    cAnimation::DrawRotated({100.0f, 100.0f}, Playing(0), 0.0f, 0x1E010204, PackedColor::FromArgb(0x80808080),
        PackedColor::FromArgb(0));
    EXPECT_EQ(OnlyQuad(mark).mode, 0x1E010204u);

    // A quarter turn of an 8 x 16 scaled quad: 16 wide and 8 high on screen.
    mark = Mark();
    // The quad is scaled first and then turned about its centre, so the 16 lies across the screen
    // and the left edge is at 100 - 8 = 92. Sine and cosine of a float angle leave small
    // remainders, hence the tolerance.
    cAnimation::DrawRotatedScaled({100.0f, 100.0f}, 1.0f, 2.0f, Playing(0), 1.5707964f, -1);
    q = OnlyQuad(mark);
    EXPECT_NEAR(q.Width(), 16.0f, 1e-3);
    EXPECT_NEAR(q.Height(), 8.0f, 1e-3);
    EXPECT_NEAR(q.Left(), 92.0f, 1e-3);
    EXPECT_EQ(q.v[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(q.v[0].specular, 0u);
}

TEST_F(AnimationDraw, RotatedScaledLastFrameAndInset)
{
    cAnimation a = Playing(0);
    size_t mark = Mark();
    cAnimation::DrawRotatedScaled({50.0f, 50.0f}, 1.0f, 1.0f, a, 0.0f, 4);
    Quad whole = OnlyQuad(mark);
    EXPECT_EQ(FrameOf(whole), 3); // time 990

    a.SetInset(true);
    mark = Mark();
    cAnimation::DrawRotatedScaled({50.0f, 50.0f}, 1.0f, 1.0f, a, 0.0f, 0);
    Quad inset = OnlyQuad(mark);
    const SpritePiece& piece = sprite_->pieces[0];
    // The lowest and highest u over the four corners give the texture edges whatever the vertex
    // order.
    float u0 = std::min({inset.v[0].uv[0][0], inset.v[1].uv[0][0], inset.v[2].uv[0][0], inset.v[3].uv[0][0]});
    float u1 = std::max({inset.v[0].uv[0][0], inset.v[1].uv[0][0], inset.v[2].uv[0][0], inset.v[3].uv[0][0]});
    EXPECT_FLOAT_EQ(u0 * 256.0f, piece.pageX + 1.0f);
    EXPECT_FLOAT_EQ(u1 * 256.0f, piece.pageX + 6.0f); // width - 2
}

TEST_F(AnimationDraw, NothingWithoutASprite)
{
    // One mark stands before all the calls, so a quad from any of them fails the check.
    cAnimation none = Clocked(0, 1000, false);
    size_t mark = Mark();
    cAnimation::Draw({1, 1}, none);
    cAnimation::DrawF({1, 1}, none);
    cAnimation::DrawFrame({1, 1}, none, 0);
    cAnimation::DrawScaledFrame({1, 1}, none, 1, 1, 0);
    cAnimation::DrawScaledEx({1, 1}, 1, 1, none, 0x1E010202, PackedColor::FromArgb(0xFFFFFFFF));
    cAnimation::DrawFaded({1, 1}, none, 255, 1);
    cAnimation::DrawScaledFaded({1, 1}, none, 1, 1, 255);
    cAnimation::DrawRotated({1, 1}, none, 0, 0x1E010202, PackedColor::FromArgb(0), PackedColor::FromArgb(0));
    cAnimation::DrawRotatedScaled({1, 1}, 1, 1, none, 0);
    EXPECT_TRUE(QuadsSince(mark).empty());
}
