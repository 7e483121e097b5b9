/*
 * These tests run the settings store against real files in temporary folders. The fixture makes
 * one folder the working folder, with a game.ini in it, and names another in GAME_SAVE_ROOT, so
 * saves land in root/Test Game as profile.ini, profgame.ini or scores.ini. profInit takes the
 * folder name from game.ini, so a test that rewrites game.ini drops the ini cache and calls
 * profInit again before it checks anything. Player values need a current player from
 * profSetPlayer, while game settings and scores do not. Several tests compare whole files, which
 * pins the line order and the CRLF endings too.
 */
#include "engine/profile/Profile.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "support/ErrorLog.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ErrorLogText;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// The function returns a value, so it cannot use ASSERT_TRUE: a failure is recorded and the test
// goes on with whatever path holds.
std::string SaveFolder()
{
    char path[4096];
    EXPECT_TRUE(profGetSaveFolder(path, sizeof(path)));
    return path;
}

// Each test owns the working folder and the save root while it runs; both are restored after it,
// as the variables the root falls back to are.
class Profile : public ::testing::Test {
protected:
    // The working folder changes first because game.ini is found relative to it. The cache is
    // dropped before profInit, or a game.ini parsed by an earlier test could still answer.
    void SetUp() override
    {
        cwd_ = std::make_unique<ScopedCwd>(work_.Path());
        WriteWholeFile(
            work_.File("game.ini"), "[main]\r\nname=Test Game\r\nxs=1024\r\nys=768\r\nlabel=from game\r\n");
        iniFreeCache();
        profInit();
    }
    // Drops what was cached from this test's files, then leaves the temporary folder before the
    // TempDir members are destroyed.
    void TearDown() override
    {
        iniFreeCache();
        cwd_.reset();
    }
    // "Test Game" is the name SetUp writes to game.ini; it has just letters and a space, so
    // sanitising leaves it as it is.
    std::string SaveFile(const char* name) { return (root_.Path() / "Test Game" / name).string(); }

    TempDir work_;
    // Must stay above saveRoot_, whose initialiser reads root_.Path(). Members are destroyed in
    // reverse order, so the variables are restored before the folders go.
    TempDir root_;
    std::unique_ptr<ScopedCwd> cwd_;
    ScopedEnv saveRoot_{"GAME_SAVE_ROOT", root_.Path().c_str()};
    ScopedEnv dataHome_{"XDG_DATA_HOME"};
    ScopedEnv home_{"HOME"};
};

// One game.ini and the folder name it must give. A null path leaves the "path" line out, while an
// empty one writes "path=" without a value.
struct FolderCase {
    const char* path;
    const char* name;
    std::string expected;
};

// A non-empty path wins over the name. Each byte that is not kept becomes one space, without
// merging: the two UTF-8 bytes of the accented letter and the underscore give the three spaces in
// "caf   2", and "../../" gives six, so a path cannot climb out of the root.
TEST_F(Profile, FolderNameSanitised)
{
    const FolderCase cases[] = {
        {"", "My-Game", "My Game"},
        {"Fun! v1.0", "ignored", "Fun  v1 0"},
        {"caf\xC3\xA9_2", "", "caf   2"},
        {"../../etc", "", "      etc"},
        // Never the root itself: a real user's root is ~/.local/share.
        {"", "", "village_game"},
        {nullptr, "Plain9", "Plain9"},
    };
    for (const FolderCase& c : cases) {
        std::string ini = "[main]\r\n";
        if (c.path) {
            ini += std::string("path=") + c.path + "\r\n";
        }
        ini += std::string("name=") + c.name + "\r\n";
        WriteWholeFile(work_.File("game.ini"), ini);
        iniFreeCache();
        profInit();
        EXPECT_EQ(SaveFolder(), root_.Path().string() + "/" + c.expected) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(SaveFolder())) << c.name;
    }
}

// The cut applies to the folder name, not to the whole path. The buffer in SaveFolder has 4096
// bytes, so it does not shorten the result itself.
TEST_F(Profile, LongPathIsCutAt1023Characters)
{
    std::string path(1500, 'p');
    WriteWholeFile(work_.File("game.ini"), "[main]\r\npath=" + path + "\r\n");
    iniFreeCache();
    profInit();
    EXPECT_EQ(SaveFolder(), root_.Path().string() + "/" + std::string(1023, 'p'));
    // A buffer that is too small gets an empty string and false, not the start of a path that
    // would name some other folder.
    char small[16];
    EXPECT_FALSE(profGetSaveFolder(small, sizeof(small)));
    EXPECT_EQ(small[0], '\0');
}

TEST_F(Profile, RootFromXdgThenHome)
{
    TempDir xdg;
    TempDir home;
    // GAME_SAVE_ROOT comes before both other variables, so it has to go before they can be seen to
    // work.
    saveRoot_.Set(nullptr);
    dataHome_.Set(xdg.Path().c_str());
    home_.Set(home.Path().c_str());
    profInit();
    EXPECT_EQ(SaveFolder(), xdg.Path().string() + "/Test Game");

    // A relative XDG_DATA_HOME counts as not set, so the root falls through to HOME with
    // .local/share added.
    dataHome_.Set("relative/ignored");
    profInit();
    EXPECT_EQ(SaveFolder(), home.Path().string() + "/.local/share/Test Game");
    EXPECT_TRUE(std::filesystem::is_directory(SaveFolder()));

    dataHome_.Set(nullptr);
    profInit();
    EXPECT_EQ(SaveFolder(), home.Path().string() + "/.local/share/Test Game");
}

// The two key parts are joined with an underscore, and a null second part leaves the first alone.
// A new key goes to the top of its section, so the file lists them in reverse order of writing:
// main_name, written by profSetPlayer, comes last.
TEST_F(Profile, PlayerKeysLiveInThePlayersSection)
{
    EXPECT_EQ(profSetPlayer(""), 0);
    EXPECT_EQ(profSetPlayer(nullptr), 0);
    EXPECT_FALSE(profSetInt("Level", "1", 5)); // no player yet
    EXPECT_EQ(profSetPlayer("Ann"), 1);
    EXPECT_TRUE(profSetInt("Level", "1", 5));
    EXPECT_TRUE(profSetString("Last", nullptr, "x"));
    EXPECT_TRUE(profSetFloat("Vol", "music", 0.5f));
    EXPECT_EQ(ReadWholeFile(SaveFile("profile.ini")),
        "[Ann]\r\nVol_music=0.500000\r\nLast=x\r\nLevel_1=5\r\nmain_name=Ann\r\n");
}

TEST_F(Profile, StartUpLeavesNoPlayerCurrent)
{
    ASSERT_EQ(profSetPlayer("Ann"), 1);
    ASSERT_TRUE(profSetInt("Level", "1", 5));
    // A second start forgets the current player but leaves the file alone. Without a player the
    // read does not even store its default of 0, so out keeps -1.
    profInit();
    EXPECT_FALSE(profSetInt("Level", "1", 6));
    int out = -1;
    profGetInt("Level", "1", &out, 0, 10, 0);
    EXPECT_EQ(out, -1) << "no player: the value is left";
    EXPECT_EQ(ReadWholeFile(SaveFile("profile.ini")), "[Ann]\r\nLevel_1=5\r\nmain_name=Ann\r\n");
}

// The range is applied on reading, not on writing. A value outside it gives the default instead of
// the nearest limit: 150 in 0 to 100 reads as 7, not 100. Empty and missing values give the
// default as well.
TEST_F(Profile, GetIntKeepsToItsRange)
{
    profSetPlayer("Bo");
    profSetInt("g", "big", 150);
    profSetInt("g", "ok", 42);
    profSetString("g", "empty", "");
    struct {
        const char* key;
        int expected;
    } cases[] = {{"big", 7}, {"ok", 42}, {"empty", 7}, {"missing", 7}};
    for (const auto& c : cases) {
        int out = -1;
        profGetInt("g", c.key, &out, 0, 100, 7);
        EXPECT_EQ(out, c.expected) << c.key;
    }
    float f = -1.0f;
    profSetFloat("g", "f", 2.5f);
    profGetFloat("g", "f", &f, 0.0f, 1.0f, 0.25f);
    // Exact comparison works here because 0.25 and 2.5 have exact binary forms and survive the six
    // decimals in the file.
    EXPECT_EQ(f, 0.25f);
    profGetFloat("g", "f", &f, 0.0f, 3.0f, 0.25f);
    EXPECT_EQ(f, 2.5f);
}

TEST_F(Profile, DeletingTheCurrentPlayerLeavesNone)
{
    profSetPlayer("Ann");
    profSetPlayer("Cy");
    profSetInt("a", "b", 3);
    profDeletePlayer("Ann");
    int out = -1;
    profGetInt("a", "b", &out, 0, 10, 0);
    EXPECT_EQ(out, 3); // another player's deletion keeps Cy
    EXPECT_EQ(ReadWholeFile(SaveFile("profile.ini")), "[Cy]\r\na_b=3\r\nmain_name=Cy\r\n");

    // Player names match without regard to case, so "cY" removes Cy, the current player. Reads
    // then leave out at -1 and writes are refused.
    profDeletePlayer("cY");
    out = -1;
    profGetInt("a", "b", &out, 0, 10, 0);
    EXPECT_EQ(out, -1);
    EXPECT_FALSE(profSetInt("a", "b", 4));
    profDeletePlayer("");
}

// Reads try profgame.ini first and then game.ini, while writes go to profgame.ini alone. After the
// write it holds just xs=800, with nothing copied over from game.ini.
TEST_F(Profile, GameSettingsFallBackToGameIni)
{
    int out = -1;
    EXPECT_EQ(profGetGameInt("main", "xs", &out), 1024);
    EXPECT_EQ(out, 1024);
    EXPECT_EQ(profGetGameInt("main", "FullScreen", nullptr), 0);
    EXPECT_TRUE(profSetGameInt("main", "xs", 800));
    EXPECT_EQ(profGetGameInt("main", "xs", &out), 800);
    EXPECT_EQ(ReadWholeFile(SaveFile("profgame.ini")), "[main]\r\nxs=800\r\n");

    // Room for seven characters and the terminator, so the nine of "from game" are cut to "from
    // ga".
    char text[8];
    profGetGameString("main", "label", text, sizeof(text));
    EXPECT_STREQ(text, "from ga");
    profSetGameString("main", "label", "mine");
    profGetGameString("main", "label", text, sizeof(text));
    EXPECT_STREQ(text, "mine");
    profGetGameString("main", "none", text, sizeof(text));
    EXPECT_STREQ(text, "");
}

TEST_F(Profile, ScoresAreUtf16)
{
    // Starts with text in it to show that a missing name overwrites the buffer with an empty
    // string.
    char16_t name[32] = u"junk";
    profGetScoreWString("1", "name", name, 32);
    EXPECT_EQ(std::u16string(name), u"");
    int score = -1;
    profGetScoreInt("1", "score", &score);
    EXPECT_EQ(score, 0);

    EXPECT_TRUE(profSetScoreWString("1", "name", u"\u00C5sa"));
    EXPECT_TRUE(profSetScoreInt("1", "score", 1200));
    profGetScoreWString("1", "name", name, 32);
    EXPECT_EQ(std::u16string(name), u"\u00C5sa");
    profGetScoreInt("1", "score", &score);
    EXPECT_EQ(score, 1200);
    std::string bytes = ReadWholeFile(SaveFile("scores.ini"));
    ASSERT_GE(bytes.size(), 2u);
    // The little-endian UTF-16 byte order mark, which marks the file as 16-bit text.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    char16_t small[3];
    profGetScoreWString("1", "name", small, 3);
    EXPECT_EQ(std::u16string(small), u"\u00C5s");
}

TEST_F(Profile, WorkingFolderIsNeverChanged)
{
    std::filesystem::path before = std::filesystem::current_path();
    profSetPlayer("Di");
    profSetInt("x", "y", 1);
    int out = 0;
    profGetInt("x", "y", &out, 0, 9, 0);
    profGetGameInt("main", "xs", &out);
    EXPECT_EQ(std::filesystem::current_path(), before);
    // Relative reads next to the store still see the working folder.
    WriteWholeFile(work_.File("data/a.ini"), "[s]\r\nk=here\r\n");
    EXPECT_STREQ(iniGetString("data/a.ini", "s", "k", ""), "here");
}

} // namespace

TEST_F(Profile, WithoutAFolderNameTheDefaultIsUsedAndLogged)
{
    WriteWholeFile(work_.File("game.ini"), "[main]\r\nxs=1024\r\n");
    iniFreeCache();
    // Closes a log that may still be open, so that the message from profInit goes to this test's
    // working folder, where ErrorLogText looks.
    dbgCloseLog();
    profInit();
    EXPECT_EQ(SaveFolder(), root_.Path().string() + "/village_game");
    EXPECT_TRUE(profSetGameInt("main", "xs", 800));
    EXPECT_FALSE(std::filesystem::exists(root_.Path() / "profgame.ini"));
    EXPECT_TRUE(std::filesystem::exists(root_.Path() / "village_game" / "profgame.ini"));
    const std::string log = ErrorLogText(work_.Path());
    EXPECT_NE(log.find("names no save folder (\"path\" and \"name\" are empty): using \"village_game\""),
        std::string::npos)
        << log;
}

TEST_F(Profile, StartRemovesTheTemporaryFilesOfSavesWhoseProcessIsGone)
{
    // A process that is gone for sure: a child that ended and was reaped.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit skips the exit handlers and the flushing of stdio buffers inherited from the
        // parent, so the child prints no test output twice.
        _exit(0);
    }
    // Until it is reaped, an ended child remains a zombie and its process id still counts as
    // existing.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(getpid());
    struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"profile.ini.tmp" + dead + "-0", true},
        {"profgame.ini.tmp" + dead + "-17", true},
        {"scores.ini.tmp" + dead + "-3", true},
        {"profile.ini.tmp" + alive + "-1", false}, // a save may be under way
        {"profile.ini.tmp" + dead + "-", false},
        {"profile.ini.tmpx-1", false},
        {"notes.txt.tmp" + dead + "-1", false},
        {"profile.ini", false},
    };
    const auto folder = root_.Path() / "Test Game";
    // A file is removed when its name is a store file, ".tmp", the id of a process that is gone, a
    // dash and a number. With any of these parts absent or different it stays.
    for (const auto& c : cases) {
        WriteWholeFile((folder / c.name).string(), "x");
    }
    profInit();
    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.removed) << c.name;
    }
}

TEST_F(Profile, SavesThatFailTellThePlayerOnceWhy)
{
    dbgCloseLog();
    // Refused before any save (no key): not a save failure, nothing to tell.
    EXPECT_FALSE(profIniSetString(kProfGameFile, "main", "", "x"));
    // A save folder that cannot exist (its parent is a file): every save fails, also for root.
    WriteWholeFile(root_.File("blocked"), "");
    saveRoot_.Set(root_.File("blocked").c_str());
    profInit();
    EXPECT_FALSE(profSetGameInt("main", "xs", 800));
    // The player becomes current although main_name cannot be written, so play can go on without
    // saving.
    EXPECT_EQ(profSetPlayer("Ann"), 1);
    EXPECT_FALSE(profSetInt("level", nullptr, 3));
    {
        // The write is held back until the batch ends, so this failure comes from the batch's
        // destructor.
        ProfileSaveBatch batch;
        profSetInt("levelMax", nullptr, 3);
    }
    const std::string log = ErrorLogText(work_.Path());
    const std::string told = "Cannot save: Settings and progress cannot be saved in \""
        + root_.File("blocked") + "/Test Game\": Not a directory\n";
    // The first message must be the expected one. If neither text were in the log, both searches
    // would give npos and this would pass, hence the next check.
    EXPECT_EQ(log.find("Cannot save"), log.find(told)) << log;
    EXPECT_NE(log.find(told), std::string::npos) << log;
    EXPECT_EQ(log.find("Cannot save", log.find(told) + 1), std::string::npos) << "told more than once:\n"
                                                                              << log;
}

TEST_F(Profile, ABatchSavesEachFileOnceWithTheBytesOfSingleWrites)
{
    auto writeRecord = [] {
        profSetPlayer("Ann");
        for (int i = 1; i <= 30; ++i) {
            profSetInt("scores_level", std::to_string(i).c_str(), i * 100);
        }
        profSetFloat("music", nullptr, 0.5f);
        profSetGameInt("main", "fullscreen", 1);
    };
    writeRecord();
    const std::string single = ReadWholeFile(SaveFile("profile.ini"));
    const std::string singleGame = ReadWholeFile(SaveFile("profgame.ini"));
    std::filesystem::remove(SaveFile("profile.ini"));
    std::filesystem::remove(SaveFile("profgame.ini"));
    // The second run must start from nothing: keys still cached from the first would hide a
    // difference in how the batch builds the file.
    iniFreeCache();
    {
        ProfileSaveBatch batch;
        writeRecord();
        // Nothing is on the disk until the batch ends.
        EXPECT_FALSE(std::filesystem::exists(SaveFile("profile.ini")));
        EXPECT_FALSE(std::filesystem::exists(SaveFile("profgame.ini")));
        int level = 0;
        profGetInt("scores_level", "30", &level, 0, 10000, -1);
        EXPECT_EQ(level, 3000) << "reads see the held-back writes";
    }
    // The destructor has written the files by now. Equal bytes mean that line order matches too,
    // not just the values.
    EXPECT_EQ(ReadWholeFile(SaveFile("profile.ini")), single);
    EXPECT_EQ(ReadWholeFile(SaveFile("profgame.ini")), singleGame);
}
