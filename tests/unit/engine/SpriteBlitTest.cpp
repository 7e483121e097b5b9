/*
 * Checks how sprites become textured quads: clipping, mirroring, animation frames, magnification,
 * splitting over atlas pieces, corner colours, a second texture layer and refused input.
 * BlitFixture opens a scene over a recording device; its Sprite method writes a patterned image
 * and loads it, and Draws hands over the vertices recorded so far and empties the log. Most tests
 * therefore call Draws once just before the drawing under test, to start from an empty log.
 * Expected positions lie half a pixel to the left and up, and expected texture coordinates are
 * page texels divided by 256, counted from where the atlas put the piece.
 */
#include "engine/render/SpriteBlit.h"
#include "engine/font/GraphFont.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePage.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace testing_support;
using gfx::RecordedCall;
using gfx::RecordedVertex;

namespace {

constexpr RenderMode kPlain = 0x1E010202;
// Pages are 256 texels wide and high, so a page position times this is a texture coordinate.
constexpr float kTexel = 1.0f / 256.0f;

uint32_t Opaque(int x, int y)
{
    // Red holds x and green y, so a pixel tells which source pixel it shows. The fixed blue of
    // 0x40 keeps even pixel (0, 0) apart from the black background.
    return 0xFF000040u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8;
}

void IgnoreBox(const char*, const char*) { }

// A working folder with image files and an open scene over the recording device.
struct BlitFixture {
    TempDir dir;
    // Built after dir, whose path it needs, and destroyed before it.
    ScopedCwd cwd{dir.Path()};
    RenderHarness h;
    BlitFixture()
    {
        // Swallows the message for a missing file, which one test provokes. The destructor sets
        // null again, so the handler does not outlast the fixture.
        grSetSpriteMessageBox(IgnoreBox);
        std::filesystem::create_directories(dir.Path() / "data");
        // Draws outside a scene are dropped, so the scene must be open before a test draws.
        grBeginFrame();
    }
    ~BlitFixture() { grSetSpriteMessageBox(nullptr); }
    CSprite* Sprite(const std::string& name, int w, int hgt)
    {
        // Written by full path but loaded by relative name, which works because this folder is the
        // working folder.
        WriteWholeFile(dir.File(name), AsString(PatternTga(w, hgt, 24, Opaque)));
        return grLoadSprite(name.c_str());
    }
    // The draws recorded since the last call.
    std::vector<std::vector<RecordedVertex>> Draws()
    {
        std::vector<std::vector<RecordedVertex>> out;
        for (const RecordedCall* c : h.log->OfKind(RecordedCall::DrawPrimitive)) {
            out.push_back(c->vertices);
        }
        // Cleared only after the vertices have been copied out, since the calls they belong to are
        // in this log.
        h.log->Clear();
        return out;
    }
};

} // namespace

TEST(SpriteBlit, MirroredSpriteCutAtTheLeftShowsTheSourceEndFirst)
{
    BlitFixture f;
    CSprite* s = f.Sprite("data/m.tga", 64, 64);
    ASSERT_NE(s, nullptr);
    const float pu = s->pieces[0].pageX;
    // The clip edge at 116 cuts 16 of the 64 columns off a sprite placed at x = 100.
    grSetClipRect(nullptr, 116, 0, 1024, 768);
    f.Draws();
    // The negative width mirrors the image but leaves 100 as the left edge, so the sprite covers x
    // = 100 to 164.
    grDrawSpriteRect(kPlain, 100, 50, -64, 64, s, 0, 0, 64, 64, PackedColor::FromArgb(0xFFFFFFFF), 0);
    auto draws = f.Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0]; // top-left, bottom-left, top-right, bottom-right
    ASSERT_EQ(v.size(), 4u);
    // 116 - 0.5, and 164 - 0.5 on the right: the half pixel makes texel centres fall on pixel
    // centres.
    EXPECT_FLOAT_EQ(v[0].x, 115.5f);
    EXPECT_FLOAT_EQ(v[2].x, 163.5f);
    EXPECT_FLOAT_EQ(v[0].y, 49.5f);
    EXPECT_FLOAT_EQ(v[1].y, 113.5f);
    // x + 16 .. x + 64 shows texels 47 down to 0: sx stays 0, sw becomes 48.
    EXPECT_FLOAT_EQ(v[0].uv[0][0], (pu + 48) * kTexel);
    EXPECT_FLOAT_EQ(v[2].uv[0][0], (pu + 0) * kTexel);
    EXPECT_FLOAT_EQ(v[0].z, 0.5f);
    EXPECT_FLOAT_EQ(v[0].rhw, 0.5f);
}

TEST(SpriteBlit, TimePicksTheFrameRows)
{
    BlitFixture f;
    CSprite* s = f.Sprite("data/strip.tga", 16, 64);
    ASSERT_NE(s, nullptr);
    // Four frames of 64 / 4 = 16 rows in 1000 ms. Time 1500 wraps to 500, and 500 * 4 / 1000 = 2.
    grSetSpriteAnim(s, 1000, 4);
    const float pv = s->pieces[0].pageY;
    f.Draws();
    grDrawSprite(0, 0, s, 1500);
    auto draws = f.Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Frame 2: rows 32 .. 48 of the image.
    EXPECT_FLOAT_EQ(draws[0][0].uv[0][1], (pv + 32) * kTexel);
    EXPECT_FLOAT_EQ(draws[0][1].uv[0][1], (pv + 48) * kTexel);
    EXPECT_FLOAT_EQ(draws[0][1].y, 15.5f);
}

TEST(SpriteBlit, MagnifiedAxesAreInsetByHalfATexelScaled)
{
    BlitFixture f;
    CSprite* s = f.Sprite("data/h.tga", 100, 100);
    ASSERT_NE(s, nullptr);
    const float pu = s->pieces[0].pageX, pv = s->pieces[0].pageY;
    f.Draws();
    // Half a texel scaled by 100 / 200 is 0.25, so the range shrinks from 0..100 to 0.25..99.75.
    // Without the inset the first pixel would sample at 0.25, nearer than half a texel to the
    // edge, and filtering would blend in what lies beside the piece on its page.
    grDrawSpriteScaled(0, 0, 200, 200, s, 0, 0, 100, 100, 0);
    grDrawSpriteScaled(0, 0, 50, 200, s, 0, 0, 100, 100, 0); // shrunk in x, magnified in y
    grDrawSpriteScaled(0, 0, 200, -200, s, 0, 0, 100, 100, 0); // flipped: the inset follows
    auto d = f.Draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FLOAT_EQ(d[0][0].uv[0][0], (pu + 0.25f) * kTexel);
    EXPECT_FLOAT_EQ(d[0][2].uv[0][0], (pu + 99.75f) * kTexel);
    EXPECT_FLOAT_EQ(d[0][0].uv[0][1], (pv + 0.25f) * kTexel);
    // The shrunk axis gets no inset and shows the full 0..100, so each axis is judged by itself.
    EXPECT_FLOAT_EQ(d[1][0].uv[0][0], pu * kTexel);
    EXPECT_FLOAT_EQ(d[1][2].uv[0][0], (pu + 100) * kTexel);
    EXPECT_FLOAT_EQ(d[1][1].uv[0][1], (pv + 99.75f) * kTexel);
    // The flip gives the top vertices the far end of the range, already inset.
    EXPECT_FLOAT_EQ(d[2][0].uv[0][1], (pv + 99.75f) * kTexel);
    EXPECT_FLOAT_EQ(d[2][1].uv[0][1], (pv + 0.25f) * kTexel);
}

TEST(SpriteBlit, MultiPieceSpriteDrawsOneSnappedQuadPerPiece)
{
    BlitFixture f;
    // 512 columns do not fit on a page of 256, so the atlas cuts the image into two pieces.
    CSprite* s = f.Sprite("data/wide.tga", 512, 256);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->pieces[1].page, nullptr);
    f.Draws();
    grDrawSpriteScaled(10, 20, 256, 128, s, 0, 0, 512, 256, 0);
    auto d = f.Draws();
    ASSERT_EQ(d.size(), 2u);
    // At half size the pieces cover x = 10 to 138 and 138 to 266. Both quads put the seam at
    // 137.5, so there is neither a gap nor an overlap.
    EXPECT_FLOAT_EQ(d[0][0].x, 9.5f);
    EXPECT_FLOAT_EQ(d[0][2].x, 137.5f);
    EXPECT_FLOAT_EQ(d[1][0].x, 137.5f);
    EXPECT_FLOAT_EQ(d[1][2].x, 265.5f);
    EXPECT_FLOAT_EQ(d[1][3].y, 147.5f);
    // Each quad shows its own whole page piece.
    EXPECT_FLOAT_EQ(d[1][0].uv[0][0], s->pieces[1].pageX * kTexel);
    EXPECT_FLOAT_EQ(d[1][2].uv[0][0], (s->pieces[1].pageX + 256) * kTexel);

    // A source rectangle inside the second piece only touches that piece.
    grDrawSpriteRect(kPlain, 0, 0, 10, 10, s, 300, 0, 10, 10, PackedColor::FromArgb(0xFFFFFFFF), 0);
    d = f.Draws();
    ASSERT_EQ(d.size(), 1u);
    // Source column 300 lies 300 - 256 = 44 columns into the second piece.
    EXPECT_FLOAT_EQ(d[0][0].uv[0][0], (s->pieces[1].pageX + 44) * kTexel);
}

TEST(SpriteBlit, GradientClippedAtTheLeftMovesTheLeftCornersToTheMidColour)
{
    BlitFixture f;
    CSprite* s = f.Sprite("data/g.tga", 64, 64);
    ASSERT_NE(s, nullptr);
    const PackedColor red = PackedColor::FromArgb(0xFFFF0000), blue = PackedColor::FromArgb(0xFF0000FF);
    // Corners are given clockwise from the top left, so the left side is red and the right side
    // blue. The vertices come out in strip order instead: top left, bottom left, top right, bottom
    // right.
    const PackedColor diffuse[4] = {red, blue, blue, red};
    const PackedColor specular[4] = {PackedColor::FromArgb(0), PackedColor::FromArgb(0),
        PackedColor::FromArgb(0), PackedColor::FromArgb(0)};
    // The clip edge halves the 64-wide sprite, so the new left corners lie midway between the two
    // colours.
    grSetClipRect(nullptr, 32, 0, 1024, 768);
    f.Draws();
    grDrawSpriteGradient(kPlain, 0.0f, 0.0f, 64.0f, 64.0f, s, 0, 0, 64, 64, diffuse, specular, 0);
    auto d = f.Draws();
    ASSERT_EQ(d.size(), 1u);
    // Lerp by 0.5: n = 128; red 255 + (128 x -255 >> 8) = 127, blue 0 + (128 x 255 >> 8) = 127.
    EXPECT_EQ(d[0][0].diffuse, 0xFF7F007Fu);
    EXPECT_EQ(d[0][1].diffuse, 0xFF7F007Fu);
    EXPECT_EQ(d[0][2].diffuse, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(d[0][0].x, 31.5f);

    // Equal corners stay exactly as given.
    const PackedColor same[4] = {red, red, red, red};
    grDrawSpriteGradient(kPlain, 0.0f, 0.0f, 64.0f, 64.0f, s, 0, 0, 64, 64, same, specular, 0);
    d = f.Draws();
    ASSERT_EQ(d.size(), 1u);
    for (const RecordedVertex& v : d[0]) {
        EXPECT_EQ(v.diffuse, 0xFFFF0000u);
    }
    // Below one pixel nothing is drawn; fractional positions stay.
    grDrawSpriteGradient(kPlain, 40.25f, 0.0f, 0.5f, 64.0f, s, 0, 0, 64, 64, same, specular, 0);
    grDrawSpriteGradient(kPlain, 40.25f, 1.5f, 10.0f, 10.0f, s, 0, 0, 64, 64, same, specular, 0);
    d = f.Draws();
    // The half-pixel-wide draw left nothing. The other one keeps its fractions: 40.25 - 0.5 =
    // 39.75 and 1.5 - 0.5 = 1.0.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_FLOAT_EQ(d[0][0].x, 39.75f);
    EXPECT_FLOAT_EQ(d[0][0].y, 1.0f);
}

TEST(SpriteBlit, MultiPieceGradientInterpolatesCornerColoursPerPart)
{
    BlitFixture f;
    CSprite* s = f.Sprite("data/w.tga", 512, 16);
    ASSERT_NE(s->pieces[1].page, nullptr);
    const PackedColor black = PackedColor::FromArgb(0xFF000000), white = PackedColor::FromArgb(0xFFFFFFFF);
    const PackedColor diffuse[4] = {black, white, white, black};
    f.Draws();
    grDrawSpriteGradient(kPlain, 0.0f, 0.0f, 512.0f, 16.0f, s, 0, 0, 512, 16, diffuse, nullptr, 0);
    auto d = f.Draws();
    ASSERT_EQ(d.size(), 2u);
    // The seam at half the width: 127.5 to the nearest integer, halves to even.
    EXPECT_EQ(d[0][2].diffuse, 0xFF808080u);
    // 128 is 0x80, while the clipping lerp above gives 0x7F at the middle: the two ways round
    // differently. Both quads need the same value here, or the seam would be visible.
    EXPECT_EQ(d[1][0].diffuse, 0xFF808080u);
    EXPECT_EQ(d[0][0].diffuse, 0xFF000000u);
    EXPECT_EQ(d[1][3].diffuse, 0xFFFFFFFFu);
}

TEST(SpriteBlit, InvalidInputDrawsNothing)
{
    BlitFixture f;
    CSprite* s = f.Sprite("data/n.tga", 32, 32);
    ASSERT_NE(s, nullptr);
    f.Draws();
    // The calls that follow each break one rule, so a single recorded draw makes the test fail.
    grDrawSpriteRect(kPlain, 0, 0, 0, 32, s, 0, 0, 32, 32, PackedColor::FromArgb(0xFFFFFFFF), 0);
    grDrawSpriteRect(kPlain, 0, 0, 32, 32, nullptr, 0, 0, 32, 32, PackedColor::FromArgb(0xFFFFFFFF), 0);
    // Source columns 1 to 33 pass the image's 32, so the whole draw is dropped, not trimmed to
    // fit.
    grDrawSpriteRect(
        kPlain, 0, 0, 32, 32, s, 1, 0, 32, 32, PackedColor::FromArgb(0xFFFFFFFF), 0); // past the right
    grDrawSpriteRect(
        kPlain, 0, 0, 32, 32, s, 0, -1, 32, 32, PackedColor::FromArgb(0xFFFFFFFF), 0); // above the frame
    grDrawSpriteRect(
        kPlain, -32, 0, 32, 32, s, 0, 0, 32, 32, PackedColor::FromArgb(0xFFFFFFFF), 0); // left of the clip
    grDrawSpriteRect(kPlain, 1024, 0, 32, 32, s, 0, 0, 32, 32, PackedColor::FromArgb(0xFFFFFFFF), 0);
    // A file that is not there still gives a handle, but one without pieces to draw.
    CSprite* missing = grLoadSprite("data/none.tga");
    grDrawSprite(0, 0, missing, 0);
    EXPECT_TRUE(f.Draws().empty());
    // Ends the scene, after which even a valid sprite is not drawn.
    grFlip();
    grDrawSprite(0, 0, s, 0); // no scene
    EXPECT_EQ(f.h.log->Count(RecordedCall::DrawPrimitive), 0);
}

TEST(SpriteBlit, DrawnPixelsMatchTheImage)
{
    BlitFixture f;
    CSprite* s = f.Sprite("data/p.tga", 8, 8);
    ASSERT_NE(s, nullptr);
    // Unscaled, the image covers x = 20 to 27 and y = 30 to 37, so the pixel at x = 28 stays
    // background.
    grDrawSprite(20, 30, s, 0);
    EXPECT_EQ(f.h.Pixel(20, 30), Opaque(0, 0));
    EXPECT_EQ(f.h.Pixel(27, 37), Opaque(7, 7));
    EXPECT_EQ(f.h.Pixel(28, 37), 0xFF000000u);
    // Mirrored on x: the right column shows source column 0.
    grDrawSpriteRect(kPlain, 100, 30, -8, 8, s, 0, 0, 8, 8, PackedColor::FromArgb(0xFFFFFFFF), 0);
    EXPECT_EQ(f.h.Pixel(107, 30), Opaque(0, 0));
    EXPECT_EQ(f.h.Pixel(100, 33), Opaque(7, 3));
}

TEST(SpriteBlit, LayeredDrawCarriesTheSecondTextureCutInProportion)
{
    BlitFixture f;
    CSprite* s = f.Sprite("data/l.tga", 64, 64);
    WriteWholeFile(f.dir.File("data/c.tga"), AsString(PatternTga(32, 32, 24, Opaque)));
    CTexture* t = grLoadTexture("data/c.tga", nullptr);
    ASSERT_TRUE(s && t);
    const PackedColor white = PackedColor::FromArgb(0xFFFFFFFF);
    const PackedColor diffuse[4] = {white, white, white, white};
    // Cuts 16 of 64 columns, a quarter of the width.
    grSetClipRect(nullptr, 16, 0, 1024, 768);
    f.h.log->Clear();
    // The second texture has its own rectangle, with origin (1, 2) and size (4, 8). The cut moves
    // only its left edge, so the right edge stays at 1 + 4 = 5 and the bottom at 2 + 8 = 10.
    grDrawSpriteLayered(0x1F070404, 0.0f, 0.0f, 64.0f, 64.0f, s, 0, 0, 64, 64, t, 1.0f, 2.0f, 4.0f, 8.0f,
        diffuse, nullptr, 0);
    // Without a second texture nothing is drawn, so the two calls give one draw.
    grDrawSpriteLayered(0x1F070404, 0.0f, 0.0f, 64.0f, 64.0f, s, 0, 0, 64, 64, nullptr, 1.0f, 2.0f, 4.0f,
        8.0f, diffuse, nullptr, 0);
    // Read from the log directly, because Draws would also clear the SetTexture calls searched
    // below.
    auto draws = f.h.log->OfKind(RecordedCall::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    const auto& v = draws[0]->vertices;
    EXPECT_FLOAT_EQ(v[0].uv[1][0], 2.0f); // a quarter cut: 1 + 4 / 4
    EXPECT_FLOAT_EQ(v[0].uv[1][1], 2.0f);
    EXPECT_FLOAT_EQ(v[3].uv[1][0], 5.0f);
    EXPECT_FLOAT_EQ(v[3].uv[1][1], 10.0f);
    bool boundStage1 = false;
    for (const RecordedCall* c : f.h.log->OfKind(RecordedCall::SetTexture)) {
        boundStage1 |= c->stage == 1 && c->texture == t->texture.Get();
    }
    EXPECT_TRUE(boundStage1);
}

TEST(SpriteBlit, FreeQuadIsSplitAlongItsEdgesPerPiece)
{
    BlitFixture f;
    CSprite* s = f.Sprite("data/q.tga", 512, 64);
    ASSERT_NE(s->pieces[1].page, nullptr);
    // Points and texels both run round the quad from the top left. The piece boundary at texel 256
    // of 512 therefore lands at x = 50 of 100.
    const float points[8] = {0, 0, 100, 0, 100, 50, 0, 50};
    const float tex[8] = {0, 0, 512, 0, 512, 64, 0, 64};
    f.Draws();
    grDrawQuad(kPlain, points, s, tex, nullptr, nullptr, 0);
    auto d = f.Draws();
    ASSERT_EQ(d.size(), 2u);
    // Strip order 0, 1, 3, 2: top-left, top-right, bottom-left, bottom-right.
    EXPECT_FLOAT_EQ(d[0][0].x, -0.5f);
    EXPECT_FLOAT_EQ(d[0][1].x, 49.5f);
    EXPECT_FLOAT_EQ(d[0][2].y, 49.5f);
    EXPECT_FLOAT_EQ(d[1][0].x, 49.5f);
    EXPECT_FLOAT_EQ(d[1][3].x, 99.5f);
    EXPECT_FLOAT_EQ(d[1][0].uv[0][0], s->pieces[1].pageX * kTexel);
    EXPECT_FLOAT_EQ(d[1][1].uv[0][0], (s->pieces[1].pageX + 256) * kTexel);

    CSprite* one = f.Sprite("data/one.tga", 32, 32);
    const float small[8] = {0, 0, 32, 0, 32, 32, 0, 32};
    // A different colour at each corner shows the reordering: a strip needs the bottom left before
    // the bottom right, so the last two swap places.
    const PackedColor c[4] = {PackedColor::FromArgb(0xFF000001), PackedColor::FromArgb(0xFF000002),
        PackedColor::FromArgb(0xFF000003), PackedColor::FromArgb(0xFF000004)};
    grDrawQuad(kPlain, points, one, small, c, nullptr, 0);
    d = f.Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0][0].diffuse, 0xFF000001u);
    EXPECT_EQ(d[0][1].diffuse, 0xFF000002u);
    EXPECT_EQ(d[0][2].diffuse, 0xFF000004u);
    EXPECT_EQ(d[0][3].diffuse, 0xFF000003u);
}

TEST(SpriteBlit, PackedColorLerpPerChannel)
{
    struct Case {
        uint32_t from, to;
        float t;
        uint32_t expected;
    };
    // A t of 0.5 becomes 128 of 256. A rising channel gives 255 * 128 >> 8 = 127; a falling one
    // gives -127.5, which the shift rounds down to -128, so 255 - 128 is 127 as well. A t of 1
    // becomes 256 and reaches the end colour exactly.
    const Case cases[] = {
        {0xFF000000, 0xFFFFFFFF, 0.5f, 0xFF7F7F7F},
        {0xFFFF0000, 0xFF0000FF, 0.5f, 0xFF7F007F},
        {0x00000000, 0xFFFFFFFF, 1.0f, 0xFFFFFFFF},
        {0x10203040, 0x10203040, 0.3f, 0x10203040},
        {0xFF000000, 0xFFFFFFFF, 0.0f, 0xFF000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackedColorLerp(PackedColor::FromArgb(c.from), PackedColor::FromArgb(c.to), c.t).Argb(),
            c.expected);
    }
}
