#pragma once

// The one running level that the map, game and interface tests build, each piece installed as the
// global the game reaches, the modules joined by the program's own wiring (app/Wiring): the event
// bus, the object factory, the level map, a free 1024 x 768 path grid, the workers controller and,
// when asked, the operations queue. By default the working folder is a temporary one; a test that
// reads the build's data keeps the current folder. The test registers the object kinds it needs
// after construction and places what must come before the workers (a barn) between OpenMap and
// StartWorkers.

#include "app/Wiring.h"
#include "core/events/EventManager.h"
#include "effects/Effects.h"
#include "game/OperationsQueue.h"
#include "game/WorkersController.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/path/PathFinder.h"
#include "support/TempDir.h"

#include <memory>
#include <optional>
#include <string>

namespace testing_support {

class LevelWorld {
public:
    static constexpr int kStepMs = 25;

    enum class Folder { Temporary, Current };
    enum class Paths { FreeGrid, None };

    // The modules wired with the effects (a test's stand-in, or the game's own), the bus installed
    // as the running one and the object class registry emptied; the working folder changed to
    // the temporary one unless asked to stay.
    explicit LevelWorld(Folder folder = Folder::Temporary, FxManager::cEffects& effects = GameEffects());
    virtual ~LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // Writes the file at the path relative to the temporary folder, making its folders.
    void Write(const std::string& path, const std::string& text);

    // The factory, the map and, unless asked not to, the free path grid.
    void OpenMap(Paths paths = Paths::FreeGrid);
    // The workers controller, which hears the workers' arrivals, and the operations queue, which
    // hears the objects' removals.
    void StartWorkers(bool withQueue);
    // Uninstalls and destroys everything in the reverse order, empties the class registry,
    // uninstalls the bus and takes the wiring back; the destructor does it when the test has not.
    void Close();

    // One game step in the order the game model uses.
    void Step();

    // A plain heap object with an id, at a position, on the open map.
    Map::cObject* Add(int id, float x, float y, int layer = 0, int parentId = -1);

    TempDir dir;
    std::optional<ScopedCwd> cwd;
    Game::cEventManager bus;
    std::unique_ptr<Map::cObjectFactory> factory;
    std::unique_ptr<Map::cMap> map;
    Map::cPathFinder finder;
    std::unique_ptr<Game::cWorkersController> controller;
    std::unique_ptr<Game::cOperationsQueue> queue;

private:
    bool closed_ = false;
};

} // namespace testing_support
