/*
 * Checks how a kernel width is chosen by name: first which strings parse, then what the
 * environment variable does to the limit and which result is reported for it. The second test is
 * built only where GFX_SOFT_AVX2 is defined. The limit outlives a single call, so each of its
 * cases first sets a known limit and the test raises it again at the end.
 */
#include "platform/gfx/KernelWidthSwitch.h"
#include "platform/gfx/SoftSimd.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace gfx::soft;
using testing_support::ScopedEnv;

TEST(KernelWidthSwitch, NamesTheThreeWidthsInAnyCaseAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<KernelWidth> expected;
    };
    const Case cases[] = {
        {"sse2", KernelWidth::Sse2},
        {"avx2", KernelWidth::Avx2},
        {"avx512", KernelWidth::Avx512},
        {"AVX2", KernelWidth::Avx2},
        {"Sse2", KernelWidth::Sse2},
        {"", std::nullopt},
        {"avx", std::nullopt},
        {"avx-512", std::nullopt},
        {"avx5120", std::nullopt},
        {" sse2", std::nullopt},
        {"sse2 ", std::nullopt},
        {"1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseKernelWidth(c.text), c.expected) << '"' << c.text << '"';
    }
}

#if defined(GFX_SOFT_AVX2)
TEST(KernelWidthSwitch, TheVariableCapsTheKernelsAndABadValueLeavesThemAsTheyWere)
{
    // The destructor puts the widest limit back however the test ends, so a narrow one from the
    // last case does not carry over into later tests.
    struct Restore {
        ~Restore() { LimitKernelWidth(KernelWidth::Avx512); }
    } restore;
    struct Case {
        const char* value; // null: unset
        KernelWidthSwitch expected;
        int limitAfter; // KernelWidth's value
    };
    const Case cases[] = {
        {"sse2", KernelWidthSwitch::Applied, 0},
        {"avx2", KernelWidthSwitch::Applied, 1},
        {"avx512", KernelWidthSwitch::Applied, 2},
        {"neon", KernelWidthSwitch::Invalid, 1},
        {"", KernelWidthSwitch::Absent, 1},
        {nullptr, KernelWidthSwitch::Absent, 1},
    };
    for (const Case& c : cases) {
        // Starting from Avx2, value 1, tells the outcomes apart: "sse2" has to lower the limit to
        // 0, "avx512" has to raise it to 2, and a refused, empty or unset value has to leave 1.
        LimitKernelWidth(KernelWidth::Avx2);
        ScopedEnv variable(kKernelWidthVariable, c.value);
        EXPECT_EQ(ApplyKernelWidthFromEnvironment(), c.expected) << (c.value ? c.value : "unset");
        EXPECT_EQ(KernelWidthLimit().load(), c.limitAfter) << (c.value ? c.value : "unset");
    }
}
#endif
