#include "engine/profile/PlayerFileBound.h"

#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/profile/Profile.h"
#include "support/ErrorLog.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using testing_support::ErrorLogText;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

class PlayerFileBound : public ::testing::Test {
protected:
    void SetUp() override
    {
        cwd_ = std::make_unique<ScopedCwd>(work_.Path());
        WriteWholeFile(work_.File("game.ini"), "[main]\r\nname=Test Game\r\n");
        iniFreeCache();
        dbgCloseLog();
        profInit();
        std::filesystem::create_directories(root_.Path() / "Test Game");
    }
    void TearDown() override
    {
        iniFreeCache();
        dbgCloseLog();
        cwd_.reset();
    }
    std::string PlayerFile() { return (root_.Path() / "Test Game" / "profile.ini").string(); }
    // Sections "Anna" and "Bert"; keys "main_name" and those ending in "_level".
    static ProfileFileFilter Filter()
    {
        return {[](std::string_view section) { return section == "Anna" || section == "Bert"; },
            [](std::string_view, std::string_view key) {
                return key == "main_name" || (key.size() > 6 && key.substr(key.size() - 6) == "_level");
            }};
    }

    TempDir work_;
    TempDir root_;
    std::unique_ptr<ScopedCwd> cwd_;
    ScopedEnv saveRoot_{"GAME_SAVE_ROOT", root_.Path().c_str()};
};

TEST_F(PlayerFileBound, AFileWithinTheBoundIsLeftAsItIs)
{
    const std::string text = "[Anna]\r\nAnna_level=3\r\njunk=1\r\n[Zed]\r\nZed_level=4\r\n";
    WriteWholeFile(PlayerFile(), text);
    EXPECT_FALSE(profBoundPlayerFile(text.size(), Filter()));
    EXPECT_EQ(ReadWholeFile(PlayerFile()), text);
    EXPECT_FALSE(profBoundPlayerFile(1 << 20, Filter()));
    EXPECT_EQ(ReadWholeFile(PlayerFile()), text);
}

// A larger file keeps what the ini layer would read of the accepted keys, and nothing else.
TEST_F(PlayerFileBound, ALargerFileKeepsTheLinesTheIniLayerWouldRead)
{
    const std::string overlong(300, '7');
    std::string text = "before=1\r\n"
                       "[Anna]\r\n"
                       "  main_name=Anna\r\n"
                       "Anna_level = 5\r\n"
                       "Anna_junk=9\r\n"
                       "ANNA_LEVEL=6\r\n" // the first line of a key is the one read
                       "[not a header\r\n" // ends the section for the key lookups
                       "Anna_x_level=1\r\n"
                       "[Zed]\r\nZed_level=4\r\n"
                       "[Bert]\r\n"
                       "Bert_level="
        + overlong
        + "\r\n" // too long to keep, and it hides the later line of its key
          "Bert_level=2\n"
          "main_name=Bert\r"
          "[anna]\r\nAnna_old_level=8\r\n"; // a second section of a name is never read
    for (int i = 0; i < 2000; ++i) {
        text += "filler" + std::to_string(i) + "=" + std::string(100, 'x') + "\r\n";
    }
    WriteWholeFile(PlayerFile(), text);
    ASSERT_TRUE(profBoundPlayerFile(4096, Filter()));
    EXPECT_EQ(ReadWholeFile(PlayerFile()),
        "[Anna]\r\nmain_name=Anna\r\nAnna_level = 5\r\n[Bert]\r\nmain_name=Bert\r\n");
    const std::string log = ErrorLogText(work_.Path());
    EXPECT_NE(
        log.find("profile.ini: " + std::to_string(text.size()) + " bytes, over the 4096 kept; rewritten"),
        std::string::npos)
        << log;
    // The ini layer reads the rewritten file as it read the old one.
    iniFreeCache();
    EXPECT_EQ(profIniGetInt("profile.ini", "Anna", "Anna_level", 0), 5);
    EXPECT_EQ(profIniGetInt("profile.ini", "Bert", "Bert_level", 0), 0);
}

TEST_F(PlayerFileBound, AUtf16FileIsReadUnitByUnit)
{
    const std::string text = "[Anna]\r\nAnna_level=5\r\nAnna_junk=" + std::string(200, 'j') + "\r\n";
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    WriteWholeFile(PlayerFile(), bytes);
    ASSERT_TRUE(profBoundPlayerFile(100, Filter()));
    EXPECT_EQ(ReadWholeFile(PlayerFile()), "[Anna]\r\nAnna_level=5\r\n");
}

} // namespace
