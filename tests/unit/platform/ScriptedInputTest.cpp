/*
 * Checks scripted input from text to delivery: Parse, LoadFile and Add queue messages tied to a
 * frame number or a time, and TakeDue appends the due ones to the caller's vector in the order
 * they were queued. A screenshot message carries no path itself; its wparam is the number to give
 * to Text. A parse that fails leaves the script empty.
 */
#include "platform/ScriptedInput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(ScriptedInput, ParsesNamesNumbersCharactersAndPoints)
{
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse("# comment\n"
                             "frame 3 keydown 0x41 0x001E0001\n"
                             "\n"
                             "time 250 char 'a'\n"
                             "frame 5 lbuttondown 1 100,-20\n"
                             "frame 6 0x10\n",
        &error))
        << error;
    std::vector<Message> out;
    // Frame 1000 and time 100000 lie past every entry, so one call yields all four; the comment
    // and the blank line yield nothing.
    script.TakeDue(1000, 100000, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].msg, MSG_KEYDOWN);
    EXPECT_EQ(out[0].wparam, 0x41u);
    EXPECT_EQ(out[0].lparam, 0x001E0001);
    EXPECT_EQ(out[1].msg, MSG_CHAR);
    // A quoted character stands for its code: 'a' is 97.
    EXPECT_EQ(out[1].wparam, 97u);
    EXPECT_EQ(out[2].msg, MSG_LBUTTONDOWN);
    EXPECT_EQ(PointParamX(out[2].lparam), 100);
    // The point is packed into lparam, so the half for y has to be read back with its sign.
    EXPECT_EQ(PointParamY(out[2].lparam), -20);
    // A message can be given by number as well: 0x10 is MSG_CLOSE.
    EXPECT_EQ(out[3].msg, MSG_CLOSE);
}

TEST(ScriptedInput, BadLinesAreRefusedWithTheirNumber)
{
    // Each text breaks one rule: a frame that is no number, an unknown trigger, an unknown
    // message, an argument too many, no message at all, a coordinate beyond the signed 16-bit
    // limit of 32767, and two characters in quotes.
    const char* bad[] = {
        "frame x keydown\n",
        "later 3 keydown\n",
        "frame 3 nosuchmessage\n",
        "frame 3 keydown 1 2 3\n",
        "frame 3\n",
        "frame 3 mousemove 0 40000,1\n",
        "frame 3 keydown 'ab'\n",
    };
    for (const char* text : bad) {
        ScriptedInput script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("frame 1 close\n") + text, &error)) << text;
        EXPECT_NE(error.find("line 2"), std::string::npos) << text << error;
        EXPECT_TRUE(script.Empty());
    }
}

TEST(ScriptedInput, EntriesComeInOrderWhenDue)
{
    ScriptedInput script;
    // Times in the script count from this start, so the entry for 50 falls due at 1050.
    script.Start(1000);
    script.Add(ScriptedInput::When::Frame, 2, {MSG_KEYDOWN, 'A', 0});
    script.Add(ScriptedInput::When::Time, 50, {MSG_KEYUP, 'A', 0});
    script.Add(ScriptedInput::When::Frame, 1, {MSG_CHAR, 'b', 0}); // waits for the entry before it
    std::vector<Message> out;
    // The time of the second entry has long passed, but the first still waits for frame 2 and
    // holds back all behind it.
    script.TakeDue(1, 2000, out);
    EXPECT_TRUE(out.empty());
    script.TakeDue(2, 1049, out);
    ASSERT_EQ(out.size(), 1u);
    // One millisecond more frees the timed entry, and the one for frame 1 behind it follows in the
    // same call.
    script.TakeDue(2, 1050, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].msg, MSG_KEYUP);
    EXPECT_EQ(out[2].msg, MSG_CHAR);
    EXPECT_TRUE(script.Empty());
}

TEST(ScriptedInput, LoadsFromAFile)
{
    testing_support::TempDir dir;
    testing_support::WriteWholeFile(dir.File("input.txt"), "frame 0 close\n");
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(dir.File("input.txt"), &error)) << error;
    // Next only looks at the front entry: the second call still finds it.
    ASSERT_NE(script.Next(), nullptr);
    EXPECT_EQ(script.Next()->message.msg, MSG_CLOSE);
    EXPECT_FALSE(script.LoadFile(dir.File("missing.txt"), &error));
}

TEST(ScriptedInput, ScreenshotEntriesCarryThePathOfTheRestOfTheLine)
{
    ScriptedInput script;
    std::string error;
    // The blanks and the carriage return at the end of the first line are not part of the path,
    // while the blank inside it is.
    ASSERT_TRUE(script.Parse("frame 3 screenshot /tmp/a b/level.png  \r\n"
                             "time 20 screenshot shot.png\n"
                             "frame 4 close\n",
        &error))
        << error;
    std::vector<Message> out;
    script.TakeDue(10, 100, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].msg, MSG_SCRIPT_SCREENSHOT);
    EXPECT_EQ(out[1].msg, MSG_SCRIPT_SCREENSHOT);
    ASSERT_NE(script.Text(out[0].wparam), nullptr);
    EXPECT_EQ(*script.Text(out[0].wparam), "/tmp/a b/level.png");
    ASSERT_NE(script.Text(out[1].wparam), nullptr);
    EXPECT_EQ(*script.Text(out[1].wparam), "shot.png");
    // The script holds two paths, so this number is past the last one and gives null.
    EXPECT_EQ(script.Text(2), nullptr);
    EXPECT_EQ(out[2].msg, MSG_CLOSE);

    // Blanks alone do not count as a path. The failed parse also drops the paths of the earlier
    // good one, so Text(0) is null below.
    EXPECT_FALSE(script.Parse("frame 1 close\nframe 2 screenshot   \n", &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_EQ(script.Text(0), nullptr);
}
