/*
 * Checks the log's buffering by comparing the bytes held in memory with the contents of log.txt at
 * chosen moments. LogPrintf adds a line feed and collects lines in a block; the block goes to the
 * file when the next line does not fit, or on LogClose. Each test opens and closes the one global
 * log in its own temporary folder.
 */
#include "core/debug/GameLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;

TEST(GameLog, NothingIsLoggedBeforeTheLogOpens)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    LogPrintf("early %d", 1);
    EXPECT_FALSE(LogIsOpen());
    EXPECT_EQ(LogBufferedBytes(), 0);
    ASSERT_TRUE(LogOpen());
    LogPrintf("line %s", "one");
    EXPECT_EQ(ReadWholeFile(dir.File("log.txt")), ""); // still in the block
    LogClose();
    EXPECT_EQ(ReadWholeFile(dir.File("log.txt")), "line one\n");
}

TEST(GameLog, FullBlockIsWrittenBeforeTheLineThatWouldOverflowIt)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    ASSERT_TRUE(LogOpen());
    // 9990 bytes in the block: 9 lines of 1109 characters and their line feeds.
    std::string filler(1109, 'f');
    for (int i = 0; i < 9; ++i) {
        LogPrintf("%s", filler.c_str());
    }
    ASSERT_EQ(LogBufferedBytes(), 9990);
    std::string twenty(20, 't');
    LogPrintf("%s", twenty.c_str());
    std::string written = ReadWholeFile(dir.File("log.txt"));
    EXPECT_EQ(written.size(), 9990u);
    // 9990 + 21 bytes would not fit, so the old block was written whole and the new line starts
    // the next one. Lines are not split between blocks.
    EXPECT_EQ(LogBufferedBytes(), 21);
    LogClose();
    EXPECT_EQ(ReadWholeFile(dir.File("log.txt")).substr(9990), twenty + "\n");
}

TEST(GameLog, LineThatFillsTheBlockExactlyStaysBuffered)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    ASSERT_TRUE(LogOpen());
    std::string line(9998, 'x'); // 9999 bytes with its line feed
    LogPrintf("%s", line.c_str());
    EXPECT_EQ(LogBufferedBytes(), 9999);
    EXPECT_EQ(ReadWholeFile(dir.File("log.txt")).size(), 0u);
    // Two more bytes do not fit behind 9999, so this short line is what pushes the long one out.
    LogPrintf("y");
    EXPECT_EQ(ReadWholeFile(dir.File("log.txt")).size(), 9999u);
    LogClose();
}

TEST(GameLog, LineLongerThanTheBlockGoesStraightToTheFile)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    ASSERT_TRUE(LogOpen());
    LogPrintf("before");
    std::string huge(25000, 'h');
    LogPrintf("%s", huge.c_str());
    // Nothing of the long line is kept, and "before" was written ahead of it, so the file keeps
    // the order of the calls.
    EXPECT_EQ(LogBufferedBytes(), 0);
    LogPrintf("after");
    LogClose();
    EXPECT_EQ(ReadWholeFile(dir.File("log.txt")), "before\n" + huge + "\nafter\n");
}

TEST(GameLog, FailedOpenMakesWritesDoNothing)
{
    TempDir dir;
    EXPECT_FALSE(LogOpen((dir.Path() / "missing" / "log.txt").string().c_str()));
    // The log counts as open even though the file could not be created, so this does not tell
    // whether lines are kept; the result of LogOpen does.
    EXPECT_TRUE(LogIsOpen());
    LogPrintf("lost");
    LogFlush();
    LogClose();
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

TEST(GameLog, TwoThreadsLogWholeLines)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    ASSERT_TRUE(LogOpen());
    auto writer = [](char letter) {
        std::string text(50, letter);
        for (int i = 0; i < 2000; ++i) {
            LogPrintf("%s", text.c_str());
        }
    };
    std::thread first(writer, 'a');
    std::thread second(writer, 'b');
    first.join();
    second.join();
    LogClose();
    std::string text = ReadWholeFile(dir.File("log.txt"));
    // 4000 lines of 50 letters and a line feed: nothing is lost.
    ASSERT_EQ(text.size(), 4000u * 51u);
    for (size_t pos = 0; pos < text.size(); pos += 51) {
        ASSERT_EQ(text[pos + 50], '\n');
        // The first character that differs from the line's first letter must be its line feed, so
        // no line mixes both letters.
        ASSERT_EQ(text.find_first_not_of(text[pos], pos), pos + 50);
    }
}
