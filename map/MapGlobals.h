#pragma once

#include "engine/util/Point.h"

class cArenaAllocator;
namespace FxManager {
class cFireTotemLookup;
}
class CTexture;

namespace Map {

class cMap;
class cObject;
class cPathFinder;

// A main-menu map with its own path grid.
struct MenuMap {
    cMap* map = nullptr;
    cPathFinder* pathFinder = nullptr;
};
constexpr int kMenuMapCount = 3;
constexpr int kFirstMenuLevel = 50;
constexpr int kWorldMapLevel = 55;

// Levels 50, 51 and 52 behind the main menu, from start-up to shutdown.
extern MenuMap MenuMaps[kMenuMapCount];
// Level 55, from start-up to the process's end.
extern cMap* WorldMap;

// The map core's part of the start-up stages, 0 to 6: the factory, its icon templates and the
// caustic texture; the fog; the effects; the three menu maps; the world map.
void InitStep(int stage);
// The running level's totems by id (none without a level), for the effects' walking fire;
// app/Wiring installs it.
FxManager::cFireTotemLookup& LevelTotems();
// Menu map 0..2; a shared empty pair for any other index.
const MenuMap& GetMenuMap(int index);
// Object sounds of the three main-menu maps.
void SetMenuMapSounds(bool enabled);
// Releases what the start-up stages made (the world map is left to the process's end).
void Shutdown();

// The running level's map, path finder, darkness and arena (ids restart at 1).
void BeginLevel();
void EndLevel();
cArenaAllocator* LevelArena();

// "data/fx/caustic.png", loaded with the factory; null before or when missing.
CTexture* CausticTexture();

// The classes of the map's object kinds, filled into the factory's table before the first map
// is read. Each kind adds its registration to this list where it is built.
void RegisterObjectKinds();

} // namespace Map
