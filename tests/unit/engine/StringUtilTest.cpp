/*
 * Checks the bounded text helpers on literal inputs: copying, appending, path splitting,
 * comparing, widening and folding. Most tests walk a table and stream the input into the failure
 * message, replacing a possible null with "(null)". Where a size matters, the buffer holds known
 * filler beforehand, so a write past the limit or a result left unwritten shows up. The tests
 * share no state and can run in any order.
 */
#include "engine/util/StringUtil.h"
#include "engine/util/FoldedText.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// size is the whole destination including the terminator, and srcAdvance is how far the returned
// pointer lies from src. "abcdef" with size 4 leaves "abc" and an advance of 3.
struct CopyCase {
    const char* src;
    size_t size;
    const char* copied;
    size_t srcAdvance;
};

TEST(StringUtil, CopyNCopiesAtMostSizeMinusOneAndReturnsWhereItStopped)
{
    const CopyCase cases[] = {
        {"abcdef", 4, "abc", 3},
        {"ab", 4, "ab", 2},
        {"abc", 4, "abc", 3},
        {"abcd", 4, "abc", 3},
        {"abc", 1, "", 0},
        {"", 8, "", 0},
    };
    for (const CopyCase& c : cases) {
        char dst[16];
        // The filler turns dst[size] into a sentinel: with size 4, bytes 0 to 3 may change and
        // dst[4] must stay 'x'. New cases need a size below 16, or that check reads outside dst.
        std::fill(std::begin(dst), std::end(dst), 'x');
        const char* rest = strCopyN(dst, c.src, c.size);
        EXPECT_STREQ(dst, c.copied) << c.src << " size " << c.size;
        // This compares addresses, not text: the result must point into src itself. For "abcd"
        // with size 4 it points at the 'd' that did not fit.
        EXPECT_EQ(rest, c.src + c.srcAdvance) << c.src << " size " << c.size;
        EXPECT_EQ(dst[c.size], 'x') << "wrote past the size for " << c.src;
    }
}

TEST(StringUtil, CopyNWithNullOrZeroSizeCopiesNothingAndReturnsSrc)
{
    // The zero at the end lets the untouched buffer be read as "xxx" afterwards.
    char dst[4] = {'x', 'x', 'x', 0};
    const char* src = "abc";
    EXPECT_EQ(strCopyN(nullptr, src, 4), src);
    EXPECT_EQ(strCopyN(dst, nullptr, 4), nullptr);
    EXPECT_EQ(strCopyN(dst, src, 0), src);
    EXPECT_STREQ(dst, "xxx");
}

TEST(StringUtil, AppendStaysInsideTheDestination)
{
    char dst[8] = "abc";
    EXPECT_TRUE(strAppend(dst, "de", sizeof(dst)));
    EXPECT_STREQ(dst, "abcde");
    // The size is that of the whole buffer, not the room left. Of 8 bytes, "abcde" and the
    // terminator take 6, so only "fg" fits and the cut is reported as false.
    EXPECT_FALSE(strAppend(dst, "fghij", sizeof(dst)));
    EXPECT_STREQ(dst, "abcdefg");
    EXPECT_FALSE(strAppend(dst, "z", sizeof(dst)));
    EXPECT_STREQ(dst, "abcdefg");

    // The size passed is 4 although the array has 6, so bytes 4 and 5 act as guards. "ab" gains
    // only 'c', and the terminator lands on index 3.
    char guarded[6] = {'a', 'b', 0, 'x', 'x', 'x'};
    strAppend(guarded, "cdefgh", 4);
    EXPECT_STREQ(guarded, "abc");
    EXPECT_EQ(guarded[4], 'x');

    strAppend(dst, nullptr, sizeof(dst));
    strAppend(nullptr, "a", 4);
    EXPECT_STREQ(dst, "abcdefg");
}

TEST(StringUtil, FileNameIsThePartAfterTheLastSeparatorOfEitherKind)
{
    struct Case {
        const char* path;
        const char* name; // null: no file name
    };
    const Case cases[] = {
        {"data/fonts/a.tga", "a.tga"},
        {"data\\fonts\\a.tga", "a.tga"},
        {"data\\fonts/a.tga", "a.tga"},
        {"data/fonts\\a.tga", "a.tga"},
        {"a.png", "a.png"},
        {"/a", "a"},
        {"dir/", nullptr},
        {"dir\\", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = strFileName(c.path);
        if (!c.name) {
            EXPECT_EQ(name, nullptr) << (c.path ? c.path : "(null)");
        } else {
            ASSERT_NE(name, nullptr) << c.path;
            // For "data/fonts/a.tga" the path has 16 characters and the name 5, so the pointer
            // must be path + 11.
            EXPECT_STREQ(name, c.name);
            // A pointer into the path, not a copy.
            EXPECT_EQ(name, c.path + std::string(c.path).size() - std::string(c.name).size());
        }
    }
}

TEST(StringUtil, DirNameIsThePartBeforeTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* dir; // null: failure
    };
    // An empty folder and a failure are different results: "a.png" and "/a" succeed with "", while
    // "dir/" has no file name and gives null.
    const Case cases[] = {
        {"data/fonts/a.tga", "data/fonts"},
        {"data\\fonts/a.tga", "data\\fonts"},
        {"data/fonts\\a.tga", "data/fonts"},
        {"a.png", ""},
        {"/a", ""},
        {"dir/", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Starting from other text proves that an empty folder is really written to the buffer.
        char out[32] = "garbage";
        char* result = strDirName(c.path, out, sizeof(out));
        if (!c.dir) {
            EXPECT_EQ(result, nullptr) << (c.path ? c.path : "(null)");
        } else {
            EXPECT_EQ(result, out) << c.path;
            EXPECT_STREQ(out, c.dir) << c.path;
        }
    }
}

TEST(StringUtil, DirNameThatDoesNotFitFailsInsteadOfNamingAnotherFolder)
{
    // "data/fonts" needs 11 bytes. With 6 the call returns null and empties the buffer, because a
    // cut such as "data/" would be a valid path to somewhere else.
    char out[6] = "xxxxx";
    EXPECT_EQ(strDirName("data/fonts/a.tga", out, sizeof(out)), nullptr);
    EXPECT_STREQ(out, "");
    char exact[11];
    EXPECT_EQ(strDirName("data/fonts/a.tga", exact, sizeof(exact)), exact);
    EXPECT_STREQ(exact, "data/fonts");
}

TEST(StringUtil, ChangeExtReplacesOnlyAnExtensionOfTheFileName)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    // Only a dot after the last separator starts an extension, so "x.dir/file" gains one and keeps
    // its folder. The last dot counts, even as the first character of the name, and an empty
    // extension still leaves the dot.
    const Case cases[] = {
        {"data/fonts/a.tga", "fh", "data/fonts/a.fh"},
        {"data/x.dir/file", "tga", "data/x.dir/file.tga"},
        {"data\\x.dir\\file", "tga", "data\\x.dir\\file.tga"},
        {"file", "tga", "file.tga"},
        {"a.b.c", "d", "a.b.d"},
        {"a.tga", "", "a."},
        {"file", "", "file."},
        {"dir/.hidden", "x", "dir/.x"},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_TRUE(strChangeExt(c.path, c.extension, out, sizeof(out)));
        EXPECT_STREQ(out, c.result) << c.path << " + " << c.extension;
    }
}

TEST(StringUtil, ChangeExtInPlaceAndCut)
{
    // Source and destination are the same buffer, and the text grows from 12 to 14 characters, so
    // the path must survive being overwritten.
    char path[16] = "dir/name.png";
    EXPECT_TRUE(strChangeExt(path, "alpha", path, sizeof(path)));
    EXPECT_STREQ(path, "dir/name.alpha");

    char small[8];
    // "name.jpeg" needs 10 bytes. Unlike strDirName, a result that does not fit stays in the
    // buffer, cut to 7 characters and terminated.
    EXPECT_FALSE(strChangeExt("name.png", "jpeg", small, sizeof(small)));
    EXPECT_STREQ(small, "name.jp");
}

// Shared by two tests that read expected differently: equal or not (0 or 1) for paths, and an
// order (-1, 0 or 1) for the comparison without case.
struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(StringUtil, EqualPathIgnoresLetterCaseAndSeparatorKind)
{
    // Zero means equal, as with strcmp, so the result must not be used as a yes. Null equals
    // nothing, not even another null.
    const CompareCase cases[] = {
        {"Data/Fonts/A.TGA", "data\\fonts\\a.tga", 0},
        {"data/a", "data/a", 0},
        {"", "", 0},
        {"data/a", "data/b", 1},
        {"data/a", "data/ab", 1},
        {"data/a", "data.a", 1},
        {"data/a", nullptr, 1},
        {nullptr, "data/a", 1},
        {nullptr, nullptr, 1},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(strEqualPath(c.a, c.b), c.expected)
            << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
    }
}

TEST(StringUtil, CompareNoCaseTakesLettersInUpperCase)
{
    const CompareCase cases[] = {
        {"Hello", "hELLO", 0},
        {"", "", 0},
        {"abc", "abd", -1},
        {"abd", "ABC", 1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        // In upper case 'A' (0x41) lies below '_' (0x5F) and '[' (0x5B); in lower case it would not.
        {"a", "_", -1},
        {"_", "a", 1},
        {"z", "[", -1},
        // Bytes above 127 sort after every ASCII character.
        {"\xe9", "z", 1},
        {"a", nullptr, 1},
        {nullptr, "a", 1},
        {nullptr, nullptr, 1},
    };
    // A null on either side gives 1, also when both are null, so 1 alone does not prove that a
    // sorts after b.
    for (const CompareCase& c : cases) {
        EXPECT_EQ(strCompareNoCase(c.a, c.b), c.expected)
            << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
    }
}

TEST(StringUtil, LengthsOfNarrowAndWideTexts)
{
    EXPECT_EQ(strLen("abc"), 3u);
    EXPECT_EQ(strLen(""), 0u);
    EXPECT_EQ(strLen(nullptr), 0u);
    EXPECT_EQ(strLenW(u"abc"), 3u);
    EXPECT_EQ(strLenW(u"\u00e9\U0001F600"), 3u); // a surrogate pair counts as two units
    EXPECT_EQ(strLenW(u""), 0u);
    EXPECT_EQ(strLenW(nullptr), 0u);
}

TEST(StringUtil, CopyWIsBounded)
{
    char16_t dst[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_TRUE(strCopyW(dst, u"ab", 4));
    EXPECT_EQ(std::u16string(dst), u"ab");
    // The size counts code units: 3 hold "ab" and the terminator, which leaves dst[3] as the
    // guard.
    EXPECT_FALSE(strCopyW(dst, u"abcdef", 3));
    EXPECT_EQ(std::u16string(dst), u"ab");
    EXPECT_EQ(dst[3], u'x');
    EXPECT_FALSE(strCopyW(dst, nullptr, 4));
    EXPECT_FALSE(strCopyW(nullptr, u"a", 4));
    EXPECT_EQ(std::u16string(dst), u"ab");
}

TEST(StringUtil, AnsiToWideMakesEachByteOneCodeUnit)
{
    char16_t dst[8];
    // The bytes must widen as unsigned values; sign extension would turn 0xE9 into 0xFFE9.
    EXPECT_TRUE(strAnsiToWide("A\xe9\xff", dst, 8));
    EXPECT_EQ(dst[0], u'A');
    EXPECT_EQ(dst[1], char16_t{0x00E9});
    EXPECT_EQ(dst[2], char16_t{0x00FF});
    EXPECT_EQ(dst[3], char16_t{0});

    char16_t small[3] = {u'x', u'x', u'x'};
    EXPECT_FALSE(strAnsiToWide("abc", small, 2));
    EXPECT_EQ(small[0], u'a');
    EXPECT_EQ(small[1], char16_t{0});
    EXPECT_EQ(small[2], u'x');
}

} // namespace

// Names are told apart letter case aside, and only ASCII capitals fold: a UTF-8 byte above 127 is
// kept as it is.
TEST(StringUtil, FoldedLowersOnlyAsciiCapitals)
{
    // The characters @ [ ` { sit directly beside A, Z, a and z in ASCII, so a range check that is
    // off by one would change them.
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"", ""},
        {"Anna_Level", "anna_level"},
        {"AZaz09@[`{", "azaz09@[`{"},
        {"\xC3\x84rger", "\xC3\x84rger"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strFolded(c.text), c.folded) << c.text;
    }
}
