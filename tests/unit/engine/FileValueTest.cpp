/*
 * Checks the helpers that bring numbers read from files into a usable range: bounded and finite
 * values, which log what they replace, and saturating conversion and arithmetic. The tests on the
 * FileValueLog fixture also read gerr.log and compare the message text, including the number that
 * is used instead. The remaining tests compare results only and need no folder.
 */
#include "engine/util/FileValue.h"
#include "engine/debug/ErrorLog.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using testing_support::ClearErrorLog;
using testing_support::ErrorLogText;
using testing_support::ScopedCwd;
using testing_support::TempDir;

namespace {

// Each case in a folder of its own, so gerr.log holds that case's lines only.
class FileValueLog : public testing::Test {
protected:
    // Runs after the members are built, so the working folder is already the temporary one when
    // the next message opens the log.
    void SetUp() override { dbgCloseLog(); }
    std::string Log() { return ErrorLogText(); }
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
};

} // namespace

// The value is passed as 64 bits so that the bound is tested before any narrowing: 1 << 40 cut to
// 32 bits would be 0 and would look like a valid count.
TEST_F(FileValueLog, ACountOutsideItsBoundIsClampedAndNamed)
{
    struct Case {
        int64_t value;
        int expected;
        const char* line; // nullptr: nothing logged
    };
    const Case cases[] = {
        {5, 5, nullptr},
        {0, 0, nullptr},
        {64, 64, nullptr},
        {65, 64, "a.ini: [S] n = 65 is outside 0..64; 64 is used\n"},
        {INT32_MAX, 64, "a.ini: [S] n = 2147483647 is outside 0..64; 64 is used\n"},
        {-1, 0, "a.ini: [S] n = -1 is outside 0..64; 0 is used\n"},
        {INT32_MIN, 0, "a.ini: [S] n = -2147483648 is outside 0..64; 0 is used\n"},
        {int64_t{1} << 40, 64, "a.ini: [S] n = 1099511627776 is outside 0..64; 64 is used\n"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a line from the case before cannot satisfy or spoil the
        // checks below.
        ClearErrorLog();
        EXPECT_EQ(BoundedValue("a.ini", "[S] n", c.value, 0, 64), c.expected) << c.value;
        const std::string log = Log();
        if (c.line) {
            EXPECT_NE(log.find(c.line), std::string::npos) << c.value << log;
        }
        // The first and the last match are at the same place when there is one message, and both
        // are npos when there is none, so this refuses a second line.
        EXPECT_EQ(log.find(" is outside ") == log.rfind(" is outside "), true) << "one line: " << log;
        if (!c.line) {
            EXPECT_EQ(log.find(" is outside "), std::string::npos) << c.value << log;
        }
    }
}

TEST_F(FileValueLog, AFloatBoundTakesNanAsItsMinimum)
{
    EXPECT_EQ(BoundedValue("f.ini", "w", 3.5f, 0.0f, 10.0f), 3.5f);
    // NaN compares false with both bounds, so plain less-than and greater-than tests would let it
    // through; the minimum is expected.
    EXPECT_EQ(BoundedValue("f.ini", "w", std::numeric_limits<float>::quiet_NaN(), 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(BoundedValue("f.ini", "w", std::numeric_limits<float>::infinity(), 0.0f, 10.0f), 10.0f);
    EXPECT_EQ(BoundedValue("f.ini", "w", -1e30f, 0.0f, 10.0f), 0.0f);
    const std::string log = Log();
    EXPECT_NE(log.find("f.ini: w = nan is outside 0..10; 0 is used\n"), std::string::npos) << log;
    EXPECT_NE(log.find("f.ini: w = inf is outside 0..10; 10 is used\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("3.5"), std::string::npos) << log;
}

TEST_F(FileValueLog, ANonFiniteFloatGivesTheFallback)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(FiniteValue("p.bin", "lifeTime", 2.0f, 1.0f), 2.0f);
    // Negative zero equals zero in this comparison, so the check shows that the fallback 1 was not
    // used but says nothing about the sign.
    EXPECT_EQ(FiniteValue("p.bin", "lifeTime", -0.0f, 1.0f), 0.0f);
    EXPECT_EQ(FiniteValue("p.bin", "lifeTime", nan, 1.0f), 1.0f);
    EXPECT_EQ(FiniteValue("p.bin", "speed", -inf, 0.0f), 0.0f);
    const std::string log = Log();
    EXPECT_NE(log.find("p.bin: lifeTime = nan is not a finite number; 1 is used\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("p.bin: speed = -inf is not a finite number; 0 is used\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("= 2"), std::string::npos) << log;
}

TEST(FileValue, FloatToIntSaturatesInsteadOfOverflowing)
{
    struct Case {
        double value;
        int expected;
    };
    // Fractions are dropped towards zero, so -1.9 gives -1. The product 6.4e7 * 64 is 4096000000,
    // above INT_MAX, and NaN, which has no nearest end, gives 0.
    const Case cases[] = {
        {0.0, 0},
        {1.9, 1},
        {-1.9, -1},
        {2147483647.0, INT_MAX},
        {2147483648.0, INT_MAX},
        {6.4e7 * 64.0, INT_MAX},
        {-2147483649.0, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatedInt(c.value), c.expected) << c.value;
    }
}

TEST(FileValue, IntArithmeticSaturates)
{
    // The exact sum is 2147483745, which is 98 above INT_MAX.
    EXPECT_EQ(SaturatedAdd(99, 2147483646), INT_MAX);
    EXPECT_EQ(SaturatedAdd(-5, 3), -2);
    EXPECT_EQ(SaturatedSub(-2147483264, 2147483647), INT_MIN);
    EXPECT_EQ(SaturatedSub(10, -5), 15);
    // The exact product is 2 to the power 32; kept to its low 32 bits it would be 0, not a large
    // number.
    EXPECT_EQ(SaturatedMul(65536, 65536), INT_MAX);
    EXPECT_EQ(SaturatedMul(-65536, 65536), INT_MIN);
    EXPECT_EQ(SaturatedMul(-7, 6), -42);
}
