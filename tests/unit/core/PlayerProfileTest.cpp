/*
 * Checks what selecting a player does to the stored profile: a non-zero version wipes the player's
 * values, version 0 keeps them, and a new player is given version 0. The fixture builds a private
 * working directory and save root, and the tests write the profile directly, drop the ini cache,
 * select a player and read the file back.
 */
#include "core/ini/PlayerProfile.h"
#include "engine/ini/Ini.h"
#include "engine/profile/Profile.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

class SelectPlayer : public ::testing::Test {
protected:
    // The order matters: the directory, the save root and game.ini must be in place before
    // profInit runs. The name in game.ini is also the folder name that ProfileFile expects.
    void SetUp() override
    {
        cwd_ = std::make_unique<ScopedCwd>(work_.Path());
        setenv("GAME_SAVE_ROOT", root_.Path().c_str(), 1);
        WriteWholeFile(work_.File("game.ini"), "[main]\r\nname=Select Test\r\n");
        iniFreeCache();
        profInit();
    }
    void TearDown() override
    {
        // Cached contents and the working directory go before the temporary directories they refer
        // to are destroyed as members.
        iniFreeCache();
        cwd_.reset();
    }
    std::string ProfileFile() { return (root_.Path() / "Select Test" / "profile.ini").string(); }
    int Stored(const char* section, const char* key, int def)
    {
        return iniGetInt(ProfileFile().c_str(), section, key, def);
    }

    TempDir work_;
    TempDir root_;
    std::unique_ptr<ScopedCwd> cwd_;
};

} // namespace

TEST_F(SelectPlayer, StoredVersionOtherThanZeroWipesThePlayer)
{
    // Keys carry the player's name as a prefix within the player's own section. Anna has version 3
    // and loses her level; Bob has version 0 and keeps his.
    WriteWholeFile(ProfileFile(),
        "[Anna]\r\nAnna_version=3\r\nAnna_level=12\r\n[Bob]\r\nBob_version=0\r\nBob_level=4\r\n");
    iniFreeCache();
    EXPECT_TRUE(SelectPlayerProfile("Anna"));
    EXPECT_EQ(Stored("Anna", "Anna_level", -1), -1);
    EXPECT_EQ(Stored("Anna", "Anna_version", -1), 0);
    EXPECT_EQ(std::string(iniGetString(ProfileFile().c_str(), "Anna", "main_name", "")), "Anna");
    int level = -1;
    // The default -2 lies outside the range 0 to 100 and differs from the initial -1, so getting
    // it proves that the call ran and found no level.
    profGetInt("Anna", "level", &level, 0, 100, -2);
    EXPECT_EQ(level, -2); // Anna is current and has no level any more

    EXPECT_TRUE(SelectPlayerProfile("Bob"));
    EXPECT_EQ(Stored("Bob", "Bob_level", -1), 4);
    EXPECT_EQ(Stored("Bob", "Bob_version", -1), 0);
}

TEST_F(SelectPlayer, VersionOutsideItsRangeCountsAsZeroNewPlayerGetsVersionZero)
{
    WriteWholeFile(ProfileFile(), "[Cy]\r\nCy_version=2000000\r\nCy_level=5\r\n");
    iniFreeCache();
    EXPECT_TRUE(SelectPlayerProfile("Cy"));
    // 2000000 is out of range and read as 0, so the player counts as current and the level
    // survives.
    EXPECT_EQ(Stored("Cy", "Cy_level", -1), 5);
    EXPECT_TRUE(SelectPlayerProfile("Dee"));
    EXPECT_EQ(Stored("Dee", "Dee_version", -1), 0);
}

TEST_F(SelectPlayer, EmptyOrMissingNameIsRefused)
{
    EXPECT_FALSE(SelectPlayerProfile(""));
    EXPECT_FALSE(SelectPlayerProfile(nullptr));
}
