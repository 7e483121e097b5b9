/*
 * Exercises the ini helpers against real files written into a temporary directory: collecting
 * section names through includes, reading and writing values under composed keys, and looking up
 * translations. Tests that pass relative file names enter the temporary directory first. Parsed
 * files are cached between calls, so a test that rewrites a file or wants to see what was stored
 * drops the cache before reading. Several cases sit right at a buffer limit, where a name or key
 * must be left out whole instead of being cut.
 */
#include "core/ini/IniKeys.h"
#include "core/ini/SectionList.h"
#include "core/ini/Translation.h"
#include "engine/ini/Ini.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Copies the names into strings so that a whole list can be compared, order included, in one
// expectation. Count is the bound; Name gives null for an index outside the list.
std::vector<std::string> Names(const SectionList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) {
        names.emplace_back(list.Name(i));
    }
    return names;
}

} // namespace

TEST(SectionList, NamesOfTheFileThenOfItsIncludesInKeyOrder)
{
    TempDir dir;
    // Declared after the directory and so destroyed before it; the working directory is in use
    // until then because Load gets a bare file name.
    ScopedCwd cwd(dir.Path());
    WriteWholeFile(dir.File("map.ini"),
        "[tree1]\r\nx=1\r\n[Include]\r\n0=more.ini\r\n1=missing.ini\r\n2=last.ini\r\n"
        "4=skipped.ini\r\n[barn]\r\n");
    WriteWholeFile(dir.File("more.ini"), "[fire]\r\n[well]\r\n");
    WriteWholeFile(dir.File("last.ini"), "[gate]\r\n");
    WriteWholeFile(dir.File("skipped.ini"), "[never]\r\n");
    SectionList list;
    list.Load("map.ini");
    // Key 3 is missing, so key 4 is never read; a named file that does not exist adds nothing.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"tree1", "Include", "barn", "fire", "well", "gate"}));
    // Six names were found, so 0 to 5 are the valid indexes and 6 is the first one past the end.
    EXPECT_EQ(list.Name(6), nullptr);
    EXPECT_EQ(list.Name(-1), nullptr);
}

TEST(SectionList, MissingFileGivesAnEmptyListAndReloadEmptiesIt)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    WriteWholeFile(dir.File("a.ini"), "[one]\r\n[two]\r\n");
    SectionList list;
    list.Load("a.ini");
    EXPECT_EQ(list.Count(), 2);
    list.Load("none.ini");
    EXPECT_EQ(list.Count(), 0);
    // Two loads in a row must still give 2 names, not 4: Load replaces the list and does not
    // append to it.
    list.Load("a.ini");
    list.Load("a.ini");
    EXPECT_EQ(list.Count(), 2);
}

TEST(SectionList, NamesBeyondTheBufferAreLeftOutNeverOverrun)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // 300 names of 40 characters: 12300 bytes with their zeros, more than the 10000 of the list.
    std::string text = "[Include]\r\n0=second.ini\r\n";
    for (int i = 0; i < 300; ++i) {
        char name[64];
        std::snprintf(name, sizeof(name), "[object_%032d]\r\n", i);
        text += name;
    }
    WriteWholeFile(dir.File("big.ini"), text);
    WriteWholeFile(dir.File("second.ini"), "[extra]\r\n");
    SectionList list;
    list.Load("big.ini");
    // The two bounds belong together: the lower one shows that names which fit are kept, the upper
    // one that some were dropped. The files hold 302 sections in all: Include, the 300 objects and
    // extra.
    ASSERT_GT(list.Count(), 200);
    EXPECT_LT(list.Count(), 301);
    int total = 0;
    for (int i = 0; i < list.Count(); ++i) {
        // The added 1 is the terminating zero, which takes room in the buffer too.
        total += static_cast<int>(std::strlen(list.Name(i))) + 1;
    }
    EXPECT_LE(total, SectionList::kBufferSize);
    EXPECT_STREQ(list.Name(0), "Include");
    EXPECT_STREQ(list.Name(1), "object_00000000000000000000000000000000");
}

TEST(IniKeys, ComposedKeysPointsAndColours)
{
    TempDir dir;
    std::string ini = dir.File("layout.ini");
    WriteWholeFile(ini, "[Panel]\r\nLeftx=12\r\nLefty=-7\r\nscalex=0.25\r\n");
    // The key is made of the first and the last argument, "Left" and "x" giving "Leftx". The next
    // line composes "Leftz", which the file lacks, and gets 0.
    EXPECT_EQ(IniReadIntKeyed("Left", ini.c_str(), "Panel", "x"), 12);
    EXPECT_EQ(IniReadIntKeyed("Left", ini.c_str(), "Panel", "z"), 0);
    EXPECT_FLOAT_EQ(IniReadFloatKeyed("scale", ini.c_str(), "Panel", "x"), 0.25f);
    IntPoint point;
    // Reading a point takes two complete key names, while IniWritePoint below takes a stem and
    // adds x and y itself: "Right" becomes "Rightx" and "Righty".
    IniReadPoint("Leftx", ini.c_str(), point, "Panel", "Lefty");
    EXPECT_EQ(point, (IntPoint{12, -7}));

    EXPECT_TRUE(IniWritePoint("Right", ini.c_str(), "Panel", IntPoint{3, 4}));
    EXPECT_TRUE(IniWriteIntKeyed("count", ini.c_str(), "Panel", "Max", 9));
    EXPECT_TRUE(IniWriteFloatKeyed("speed", ini.c_str(), "Panel", "Up", 1.5f));
    // A colour has no section argument: its name is the section, and the channels are stored there
    // under r, g, b and a.
    EXPECT_TRUE(IniWriteColor("Tint", ini.c_str(), PackedColor(10, 20, 30, 255)));
    // Without this the reads below could be answered from memory and would not show what reached
    // the file.
    iniFreeCache();
    EXPECT_EQ(iniGetInt(ini.c_str(), "Panel", "Rightx", 0), 3);
    EXPECT_EQ(iniGetInt(ini.c_str(), "Panel", "Righty", 0), 4);
    EXPECT_EQ(iniGetInt(ini.c_str(), "Panel", "countMax", 0), 9);
    EXPECT_FLOAT_EQ(iniGetFloat(ini.c_str(), "Panel", "speedUp", 0.0f), 1.5f);
    EXPECT_EQ(iniGetInt(ini.c_str(), "Tint", "r", 0), 10);
    EXPECT_EQ(iniGetInt(ini.c_str(), "Tint", "g", 0), 20);
    EXPECT_EQ(iniGetInt(ini.c_str(), "Tint", "b", 0), 30);
    EXPECT_EQ(iniGetInt(ini.c_str(), "Tint", "a", 0), 255);
}

TEST(IniKeys, KeyOf255CharactersOrMoreIsNeverUsed)
{
    TempDir dir;
    std::string ini = dir.File("keys.ini");
    std::string prefix(250, 'p');
    // 254 characters fit; the key is present in the file either way.
    WriteWholeFile(ini, "[s]\r\n" + prefix + "abcd=5\r\n" + prefix + "abcde=6\r\n");
    EXPECT_EQ(IniReadIntKeyed(prefix.c_str(), ini.c_str(), "s", "abcd"), 5);
    EXPECT_EQ(IniReadIntKeyed(prefix.c_str(), ini.c_str(), "s", "abcde"), 0);
    // The composed key has 250 + 6 = 256 characters. The write must report failure and leave the
    // file as it was, which the last two checks confirm.
    EXPECT_FALSE(IniWriteIntKeyed(prefix.c_str(), ini.c_str(), "s", "abcdef", 1));
    // A cut key would have matched the shorter one and overwritten its value.
    EXPECT_EQ(iniGetInt(ini.c_str(), "s", (prefix + "abcd").c_str(), 0), 5);
    EXPECT_EQ(ReadWholeFile(ini).find("abcdef"), std::string::npos);
}

TEST(GetTranslation, CaseVariantFirstUnlessEmpty)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // The path is relative, so this has to come after the change of directory.
    std::filesystem::create_directory("data");
    // Other tests use the same relative path for different contents, so entries cached under it
    // must go before the first lookup.
    iniFreeCache();
    WriteWholeFile(dir.File("data/translation.ini"),
        "#wood=Wood\r\n#wood_CASE=Of wood\r\n#stone=Stone\r\n#stone_CASE=\r\n"
        "#clay_CASE=Of clay\r\n[section]\r\n#gold=Gold\r\n");
    // The three keys cover the choice: wood has both forms and gets the variant, stone has an
    // empty variant and falls back to the plain text, clay has a variant alone and still finds it.
    EXPECT_EQ(std::u16string(GetTranslation("#wood")), u"Of wood");
    EXPECT_EQ(std::u16string(GetTranslation("#stone")), u"Stone");
    EXPECT_EQ(std::u16string(GetTranslation("#clay")), u"Of clay");
    EXPECT_EQ(std::u16string(GetTranslation("#gold")), u""); // only the section-less top counts
    EXPECT_EQ(std::u16string(GetTranslation("#none")), u"");
    EXPECT_EQ(std::u16string(GetTranslation(nullptr)), u"");
}

TEST(GetTranslation, KeyTooLongForItsVariantIsLookedUpPlainly)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    std::filesystem::create_directory("data");
    iniFreeCache();
    std::string key = "#" + std::string(94, 'k'); // 95 characters: with "_CASE" 100, one too many
    WriteWholeFile(dir.File("data/translation.ini"), key + "=plain\r\n" + key + "_CASE=variant\r\n");
    EXPECT_EQ(std::u16string(GetTranslation(key.c_str())), u"plain");
    // One character less: 94 + 5 for "_CASE" makes 99, which fits, so the variant is found this
    // time.
    std::string shorter = "#" + std::string(93, 'k');
    WriteWholeFile(dir.File("data/translation.ini"), shorter + "=plain\r\n" + shorter + "_CASE=variant\r\n");
    // The lookup above has left the earlier contents in the cache; dropping them makes the
    // rewritten file count.
    iniFreeCache();
    EXPECT_EQ(std::u16string(GetTranslation(shorter.c_str())), u"variant");
}
