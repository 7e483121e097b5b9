/*
 * Stands in for the game's modules with empty bodies and fixed answers: null for pointers, false
 * for yes-or-no questions and 0 for OpenLevelMap. It keeps no state, so no call changes what a
 * later one returns, and a test subclass has to hold whatever it wants to record.
 */
#pragma once

#include "menu/FlowModules.h"

namespace testing_support {

// Flow modules that do nothing and make no screen, for tests of the screen flow alone; a test
// overrides the steps it watches.
class QuietFlowModules : public cFlowModules {
public:
    void InitGame(int) override { }
    void DoneGame() override { }
    void LoadLevelTasks(int) override { }
    void LoadLevelPhase(int, int) override { }
    void StartLevel(int, bool) override { }
    void UnloadLevel() override { }
    void SetAchievementCounters(int32_t*) override { }
    // Both path getters return null, not an empty string.
    const char* LevelTestIniPath(int) override { return nullptr; }
    const char* LevelMapPath(int, bool) override { return nullptr; }
    void MapInitStep(int) override { }
    void MapShutdown() override { }
    void BeginLevel() override { }
    void EndLevel() override { }
    // Gives the same answer at every step; a test that needs the loading to report something else
    // overrides it.
    bool LoadMapStep(int, bool, const char*) override { return false; }
    int OpenLevelMap(const char*, const char*, bool) override { return 0; }
    void CloseLevelMap() override { }
    void SetMenuMapSounds(bool) override { }
    void InterfaceInit() override { }
    void InterfaceShutdown() override { }
    bool InterfaceExists() override { return false; }
    void ClearTaskInterface() override { }
    void AddLoadingTaskPads(UIWnd*, UIWnd*) override { }
    UIWnd* GameScreen() override { return nullptr; }
    void DetachGameScreenFromRoot() override { }
    UIWnd* CreateWorldMap() override { return nullptr; }
    UIWnd* CreateBook(int) override { return nullptr; }
};

} // namespace testing_support
