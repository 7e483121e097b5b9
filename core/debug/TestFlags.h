#pragma once

#include <atomic>
#include <cstdint>

// The 43 test switches, read from "data/test.ini" at start-up and again from a level's own
// "test.ini" while that level loads. Read from every thread without a lock: they change only
// during start-up and level loading. Each is atomic because the level-loading thread rewrites them
// while the main thread keeps drawing (and reading the drawing switches). The enumerators are the ini keys,
// spelt as the files spell them ("Came_" for switch 33).

enum TestFlag : int {
    Game_No_Binary_Load = 0,
    Game_Visible_Playback = 1,
    Game_Map_Test_Path_Find = 2,
    Game_Expert = 3,
    Game_Dump_Memory_Statistics = 4,
    Game_Hide_Interface = 5,
    Game_Thunder = 6,
    Game_Dump_Map_Statistics = 7,
    Game_Map_Show_Object_Bound = 8,
    Game_Map_Ignore_Path_Find = 9,
    Game_Map_Menu = 10,
    Game_Map_Plant_Test = 11,
    Game_Map_Show_Bonus_Place = 12,
    Game_No_Time = 13,
    Game_No_Sound = 14,
    Game_Dump_Animations = 15,
    Game_Playback_Time = 16,
    Game_Map_Show_Path = 17,
    Game_Map_Show_Object_Id = 18,
    Game_Playback = 19,
    Game_Test_Level = 20,
    Game_Map_Show_Object_Fog_Area = 21,
    Game_Map_Object_Id = 22,
    Game_Map_Show_Path_Find_Grid = 23,
    Game_Map_Show_Bonus_Score_Place = 24,
    Game_Sledge_Test = 25,
    Game_Edit_Wnd = 26,
    Game_Meteor = 27,
    Game_Many_Resources = 28,
    Game_Save = 29,
    Game_Log_On_Playback = 30,
    Game_Chit = 31,
    Game_Delay_Load_Animations = 32,
    Came_Map_Ignore_Path_Obstacles = 33,
    Game_Rain = 34,
    Game_Open_All_Levels = 35,
    Game_No_Menu = 36,
    Game_Map_Show_Path_Cache = 37,
    Game_Profile = 38,
    Game_Show_Level = 39,
    Game_Map_Hide_Fog = 40,
    Game_Map_Show_Object_Support_Point = 41,
    Game_Show_Fps = 42,
    TestFlagCount = 43,
};

using TestFlagValue = std::atomic<int16_t>;

extern TestFlagValue TestFlags[TestFlagCount];

// The switch; an index outside 0..42 reads a shared dummy value.
TestFlagValue& GetTestFlag(int index);

// The ini key of a switch (the spellings are the files' own), null outside 0..42.
const char* TestFlagKey(int index);

// Reads every switch from section [main] of the file (null: "data/test.ini"), default 0, so a
// switch the file does not list becomes 0.
void LoadTestFlags(const char* iniPath);
