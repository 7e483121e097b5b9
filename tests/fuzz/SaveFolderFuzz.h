#pragma once

#include "FuzzFile.h"
#include "engine/profile/Profile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// The save folder of a fuzz run: "save/Fuzz" under the process's own folder, made once. The files
// the game keeps there are then reached by their plain names, as the game reaches them.
inline std::string FuzzSaveFile(const char* name)
{
    static const std::string folder = [] {
        EnterFuzzFolder();
        if (std::FILE* ini = std::fopen("game.ini", "wb")) {
            std::fputs("[main]\r\nname=Fuzz\r\n", ini);
            std::fclose(ini);
        }
        setenv("GAME_SAVE_ROOT", (std::filesystem::current_path() / "save").c_str(), 1);
        profInit();
        char path[1024];
        FuzzCheck(profGetSaveFolder(path, sizeof path));
        return std::string(path);
    }();
    return folder + "/" + name;
}
