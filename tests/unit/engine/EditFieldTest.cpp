/*
 * Drives a one-line text field the way the window system would, through character, key-down and
 * key-up calls, and checks its text, cursor and return values. The fixture loads the field from a
 * small layout file and hangs it under a sink that records the commands it reports. Tests call
 * LoadField first, then type, and some set the cursor, width or clock directly to reach edge
 * cases. The last test draws the field and inspects the recorded primitives.
 */
#include "engine/ui/EditField.h"
#include "WidgetTestSupport.h"
#include "platform/Messages.h"
#include "support/RenderHarness.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using testing_support::UiFakes;
using widget_test::CommandSink;
using widget_test::Layout;

namespace {

class EditFieldTest : public ::testing::Test {
protected:
    // The extra keys land in the field's own section. A test that gives its own xs and ys passes
    // an empty size so that they are not set twice.
    void LoadField(const std::string& keys, const std::string& size = "xs=400\r\nys=30\r\n")
    {
        // Assigning alone would build the new layout before destroying the old one.
        layout.reset(); // one working folder at a time
        layout = std::make_unique<Layout>("[Name]\r\nfont=f\r\n" + size + keys);
        field = static_cast<UIEditField*>(sink.AddChild(new UIEditField));
        field->Load("w.ini", "Name");
    }
    void Type(const char* letters)
    {
        for (const char* c = letters; *c; ++c) {
            // The result is ignored, so letters the field refuses just drop out; tests that care
            // call OnChar themselves.
            field->OnChar(*c, 0);
        }
    }
    std::u16string Text() const { return field->text; }

    // Members are destroyed in reverse order: the sink goes before the layout, and the fakes last.
    UiFakes fakes;
    std::unique_ptr<Layout> layout;
    CommandSink sink;
    UIEditField* field = nullptr;
};

TEST_F(EditFieldTest, StrsizeFiveAcceptsFourCharacters)
{
    LoadField("strsize=5\r\n");
    // The size counts one place more than can be typed, so 5 leaves room for 4 characters.
    EXPECT_EQ(field->maxLength, 5);
    Type("abcdef");
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(field->cursor, 4);
}

TEST_F(EditFieldTest, StrsizeOutOfRangeBecomesTheWholeText)
{
    for (const char* keys : {"", "strsize=0\r\n", "strsize=-3\r\n", "strsize=1025\r\n"}) {
        LoadField(keys);
        EXPECT_EQ(field->maxLength, 1024) << keys;
        sink.RemoveChild(field);
    }
    // 1024 is the largest accepted size and equals the fallback; 1025 above is already out of
    // range.
    LoadField("strsize=1024\r\n");
    EXPECT_EQ(field->maxLength, 1024);
}

TEST_F(EditFieldTest, HomeThenTypingInsertsAtTheStart)
{
    LoadField("");
    Type("cd");
    EXPECT_EQ(field->OnKeyDown(plat::VK_HOME, 0), 1);
    Type("ab");
    EXPECT_EQ(Text(), u"abcd");
    EXPECT_EQ(field->cursor, 2);
}

TEST_F(EditFieldTest, EditingKeysMoveAndDeleteAtTheCursor)
{
    LoadField("");
    Type("abcde");
    // From 5, two steps left give 3. Backspace then removes index 2 and moves the cursor there,
    // while Delete removes at the cursor and leaves it in place.
    EXPECT_EQ(field->OnKeyDown(plat::VK_LEFT, 0), 1);
    EXPECT_EQ(field->OnKeyDown(plat::VK_LEFT, 0), 1);
    EXPECT_EQ(field->OnKeyDown(plat::VK_BACK, 0), 1); // removes 'c'
    EXPECT_EQ(Text(), u"abde");
    EXPECT_EQ(field->cursor, 2);
    EXPECT_EQ(field->OnKeyDown(plat::VK_DELETE, 0), 1); // removes 'd'
    EXPECT_EQ(Text(), u"abe");
    EXPECT_EQ(field->cursor, 2);
    EXPECT_EQ(field->OnKeyDown(plat::VK_END, 0), 1);
    EXPECT_EQ(field->cursor, 3);
    EXPECT_EQ(field->OnKeyDown(plat::VK_RIGHT, 0), 1);
    EXPECT_EQ(field->cursor, 3); // not past the end
    // Editing keys return 1 even when there is nothing to move or delete; 0 is for keys the field
    // does not handle, including letters, which arrive through OnChar.
    EXPECT_EQ(field->OnKeyDown(plat::VK_DELETE, 0), 1);
    EXPECT_EQ(Text(), u"abe");
    EXPECT_EQ(field->OnKeyDown(plat::VK_HOME, 0), 1);
    EXPECT_EQ(field->OnKeyDown(plat::VK_LEFT, 0), 1);
    EXPECT_EQ(field->cursor, 0);
    EXPECT_EQ(field->OnKeyDown(plat::VK_BACK, 0), 1);
    EXPECT_EQ(Text(), u"abe");
    EXPECT_EQ(field->OnKeyDown(plat::VK_UP, 0), 0);
    EXPECT_EQ(field->OnKeyDown('A', 0), 0);
}

TEST_F(EditFieldTest, TheCursorIsClampedToTheTextBeforeEveryEdit)
{
    LoadField("");
    Type("abcdef");
    field->SetTextA("ab"); // the cursor still says 6
    // The 6 is first clamped to 2, so Backspace removes 'b' and not something past the end.
    EXPECT_EQ(field->OnKeyDown(plat::VK_BACK, 0), 1);
    EXPECT_EQ(Text(), u"a");
    // SetValue moves only the cursor and does not look at the text length, so 900 stays until the
    // next edit clamps it to 1.
    field->SetValue(900.0f);
    EXPECT_EQ(field->OnKeyDown(plat::VK_DELETE, 0), 1);
    EXPECT_EQ(Text(), u"a");
    field->SetValue(900.0f);
    Type("z");
    EXPECT_EQ(Text(), u"az");
    EXPECT_EQ(field->cursor, 2);
}

TEST_F(EditFieldTest, SetValueTakesTheNearestPositionUpTo1024)
{
    LoadField("");
    const struct {
        float value;
        int cursor;
    } cases[] = {{2.4f, 2}, {2.5f, 2}, {3.5f, 4}, {3.6f, 4}, {5000.0f, 1024}, {-2.0f, 0}};
    for (const auto& c : cases) {
        field->SetValue(c.value);
        EXPECT_EQ(field->cursor, c.cursor) << c.value;
    }
}

TEST_F(EditFieldTest, RefusesCharactersWithoutGlyphOrThatMakeTheTextTooWide)
{
    LoadField("");
    field->xs = 40; // five 8-pixel letters would make 40: as wide as the field
    EXPECT_EQ(field->OnChar(0xE9, 0), 0); // the font has no glyph
    EXPECT_EQ(field->OnChar(8, 0), 0); // Backspace as a character is no text
    Type("aaaa");
    EXPECT_EQ(field->OnChar('a', 0), 0);
    // The refused 'a' left the text at 32 pixels, so the 4-pixel 'i' still stays below 40.
    EXPECT_EQ(field->OnChar('i', 0), 1); // 36
    EXPECT_EQ(Text(), u"aaaai");
}

TEST_F(EditFieldTest, EnterKeyUpReportsTheField)
{
    LoadField("");
    EXPECT_EQ(field->OnKeyUp(plat::VK_RETURN, 0), 7);
    EXPECT_EQ(sink.sources, (std::vector<UIWnd*>{field}));
    EXPECT_EQ(field->OnKeyUp('A', 0), 0);
    EXPECT_EQ(sink.sources.size(), 1u);
}

TEST_F(EditFieldTest, TheCursorBarBlinksWhileActive)
{
    testing_support::RenderHarness harness;
    LoadField("x=100\r\ny=50\r\nxs=200\r\nys=30\r\nxalign=-1\r\nCursorR=255\r\nCursorG=0\r\nCursorB=16\r\n"
              "CursorA=128\r\n",
        "");
    EXPECT_EQ(field->cursorColor.Argb(), 0x80FF0010u);
    Type("ab");
    // Puts the cursor between the letters, so the bar's x depends on the width of "a" alone.
    field->OnKeyDown(plat::VK_LEFT, 0);

    auto fills = [&]() {
        // Clearing first limits the result to this one Draw. The text adds no entries of this
        // kind, as the empty result at clock 511 shows.
        harness.log->Clear();
        field->Draw();
        return harness.log->OfKind(gfx::RecordedCall::DrawPrimitive);
    };
    grBeginFrame();
    field->state = UI_STATE_ACTIVE;
    field->clock = 511;
    EXPECT_TRUE(fills().empty());
    field->clock = 512;
    auto drawn = fills();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0]->vertices.size(), 4u);
    // x + width of "a"; from y + (30 - 10) / 2 to y + (30 + 10) / 2; 3 pixels wide; corners - 0.5.
    EXPECT_FLOAT_EQ(drawn[0]->vertices[0].x, 107.5f);
    // With y = 50 the bar runs from 60 to 70, less the half pixel; vertices 0 and 3 are opposite
    // corners.
    EXPECT_FLOAT_EQ(drawn[0]->vertices[0].y, 59.5f);
    EXPECT_FLOAT_EQ(drawn[0]->vertices[3].x, 110.5f);
    EXPECT_FLOAT_EQ(drawn[0]->vertices[3].y, 69.5f);
    EXPECT_EQ(drawn[0]->vertices[0].diffuse, 0x80FF0010u);

    // The offset is 92, which takes the left edge from 107.5 to 199.5.
    field->xalign = 0; // centred text: the bar moves by (200 - 16) / 2
    drawn = fills();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0]->vertices[0].x, 199.5f);

    // The clock still reads 512, so it is the state alone that hides the bar.
    field->state = UI_STATE_NORMAL;
    EXPECT_TRUE(fills().empty());
}

} // namespace
