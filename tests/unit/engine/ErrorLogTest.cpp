/*
 * Checks the log that dbgPrintf writes to gerr.log in the working folder: its two header lines,
 * the cut of a long message and the replacement of an earlier file. Each test enters a temporary
 * folder and then calls dbgCloseLog, so that the next message opens the log there. The text is
 * read back while the log is still open, so a message has to reach the disk without a close.
 */
#include "engine/debug/ErrorLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <regex>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;

TEST(ErrorLog, FirstMessageCreatesFileWithTwoHeaderLinesLaterOnesAppend)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    dbgCloseLog();

    EXPECT_FALSE(std::filesystem::exists(dir.File("gerr.log")));
    dbgPrintf("first %d\n", 1);
    dbgPrintf("second %s\n", "x");
    std::string text = ReadWholeFile(dir.File("gerr.log"));
    dbgCloseLog();

    std::regex expected("------------------- Compilation data: [A-Z][a-z][a-z] [ 0-9][0-9] [0-9]{4} time: "
                        "[0-9]{2}:[0-9]{2}:[0-9]{2} -------------------\n"
                        "------------------- Run data: [0-9]+:[0-9]+:[0-9]+ time: [0-9]+:[0-9]+:[0-9]+ "
                        "-------------------\n"
                        "first 1\nsecond x\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(ErrorLog, MessageIsCutAt4095Characters)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    dbgCloseLog();

    std::string longText(5000, 'a');
    dbgPrintf("%s", longText.c_str());
    std::string text = ReadWholeFile(dir.File("gerr.log"));
    dbgCloseLog();

    // The body begins after the line break that ends the Run data line. Of 5000 characters 4095
    // remain, with no line break added.
    size_t bodyStart = text.find('\n', text.find("Run data")) + 1;
    EXPECT_EQ(text.size() - bodyStart, 4095u);
}

TEST(ErrorLog, EarlierLogIsReplacedOnTheFirstMessage)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    dbgCloseLog();
    testing_support::WriteWholeFile(dir.File("gerr.log"), "left from an earlier run\n");

    dbgPrintf("new\n");
    std::string text = ReadWholeFile(dir.File("gerr.log"));
    dbgCloseLog();

    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    EXPECT_EQ(text.rfind("------------------- Compilation data: ", 0), 0u) << text;
    EXPECT_EQ(text.find("earlier run"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 4), "new\n");
}
