#pragma once

#include <cstdint>

class UIWnd;

// What the screen flow and the loaders call in modules that register themselves at start-up: the
// game core's lifecycle, the map core's start-up and level parts, the in-level interface, the game
// screen and the menu screens. Each module fills its own entries in a copy of GetFlowHooks() and
// hands it back with SetFlowHooks. An entry left null means the module is not part of this build:
// its start-up stage or loading step does nothing, and a screen it would create is not shown (each
// absence is logged once).
struct FlowHooks {
    // Game lifecycle.
    void (*initGame)(int part) = nullptr;
    void (*doneGame)() = nullptr;
    void (*loadLevelTasks)(int level) = nullptr;
    void (*loadLevelPhase)(int level, int phase) = nullptr;
    void (*startLevel)(int level, bool expert) = nullptr;
    void (*unloadLevel)() = nullptr;
    // Hands the game model the player's achievement counters (23 of them).
    void (*setAchievementCounters)(int32_t* counters) = nullptr;
    // The level's own test switches file and its map ("map.bin" when binary, else "map.ini").
    const char* (*levelTestIniPath)(int level) = nullptr;
    const char* (*levelMapPath)(int level, bool binary) = nullptr;

    // Map core.
    void (*mapInitStep)(int part) = nullptr;
    void (*mapShutdown)() = nullptr;
    void (*beginLevel)() = nullptr;
    void (*endLevel)() = nullptr;
    // One object per step, then the path grid, the darkness layer and the fog grid.
    bool (*loadMapStep)(int step, bool binaryForm, const char* iniPath) = nullptr;
    // Opens the level's map for the staged load (the binary stream, or the sections of the ini
    // form) and gives its object count; 0 when the map cannot give one.
    int (*openLevelMap)(const char* binPath, const char* iniPath, bool binaryForm) = nullptr;
    // Frees the map stream (the level's last loading step).
    void (*closeLevelMap)() = nullptr;
    // Object sounds of the three main-menu maps.
    void (*setMenuMapSounds)(bool enabled) = nullptr;

    // In-level interface.
    void (*interfaceInit)() = nullptr;
    void (*interfaceShutdown)() = nullptr;
    bool (*interfaceExists)() = nullptr;
    // Empties the interface's "TaskInterface" child.
    void (*clearTaskInterface)() = nullptr;
    // The loading-screen pads of the level's tasks that are not hidden: each becomes a child of
    // owner and is also handed to box (which arranges without owning).
    void (*addLoadingTaskPads)(UIWnd* owner, UIWnd* box) = nullptr;

    // The game screen: created by the level's loading; the flow attaches it to the root, detaches
    // it before the level is released (the unload deletes it).
    UIWnd* (*gameScreen)() = nullptr;
    void (*detachGameScreenFromRoot)() = nullptr;

    // The screens of the world map and the medals book (the book also as the main menu's dialog,
    // mode 0).
    UIWnd* (*createWorldMap)() = nullptr;
    UIWnd* (*createBook)(int mode) = nullptr;
};

void SetFlowHooks(const FlowHooks& hooks);
const FlowHooks& GetFlowHooks();
