#pragma once

#include <cstdint>

class UIWnd;

// What the screen flow and the loaders run in the layers below them (the game core's lifecycle,
// the map core's start-up and level map, the in-level interface and the game screen), and the two
// screens that show the map core's world map and the player's medals (the world map and the medals
// book). Each call goes straight to its module. The menu layer's other screens (main menu, comics,
// win, high scores, last) the flow creates itself. The methods are virtual so that a test can
// watch or pace a step (SetFlowModules), calling the module through the base class.
class cFlowModules {
public:
    virtual ~cFlowModules() = default;

    // Game lifecycle.
    virtual void InitGame(int part);
    virtual void DoneGame();
    virtual void LoadLevelTasks(int level);
    virtual void LoadLevelPhase(int level, int phase);
    virtual void StartLevel(int level, bool expert);
    virtual void UnloadLevel();
    // Hands the game model the player's achievement counters (23 of them); a level that failed
    // to make its model keeps none.
    virtual void SetAchievementCounters(int32_t* counters);
    // The level's own test switches file and its map ("map.bin" when binary, else "map.ini").
    virtual const char* LevelTestIniPath(int level);
    virtual const char* LevelMapPath(int level, bool binary);

    // Map core.
    virtual void MapInitStep(int part);
    virtual void MapShutdown();
    virtual void BeginLevel();
    virtual void EndLevel();
    // One object per step, then the path grid, the darkness layer and the fog grid.
    virtual bool LoadMapStep(int step, bool binaryForm, const char* iniPath);
    // Opens the level's map for the staged load (the binary stream, or the sections of the ini
    // form) and gives its object count; 0 when the map cannot give one.
    virtual int OpenLevelMap(const char* binPath, const char* iniPath, bool binaryForm);
    // Frees the map stream (the level's last loading step).
    virtual void CloseLevelMap();
    // Object sounds of the three main-menu maps.
    virtual void SetMenuMapSounds(bool enabled);

    // In-level interface.
    virtual void InterfaceInit();
    virtual void InterfaceShutdown();
    virtual bool InterfaceExists();
    // Empties the interface's "TaskInterface" child.
    virtual void ClearTaskInterface();
    // The loading-screen pads of the level's tasks that are not hidden: each becomes a child of
    // owner and is also handed to box (which arranges without owning).
    virtual void AddLoadingTaskPads(UIWnd* owner, UIWnd* box);

    // The game screen: created by the level's loading; the flow attaches it to the root, detaches
    // it before the level is released (the unload deletes it). Null while there is none.
    virtual UIWnd* GameScreen();
    virtual void DetachGameScreenFromRoot();

    // The world map, and the medals book over the current player's counters in a mode (0: the
    // main menu's dialog, 1 after the win, 2 from the world map).
    virtual UIWnd* CreateWorldMap();
    virtual UIWnd* CreateBook(int mode);
};

// The modules in use; null gives the program's own back.
void SetFlowModules(cFlowModules* modules);
cFlowModules& FlowModules();
