/*
 * Connects the map to the screen flow and to the game model through two tables of function
 * pointers. Each registration fetches the current table, replaces its own entries and hands the
 * table back, so the entries it does not name keep their values. The functions given to the model
 * test the fog or darkness pointer on each call, so they can be installed before either object
 * exists.
 */
#include "map/MapFlowHooks.h"

#include "game/ModelHooks.h"
#include "map/Dark.h"
#include "map/Fog.h"
#include "map/Map.h"
#include "map/MapGlobals.h"
#include "map/MapLoad.h"
#include "menu/FlowHooks.h"

namespace Map {

namespace {

void SetMenuMapSounds(bool enabled)
{
    for (MenuMap& menuMap : MenuMaps) {
        if (menuMap.map) {
            menuMap.map->SetSoundsEnabled(enabled);
        }
    }
}

// The fog and darkness objects exist from their start-up stages on; before that (and in a build
// run without them) the model sees no fog and no darkness.
bool FogIsCovered(IntPoint point)
{
    return Fog && Fog->IsCovered(point);
}

void FogRevealEllipse(IntPoint point, int xRadius, int yRadius)
{
    if (Fog) {
        // RevealEllipse takes the vertical radius first and the horizontal one last, the reverse
        // of this hook's order; swapping them would turn the ellipse by 90 degrees.
        Fog->RevealEllipse(yRadius, point, cFog::Reveal, xRadius);
    }
}

void FogSetHidden(bool hidden)
{
    if (Fog) {
        Fog->SetHidden(hidden);
    }
}

int FogTotemsDone()
{
    return Fog ? Fog->TotemsDone() : 0;
}
int FogTotemCount()
{
    return Fog ? Fog->TotemCount() : 0;
}

void StartDarkness(int ms)
{
    if (Darkness) {
        Darkness->StartDarkness(ms);
    }
}

} // namespace

void RegisterFlowHooks()
{
    FlowHooks hooks = GetFlowHooks();
    hooks.mapInitStep = InitStep;
    hooks.mapShutdown = Shutdown;
    hooks.beginLevel = BeginLevel;
    hooks.endLevel = EndLevel;
    hooks.loadMapStep = LoadMapStep;
    hooks.openLevelMap = OpenLevelMap;
    hooks.closeLevelMap = CloseLevelMap;
    hooks.setMenuMapSounds = SetMenuMapSounds;
    SetFlowHooks(hooks);
}

void InstallModelHooks()
{
    Game::GameModelHooks hooks = Game::GetGameModelHooks();
    hooks.fogIsCovered = FogIsCovered;
    hooks.fogRevealEllipse = FogRevealEllipse;
    hooks.fogSetHidden = FogSetHidden;
    hooks.fogTotemsDone = FogTotemsDone;
    hooks.fogTotemCount = FogTotemCount;
    hooks.startDarkness = StartDarkness;
    Game::SetGameModelHooks(hooks);
}

} // namespace Map
