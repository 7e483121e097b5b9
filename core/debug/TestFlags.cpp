/*
 * Holds the test switches in one global array and fills it from an ini file. An enumerator's
 * number indexes both the values and the key table, so the two must keep the same order. Until
 * LoadTestFlags runs, every switch is 0.
 */
#include "core/debug/TestFlags.h"

#include "engine/ini/Ini.h"

TestFlagValue TestFlags[TestFlagCount] = {};

namespace {

// A key left out of the middle would shift all later switches by one, and the compiler would
// accept the shorter list with a null at the end.
constexpr const char* kTestFlagKeys[TestFlagCount] = {
    "Game_No_Binary_Load",
    "Game_Visible_Playback",
    "Game_Map_Test_Path_Find",
    "Game_Expert",
    "Game_Dump_Memory_Statistics",
    "Game_Hide_Interface",
    "Game_Thunder",
    "Game_Dump_Map_Statistics",
    "Game_Map_Show_Object_Bound",
    "Game_Map_Ignore_Path_Find",
    "Game_Map_Menu",
    "Game_Map_Plant_Test",
    "Game_Map_Show_Bonus_Place",
    "Game_No_Time",
    "Game_No_Sound",
    "Game_Dump_Animations",
    "Game_Playback_Time",
    "Game_Map_Show_Path",
    "Game_Map_Show_Object_Id",
    "Game_Playback",
    "Game_Test_Level",
    "Game_Map_Show_Object_Fog_Area",
    "Game_Map_Object_Id",
    "Game_Map_Show_Path_Find_Grid",
    "Game_Map_Show_Bonus_Score_Place",
    "Game_Sledge_Test",
    "Game_Edit_Wnd",
    "Game_Meteor",
    "Game_Many_Resources",
    "Game_Save",
    "Game_Log_On_Playback",
    "Game_Chit",
    "Game_Delay_Load_Animations",
    "Came_Map_Ignore_Path_Obstacles",
    "Game_Rain",
    "Game_Open_All_Levels",
    "Game_No_Menu",
    "Game_Map_Show_Path_Cache",
    "Game_Profile",
    "Game_Show_Level",
    "Game_Map_Hide_Fog",
    "Game_Map_Show_Object_Support_Point",
    "Game_Show_Fps",
};

} // namespace

TestFlagValue& GetTestFlag(int index)
{
    // The reference is writable, so a value stored through one bad index is read back through
    // every other.
    static TestFlagValue dummy{0};
    if (index < 0 || index >= TestFlagCount) {
        return dummy;
    }
    return TestFlags[index];
}

const char* TestFlagKey(int index)
{
    if (index < 0 || index >= TestFlagCount) {
        return nullptr;
    }
    return kTestFlagKeys[index];
}

void LoadTestFlags(const char* iniPath)
{
    const char* path = iniPath ? iniPath : "data/test.ini";
    for (int i = 0; i < TestFlagCount; ++i) {
        // Each switch is stored separately, so another thread can see new and old values mixed
        // during a reload.
        TestFlags[i] = static_cast<int16_t>(iniGetInt(path, "main", kTestFlagKeys[i], 0));
    }
}
