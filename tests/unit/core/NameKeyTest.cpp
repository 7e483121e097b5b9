/*
 * Checks the 32-bit key computed from a name in three ways: against a table of fixed values,
 * against a separate implementation of the same hash, and as a compile-time constant. The table
 * covers known names and short inputs, the separate implementation carries the check on to longer
 * texts. Both MakeNameKey, which takes a length, and NameKeyOf, which takes a zero-terminated
 * text, must agree with them.
 */
#include "core/util/NameKey.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The published 32-bit MurmurHash2, written out separately as a cross-check.
uint32_t ReferenceMurmur2(const void* key, int len, uint32_t seed)
{
    const uint32_t m = 0x5bd1e995;
    // The length goes into the starting value, so texts of different length start apart.
    uint32_t h = seed ^ static_cast<uint32_t>(len);
    const unsigned char* data = static_cast<const unsigned char*>(key);
    while (len >= 4) {
        uint32_t k;
        // Copied instead of read through a cast pointer, since data need not be aligned for a
        // 32-bit read.
        std::memcpy(&k, data, 4); // little-endian host
        k *= m;
        k ^= k >> 24;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        len -= 4;
    }
    // The 0 to 3 bytes left over. The cases fall through on purpose: with 3 left, bytes 2, 1 and 0
    // are mixed in before a single multiplication, and with none left it is skipped.
    switch (len) {
    case 3:
        h ^= uint32_t(data[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= uint32_t(data[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= data[0];
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

struct KeyCase {
    const char* text;
    int length;
    uint32_t key;
};

// Values computed apart from this code base, over every tail length and a set of real names.
const KeyCase kKeys[] = {
    {"", 0, 0x71B7EBF6u}, {"a", 1, 0xDD6EAA72u}, {"ab", 2, 0x46C7E4F2u}, {"abc", 3, 0xE64E1D8Au},
    {"abcd", 4, 0x2D36C2A6u}, {"abcde", 5, 0x0DD81B3Bu}, {"abcdef", 6, 0xB11B6A31u},
    {"abcdefg", 7, 0x526CD932u}, {"abcdefgh", 8, 0x42D30431u}, {"Idle", 4, 0xF0008C00u},
    {"idle", 4, 0xADDBA4DAu}, {"building", 8, 0xC9F79840u}, {"barn", 4, 0xC25065F9u},
    {"null", 4, 0x3FC506F0u}, {"Worker", 6, 0x100C3DB3u}, {"objectHintMarker", 16, 0xC8669522u},
    {"totem", 5, 0x5525781Du}, {"\xff\x80\x7f", 3, 0xE000735Bu}, // bytes above 127 are taken unsigned
};

} // namespace

TEST(NameKey, MatchesKnownValuesForEveryTailLength)
{
    for (const KeyCase& c : kKeys) {
        EXPECT_EQ(MakeNameKey(c.text, c.length), c.key) << c.text;
        EXPECT_EQ(MakeNameKey(c.text, c.length), ReferenceMurmur2(c.text, c.length, 12345)) << c.text;
    }
}

TEST(NameKey, NameKeyOfIsZeroForMissingOrEmptyNameButHashesOtherwise)
{
    EXPECT_EQ(NameKeyOf(nullptr), 0u);
    EXPECT_EQ(NameKeyOf(""), 0u);
    // The zero for an empty name is a rule of NameKeyOf alone; hashing zero bytes gives a value
    // other than 0.
    EXPECT_NE(MakeNameKey("", 0), 0u);
    for (const KeyCase& c : kKeys) {
        if (c.length > 0) {
            EXPECT_EQ(NameKeyOf(c.text), c.key) << c.text;
        }
    }
}

TEST(NameKey, IsCaseSensitiveAndUsableAsConstant)
{
    constexpr NameKey idle = NameKeyOf("Idle");
    static_assert(idle == 0xF0008C00u, "computed at compile time");
    EXPECT_NE(NameKeyOf("Idle"), NameKeyOf("idle"));
}

TEST(NameKey, LongerNamesAgreeWithReference)
{
    std::string text;
    for (int i = 0; i < 40; ++i) {
        // The characters run from 65 to 124, so no zero byte occurs and the text NameKeyOf
        // measures is as long as text.size().
        text.push_back(static_cast<char>('A' + (i * 7) % 60));
        EXPECT_EQ(
            NameKeyOf(text.c_str()), ReferenceMurmur2(text.data(), static_cast<int>(text.size()), 12345))
            << text;
    }
}
