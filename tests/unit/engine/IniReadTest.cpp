#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

using testing_support::ErrorLogText;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// UTF-16LE bytes with the byte-order mark, each 8-bit character widened.
std::string Utf16File(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* expected; // null: the default comes back
};

const ReadCase kReadCases[] = {
    {"HeaderCaseFolded", "[Main]\r\nkey=5\r\n", "main", "key", "5"},
    {"BlanksInsideBracketsNoHeader", "[ main ]\r\nkey=5\r\n", "main", "key", nullptr},
    {"BlanksAroundEquals", "[s]\r\nkey = 5\r\n", "s", "key", "5"},
    {"LongerKeyDoesNotMatch", "[s]\r\nkeys=5\r\n", "s", "key", nullptr},
    {"KeyCaseFolded", "[s]\r\nKeY=x\r\n", "S", "kEy", "x"},
    {"OneLeadingQuoteDropped", "[s]\r\nk=\"Hello\"\r\n", "s", "k", "Hello\""},
    {"TrailingBlanksKept", "[s]\r\nk=  value \t\r\n", "s", "k", "value \t"},
    {"EmptyValuePresent", "[s]\r\nk=\r\nj=1\r\n", "s", "k", ""},
    {"FurtherEqualsSkipped", "[s]\r\nk == \t v\r\n", "s", "k", "v"},
    {"NoCommentSyntax", "[s]\r\n;k=1\r\nk=2\r\n", "s", ";k", "1"},
    {"CommentLikeLinePassedOver", "[s]\r\n; k=1\r\nk=2\r\n", "s", "k", "2"},
    {"FirstSectionWins", "[s]\r\nk=1\r\n[s]\r\nk=2\r\n", "s", "k", "1"},
    {"FirstKeyWins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
    {"SectionEndsAtNextHeader", "[a]\r\n[b]\r\nk=1\r\n", "a", "k", nullptr},
    {"LeadingBlanksAndEmptyLinesSkipped", "\n\n  \t[s]\n\n\t k=v\n", "s", "k", "v"},
    {"HeaderNotAtLineStart", "x [s]\r\nk=1\r\n", "s", "k", nullptr},
    {"ValueAtEndWithoutLineBreak", "[s]\r\nk=abc", "s", "k", "abc"},
    {"LineFeedsOnly", "[s]\nk=1\nj=2", "s", "j", "2"},
    {"CarriageReturnsOnly", "[s]\rk=1\rj=2", "s", "j", "2"},
    {"SectionNeededForNarrowReads", "k=1\r\n[s]\r\n", "", "k", nullptr},
    {"MissingSection", "[s]\r\nk=1\r\n", "t", "k", nullptr},
    {"KeyOnHeaderLine", "[s] k=1\r\n", "s", "k", "1"},
};

class IniRead : public ::testing::TestWithParam<ReadCase> { };

TEST_P(IniRead, GivesValueOrDefault)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("t.ini"), c.text);
    iniFreeCache();

    const char* value = iniGetString("t.ini", c.section, c.key, "DEF");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, c.expected ? c.expected : "DEF");
}

INSTANTIATE_TEST_SUITE_P(Rules, IniRead, ::testing::ValuesIn(kReadCases),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(IniRead, MissingFileGivesDefaultPointerItself)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    const char* def = "fallback";
    EXPECT_EQ(iniGetString("none.ini", "s", "k", def), def);
    EXPECT_EQ(iniGetString("none.ini", "s", "k", nullptr), nullptr);
    EXPECT_EQ(iniGetInt("none.ini", "s", "k", 77), 77);
    EXPECT_FLOAT_EQ(iniGetFloat("none.ini", "s", "k", 2.5f), 2.5f);
}

TEST(IniRead, NumbersConvertLikeTheCLibrary)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("n.ini"),
        "[n]\r\nplain=42\r\nlead=  17abc\r\nneg=-8\r\nword=abc\r\nempty=\r\nf=1.5\r\ng=  -2.25x\r\nh=3\r\n"
        "huge=99999999999\r\n");
    EXPECT_EQ(iniGetInt("n.ini", "n", "plain", -1), 42);
    EXPECT_EQ(iniGetInt("n.ini", "n", "lead", -1), 17);
    EXPECT_EQ(iniGetInt("n.ini", "n", "neg", -1), -8);
    EXPECT_EQ(iniGetInt("n.ini", "n", "word", -1), 0);
    EXPECT_EQ(iniGetInt("n.ini", "n", "empty", -1), 0);
    EXPECT_EQ(iniGetInt("n.ini", "n", "missing", -1), -1);
    EXPECT_EQ(iniGetInt("n.ini", "n", "huge", -1), 2147483647);
    EXPECT_EQ(iniGetFloat("n.ini", "n", "f", -1.0f), 1.5f);
    EXPECT_EQ(iniGetFloat("n.ini", "n", "g", -1.0f), -2.25f);
    EXPECT_EQ(iniGetFloat("n.ini", "n", "h", -1.0f), 3.0f);
    EXPECT_EQ(iniGetFloat("n.ini", "n", "empty", -1.0f), 0.0f);
}

TEST(IniRead, FloatReadsAPointWhateverTheLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("n.ini"), "[n]\r\nf=1.75\r\n");
    EXPECT_EQ(iniGetFloat("n.ini", "n", "f", 0.0f), 1.75f);
    std::setlocale(LC_ALL, "C");
}

TEST(IniRead, LongValuesAreCut)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("l.ini"), "[s]\r\nk=" + std::string(3000, 'x') + "\r\n");
    EXPECT_EQ(std::strlen(iniGetString("l.ini", "s", "k", "")), 2047u);
    EXPECT_EQ(std::u16string(iniGetWString("l.ini", "s", "k", u"")).size(), 1023u);
}

TEST(IniRead, Utf16FileWithByteOrderMark)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(
        dir.File("w.ini"), Utf16File(u"top=T\u0151p\r\n[Sec]\r\nname=\"Gr\u00FC\u00DFe \u4E16\r\nn=12\r\n"));

    EXPECT_EQ(std::u16string(iniGetWString("w.ini", "sec", "name", u"")), u"Gr\u00FC\u00DFe \u4E16");
    EXPECT_EQ(iniGetInt("w.ini", "sec", "n", -1), 12);
    // Narrow reads keep the low byte of each character.
    EXPECT_STREQ(iniGetString("w.ini", "sec", "name", ""),
        "Gr\xFC\xDF"
        "e \x16");
    EXPECT_EQ(std::u16string(iniGetText("w.ini", "top")), u"T\u0151p");
    EXPECT_EQ(std::u16string(iniGetWString("w.ini", nullptr, "top", u"")), u"T\u0151p");
    EXPECT_EQ(std::u16string(iniGetText("w.ini", "name")), u"");
}

// The keys before the first header form the top area, which a lookup without a section reads; a
// file whose first line is a header has none, and the lookup gives its default rather than the
// first section's key.
TEST(IniRead, TopAreaEndsAtTheFirstHeaderEvenOnTheFirstLine)
{
    struct Case {
        const char* text;
        const char16_t* top; // what a lookup of "key" without a section gives; u"-" its default
    } cases[] = {
        {"[main]\r\nkey=1\r\n", u"-"},
        {"\r\n[main]\r\nkey=1\r\n", u"-"},
        {"key=2\r\n[main]\r\nkey=1\r\n", u"2"},
        {"other=3\r\nkey=2\r\n[main]\r\nkey=1\r\n", u"2"},
        {"key=2\r\n", u"2"},
    };
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        iniFreeCache();
        WriteWholeFile(dir.File("top.ini"), c.text);
        EXPECT_EQ(std::u16string(iniGetWString("top.ini", nullptr, "key", u"-")), c.top);
        const std::u16string text = iniGetText("top.ini", "key");
        EXPECT_EQ(text, std::u16string(c.top) == u"-" ? u"" : c.top);
        // The section itself still reads its own key.
        EXPECT_EQ(iniGetInt("top.ini", "main", "key", -1),
            std::string_view(c.text).find("[main]") != std::string_view::npos ? 1 : -1);
    }
}

TEST(IniRead, Utf16FileThatLostItsByteOrderMarkIsReadAsUtf16AndLogged)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    dbgCloseLog();
    // What an editor saving "Unicode" without the mark leaves.
    const std::string withMark = Utf16File(u"[main]\r\nname=Wide Game\r\npath=WideGame\r\n");
    WriteWholeFile(dir.File("game.ini"), withMark.substr(2));
    iniFreeCache();
    EXPECT_STREQ(iniGetString("game.ini", "main", "path", "missing"), "WideGame");
    EXPECT_STREQ(iniGetString("game.ini", "main", "name", "missing"), "Wide Game");
    // A write keeps the file UTF-16, now with its mark.
    EXPECT_TRUE(iniSetString("game.ini", "main", "x", "1"));
    const std::string saved = ReadWholeFile(dir.File("game.ini"));
    EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
    EXPECT_NE(saved.find(std::string("x\0=\0"
                                     "1\0",
                  6)),
        std::string::npos);
    iniFreeCache();
    const std::string log = ErrorLogText(dir.Path());
    EXPECT_NE(
        log.find("game.ini: UTF-16 text without its byte-order mark, read as UTF-16\n"), std::string::npos)
        << log;
}

TEST(IniRead, EightBitValuesWidenByteByByte)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("a.ini"), "top=\xE9t\xE9\r\n[s]\r\nk=\xFFz\r\n");
    EXPECT_EQ(std::u16string(iniGetWString("a.ini", "s", "k", u"")), u"\u00FFz");
    EXPECT_EQ(std::u16string(iniGetText("a.ini", "top")), u"\u00E9t\u00E9");
    EXPECT_EQ(iniGetWString("a.ini", "s", "", u"D")[0], u'D');
}

TEST(IniRead, TinyFilesAreEightBit)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("one.ini"), "\xFF");
    WriteWholeFile(dir.File("bom.ini"), "\xFF\xFE");
    EXPECT_STREQ(iniGetString("one.ini", "s", "k", "D"), "D");
    EXPECT_STREQ(iniGetString("bom.ini", "s", "k", "D"), "D");
}

TEST(IniRead, FourRotatingResultsPerThread)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("r.ini"), "[s]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\ne=5\r\n");
    const char* a = iniGetString("r.ini", "s", "a", "");
    const char* b = iniGetString("r.ini", "s", "b", "");
    const char* c = iniGetString("r.ini", "s", "c", "");
    const char* d = iniGetString("r.ini", "s", "d", "");
    EXPECT_STREQ(a, "1");
    EXPECT_STREQ(b, "2");
    EXPECT_STREQ(c, "3");
    EXPECT_STREQ(d, "4");
    const char* e = iniGetString("r.ini", "s", "e", "");
    EXPECT_EQ(e, a);
    EXPECT_STREQ(a, "5");
}

TEST(IniCache, EleventhFileDropsTheFirstOpenedEvenWhenReadLast)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    for (int i = 0; i <= 10; ++i) {
        WriteWholeFile(dir.File("f" + std::to_string(i) + ".ini"), "[s]\r\nk=old\r\n");
    }
    iniFreeCache();
    for (int i = 0; i < 10; ++i) {
        EXPECT_STREQ(iniGetString(("f" + std::to_string(i) + ".ini").c_str(), "s", "k", ""), "old");
    }
    // A hit does not move f0 to the newest place.
    EXPECT_STREQ(iniGetString("f0.ini", "s", "k", ""), "old");
    WriteWholeFile(dir.File("f0.ini"), "[s]\r\nk=new\r\n");
    WriteWholeFile(dir.File("f2.ini"), "[s]\r\nk=new\r\n");
    EXPECT_STREQ(iniGetString("f0.ini", "s", "k", ""), "old");

    EXPECT_STREQ(iniGetString("f10.ini", "s", "k", ""), "old");
    EXPECT_STREQ(iniGetString("f0.ini", "s", "k", ""), "new"); // dropped f0, then reopening it dropped f1
    EXPECT_STREQ(iniGetString("f2.ini", "s", "k", ""), "old"); // still cached
}

TEST(IniCache, PathsMatchWithoutCaseAndSeparator)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("sub/a.ini"), "[s]\r\nk=1\r\n");
    iniFreeCache();
    EXPECT_STREQ(iniGetString("sub\\a.ini", "s", "k", ""), "1");
    // Served from the record of the first name, though the disk has no such file.
    EXPECT_STREQ(iniGetString("SUB/A.INI", "s", "k", ""), "1");
    iniFreeCache();
    EXPECT_STREQ(iniGetString("SUB/A.INI", "s", "k", "none"), "none");
}

int DebugOn()
{
    return 1;
}

TEST(IniCache, DebugModeRereadsEveryCall)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("d.ini"), "[s]\r\nk=1\r\n");
    iniSetDebugModeQuery(DebugOn);
    EXPECT_STREQ(iniGetString("d.ini", "s", "k", ""), "1");
    WriteWholeFile(dir.File("d.ini"), "[s]\r\nk=2\r\n");
    EXPECT_STREQ(iniGetString("d.ini", "s", "k", ""), "2");
    iniSetDebugModeQuery(nullptr);
    EXPECT_STREQ(iniGetString("d.ini", "s", "k", ""), "2");
    WriteWholeFile(dir.File("d.ini"), "[s]\r\nk=3\r\n");
    EXPECT_STREQ(iniGetString("d.ini", "s", "k", ""), "2");
}

TEST(IniTranslated, HashTextsComeFromTheTranslationFile)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(
        dir.File("data/translation.ini"), "#hello=Hallo Welt\r\n#Quoted=\"Q\r\n[x]\r\n#late=no\r\n");
    WriteWholeFile(dir.File("t.ini"),
        "[w]\r\ntitle=#hello\r\nplain=Plain\r\nunknown=#nokey\r\nlate=#late\r\nq=#quoted\r\n");
    iniFreeCache();
    EXPECT_EQ(std::u16string(iniGetTranslated("t.ini", "w", "title")), u"Hallo Welt");
    EXPECT_EQ(std::u16string(iniGetTranslated("t.ini", "w", "plain")), u"Plain");
    EXPECT_EQ(std::u16string(iniGetTranslated("t.ini", "w", "unknown")), u"");
    EXPECT_EQ(std::u16string(iniGetTranslated("t.ini", "w", "late")), u""); // only the section-less top
    EXPECT_EQ(std::u16string(iniGetTranslated("t.ini", "w", "q")), u"Q");
    EXPECT_EQ(std::u16string(iniGetTranslated("t.ini", "w", "absent")), u"");
}

TEST(IniSectionNames, InFileOrderBoundedByCapacity)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    iniFreeCache(); // other tests cached files of these names in folders of their own
    WriteWholeFile(dir.File("n.ini"), "[a]\r\nx=1\r\n  [bb]\r\n[broken\r\nk=]\r\n[c]");
    char buffer[64];
    std::memset(buffer, 'Z', sizeof(buffer));
    EXPECT_EQ(iniGetSectionNames("n.ini", buffer, sizeof(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 8), std::string("a\0bb\0c\0\0", 8));

    std::memset(buffer, 'Z', sizeof(buffer));
    EXPECT_EQ(iniGetSectionNames("n.ini", buffer, 6), 2);
    EXPECT_EQ(std::string(buffer, 7), std::string("a\0bb\0\0Z", 7));

    std::memset(buffer, 'Z', sizeof(buffer));
    EXPECT_EQ(iniGetSectionNames("n.ini", buffer, 1), 0);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0Z", 2));

    EXPECT_EQ(iniGetSectionNames("missing.ini", buffer, sizeof(buffer)), 0);
    EXPECT_EQ(buffer[0], '\0');
}

} // namespace
