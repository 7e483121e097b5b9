/*
 * Builds a level by pointing the game's globals at objects this class owns, in stages that follow
 * one another: the constructor wires the modules and the bus, OpenMap sets the factory and map,
 * StartWorkers adds the controller and perhaps the queue. Step then advances them, and Close
 * clears the globals again.
 */
#include "support/LevelWorld.h"

#include "app/Wiring.h"
#include "core/events/EventIds.h"
#include "effects/Effects.h"
#include "map/Object.h"
#include "map/ObjectClass.h"

#include <filesystem>

namespace testing_support {

LevelWorld::LevelWorld(Folder folder, FxManager::cEffects& effects)
{
    if (folder == Folder::Temporary) {
        // cwd is declared after dir, so it is destroyed before the temporary folder object.
        cwd.emplace(dir.Path());
    }
    WireModules(effects);
    Game::EventManager = &bus;
    Map::ResetObjectClassRegistry();
}

LevelWorld::~LevelWorld()
{
    Close();
}

void LevelWorld::Write(const std::string& path, const std::string& text)
{
    // The file goes under dir even when the test stays in the current folder.
    std::filesystem::path file = dir.Path() / path;
    std::filesystem::create_directories(file.parent_path());
    WriteWholeFile(file.string(), text);
}

void LevelWorld::OpenMap(Paths paths)
{
    factory = std::make_unique<Map::cObjectFactory>();
    Map::Factory = factory.get();
    map = std::make_unique<Map::cMap>();
    Map::MainMap = map.get();
    if (paths == Paths::FreeGrid) {
        finder.LoadGrid(IntPoint{1024, 768}, nullptr);
        Map::MainPathFinder = &finder;
    }
}

void LevelWorld::StartWorkers(bool withQueue)
{
    controller = std::make_unique<Game::cWorkersController>();
    Game::WorkersController = controller.get();
    bus.Subscribe(Game::EV_WORKER_ARRIVED, controller.get());
    if (withQueue) {
        queue = std::make_unique<Game::cOperationsQueue>();
        Game::OperationsQueue = queue.get();
        bus.Subscribe(Game::EV_OBJECT_REMOVED, queue.get());
    }
}

void LevelWorld::Close()
{
    // A test may call Close itself; the flag turns the destructor's second call into a no-op.
    if (closed_) {
        return;
    }
    closed_ = true;
    if (queue) {
        Game::OperationsQueue = nullptr;
        queue.reset();
    }
    if (controller) {
        Game::WorkersController = nullptr;
        controller.reset();
    }
    // The map is destroyed while the MainMap and Factory globals are still set, and the factory
    // object outlives it.
    map.reset();
    Map::MainMap = nullptr;
    Map::MainPathFinder = nullptr;
    Map::Factory = nullptr;
    factory.reset();
    Map::ResetObjectClassRegistry();
    Game::EventManager = nullptr;
    UnwireModules();
}

void LevelWorld::Step()
{
    // Needs both OpenMap and StartWorkers first, as map and controller are used unchecked; just
    // the queue may be absent.
    map->Update(kStepMs);
    map->UpdateAnimations(kStepMs);
    controller->Update(kStepMs);
    if (queue) {
        queue->Update();
    }
}

Map::cObject* LevelWorld::Add(int id, float x, float y, int layer, int parentId)
{
    auto* object = new Map::cObject();
    object->id = id;
    object->x = x;
    object->y = y;
    object->layer = layer;
    object->parentId = parentId;
    map->AddObject(object);
    return object;
}

} // namespace testing_support
