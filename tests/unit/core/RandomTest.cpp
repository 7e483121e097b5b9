#include "core/util/Random.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The generator written out apart from the code under test.
int ReferenceStep(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

struct SeedCase {
    int32_t seed;
    int outputs[5];
    int int100[5];
    int range0to10[5];
    int range30000to10000[5];
    int rangeMinus3to5[5];
};

// Computed apart from this code base (32-bit float steps, halves to even).
const SeedCase kSeeds[] = {
    {0, {38, 7719, 21238, 2437, 8855}, {0, 23, 64, 7, 27}, {10, 8, 4, 9, 7},
        {10023, 14711, 22963, 11487, 15405}, {5, 3, 0, 4, 3}},
    {1, {41, 18467, 6334, 26500, 19169}, {0, 56, 19, 80, 58}, {10, 4, 8, 2, 4},
        {10025, 21272, 13866, 26175, 21700}, {5, 0, 3, -1, 0}},
    {12345, {7584, 19164, 25795, 22125, 5828}, {23, 58, 78, 67, 17}, {8, 4, 2, 3, 8},
        {14629, 21697, 25744, 23504, 13557}, {3, 0, -1, 0, 4}},
    {-1, {35, 29739, 3374, 11141, 31308}, {0, 90, 10, 33, 95}, {10, 1, 9, 7, 0},
        {10021, 28152, 12059, 16800, 29109}, {5, -2, 4, 2, -3}},
};

} // namespace

TEST(Random, SequencesFromSeveralSeeds)
{
    for (const SeedCase& c : kSeeds) {
        RandomSeed = c.seed;
        uint32_t reference = static_cast<uint32_t>(c.seed);
        for (int i = 0; i < 5; ++i) {
            int output = RandomNext();
            EXPECT_EQ(output, c.outputs[i]) << "seed " << c.seed << " draw " << i;
            EXPECT_EQ(output, ReferenceStep(reference));
            EXPECT_EQ(static_cast<uint32_t>(RandomSeed), reference);
        }
    }
}

TEST(Random, SeedZeroGivesOutput38AndSeed2531011)
{
    RandomSeed = 0;
    EXPECT_EQ(RandomInt(100), 0);
    EXPECT_EQ(RandomSeed, 2531011);
}

TEST(Random, DerivedDrawsFromSeveralSeeds)
{
    for (const SeedCase& c : kSeeds) {
        RandomSeed = c.seed;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(RandomInt(100), c.int100[i]) << "seed " << c.seed;
        }
        RandomSeed = c.seed;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(RandomRange(0, 10), c.range0to10[i]) << "seed " << c.seed;
        }
        RandomSeed = c.seed;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(RandomRange(30000, 10000), c.range30000to10000[i]) << "seed " << c.seed;
        }
        RandomSeed = c.seed;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(RandomRange(-3, 5), c.rangeMinus3to5[i]) << "seed " << c.seed;
        }
    }
}

TEST(Random, RandomFloatIsOutputTimesScaleOver32768InFloat)
{
    struct FloatCase {
        int32_t seed;
        int skip; // draws taken before the one checked
        float scale;
        float expected;
    };
    const FloatCase cases[] = {
        {0, 0, 1.0f, 0x1.3p-10f}, // 38 / 32768
        {12345, 0, 1.0f, 0x1.dap-3f}, // 7584 / 32768
        {1, 0, 640.0f, 0.80078125f}, // 41 * 640 / 32768
        {12345, 0, 0.1f, 0x1.7b3334p-6f}, // 7584 * 0.1f, then / 32768, each in float
        {0, 1, 3.3f, 0x1.8e02ccp-1f}, // second output 7719
    };
    for (const FloatCase& c : cases) {
        RandomSeed = c.seed;
        for (int i = 0; i < c.skip; ++i) {
            RandomNext();
        }
        EXPECT_EQ(RandomFloat(c.scale), c.expected) << c.seed << " " << c.scale;
    }
    RandomSeed = 0;
    for (int i = 0; i < 2000; ++i) {
        float value = RandomFloat(3.0f);
        EXPECT_GE(value, 0.0f);
        EXPECT_LT(value, 3.0f);
    }
}

TEST(Random, RandomRangeOfEqualEndsIsThatValue)
{
    RandomSeed = 777;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(RandomRange(5, 5), 5);
    }
}

TEST(Random, RandomRangeEndsHaveHalfTheWeightOfInnerValues)
{
    // Over the whole 15-bit output range, each end takes about half as many outputs as a value
    // between them.
    std::vector<int> counts(11, 0);
    RandomSeed = 0;
    for (int i = 0; i < 32768 * 4; ++i) {
        int value = RandomRange(0, 10);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 10);
        ++counts[value];
    }
    for (int v = 1; v < 10; ++v) {
        EXPECT_NEAR(counts[0] * 2.0 / counts[v], 1.0, 0.05) << v;
        EXPECT_NEAR(counts[10] * 2.0 / counts[v], 1.0, 0.05) << v;
    }
}

TEST(Random, RandomRangeRoundsTheFloatSumHalvesToEven)
{
    // Near 2^22 a float holds halves only, so b + g lands on x.5 and the rounding shows.
    const int b = 4194304;
    const int a = b + 100;
    struct HalfCase {
        int32_t seed; // chosen so that the next output is the one named
        int output;
        int expected;
    };
    const HalfCase cases[] = {
        {1856697921, 82, 4194304}, // g = 0.2503, float sum 4194304.5 -> even 4194304
        {1004860993, 164, 4194304}, // g = 0.5005: b + round(g) would give 4194305
        {-1550649791, 410, 4194306}, // g = 1.2513, float sum 4194305.5 -> even 4194306
    };
    for (const HalfCase& c : cases) {
        RandomSeed = c.seed;
        uint32_t check = static_cast<uint32_t>(c.seed);
        ASSERT_EQ(ReferenceStep(check), c.output);
        EXPECT_EQ(RandomRange(a, b), c.expected) << c.output;
    }
}

TEST(Random, RandomIntTruncatesTowardZero)
{
    RandomSeed = 0; // output 38
    EXPECT_EQ(RandomInt(1000), 1); // 38000 / 32768
    RandomSeed = 0;
    EXPECT_EQ(RandomInt(-1000), -1);
    RandomSeed = 12345; // output 7584
    EXPECT_EQ(RandomInt(5), 1); // 37920 / 32768
}
