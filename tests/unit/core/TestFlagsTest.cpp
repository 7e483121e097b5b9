/*
 * Checks that the table of switch names agrees with the switch indices, and that loading an ini
 * file overwrites the whole global array. The tests write small files with a "[main]" section into
 * a temporary directory, load them by path or through the default location, and then read the
 * array back by index. A load starts from zero, not from the previous values, so a key missing
 * from the file, or a missing file, clears its switches. Since the array outlives a test, those
 * that load files hold a guard that zeroes it before and after.
 */
#include "core/debug/TestFlags.h"
#include "engine/ini/Ini.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// The switch keys in index order, as the data files spell them.
const char* const kKeys[43] = {"Game_No_Binary_Load", "Game_Visible_Playback", "Game_Map_Test_Path_Find",
    "Game_Expert", "Game_Dump_Memory_Statistics", "Game_Hide_Interface", "Game_Thunder",
    "Game_Dump_Map_Statistics", "Game_Map_Show_Object_Bound", "Game_Map_Ignore_Path_Find", "Game_Map_Menu",
    "Game_Map_Plant_Test", "Game_Map_Show_Bonus_Place", "Game_No_Time", "Game_No_Sound",
    "Game_Dump_Animations", "Game_Playback_Time", "Game_Map_Show_Path", "Game_Map_Show_Object_Id",
    "Game_Playback", "Game_Test_Level", "Game_Map_Show_Object_Fog_Area", "Game_Map_Object_Id",
    "Game_Map_Show_Path_Find_Grid", "Game_Map_Show_Bonus_Score_Place", "Game_Sledge_Test", "Game_Edit_Wnd",
    "Game_Meteor", "Game_Many_Resources", "Game_Save", "Game_Log_On_Playback", "Game_Chit",
    "Game_Delay_Load_Animations", "Came_Map_Ignore_Path_Obstacles", "Game_Rain", "Game_Open_All_Levels",
    "Game_No_Menu", "Game_Map_Show_Path_Cache", "Game_Profile", "Game_Show_Level", "Game_Map_Hide_Fog",
    "Game_Map_Show_Object_Support_Point", "Game_Show_Fps"};

// Every switch off while a test reads switches from its files, and off again after it: the
// switches are the program's globals.
class AllSwitchesOff {
public:
    AllSwitchesOff() { Clear(); }
    ~AllSwitchesOff() { Clear(); }
    AllSwitchesOff(const AllSwitchesOff&) = delete;
    AllSwitchesOff& operator=(const AllSwitchesOff&) = delete;

private:
    static void Clear()
    {
        for (TestFlagValue& flag : TestFlags) {
            flag = 0;
        }
    }
};

} // namespace

TEST(TestFlags, KeysInIndexOrder)
{
    for (int i = 0; i < TestFlagCount; ++i) {
        EXPECT_STREQ(TestFlagKey(i), kKeys[i]) << i;
    }
    // 43 is one past the last index and -1 one before the first; both give a null key.
    EXPECT_EQ(TestFlagKey(43), nullptr);
    EXPECT_EQ(TestFlagKey(-1), nullptr);
    // These numbers pin the enumeration itself. The loop above compares names by position and
    // would not notice an enumerator that had moved away from its key.
    EXPECT_EQ(Came_Map_Ignore_Path_Obstacles, 33);
    EXPECT_EQ(Game_Log_On_Playback, 30);
    EXPECT_EQ(Game_Show_Fps, 42);
}

TEST(TestFlags, EverySwitchIsReadFromTheDefaultFile)
{
    AllSwitchesOff off;
    TempDir dir;
    // A null path makes the loader open data/test.ini relative to the current directory, so the
    // directory must change before the load.
    ScopedCwd cwd(dir.Path());
    std::filesystem::create_directory(dir.Path() / "data");
    std::string text = "[main]\r\n";
    for (int i = 0; i < TestFlagCount; ++i) {
        // A different value for each key shows a key stored in the wrong slot: Game_Expert has
        // index 3 and must come back as 103, not merely as non-zero.
        text += std::string(kKeys[i]) + "=" + std::to_string(100 + i) + "\r\n";
    }
    WriteWholeFile(dir.File("data/test.ini"), text);
    LoadTestFlags(nullptr);
    for (int i = 0; i < TestFlagCount; ++i) {
        EXPECT_EQ(TestFlags[i], 100 + i) << kKeys[i];
    }
}

TEST(TestFlags, OnlyTheCameSpellingSetsSwitch33)
{
    AllSwitchesOff off;
    TempDir dir;
    WriteWholeFile(dir.File("a.ini"), "[main]\r\nGame_Map_Ignore_Path_Obstacles=1\r\n");
    LoadTestFlags(dir.File("a.ini").c_str());
    EXPECT_EQ(TestFlags[Came_Map_Ignore_Path_Obstacles], 0);
    WriteWholeFile(dir.File("b.ini"), "[main]\r\nCame_Map_Ignore_Path_Obstacles=1\r\n");
    LoadTestFlags(dir.File("b.ini").c_str());
    EXPECT_EQ(TestFlags[Came_Map_Ignore_Path_Obstacles], 1);
}

TEST(TestFlags, LevelFileReplacesEverySwitchUnlistedOnesBecomeZero)
{
    AllSwitchesOff off;
    TempDir dir;
    WriteWholeFile(dir.File("test.ini"), "[main]\r\nGame_Save=1\r\nGame_No_Time=1\r\nGame_Test_Level=7\r\n");
    LoadTestFlags(dir.File("test.ini").c_str());
    EXPECT_EQ(TestFlags[Game_Save], 1);
    EXPECT_EQ(TestFlags[Game_Test_Level], 7);

    // This file lists one key, so the 1 and the 7 loaded above must both fall back to 0.
    WriteWholeFile(dir.File("level.ini"), "[main]\r\nGame_Expert=1\r\n");
    LoadTestFlags(dir.File("level.ini").c_str());
    for (int i = 0; i < TestFlagCount; ++i) {
        EXPECT_EQ(TestFlags[i], i == Game_Expert ? 1 : 0) << kKeys[i];
    }
}

TEST(TestFlags, MissingFileLeavesEverySwitchZero)
{
    AllSwitchesOff off;
    TempDir dir;
    // Set by hand first, so that the zero found below comes from the load and not from the guard.
    TestFlags[Game_Chit] = 1;
    LoadTestFlags(dir.File("none.ini").c_str());
    for (int i = 0; i < TestFlagCount; ++i) {
        EXPECT_EQ(TestFlags[i], 0);
    }
}

TEST(TestFlags, OutOfRangeIndexReadsTheDummy)
{
    TestFlagValue& dummy = GetTestFlag(43);
    EXPECT_EQ(&GetTestFlag(-1), &dummy);
    EXPECT_EQ(&GetTestFlag(1000), &dummy);
    // One dummy serves all bad indices. Writing 5 through it and finding 5 in no real switch shows
    // that it lies outside the array; it is put back to 0 because it outlives the test.
    dummy = 5;
    for (int i = 0; i < TestFlagCount; ++i) {
        EXPECT_EQ(&GetTestFlag(i), &TestFlags[i]);
        EXPECT_NE(TestFlags[i], 5);
    }
    dummy = 0;
}
