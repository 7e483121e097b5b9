#pragma once

#include "engine/util/Point.h"

#include <cstdint>

class UIWnd;

namespace Game {

struct BuildingSettings;
struct EventRecord;
struct LevelStatistics;

// What the game screen asks of the modules built above it: the in-level interface (its flags,
// panels and cursor set), the tutorial tips, the task flights of the effects, the building places
// and the screen flow. Each module fills its entries in a copy of GetGameViewHooks() when it starts;
// a null entry means the module is absent and the screen skips that step.
struct GameViewHooks {
    // Interface root flags.
    bool (*interfaceModal)() = nullptr;
    bool (*interfaceGameMenuOpen)() = nullptr;
    // The statistics window is open (cleared when the player confirms it).
    bool (*interfaceStatisticsShown)() = nullptr;
    void (*openGameMenu)() = nullptr;
    void (*openQuest)(int quest) = nullptr;
    // The in-level interface root (it lives from start-up to shutdown); null while absent.
    UIWnd* (*interfaceRoot)() = nullptr;
    // The "BuildBuilding" window: its offers (sorted) and place, shown or hidden (modal while shown).
    void (*setBuildOffers)(const BuildingSettings* offers, int count, int placeId) = nullptr;
    void (*showBuildBuilding)(bool show) = nullptr;
    // The kind the build window's player chose and its place; false when there is none.
    bool (*buildChoice)(const char** kindName, int* placeId) = nullptr;
    // Closes the build window: modal cleared, the "Fade" child faded out, the cursor kind restored.
    void (*closeBuildWindow)() = nullptr;
    void (*showStatistics)(int level, const char16_t* playerName, const LevelStatistics& statistics)
        = nullptr;
    // Where a task's pad sits, for the task flights; false (no flight) when no pad shows the task.
    bool (*taskAnchor)(uint32_t taskNameKey, IntPoint* dotPoint) = nullptr;

    // The in-game cursor set.
    void (*setCursorKind)(int kind) = nullptr;
    IntPoint (*cursorMouse)() = nullptr;

    // Tutorial tips (the game screen owns one tips window per level).
    void (*tipsUpdate)(int ms) = nullptr;
    void (*tipsDraw)() = nullptr;
    bool (*tipShown)() = nullptr;
    void (*tipsSetEnabled)(bool enabled) = nullptr;
    bool (*tipsKeyDown)(int key, int lparam) = nullptr;
    bool (*tipsKeyUp)(int key, int lparam) = nullptr;
    bool (*tipsMouseMove)(int keys, int lparam) = nullptr;
    void (*tipsOnEvent)(const EventRecord& event) = nullptr;

    // The building places: the kinds a place offers, in its order (count written, up to capacity);
    // false when the object is no building place.
    bool (*placeOffers)(int placeId, BuildingSettings* out, int capacity, int* count) = nullptr;

    // Effects: the named effects, the task flights.
    void (*drawEffects)() = nullptr;
    void (*drawTaskFlights)() = nullptr;
    void (*launchTaskFlight)(IntPoint from, IntPoint to) = nullptr;

    // The screen flow after the statistics window was confirmed.
    void (*restartLevel)() = nullptr;
    void (*levelWon)() = nullptr;
};

void SetGameViewHooks(const GameViewHooks& hooks);
const GameViewHooks& GetGameViewHooks();

} // namespace Game
