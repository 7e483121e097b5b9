/*
 * Checks the bytes that ini writes and section deletions leave on disk, and that later reads agree
 * with them. Most tests enter a fresh temporary folder, write a starting file, empty the cache,
 * call the ini functions by relative name and compare the whole file. Emptying the cache comes
 * before the first ini call, because the same short file names come back in test after test. Two
 * tables drive the splice and delete rules; the other tests cover number formats, UTF-16 files,
 * refused writes and lookups after lines have moved.
 */
#include "engine/ini/Ini.h"
#include "support/TempDir.h"

#include <clocale>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Builds the little-endian UTF-16 file image: the byte order mark FF FE, then each byte followed
// by a zero. "a" gives FF FE 61 00. This works for characters up to 0xFF, where the byte is also
// the code unit: \xFC becomes FC 00.
std::string Utf16Bytes(const std::string& eightBit)
{
    std::string bytes = "\xFF\xFE";
    for (char c : eightBit) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

struct Write {
    const char* section;
    const char* key;
    const char* value;
};

// The writes run in order on one file, and the last one is also read back, so its value must be
// one that reading returns unchanged.
struct WriteCase {
    const char* name;
    const char* before; // null: no file
    std::vector<Write> writes;
    const char* after;
};

// A new key goes in front of the section's first key, while a present key keeps its place and
// loses its old line end with the blanks behind it. In the reversed case k1 is written first, k2
// lands above it and k3 above both.
const WriteCase kWriteCases[] = {
    {"NewKeyRightAfterHeader", "[s]\r\na=1\r\n", {{"s", "b", "2"}}, "[s]\r\nb=2\r\na=1\r\n"},
    {"PresentKeyReplacesValueAndLineEnd", "[s]\r\nb=2\r\na=1\r\n", {{"s", "a", "3"}},
        "[s]\r\nb=2\r\na=3\r\n"},
    {"ReplaceDropsBlankLinesAndIndentAfter", "[s]\r\na=1\r\n\r\n  b=2\r\n", {{"s", "a", "9"}},
        "[s]\r\na=9\r\nb=2\r\n"},
    {"ReplaceKeepsTrailingTextOfOtherLines", "[s]\r\na=\"old\" \r\nb=2", {{"s", "a", "x y"}},
        "[s]\r\na=x y\r\nb=2"},
    {"BlankLinesAfterHeaderStayBeforeNewKey", "[s]\r\n\r\n\r\na=1\r\n", {{"s", "b", "2"}},
        "[s]\r\n\r\n\r\nb=2\r\na=1\r\n"},
    {"MissingFileCreatedWithSectionAndKey", nullptr, {{"s", "k", "v"}}, "[s]\r\nk=v\r\n"},
    {"KeysWrittenOneByOneComeOutReversed", nullptr, {{"s", "k1", "1"}, {"s", "k2", "2"}, {"s", "k3", "3"}},
        "[s]\r\nk3=3\r\nk2=2\r\nk1=1\r\n"},
    {"NewSectionAtTheVeryEnd", "[a]\r\nx=1\r\n\r\n", {{"b", "y", "2"}}, "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n"},
    {"NewSectionAfterLastLineWithoutBreak", "[a]\r\nx=1", {{"b", "y", "2"}}, "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
    {"NewKeyAfterHeaderWithoutBreak", "[a]", {{"a", "x", "1"}}, "[a]\r\nx=1\r\n"},
    {"SectionFoundWithoutCase", "[Main]\r\nK=1\r\n", {{"main", "k", "2"}}, "[Main]\r\nK=2\r\n"},
    {"KeyBeforeNextHeader", "[a]\r\n[b]\r\nx=1\r\n", {{"a", "x", "2"}}, "[a]\r\nx=2\r\n[b]\r\nx=1\r\n"},
    {"EmptyValue", "[s]\r\na=1\r\n", {{"s", "a", ""}}, "[s]\r\na=\r\n"},
    {"TopTextKept", "top=1\r\n", {{"s", "k", "v"}}, "top=1\r\n[s]\r\nk=v\r\n"},
    // Text after a header's "]" stays on its line: "[b]" there is no header, before or after.
    {"NewKeyAfterAHeaderLineThatGoesOn", "[a][b]\r\nx=1\r\n", {{"a", "y", "2"}}, "[a][b]\r\ny=2\r\nx=1\r\n"},
    {"NoHeaderMadeOfAHeaderLinesRest", "[a][b]\r\nx=1\r\n", {{"a", "y", "2"}, {"b", "x", "5"}},
        "[a][b]\r\ny=2\r\nx=1\r\n[b]\r\nx=5\r\n"},
    {"KeyOnTheHeaderLineStaysFirst", "[s]a=1\r\n", {{"s", "b", "2"}}, "[s]a=1\r\nb=2\r\n"},
};

class IniWrite : public ::testing::TestWithParam<WriteCase> { };

TEST_P(IniWrite, SplicesAndSaves)
{
    const WriteCase& c = GetParam();
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    if (c.before) {
        WriteWholeFile(dir.File("w.ini"), c.before);
    }
    // Each case uses the name w.ini in another folder, so a record left by the case before would
    // stand in for this file.
    iniFreeCache();
    for (const Write& w : c.writes) {
        EXPECT_TRUE(iniSetString("w.ini", w.section, w.key, w.value));
    }
    EXPECT_EQ(ReadWholeFile(dir.File("w.ini")), c.after);
    // The cached record and the disk agree.
    const Write& last = c.writes.back();
    EXPECT_STREQ(iniGetString("w.ini", last.section, last.key, "DEF"), last.value);
    // With the record dropped, the second read has to parse the saved file instead of answering
    // from memory.
    iniFreeCache();
    EXPECT_STREQ(iniGetString("w.ini", last.section, last.key, "DEF"), last.value);
}

// The row's name becomes the test's name, so it must be unique in the table and hold only
// characters that googletest accepts in names.
INSTANTIATE_TEST_SUITE_P(Rules, IniWrite, ::testing::ValuesIn(kWriteCases),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(IniWrite, IntAndFloatFormats)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache();
    EXPECT_TRUE(iniSetInt("n.ini", "n", "i", -5));
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // plain literal.
    EXPECT_TRUE(iniSetInt("n.ini", "n", "m", -2147483647 - 1));
    EXPECT_TRUE(iniSetFloat("n.ini", "n", "f", 1.5f));
    EXPECT_TRUE(iniSetFloat("n.ini", "n", "g", 0.1f));
    EXPECT_TRUE(iniSetFloat("n.ini", "n", "h", -2.0f));
    // Floats this large are 2048 apart, and the nearest one to 30000000000 is 30000001024, which
    // is why the file shows those digits.
    EXPECT_TRUE(iniSetFloat("n.ini", "n", "big", 3.0e10f));
    EXPECT_EQ(ReadWholeFile(dir.File("n.ini")),
        "[n]\r\nbig=30000001024.000000\r\nh=-2.000000\r\ng=0.100000\r\nf=1.500000\r\nm=-2147483648\r\ni=-"
        "5\r\n");
}

TEST(IniWrite, FloatWritesAPointWhateverTheLocale)
{
    // The second locale is tried only if the first is not installed. If both calls fail the locale
    // is unchanged, so the skip has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache();
    EXPECT_TRUE(iniSetFloat("n.ini", "n", "f", 2.5f));
    // The locale belongs to the whole process, so it goes back to "C" before the check, and tests
    // that run later do not inherit the decimal comma.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ReadWholeFile(dir.File("n.ini")), "[n]\r\nf=2.500000\r\n");
}

TEST(IniWrite, WideValueConvertsTheWholeFileThenNarrowWritesAreWidened)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile(dir.File("u.ini"), "[s]\r\na=1\r\n");
    iniFreeCache();
    // One wide write turns the whole file into UTF-16, the untouched line a=1 included, even
    // though this character would fit in one byte.
    EXPECT_TRUE(iniSetWString("u.ini", "s", "b", u"\u00FC"));
    EXPECT_EQ(ReadWholeFile(dir.File("u.ini")), Utf16Bytes("[s]\r\nb=\xFC\r\na=1\r\n"));

    // The file is UTF-16 by now, so the narrow setters must add their text as two-byte units;
    // single bytes would shift everything after them.
    EXPECT_TRUE(iniSetString("u.ini", "s", "a", "xy"));
    EXPECT_TRUE(iniSetInt("u.ini", "t", "n", 7));
    EXPECT_EQ(ReadWholeFile(dir.File("u.ini")), Utf16Bytes("[s]\r\nb=\xFC\r\na=xy\r\n[t]\r\nn=7\r\n"));

    std::u16string wide = u"\u4E16\u754C";
    EXPECT_TRUE(iniSetWString("u.ini", "s", "b", wide.c_str()));
    std::string expected = Utf16Bytes("[s]\r\nb=");
    // These two characters lie above 0xFF, so the helper cannot build them. The code units 4E16
    // and 754C are given low byte first.
    expected += std::string("\x16\x4E\x4C\x75", 4);
    // The helper puts a byte order mark in front of whatever it converts; the substr drops that
    // second mark from the middle of the file.
    expected += Utf16Bytes("\r\na=xy\r\n[t]\r\nn=7\r\n").substr(2);
    EXPECT_EQ(ReadWholeFile(dir.File("u.ini")), expected);
    // Forces the wide and the narrow read below to decode the file from disk.
    iniFreeCache();
    EXPECT_EQ(std::u16string(iniGetWString("u.ini", "s", "b", u"")), wide);
    EXPECT_EQ(iniGetInt("u.ini", "t", "n", 0), 7);
}

TEST(IniWrite, WideWriteToMissingFileStartsWithByteOrderMark)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache();
    EXPECT_TRUE(iniSetWString("scores.ini", "1", "name", u"Ann"));
    EXPECT_EQ(ReadWholeFile(dir.File("scores.ini")), Utf16Bytes("[1]\r\nname=Ann\r\n"));
}

TEST(IniWrite, FailedSaveReportsFalse)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache();
    // The folder does not exist, so the file cannot be created and the failure must come back to
    // the caller.
    EXPECT_FALSE(iniSetString("nofolder/a.ini", "s", "k", "v"));
    // A null key, an empty key and a null value are refused before anything is written, so a.ini
    // must not even exist afterwards.
    EXPECT_FALSE(iniSetString("a.ini", "s", nullptr, "v"));
    EXPECT_FALSE(iniSetString("a.ini", "s", "", "v"));
    EXPECT_FALSE(iniSetString("a.ini", "s", "k", nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.ini")));
    WriteWholeFile(dir.File("b.ini"), "[s]\r\n");
    // A line break inside a section or key name would split the line and change what the file
    // means. Both writes are refused and the file keeps its bytes.
    EXPECT_FALSE(iniSetString("b.ini", "t\r\nu", "k", "v"));
    EXPECT_FALSE(iniSetString("b.ini", "s", "k\n", "v"));
    EXPECT_EQ(ReadWholeFile(dir.File("b.ini")), "[s]\r\n");
}

struct DeleteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* after;
};

// The cut runs from the section's "[" to the next "[", or to the end of the file. In the third row
// the two blanks before [a] stay and those before [b] go with the deleted text, so [b] ends up
// behind the first pair.
const DeleteCase kDeleteCases[] = {
    {"First", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "A", "[b]\r\ny=2\r\n"},
    {"Last", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n", "b", "[a]\r\nx=1\r\n"},
    {"BlanksBeforeBracketStay", "top\r\n  [a]\r\nx=1\r\n\r\n  [b]", "a", "top\r\n  [b]"},
    {"Missing", "[a]\r\nx=1\r\n", "c", "[a]\r\nx=1\r\n"},
};

class IniDelete : public ::testing::TestWithParam<DeleteCase> { };

TEST_P(IniDelete, RemovesHeaderUpToNextHeader)
{
    const DeleteCase& c = GetParam();
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile(dir.File("d.ini"), c.before);
    iniFreeCache();
    // Deleting a section that is not there also counts as success, as the Missing row expects true
    // and an unchanged file.
    EXPECT_TRUE(iniDeleteSection("d.ini", c.section));
    EXPECT_EQ(ReadWholeFile(dir.File("d.ini")), c.after);
}

INSTANTIATE_TEST_SUITE_P(Rules, IniDelete, ::testing::ValuesIn(kDeleteCases),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST(IniWrite, DeletedSectionIsGoneFromTheCacheToo)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile(dir.File("d.ini"), "[a]\r\nx=1\r\n[b]\r\nx=2\r\n");
    iniFreeCache();
    EXPECT_STREQ(iniGetString("d.ini", "b", "x", ""), "2"); // the section index now knows [b]
    // Removing [a] takes 10 bytes off the front, so [b] moves from offset 10 to 0. A section place
    // remembered from the read above would now be wrong.
    EXPECT_TRUE(iniDeleteSection("d.ini", "a"));
    EXPECT_STREQ(iniGetString("d.ini", "b", "x", ""), "2");
    EXPECT_STREQ(iniGetString("d.ini", "a", "x", "gone"), "gone");
}

TEST(IniWrite, LongSectionNamesAreNotConfusedWithTheirPrefix)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // The two names share their first 27 characters. The longer one stands first in the file, so a
    // comparison that stopped early would take it for the short one.
    std::string prefix(27, 'p');
    std::string longName = prefix + "xyz";
    WriteWholeFile(dir.File("l.ini"), "[" + longName + "]\r\nk=long\r\n[" + prefix + "]\r\nk=short\r\n");
    iniFreeCache();
    EXPECT_STREQ(iniGetString("l.ini", longName.c_str(), "k", ""), "long");
    EXPECT_STREQ(iniGetString("l.ini", prefix.c_str(), "k", ""), "short");
    // Asked again after the short name, to show that the lookup in between did not replace what is
    // known about the long one.
    EXPECT_STREQ(iniGetString("l.ini", longName.c_str(), "k", ""), "long");
}

} // namespace

TEST(IniWrite, ReadsAfterWritesThatMoveLinesFindTheirKeysAtTheirNewPlaces)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile(dir.File("m.ini"), "[a]\r\nk=1\r\n[b]\r\nx=2\r\n\r\n  y=3\r\n[c]\r\nz=4\r\n");
    iniFreeCache();
    // Every read below follows a write that moved the lines after it.
    struct Step {
        // The three write fields are null together.
        const char* writeSection; // null: a deletion of section "a"
        const char* writeKey;
        const char* writeValue;
        std::vector<std::pair<const char*, const char*>> reads; // "section/key" with its value
    };
    // The steps build on each other, so the order matters. The first inserts a line of 31 bytes
    // under [a], which pushes [b] and [c] down by as much; the last removes [a], so a/k falls back
    // to the default "gone".
    const Step steps[] = {
        {"a", "added", "a longer value than any", {{"b/y", "3"}, {"b/x", "2"}, {"c/z", "4"}, {"a/k", "1"}}},
        {"b", "x", "22222", {{"b/y", "3"}, {"c/z", "4"}, {"b/x", "22222"}}},
        {"c", "w", "5", {{"c/z", "4"}, {"c/w", "5"}, {"b/y", "3"}}},
        {nullptr, nullptr, nullptr, {{"b/y", "3"}, {"c/z", "4"}, {"a/k", "gone"}}},
    };
    // Reading from the last section first lets the cache learn places before any write, so that
    // outdated ones would show up below.
    EXPECT_STREQ(iniGetString("m.ini", "c", "z", ""), "4");
    for (const Step& s : steps) {
        if (s.writeSection) {
            iniSetString("m.ini", s.writeSection, s.writeKey, s.writeValue);
        } else {
            EXPECT_TRUE(iniDeleteSection("m.ini", "a"));
        }
        for (const auto& [where, value] : s.reads) {
            // "b/y" splits at the slash into section "b" and key "y".
            const std::string path = where;
            const std::string section = path.substr(0, path.find('/'));
            const std::string key = path.substr(path.find('/') + 1);
            EXPECT_STREQ(iniGetString("m.ini", section.c_str(), key.c_str(), "gone"), value)
                << where << " after writing " << (s.writeKey ? s.writeKey : "the deletion");
        }
    }
}
