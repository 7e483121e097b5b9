#include "engine/profile/Profile.h"
#include "engine/ini/Ini.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

std::string SaveFolder()
{
    char path[4096];
    EXPECT_TRUE(profGetSaveFolder(path, sizeof(path)));
    return path;
}

// Each test runs in its own process, so it may own the environment and the working folder.
class Profile : public ::testing::Test {
protected:
    void SetUp() override
    {
        cwd_ = std::make_unique<ScopedCwd>(work_.Path());
        setenv("GAME_SAVE_ROOT", root_.Path().c_str(), 1);
        WriteWholeFile(
            work_.File("game.ini"), "[main]\r\nname=Test Game\r\nxs=1024\r\nys=768\r\nlabel=from game\r\n");
        iniFreeCache();
        profInit();
    }
    void TearDown() override
    {
        iniFreeCache();
        cwd_.reset();
    }
    std::string SaveFile(const char* name) { return (root_.Path() / "Test Game" / name).string(); }

    TempDir work_;
    TempDir root_;
    std::unique_ptr<ScopedCwd> cwd_;
};

struct FolderCase {
    const char* path;
    const char* name;
    std::string expected;
};

TEST_F(Profile, FolderNameSanitised)
{
    const FolderCase cases[] = {
        {"", "My-Game", "My Game"},
        {"Fun! v1.0", "ignored", "Fun  v1 0"},
        {"caf\xC3\xA9_2", "", "caf   2"},
        {"../../etc", "", "      etc"},
        {"", "", ""},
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

TEST_F(Profile, LongPathIsCutAt1023Characters)
{
    std::string path(1500, 'p');
    WriteWholeFile(work_.File("game.ini"), "[main]\r\npath=" + path + "\r\n");
    iniFreeCache();
    profInit();
    EXPECT_EQ(SaveFolder(), root_.Path().string() + "/" + std::string(1023, 'p'));
    char small[16];
    EXPECT_FALSE(profGetSaveFolder(small, sizeof(small)));
    EXPECT_EQ(small[0], '\0');
}

TEST_F(Profile, RootFromXdgThenHome)
{
    TempDir xdg;
    TempDir home;
    unsetenv("GAME_SAVE_ROOT");
    setenv("XDG_DATA_HOME", xdg.Path().c_str(), 1);
    setenv("HOME", home.Path().c_str(), 1);
    profInit();
    EXPECT_EQ(SaveFolder(), xdg.Path().string() + "/Test Game");

    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    profInit();
    EXPECT_EQ(SaveFolder(), home.Path().string() + "/.local/share/Test Game");
    EXPECT_TRUE(std::filesystem::is_directory(SaveFolder()));

    unsetenv("XDG_DATA_HOME");
    profInit();
    EXPECT_EQ(SaveFolder(), home.Path().string() + "/.local/share/Test Game");
}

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

    profDeletePlayer("cY");
    out = -1;
    profGetInt("a", "b", &out, 0, 10, 0);
    EXPECT_EQ(out, -1);
    EXPECT_FALSE(profSetInt("a", "b", 4));
    profDeletePlayer("");
}

TEST_F(Profile, GameSettingsFallBackToGameIni)
{
    int out = -1;
    EXPECT_EQ(profGetGameInt("main", "xs", &out), 1024);
    EXPECT_EQ(out, 1024);
    EXPECT_EQ(profGetGameInt("main", "FullScreen", nullptr), 0);
    EXPECT_TRUE(profSetGameInt("main", "xs", 800));
    EXPECT_EQ(profGetGameInt("main", "xs", &out), 800);
    EXPECT_EQ(ReadWholeFile(SaveFile("profgame.ini")), "[main]\r\nxs=800\r\n");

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
