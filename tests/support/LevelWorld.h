#pragma once

// The pieces of a running level that object and worker tests build alike, each installed as the
// global the game reaches: the event bus, the object factory, the level map, a free 1024 x 768
// path grid, the workers controller and, when asked, the operations queue, in a temporary folder
// that is the working folder. The test registers the object kinds it needs after construction
// and places what must come before the workers (a barn) between OpenMap and StartWorkers.

#include "core/events/EventManager.h"
#include "game/OperationsQueue.h"
#include "game/WorkersController.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/path/PathFinder.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace testing_support {

class LevelWorld {
public:
    static constexpr int kStepMs = 25;

    // The bus installed as the running one and the object class registry emptied.
    LevelWorld();
    ~LevelWorld();

    // Writes the file at the path relative to the folder, making its folders.
    void Write(const std::string& path, const std::string& text);

    // The factory, the map and the free path grid.
    void OpenMap();
    // The workers controller, which hears the workers' arrivals, and the operations queue, which
    // hears the objects' removals.
    void StartWorkers(bool withQueue);
    // Uninstalls and destroys everything in the reverse order, empties the class registry and
    // uninstalls the bus; the destructor does it when the test has not.
    void Close();

    // One game step in the order the game model uses.
    void Step();

    TempDir dir;
    ScopedCwd cwd;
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
