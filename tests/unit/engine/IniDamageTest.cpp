/*
 * Checks how the ini readers handle damaged input: a non-finite float yields the caller's default,
 * and an oversized file reads as empty. Each test writes files into a temporary working directory,
 * reads them by bare name, then searches the error log for the exact complaint and for the absence
 * of healthy entries.
 */
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

using testing_support::ErrorLogText;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

class IniDamage : public testing::Test {
protected:
    void SetUp() override
    {
        // Members are built before this runs, so the working directory is already the temporary
        // one.
        iniFreeCache();
        dbgCloseLog();
    }
    void TearDown() override { iniFreeCache(); }
    std::string Log() { return ErrorLogText(); }
    TempDir dir;
    // Must follow dir, whose path it takes; it is also destroyed first.
    ScopedCwd cwd{dir.Path()};
};

} // namespace

TEST_F(IniDamage, AFloatThatIsNoFiniteNumberGivesTheDefault)
{
    // A float cast of 1e300 is undefined, and NaN passes every comparison a reader makes.
    WriteWholeFile("f.ini", "[S]\nnan=nan\ninf=-inf\nhuge=1e300\nfine=2.5\nbig=3e38\n");
    struct Case {
        const char* key;
        float expected;
    };
    for (const Case& c :
        {Case{"nan", 7.0f}, Case{"inf", 7.0f}, Case{"huge", 7.0f}, Case{"fine", 2.5f}, Case{"big", 3e38f}}) {
        EXPECT_EQ(iniGetFloat("f.ini", "S", c.key, 7.0f), c.expected) << c.key;
    }
    const std::string log = Log();
    EXPECT_NE(log.find("f.ini: [S] nan = nan is not a finite number; 7 is used\n"), std::string::npos) << log;
    EXPECT_NE(log.find("f.ini: [S] inf = -inf is not a finite number; 7 is used\n"), std::string::npos)
        << log;
    // The log shows the converted value, inf, not the file's 1e300; 3e38 still fits below float's
    // maximum of about 3.4e38.
    EXPECT_NE(log.find("f.ini: [S] huge = inf is not a finite number; 7 is used\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("fine"), std::string::npos) << log;
}

TEST_F(IniDamage, AFileBeyondSixteenMegabytesIsReadAsEmpty)
{
    // These 10 bytes plus 16777216 of padding make the logged 16777226.
    std::string text = "[S]\nkey=5\n";
    text.append(16 * 1024 * 1024, 'a');
    WriteWholeFile("big.ini", text);
    WriteWholeFile("small.ini", "[S]\nkey=5\n");
    EXPECT_EQ(iniGetInt("big.ini", "S", "key", -1), -1);
    EXPECT_EQ(iniGetInt("small.ini", "S", "key", -1), 5);
    const std::string log = Log();
    EXPECT_NE(log.find("big.ini: 16777226 bytes, more than an ini may hold (16777216): read as empty\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("small.ini"), std::string::npos) << log;
}
