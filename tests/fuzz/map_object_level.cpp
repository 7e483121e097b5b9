// Object records from any bytes on a running level: what the factory reads is added to a level map
// with a free path grid, set up as a level load does, stepped for a second of game time and drawn
// through the software renderer. A record that reads whole may still hold any value in any field,
// and what the level then does with it is fuzzed here.
#include "app/Wiring.h"
#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "engine/render/Renderer.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/ResourceStore.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/MapGlobals.h"
#include "map/MapLoad.h"
#include "map/Object.h"
#include "map/ObjectClass.h"
#include "map/path/PathFinder.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/SoftDevice.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kStepMs = 25;
constexpr int kSteps = 40;
constexpr int kMaxRecords = 16;

bool Headless()
{
    return true;
}
bool NoFocus()
{
    return false;
}
void NoMessageBox(const char*, const char*) { }
void NoExit(int) { }
SDL_Window* NoWindow()
{
    return nullptr;
}

// What lives for the whole run: the wiring, the bus, the kinds, the names and the renderer.
struct Level {
    Level()
    {
        WireModules();
        Game::EventManager = &bus;
        Map::RegisterObjectKinds();
        Game::ResourceNames::Create();
        GrShellHooks hooks;
        hooks.gameWindow = NoWindow;
        hooks.headless = Headless;
        hooks.gameWindowHasFocus = NoFocus;
        hooks.messageBox = NoMessageBox;
        hooks.fatalExit = NoExit;
        grSetShellHooks(hooks);
        gfx::SetSystemFactory([] { return gfx::CreateSoftwareSystem(); });
        grInit(1024, 768, 32, 0, nullptr);
        Map::Factory = &factory;
    }
    Game::cEventManager bus;
    Map::cObjectFactory factory;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Level level;
    Game::ResourceStore::Create();
    auto map = std::make_unique<Map::cMap>();
    auto finder = std::make_unique<Map::cPathFinder>();
    finder->LoadGrid(IntPoint{1024, 768}, nullptr);
    Map::MainMap = map.get();
    Map::MainPathFinder = finder.get();
    level.factory.SetNextId(1);

    BinaryReader reader;
    reader.OpenBuffer(data, static_cast<int>(size));
    for (int i = 0; i < kMaxRecords && reader.Remaining() > 0; ++i) {
        if (!Map::cMap::LoadObjectFromBin(map.get(), reader)) {
            break;
        }
    }
    Map::cMap::PostLoad(map.get());
    for (int step = 0; step < kSteps; ++step) {
        map->Update(kStepMs);
        map->UpdateAnimations(kStepMs);
    }
    grBeginScene();
    map->Draw();
    grEndScene();

    map.reset();
    Map::MainMap = nullptr;
    Map::MainPathFinder = nullptr;
    Game::ResourceStore::Destroy();
    return 0;
}
