/*
 * Checks how text is broken into lines and how UITextStatic draws the resulting block. The wrap
 * tests call uiWrapText directly with a table of texts, widths and scales, and turn its offsets
 * back into strings. The window tests write a layout section, load it, draw, and read the recorded
 * draws back from UiFakes, so expected positions follow from the fake font's fixed widths. Each
 * test creates its UiFakes before its windows, so the fakes outlive the font and sprite references
 * those windows give back.
 */
#include "engine/ui/TextStatic.h"
#include "WidgetTestSupport.h"
#include "engine/ui/TextWrap.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::UiFakes;
using widget_test::Layout;

namespace {

// The fake font: height 10, 'i' and ' ' 4 pixels wide, other printable characters 8.
struct WrapCase {
    const char* name;
    const char16_t* text;
    int width;
    float xScale;
    std::vector<std::u16string> lines;
};

class TextWrap : public ::testing::TestWithParam<WrapCase> { };

TEST_P(TextWrap, BreaksAtTheLastSpaceBeforeTheWordThatDoesNotFit)
{
    UiFakes fakes;
    UIWnd holder;
    // The window holds the font reference and gives it back in its destructor.
    holder.font = uiLoadFont("f");
    UITextLine lines[UI_WRAP_MAX_LINES];
    const int count = uiWrapText(
        holder.font, GetParam().text, GetParam().width, GetParam().xScale, lines, UI_WRAP_MAX_LINES);
    std::vector<std::u16string> got;
    for (int i = 0; i < count; ++i) {
        // A line is a start and a length into the source text, not a terminated copy, so both are
        // needed to rebuild it; length 0 gives the empty line between two break marks.
        got.emplace_back(GetParam().text + lines[i].start, lines[i].length);
    }
    EXPECT_EQ(got, GetParam().lines);
}

// A ten-letter word is 80 wide and stands alone even in 40. At scale 2 one word is 48 and fits in
// 60, while two with their space need 104.
const WrapCase kWrapCases[] = {
    // "aaa bbb" is 24 + 4 + 24 = 52 wide.
    {"TwoWordsFit", u"aaa bbb ccc", 60, 1.0f, {u"aaa bbb", u"ccc"}},
    {"ExactWidthStillFits", u"aaa bbb ccc", 52, 1.0f, {u"aaa bbb", u"ccc"}},
    {"OnePixelLess", u"aaa bbb ccc", 51, 1.0f, {u"aaa", u"bbb", u"ccc"}},
    {"ScaledWidths", u"aaa bbb ccc", 60, 2.0f, {u"aaa", u"bbb", u"ccc"}},
    // 52 x 1.125 = 58.5 goes to the even 58 and fits.
    {"ScaledToTheNearestEven", u"aaa bbb", 58, 1.125f, {u"aaa bbb"}},
    {"ALongWordKeepsItsOwnLine", u"aa aaaaaaaaaa bb", 40, 1.0f, {u"aa", u"aaaaaaaaaa", u"bb"}},
    {"ALongFirstWord", u"aaaaaaaaaa bb", 40, 1.0f, {u"aaaaaaaaaa", u"bb"}},
    {"BreakMarksForceLines", u"ab<>cd ef<><>g", 200, 1.0f, {u"ab", u"cd ef", u"", u"g"}},
    {"EmptyText", u"", 100, 1.0f, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextWrap, ::testing::ValuesIn(kWrapCases),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(TextWrap, AtMostThirtyTwoLines)
{
    UiFakes fakes;
    UIWnd holder;
    holder.font = uiLoadFont("f");
    std::u16string many;
    // Each word is 32 wide against a limit of 10, so 40 words would fill 40 lines and run past the
    // array.
    for (int i = 0; i < 40; ++i) {
        many += u"word ";
    }
    UITextLine lines[UI_WRAP_MAX_LINES];
    EXPECT_EQ(uiWrapText(holder.font, many.c_str(), 10, 1.0f, lines, UI_WRAP_MAX_LINES), 32);
    EXPECT_EQ(lines[31].start, 31 * 5);
}

TEST(TextStatic, LoadTurnsScalesAtOrBelowZeroIntoOne)
{
    UiFakes fakes;
    Layout layout("[T]\r\nxFont=0\r\nyFont=-2\r\nspacing=1.5\r\n[U]\r\nxFont=2.5\r\n");
    UITextStatic text;
    text.Load("w.ini", "T");
    EXPECT_EQ(text.xFont, 1.0f);
    EXPECT_EQ(text.yFont, 1.0f);
    EXPECT_EQ(text.spacing, 1.5f);
    UITextStatic other;
    other.Load("w.ini", "U");
    EXPECT_EQ(other.xFont, 2.5f);
    EXPECT_EQ(other.yFont, 1.0f);
    EXPECT_EQ(other.spacing, 1.0f);
}

struct BlockCase {
    const char* name;
    int xalign, yalign;
    int firstX, firstY;
};

class TextBlock : public ::testing::TestWithParam<BlockCase> { };

// x 10, y 20, 60 x 100, three lines of height 10, spacing 1.5 (15 pixels).
TEST_P(TextBlock, PlacesTheBlockAndStepsByTheSpacing)
{
    UiFakes fakes;
    fakes.AddSprite("bg.tga", 8, 8);
    // Adding ccc would need 80 of the 60 pixels, so it moves down beside dd (44). The closing mark
    // yields an empty third line that still counts towards the block's height.
    Layout layout(
        "[T]\r\nx=10\r\ny=20\r\nxs=60\r\nys=100\r\nfont=f\r\nspacing=1.5\r\nyFont=2\r\nnormal=bg.tga\r\n"
        "name=aaa bbb ccc dd<>\r\nxalign="
        + std::to_string(GetParam().xalign) + "\r\nyalign=" + std::to_string(GetParam().yalign) + "\r\n");
    UITextStatic text;
    text.Load("w.ini", "T");
    text.Draw();
    ASSERT_EQ(fakes.spriteDraws.size(), 1u);
    EXPECT_EQ(fakes.spriteDraws[0].w, 60); // the state sprite at the window's size
    EXPECT_EQ(fakes.spriteDraws[0].h, 100);
    ASSERT_EQ(fakes.textDraws.size(), 3u);
    EXPECT_EQ(fakes.textDraws[0].text, u"aaa bbb");
    EXPECT_EQ(fakes.textDraws[1].text, u"ccc dd");
    EXPECT_EQ(fakes.textDraws[2].text, u"");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fakes.textDraws[i].x, GetParam().firstX);
        // The step is 10 x 1.5 and leaves yFont out: centred lines stand at 55, 70 and 85.
        EXPECT_EQ(fakes.textDraws[i].y, GetParam().firstY + 15 * i);
        EXPECT_EQ(fakes.textDraws[i].xAlign, GetParam().xalign);
        EXPECT_EQ(fakes.textDraws[i].xScale, 1.0f);
        EXPECT_EQ(fakes.textDraws[i].yScale, 2.0f);
    }
}

const BlockCase kBlockCases[] = {
    {"CentredBoth", 0, 0, 40, 55}, // 20 + (100 - 30) / 2
    {"RightBottom", 1, 1, 70, 90}, // 20 + 100 - 30
    {"LeftTop", -1, -1, 10, 20},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextBlock, ::testing::ValuesIn(kBlockCases),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST(TextStatic, HiddenDrawsNothingAndChildrenComeLast)
{
    UiFakes fakes;
    fakes.AddSprite("c.tga", 2, 2);
    Layout layout("[T]\r\nxs=100\r\nys=20\r\nfont=f\r\nname=hi\r\n[C]\r\nnormal=c.tga\r\n");
    UITextStatic text;
    text.Load("w.ini", "T");
    text.AddChild(new UIWndSprite)->Load("w.ini", "C");
    text.Draw();
    EXPECT_EQ(fakes.textDraws.size(), 1u);
    EXPECT_EQ(fakes.spriteDraws.size(), 1u);
    text.SetHidden(true);
    fakes.textDraws.clear();
    fakes.spriteDraws.clear();
    text.Draw();
    EXPECT_TRUE(fakes.textDraws.empty());
    EXPECT_TRUE(fakes.spriteDraws.empty());
}

} // namespace
