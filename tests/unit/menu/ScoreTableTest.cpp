/*
 * Checks how scores are read, merged with the defaults, ranked and saved, and how the dialog lists
 * them. The tests write a defaults file and sometimes a damaged scores.ini, then call
 * Menu::ReadScoreTable or create a UIScores dialog, and compare plain rows or the exact bytes on
 * disk. The ini layer caches files, so a test that wants to see what was really saved calls
 * iniFreeCache before it reads the table again. The save folder, root window and faked toolkit
 * come from MenuFixture and are fresh for each test.
 */
#include "menu/ScoreTable.h"
#include "menu/Scores.h"
#include "support/RenameWatch.h"
#include "unit/menu/MenuTestSupport.h"

#include <filesystem>

using menu_test::MenuFixture;
using menu_test::Opener;
using testing_support::ReadWholeFile;

namespace {

struct Row {
    std::string name;
    int value;
};

// Text for default_scores.ini: plain bytes without a byte order mark, "name" above "value". Row i
// becomes section [Score<i>], so the order of the rows is the order of the places, counted from 0.
std::string Defaults(const std::vector<Row>& rows)
{
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) {
        text += "[Score" + std::to_string(i) + "]\r\nname=" + rows[i].name
            + "\r\nvalue=" + std::to_string(rows[i].value) + "\r\n";
    }
    return text;
}

// A full table with distinct values 100 apart: a score that enters must push one out, and its
// expected place is unambiguous.
const std::vector<Row> kEight = {{"Ada", 800}, {"Bo", 700}, {"Cy", 600}, {"Di", 500}, {"Ed", 400},
    {"Flo", 300}, {"Gus", 200}, {"Hal", 100}};

// Turns the table into comparable rows. The 16-bit name is copied by its stored length and each
// unit is narrowed to a char, which loses nothing for the ASCII names used here.
std::vector<Row> Rows(const Menu::ScoreTable& table)
{
    std::vector<Row> rows;
    for (const Menu::ScoreEntry& entry : table) {
        std::string name;
        for (int i = 0; i < entry.name.length; ++i) {
            name.push_back(static_cast<char>(entry.name.text[i]));
        }
        rows.push_back({name, entry.value});
    }
    return rows;
}

// Lets EXPECT_EQ compare single rows and whole vectors of rows; PrintTo below makes a failed
// comparison readable.
bool operator==(const Row& a, const Row& b)
{
    return a.name == b.name && a.value == b.value;
}

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name << "=" << row.value;
}

// The bytes the ini layer writes for a table written place by place, "name" then "value": each new
// key goes to the top of its section, so "value" stands above "name".
std::string Utf16File(const std::vector<Row>& rows)
{
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) {
        text += "[Score" + std::to_string(i) + "]\r\nvalue=" + std::to_string(rows[i].value)
            + "\r\nname=" + rows[i].name + "\r\n";
    }
    // UTF-16 little endian: the byte order mark, then each ASCII character followed by a zero
    // byte, so "A" becomes 41 00. The zero is pushed as a single char because a string literal
    // would end at it.
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

class ScoreTable : public MenuFixture {
protected:
    // Puts a saved table in place before the code under test runs. The folder may not exist yet in
    // a fresh save root, and the cache is dropped so that the next read takes these bytes and not
    // an earlier copy.
    void WriteScores(const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(SaveFile("scores.ini")).parent_path());
        testing_support::WriteWholeFile(SaveFile("scores.ini"), bytes);
        iniFreeCache();
    }
    // One showing of the table, as after the last level.
    void Show(const char16_t* name, int score)
    {
        // The opener is declared first so that it is destroyed after the dialog that was given its
        // address.
        Opener opener;
        std::unique_ptr<Menu::UIScores> dialog(Menu::UIScores::Create(name, score, true, &opener));
    }
};

TEST_F(ScoreTable, AFreshTableIsTheDefaultsWithTheNewScoreBeforeAnEqualOne)
{
    // Zed's 500 goes above Di's 500, the four lower rows move down one place, and Hal's 100 falls
    // off the end. The bytes are compared first, then the table is read back from disk.
    WriteData("data/menu/default_scores.ini", Defaults(kEight));
    Show(u"Zed", 500);
    const std::vector<Row> expected = {{"Ada", 800}, {"Bo", 700}, {"Cy", 600}, {"Zed", 500}, {"Di", 500},
        {"Ed", 400}, {"Flo", 300}, {"Gus", 200}};
    EXPECT_EQ(ReadWholeFile(SaveFile("scores.ini")), Utf16File(expected));
    iniFreeCache();
    EXPECT_EQ(Rows(Menu::ReadScoreTable()), expected);
}

TEST_F(ScoreTable, ScoresThatDoNotEnterLeaveTheTableAsItWas)
{
    WriteData("data/menu/default_scores.ini", Defaults(kEight));
    WriteScores(Utf16File(kEight));
    // 99 is below the last place's 100, zero and negative scores do not count, and an empty name
    // keeps even 900 out. As the file stays the same after each case, one case cannot influence
    // the next.
    struct Case {
        const char16_t* name;
        int score;
    } cases[] = {{u"Zed", 99}, {u"Zed", 0}, {u"", 900}, {u"Zed", -5}};
    for (const Case& c : cases) {
        Show(c.name, c.score);
        EXPECT_EQ(ReadWholeFile(SaveFile("scores.ini")), Utf16File(kEight)) << c.score;
    }
    // Equal to the last place: in, and the old last drops out.
    Show(u"Zed", 100);
    iniFreeCache();
    EXPECT_EQ(Rows(Menu::ReadScoreTable()).back(), (Row{"Zed", 100}));
}

TEST_F(ScoreTable, ABestScoreGoesFirstAndTheMenusNeverChangeTheTable)
{
    WriteData("data/menu/default_scores.ini", Defaults(kEight));
    Opener opener;
    // Opened with the insert flag false, the dialog adds no score, yet it already saves the
    // defaults while no scores.ini exists. The final score of 5000 then takes place 0, and Hal
    // drops out, which leaves Gus last.
    std::unique_ptr<Menu::UIScores> fromMenu(Menu::UIScores::Create(u"Zed", 0, false, &opener));
    EXPECT_EQ(ReadWholeFile(SaveFile("scores.ini")), Utf16File(kEight));
    Show(u"Zed", 5000);
    iniFreeCache();
    std::vector<Row> rows = Rows(Menu::ReadScoreTable());
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], (Row{"Zed", 5000}));
    EXPECT_EQ(rows[7], (Row{"Gus", 200}));
}

TEST_F(ScoreTable, LongNamesAreCutToNineCharacters)
{
    // The cut is made for names from the file and for names passed to ScoreName alike. Nine
    // characters are followed by a terminating zero at index 9.
    std::vector<Row> defaults = kEight;
    defaults[0].name = "Abcdefghijklmno";
    WriteData("data/menu/default_scores.ini", Defaults(defaults));
    const Menu::ScoreTable table = Menu::ReadScoreTable();
    EXPECT_EQ(Rows(table)[0].name, "Abcdefghi");
    EXPECT_EQ(table[0].name.text[9], 0);
    EXPECT_EQ(Menu::ScoreName(u"Abcdefghijkl").length, 9);
}

// A short, damaged or hand-edited table: the scores it names are kept among the defaults, and the
// best eight are shown and saved in order, so that a low score never pushes out a higher one.
TEST_F(ScoreTable, ADamagedTableIsSortedAmongTheDefaultsBeforeItIsShownOrSaved)
{
    // Saved rows and defaults are merged, sorted and cut to eight. In the first case 990 and 880
    // stand above Ada's 800, and 770 falls between 800 and 700, so Flo, Gus and Hal drop out. Rows
    // equal to a default are not listed twice, and a place without a name is skipped: in the last
    // case the four scores of 1 lose to the defaults.
    const struct {
        const char* what;
        std::string scores;
        std::vector<Row> expected;
    } cases[] = {
        {"three named places", Utf16File({{"Mia", 990}, {"Noa", 880}, {"Oli", 770}}),
            {{"Mia", 990}, {"Noa", 880}, {"Ada", 800}, {"Oli", 770}, {"Bo", 700}, {"Cy", 600}, {"Di", 500},
                {"Ed", 400}}},
        {"low places before the defaults", Utf16File({{"Mia", 10}, {"Noa", 9}, {"Oli", 8}}), kEight},
        {"a cut copy of the defaults", Utf16File({{"Ada", 800}, {"Bo", 700}, {"Cy", 600}}), kEight},
        {"eight places out of order",
            Utf16File({{"Hal", 100}, {"Ada", 800}, {"Gus", 200}, {"Bo", 700}, {"Flo", 300}, {"Cy", 600},
                {"Ed", 400}, {"Di", 500}}),
            kEight},
        {"a name in the middle missing",
            Utf16File(
                {{"Mia", 990}, {"", 0}, {"Oli", 770}, {"Pia", 650}, {"Q", 1}, {"R", 1}, {"S", 1}, {"T", 1}}),
            {{"Mia", 990}, {"Ada", 800}, {"Oli", 770}, {"Bo", 700}, {"Pia", 650}, {"Cy", 600}, {"Di", 500},
                {"Ed", 400}}},
    };
    for (const auto& c : cases) {
        // Both files are written anew for each case; WriteScores comes second, so its cache drop
        // covers the defaults as well.
        WriteData("data/menu/default_scores.ini", Defaults(kEight));
        WriteScores(c.scores);
        EXPECT_EQ(Rows(Menu::ReadScoreTable()), c.expected) << c.what;
        Opener opener;
        // Reading already gives the sorted rows; opening the dialog from the menu, without a new
        // score, also writes them back.
        std::unique_ptr<Menu::UIScores> fromMenu(Menu::UIScores::Create(u"Zed", 0, false, &opener));
        EXPECT_EQ(ReadWholeFile(SaveFile("scores.ini")), Utf16File(c.expected)) << c.what;
    }
}

// A final score goes into the sorted table: 450 lands between 500 and 400 of a table that was
// saved as 100, 90, 80 followed by the defaults, and the defaults' higher scores all stay.
TEST_F(ScoreTable, AFinalScoreEntersADamagedTableAtItsPlace)
{
    WriteData("data/menu/default_scores.ini", Defaults(kEight));
    WriteScores(Utf16File({{"Mia", 100}, {"Noa", 90}, {"Oli", 80}, {"Ada", 800}, {"Bo", 700}, {"Cy", 600},
        {"Di", 500}, {"Ed", 400}}));
    // The saved table has eight named places, so it is sorted without bringing Flo, Gus or Hal
    // back. Oli's 80 is then last, and it is the row that 450 pushes out.
    Show(u"Zed", 450);
    iniFreeCache();
    const std::vector<Row> expected = {{"Ada", 800}, {"Bo", 700}, {"Cy", 600}, {"Di", 500}, {"Zed", 450},
        {"Ed", 400}, {"Mia", 100}, {"Noa", 90}};
    EXPECT_EQ(Rows(Menu::ReadScoreTable()), expected);
}

// The table reaches the disk in one save (a rename of the whole new file), so a run killed while
// it is written leaves the old table or the new one, never a mix.
TEST_F(ScoreTable, TheTableIsSavedInOneWrite)
{
    WriteData("data/menu/default_scores.ini", Defaults(kEight));
    WriteScores(Utf16File(kEight));
    // Created after the test's own files are written, so that it counts just the dialog's save.
    testing_support::RenameWatch watch(std::filesystem::path(SaveFile("scores.ini")).parent_path().string());
    Show(u"Zed", 550);
    EXPECT_EQ(watch.SavesOf("scores.ini"), 1);
    iniFreeCache();
    EXPECT_EQ(Rows(Menu::ReadScoreTable())[3], (Row{"Zed", 550}));
}

TEST_F(ScoreTable, FreePlacesOfShortDefaultsTakeScoresThatThenPersist)
{
    // Two defaults leave six free places, which read as an empty name with value 0. A score of 50
    // takes the first of them and needs to beat nobody.
    WriteData("data/menu/default_scores.ini", Defaults({{"Ada", 800}, {"Bo", 700}}));
    Show(u"Zed", 50);
    iniFreeCache();
    const std::vector<Row> rows = Rows(Menu::ReadScoreTable());
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], (Row{"Ada", 800}));
    EXPECT_EQ(rows[1], (Row{"Bo", 700}));
    EXPECT_EQ(rows[2], (Row{"Zed", 50}));
    EXPECT_EQ(rows[3], (Row{"", 0}));
    // A second score below the first goes into the next free place, not out of the table.
    Show(u"Yul", 20);
    iniFreeCache();
    EXPECT_EQ(Rows(Menu::ReadScoreTable())[3], (Row{"Yul", 20}));
}

TEST_F(ScoreTable, WithoutADefaultsFileTheTableIsEightFreePlaces)
{
    // Neither a defaults file nor a saved table exists here; the result still has its full eight
    // places.
    const std::vector<Row> rows = Rows(Menu::ReadScoreTable());
    EXPECT_EQ(rows, std::vector<Row>(8, Row{"", 0}));
}

TEST_F(ScoreTable, TheDialogListsNamesAndValuesAtTheirPlaces)
{
    WriteData("data/menu/default_scores.ini", Defaults(kEight));
    // Place i is drawn deltaY * i below the start, so place 2 has its name at y = 50 + 2 * 30 =
    // 110 and its value at 52 + 60 = 112. Names are children called PlayerScores placed by the
    // playerStr keys, and values are children called PlayerStr placed by the playerScores keys.
    WriteData("data/menu/menu_scores.ini",
        "[Main]\nx=0\ny=0\ndeltaY=30\nplayerStrX=100\nplayerStrY=50\nplayerScoresX=300\nplayerScoresY=52\n"
        "[PlayerScores]\ntype=text\n[PlayerStr]\ntype=text\n");
    Opener opener;
    std::unique_ptr<Menu::UIScores> dialog(Menu::UIScores::Create(u"Zed", 0, false, &opener));
    EXPECT_STREQ(dialog->GetName(), "MenuScores");
    // Children of each kind are collected in child order, which must follow the places for index 2
    // to mean the third row.
    std::vector<UIWnd*> names, values;
    for (int i = 0; i < dialog->GetChildCount(); ++i) {
        UIWnd* child = dialog->GetChild(i);
        if (std::string(child->GetName()) == "PlayerScores") {
            names.push_back(child);
        } else if (std::string(child->GetName()) == "PlayerStr") {
            values.push_back(child);
        }
    }
    ASSERT_EQ(names.size(), 8u);
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(std::u16string(names[2]->text), u"Cy");
    EXPECT_EQ(names[2]->x, 100);
    EXPECT_EQ(names[2]->y, 110);
    EXPECT_EQ(std::u16string(values[2]->text), u"600");
    EXPECT_EQ(values[2]->x, 300);
    EXPECT_EQ(values[2]->y, 112);
    EXPECT_EQ(values[2]->color.Argb(), 0xFF96FF96u);
}

} // namespace
