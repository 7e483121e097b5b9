/*
 * Builds and frees the map's long-lived objects and those of the running level. The start-up
 * stages must run in order, because the maps loaded by the later ones are built by the factory
 * that the first one makes. BeginLevel and EndLevel bracket a level and replace its map, path
 * finder, darkness and arena as one set. Shutdown releases the start-up objects but does not end a
 * level, so EndLevel belongs before it.
 */
#include "map/MapGlobals.h"
#include "map/WorkerWalkTotal.h"

#include "core/memory/Allocator.h"
#include "effects/Effects.h"
#include "effects/FireTotem.h"
#include "engine/render/Texture.h"
#include "map/Dark.h"
#include "map/Factory.h"
#include "map/Fog.h"
#include "map/Map.h"
#include "map/MapLoad.h"
#include "map/Object.h"
#include "map/objects/Totem.h"
#include "map/path/PathFinder.h"

namespace Map {

MenuMap MenuMaps[kMenuMapCount];
cMap* WorldMap = nullptr;

namespace {

cArenaAllocator* levelArena = nullptr;
CTexture* causticTexture = nullptr;

const char* const kIconFiles[] = {
    "data/buildings/icons.ini",
    "data/bonus/icons.ini",
    "data/obstacles/icons.ini",
    "data/person/icons.ini",
};

// The walking fire finds the running level's totems by id.
class cLevelTotems final : public FxManager::cFireTotemLookup {
public:
    FxManager::cFireTotem* FindFireTotem(int objectId) override
    {
        // The cast turns an id that belongs to another kind of object into null, the same answer
        // as for an unknown id.
        auto* totem = MainMap ? dynamic_cast<cTotem*>(MainMap->FindObjectById(objectId)) : nullptr;
        return totem ? &totem->FireLink() : nullptr;
    }
};

cLevelTotems levelTotems;

void DestroyMenuMap(MenuMap& menuMap)
{
    delete menuMap.map;
    delete menuMap.pathFinder;
    // Clearing both pointers lets the same entry be destroyed again, by a repeated stage or by
    // Shutdown, without a double delete.
    menuMap = MenuMap{};
}

} // namespace

void InitStep(int stage)
{
    switch (stage) {
    case 0:
        RegisterObjectKinds();
        if (!Factory) {
            Factory = new cObjectFactory();
        }
        for (const char* file : kIconFiles) {
            Factory->LoadIconTemplates(file);
        }
        if (!causticTexture) {
            causticTexture = grLoadTexture("data/fx/caustic.png", "");
        }
        break;
    case 1:
        if (!Fog) {
            Fog = new cFog();
            Fog->InitGrid(kLevelScreenWidth, kLevelScreenHeight);
        }
        break;
    case 2:
        FxManager::Effects().CreateEffects();
        FxManager::Effects().CreateWeatherTemplates();
        break;
    case 3:
    case 4:
    case 5: {
        // Stage 3 fills entry 0 from level 50, and stage 5 fills entry 2 from level 52.
        MenuMap& menuMap = MenuMaps[stage - 3];
        DestroyMenuMap(menuMap);
        if (Factory) {
            // The menu flag is raised only around the load, so that objects created afterwards for
            // a level are not made as menu objects.
            Factory->SetMenuFlag(true);
        }
        menuMap.map = new cMap();
        menuMap.pathFinder = new cPathFinder();
        cMap::Load(kFirstMenuLevel + stage - 3, menuMap.map, menuMap.pathFinder);
        if (Factory) {
            Factory->SetMenuFlag(false);
        }
        break;
    }
    // Any stage outside 0 to 5 lands here, and a repeated call replaces the world map instead of
    // leaking it.
    default:
        if (Factory) {
            Factory->SetMenuFlag(true);
        }
        delete WorldMap;
        WorldMap = new cMap();
        // The world map has no path finder, so Load skips the path grid for it.
        cMap::Load(kWorldMapLevel, WorldMap, nullptr);
        if (Factory) {
            Factory->SetMenuFlag(false);
        }
        break;
    }
}

FxManager::cFireTotemLookup& LevelTotems()
{
    return levelTotems;
}

void SetMenuMapSounds(bool enabled)
{
    for (MenuMap& menuMap : MenuMaps) {
        if (menuMap.map) {
            menuMap.map->SetSoundsEnabled(enabled);
        }
    }
}

const MenuMap& GetMenuMap(int index)
{
    static const MenuMap empty;
    if (index < 0 || index >= kMenuMapCount) {
        return empty;
    }
    return MenuMaps[index];
}

void Shutdown()
{
    // The maps first: their objects are destroyed only while the factory exists.
    for (MenuMap& menuMap : MenuMaps) {
        DestroyMenuMap(menuMap);
    }
    if (Factory) {
        Factory->SetArena(nullptr);
        delete Factory;
        Factory = nullptr;
    }
    delete Fog;
    Fog = nullptr;
    FxManager::Effects().DestroyEffects();
    FxManager::Effects().DestroyWeatherTemplates();
    if (causticTexture) {
        grReleaseTexture(causticTexture);
        causticTexture = nullptr;
    }
}

void BeginLevel()
{
    // A level that was never ended would leak whole; end it first.
    if (MainMap || MainPathFinder || Darkness || levelArena) {
        EndLevel();
    }
    MainMap = new cMap();
    MainPathFinder = new cPathFinder();
    Darkness = new cDark();
    levelArena = new cArenaAllocator(kLevelArenaBlockSize, kLevelArenaAlignment);
    if (Factory) {
        // Ids restart before the first object is created, and from here on the factory works with
        // the new level's arena.
        Factory->SetNextId(1);
        Factory->SetArena(levelArena);
    }
    WorkerWalkTotal = 0.0f;
}

void EndLevel()
{
    // The map deletes the darkness with its objects; one that never reached the map (a load
    // that stopped early) would be left behind.
    if (Darkness && (!MainMap || MainMap->Objects().IndexOf(static_cast<cObject*>(Darkness)) < 0)) {
        delete Darkness;
    }
    // Cleared before the map goes, so nothing that runs during the map's destruction can reach the
    // darkness through this pointer.
    Darkness = nullptr;
    delete MainMap;
    MainMap = nullptr;
    delete MainPathFinder;
    MainPathFinder = nullptr;
    // The arena is freed after the map, because the map's objects may lie in its memory and their
    // destructors still have to run there.
    delete levelArena;
    levelArena = nullptr;
    if (Factory) {
        Factory->SetArena(nullptr);
    }
}

cArenaAllocator* LevelArena()
{
    return levelArena;
}

CTexture* CausticTexture()
{
    return causticTexture;
}

} // namespace Map
