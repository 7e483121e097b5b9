/*
 * Checks the glyph table parser, the choice of a variant row, and the measuring and drawing of
 * text. Parser tests feed table text straight from memory. The others build a FontFixture, which
 * writes an image and its table to a temporary folder, loads the font from there and draws on a
 * recording device. A drawing test first calls Quads to throw away earlier draws, then draws, then
 * calls Quads again to get the rectangles of that text alone.
 */
#include "engine/debug/ErrorLog.h"
#include "engine/font/GlyphTable.h"
#include "engine/font/GraphFont.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"
#include "support/ErrorLog.h"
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

// One parser case. The fields up to code are input, the rest is what that code must read as. In
// the table text a glyph line is code, x, y, width, or code, x, y, pre, width, post: "66 10 0 2 8
// 1" reads as x 10, y 0, pre 2, width 8, post 1.
struct GlyphRow {
    const char* name;
    const char* file;
    int imageWidth;
    int code;
    int x, y, width, pre, post;
};

// Each row: a table file and what one code must read as.
const GlyphRow kGlyphRows[] = {
    {"four numbers give a bare width", "0 20 2\n65 0 0 10\n66 10 0 2 8 1", 256, 65, 0, 0, 10, 0, 0},
    {"six numbers give pre, width and post", "0 20 2\n65 0 0 10\n66 10 0 2 8 1", 256, 66, 10, 0, 8, 2, 1},
    {"a fifth number alone is ignored", "0 20 1\n65 3 4 10 7", 256, 65, 3, 4, 10, 0, 0},
    {"advances are signed", "0 20 1\n66 0 0 -3 8 -2", 256, 66, 0, 0, 8, -3, -2},
    {"numbers stop at their point", "0 16.5 1\n65 1.9 0 12.7", 256, 65, 1, 0, 12, 0, 0},
    {"a glyph past the image edge is cleared", "0 20 1\n67 250 0 10", 256, 67, 0, 0, 0, 0, 0},
    {"a glyph touching the edge stays", "0 20 1\n67 246 0 10", 256, 67, 246, 0, 10, 0, 0},
    {"CR LF line breaks", "0 20 2\r\n65 0 0 10\r\n66 10 0 9", 256, 66, 10, 0, 9, 0, 0},
    {"lines beyond the declared count are not read", "0 20 1\n65 0 0 10\n66 10 0 9", 256, 66, 0, 0, 0, 0, 0},
    {"junk before a number is skipped", "v0, h20, n1\ncode=65 at 5,6 w=7", 256, 65, 5, 6, 7, 0, 0},
    {"a code beyond the table ends the reading", "0 20 3\n65 0 0 10\n300 0 0 4\n66 10 0 9", 256, 66, 0, 0, 0,
        0, 0},
    {"more than 256 declared glyphs open the wide table", "0 20 300\n1000 4 0 6\n70000 0 0 5\n65 0 0 10", 256,
        1000, 4, 0, 6, 0, 0},
    {"a wide table still stops at 65536", "0 20 300\n70000 0 0 5\n65 0 0 10", 256, 65, 0, 0, 0, 0, 0},
};

class GlyphTableRows : public testing::TestWithParam<GlyphRow> { };

// Runs once for each row of kGlyphRows. The image width decides whether a glyph is kept: with 256,
// x 250 and width 10 reach 260 and the entry is cleared, while x 246 ends exactly at 256 and
// stays.
TEST_P(GlyphTableRows, ReadsTheGlyph)
{
    const GlyphRow& row = GetParam();
    const std::string file = row.file;
    const GlyphTable t = ParseGlyphTable(file.data(), file.size(), row.imageWidth);
    const GlyphMetrics* m = t.Metrics(uint32_t(row.code));
    // A null pointer means that the code lies beyond the table. Stopping here keeps the indexing
    // of positions below in range.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(t.positions[size_t(row.code)].x, row.x);
    EXPECT_EQ(t.positions[size_t(row.code)].y, row.y);
    EXPECT_EQ(m->width, row.width);
    EXPECT_EQ(m->Pre(), row.pre);
    EXPECT_EQ(m->Post(), row.post);
}

INSTANTIATE_TEST_SUITE_P(
    Font, GlyphTableRows, testing::ValuesIn(kGlyphRows), [](const testing::TestParamInfo<GlyphRow>& info) {
        // GoogleTest accepts letters, digits and underscores in these names and wants them unique,
        // so other characters become underscores. Two descriptions that differ only in punctuation
        // or spaces would collide.
        std::string name;
        for (const char* c = info.param.name; *c; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

TEST(Font, TableHeaderGivesLineHeightCountAndSize)
{
    const std::string narrow = "7 20 2\n65 0 0 10\n66 10 12 8";
    const GlyphTable a = ParseGlyphTable(narrow.data(), narrow.size(), 256);
    EXPECT_EQ(a.lineHeight, 20);
    EXPECT_EQ(a.declaredGlyphs, 2);
    // The size follows the declared count and not the lines present: 2 glyphs give 256 entries,
    // while 300 give 65536 even with a single glyph line. The last valid code is one less than the
    // size.
    EXPECT_EQ(a.tableSize, 256);
    EXPECT_EQ(a.largestY, 12);
    EXPECT_EQ(a.Metrics(256), nullptr);

    const std::string wide = "0 20 300\n65 0 0 10";
    const GlyphTable b = ParseGlyphTable(wide.data(), wide.size(), 256);
    EXPECT_EQ(b.tableSize, 65536);
    EXPECT_NE(b.Metrics(65535), nullptr);
    EXPECT_EQ(b.Metrics(65536), nullptr);
}

TEST(Font, EmptyOrCutTablesReadAsZero)
{
    // The text stops after the line height, so that value is kept and the missing count reads as
    // 0.
    const std::string cut = "0 2";
    const GlyphTable t = ParseGlyphTable(cut.data(), cut.size(), 256);
    EXPECT_EQ(t.lineHeight, 2);
    EXPECT_EQ(t.declaredGlyphs, 0);
    EXPECT_EQ(ParseGlyphTable(nullptr, 0, 256).lineHeight, 0);
}

TEST(Font, VariantRowForEachCount)
{
    struct Row {
        int count, variant, row;
    } rows[] = {
        {1, 0, 0}, {1, 3, 0}, // one variant: always the first
        {2, 0, 0}, {2, 1, 0}, {2, 2, 1}, {2, 3, 1}, // two: the second from argument 2 on
        {3, 0, 0}, {3, 1, 0}, {3, 2, 1}, {3, 3, 2}, // three: argument - 1
        {4, 0, 0}, {4, 2, 2}, {4, 3, 3}, {5, 4, 4}, // four or more: the argument itself
    };
    // The variant argument is not a plain row index. With three variants, arguments 0 and 1 share
    // row 0 and argument 3 gives row 2; from four variants on, argument 3 gives row 3.
    for (const Row& r : rows) {
        EXPECT_EQ(grFontVariantRow(r.variant, r.count), r.row)
            << r.count << " variants, argument " << r.variant;
    }
}

// Installed through grSetSpriteMessageBox while a FontFixture lives, so a sprite message is
// swallowed and the test run does not wait for a user.
void IgnoreBox(const char*, const char*) { }

uint32_t White(int, int)
{
    return 0xFFFFFFFF;
}

// A working folder with a font image (and optionally its table) over the recording device.
struct FontFixture {
    // Member order matters. Members are destroyed in reverse, so the harness goes first, then the
    // working folder is left, and the temporary folder goes last.
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
    RenderHarness h;
    FontFixture()
    {
        // Set before a test loads a font; the destructor puts null back so that the handler does
        // not stay on for later tests.
        grSetSpriteMessageBox(IgnoreBox);
        std::filesystem::create_directories(dir.Path() / "data");
        grBeginFrame();
    }
    ~FontFixture() { grSetSpriteMessageBox(nullptr); }
    // Writes name.tga, and name.fh if a table is given, then loads the image by its relative name.
    // The loader finds the table by the shared base name, so both must sit in the same folder. The
    // image is solid white because the tests look at geometry, not colour. The caller gives the
    // font back with grReleaseFont while the fixture is still alive.
    CGraphFont* Font(const std::string& name, int w, int hgt, const char* table)
    {
        WriteWholeFile(dir.File(name + ".tga"), AsString(PatternTga(w, hgt, 32, White)));
        if (table) {
            WriteWholeFile(dir.File(name + ".fh"), table);
        }
        return grLoadFont((name + ".tga").c_str());
    }
    // Destination left, top, width and height of each quad drawn since the last call.
    struct Quad {
        // v0 is the vertical texture coordinate of the top edge; it tells which variant row a
        // glyph was taken from.
        float x, y, w, h, v0;
    };
    // Reads the recorded draws and clears the record, so a call returns what was drawn since the
    // call before. Draws without exactly four vertices are passed over. Half a pixel is added to
    // the position to undo the offset the vertices carry, so a glyph placed at x 100 reads as 100;
    // width and height are differences, in which the offset cancels.
    std::vector<Quad> Quads()
    {
        std::vector<Quad> out;
        for (const RecordedCall* c : h.log->OfKind(RecordedCall::DrawPrimitive)) {
            const auto& v = c->vertices; // top-left, bottom-left, top-right, bottom-right
            if (v.size() == 4) {
                out.push_back(
                    {v[0].x + 0.5f, v[0].y + 0.5f, v[2].x - v[0].x, v[1].y - v[0].y, v[0].uv[0][1]});
            }
        }
        h.log->Clear();
        return out;
    }
};

// 'A': 10 wide, no advances; 'B': pre 2, width 8, post 1; code 200 to see narrow text read unsigned.
constexpr const char* kTable = "0 20 3\n65 0 0 10\n66 10 12 2 8 1\n200 30 0 6";

TEST(Font, TextWidthsAddAdvancesAndSpaces)
{
    FontFixture f;
    CGraphFont* font = f.Font("data/f", 256, 96, kTable);
    ASSERT_NE(font, nullptr);
    // Half of the line height 20.
    EXPECT_EQ(font->spaceAdvance, 10);
    EXPECT_EQ(grGetFontHeight(font), 20);
    struct Row {
        const char* text;
        int n;
        int width;
    } rows[] = {
        {"AB", -1, 21},
        {"A B", -1, 31}, // a space advances by half the line height
        {"A\x01\x1f"
         "B",
            -1, 41}, // so does every control character
        {"ABAB", 2, 21}, // only the first n characters
        {"\xc8", -1, 6}, // characters are unsigned
        {"C", -1, 0}, // a code without an entry adds nothing
        {"", -1, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(grGetTextWidth(font, r.text, r.n), r.width) << '"' << r.text << '"';
    }
    EXPECT_EQ(grGetTextWidthW(font, u"AB\u1234", -1), 21); // beyond a 256-entry table: nothing
    EXPECT_EQ(grGetTextWidth(nullptr, "AB"), 0);
    EXPECT_EQ(grGetFontHeight(nullptr), 0);
    grReleaseFont(font);
}

TEST(Font, ImageHeightGivesTheVariantCount)
{
    FontFixture f;
    // 96 / (20 + largest y 12) = 3 variants.
    CGraphFont* font = f.Font("data/f", 256, 96, kTable);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->variantCount, 3);
    grReleaseFont(font);
}

TEST(Font, MissingTableDrawsNothingAndCountsOneVariant)
{
    FontFixture f;
    // Closed after the fixture has changed folder, so the loader's message opens a log inside that
    // folder, where ErrorLogText looks for it.
    dbgCloseLog();
    CGraphFont* font = f.Font("data/bare", 64, 64, nullptr);
    const std::string log = ErrorLogText(f.dir.Path());
    EXPECT_NE(log.find("Font data/bare.tga: glyph table data/bare.fh is missing or empty"), std::string::npos)
        << log;
    ASSERT_NE(font, nullptr);
    // Without a table there is no row height to divide the image height by, and the count is 1
    // rather than 0.
    EXPECT_EQ(font->variantCount, 1);
    EXPECT_EQ(grGetTextWidth(font, "AB"), 0);
    // Discards draws recorded so far, so the empty check below is about this text alone.
    f.Quads();
    grDrawTextW(0x1E010202, font, 10, 10, u"AB", PackedColor::FromArgb(0xFFFFFFFF), 0, -1, -1);
    EXPECT_TRUE(f.Quads().empty());
    grReleaseFont(font);
}

TEST(Font, UnreadableTableIsNamedAndAGoodOneIsNot)
{
    FontFixture f;
    dbgCloseLog();
    // Both fonts are loaded under one open log, so the last check can show that the good table
    // added no line naming it.
    grReleaseFont(f.Font("data/junk", 64, 64, "not a table"));
    grReleaseFont(f.Font("data/good", 256, 96, kTable));
    const std::string log = ErrorLogText(f.dir.Path());
    EXPECT_NE(log.find("Font data/junk.tga: glyph table data/junk.fh holds no line height or glyph"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("data/good"), std::string::npos) << log;
}

TEST(Font, AlignmentMovesTheWholeText)
{
    FontFixture f;
    CGraphFont* font = f.Font("data/f", 256, 96, kTable);
    ASSERT_NE(font, nullptr);
    // Text at x 100, y 200 with width 21 and height 20. Centring halves the width as an integer,
    // 21 / 2 = 10, so the text starts at 90 and not at 89.5; right alignment gives 100 - 21 = 79.
    struct Row {
        int xAlign, yAlign;
        float firstX, y;
    } rows[] = {
        {-1, -1, 100, 200}, // starts at x, top at y
        {0, -1, 90, 200}, // width 21: starts at x - 10
        {1, -1, 79, 200}, // ends at x
        {-1, 0, 100, 190}, // centred on y
        {-1, 1, 100, 180}, // bottom at y
    };
    for (const Row& r : rows) {
        f.Quads();
        grDrawTextW(
            0x1E010202, font, 100, 200, u"AB", PackedColor::FromArgb(0xFFFFFFFF), 0, r.xAlign, r.yAlign);
        const auto q = f.Quads();
        ASSERT_EQ(q.size(), 2u);
        EXPECT_FLOAT_EQ(q[0].x, r.firstX) << r.xAlign << "," << r.yAlign;
        EXPECT_FLOAT_EQ(q[0].w, 10);
        // The pen passes A's 10 pixels, then B's pre of 2 shifts its quad. The quad is 8 wide,
        // since pre and post move the pen but are not drawn.
        EXPECT_FLOAT_EQ(q[1].x, r.firstX + 10 + 2); // B's pre
        EXPECT_FLOAT_EQ(q[1].w, 8);
        EXPECT_FLOAT_EQ(q[0].y, r.y);
        EXPECT_FLOAT_EQ(q[0].h, 20);
    }
    grReleaseFont(font);
}

TEST(Font, SpacesMoveThePenWithoutDrawing)
{
    FontFixture f;
    CGraphFont* font = f.Font("data/f", 256, 96, kTable);
    ASSERT_NE(font, nullptr);
    f.Quads();
    grDrawText(font, 50, 60, " A", 0, -1, -1);
    const auto q = f.Quads();
    ASSERT_EQ(q.size(), 1u);
    // The space moves the pen by 10, from 50 to 60, and leaves no quad of its own.
    EXPECT_FLOAT_EQ(q[0].x, 60);
    grReleaseFont(font);
}

TEST(Font, VariantPicksTheRowAndThreeDrawsOnePixelLower)
{
    FontFixture f;
    CGraphFont* font = f.Font("data/f", 256, 96, kTable);
    ASSERT_NE(font, nullptr);
    // The image may sit lower on its texture page, so the expected coordinates start from where
    // its first piece was placed.
    const float pageY = font->pieces[0].pageY;
    struct Row {
        int variant;
        int row;
        float y;
    } rows[] = {{1, 0, 40}, {2, 1, 40}, {3, 2, 41}};
    for (const Row& r : rows) {
        f.Quads();
        grDrawTextW(0x1E010202, font, 0, 40, u"B", PackedColor::FromArgb(0xFFFFFFFF), r.variant, -1, -1);
        const auto q = f.Quads();
        ASSERT_EQ(q.size(), 1u) << r.variant;
        EXPECT_FLOAT_EQ(q[0].y, r.y) << r.variant;
        // B sits at y 12 within its variant.
        EXPECT_FLOAT_EQ(q[0].v0, (pageY + float(r.row * 20 + 12)) / 256.0f) << r.variant;
    }
    grReleaseFont(font);
}

TEST(Font, ScaledTextKeepsAFloatPen)
{
    FontFixture f;
    CGraphFont* font = f.Font("data/f", 256, 96, kTable);
    ASSERT_NE(font, nullptr);
    f.Quads();
    // Width 21 at scale 1.5: the pen starts at 100 - 15.75 = 84.25; the height is 30 (from 20 x 1.5),
    // centred: y - 15.
    grDrawTextScaled(
        0x1E010202, font, 100, 200, 1.5f, 1.5f, u"AB", PackedColor::FromArgb(0xFFFFFFFF), 0, 0, 0);
    const auto q = f.Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].x, 84); // round(84.25)
    EXPECT_FLOAT_EQ(q[0].w, 15); // round(15)
    EXPECT_FLOAT_EQ(q[0].y, 185);
    EXPECT_FLOAT_EQ(q[0].h, 30);
    // The pen moves to 84.25 + 15 = 99.25; B goes to round(99.25 + 3) = 102, width round(12) = 12.
    EXPECT_FLOAT_EQ(q[1].x, 102);
    EXPECT_FLOAT_EQ(q[1].w, 12);

    // A scale of zero in either direction must draw nothing at all, rather than quads without
    // area.
    grDrawTextScaled(
        0x1E010202, font, 100, 200, 0.0f, 1.0f, u"AB", PackedColor::FromArgb(0xFFFFFFFF), 0, 0, 0);
    grDrawTextScaled(
        0x1E010202, font, 100, 200, 1.0f, 0.0f, u"AB", PackedColor::FromArgb(0xFFFFFFFF), 0, 0, 0);
    EXPECT_TRUE(f.Quads().empty());
    grReleaseFont(font);
}

} // namespace
