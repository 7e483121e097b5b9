#pragma once

#include "core/events/EventManager.h"
#include "core/events/Observer.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/ObjectClass.h"

#include <memory>
#include <vector>

namespace map_test {

// Keeps every event it is handed.
class EventLog : public Game::cObserver {
public:
    void OnEvent(const Game::EventRecord& event) override { events.push_back(event); }

    std::vector<int> ObjectIds(int type) const
    {
        std::vector<int> ids;
        for (const Game::EventRecord& event : events) {
            if (event.type == type) {
                ids.push_back(event.objectId);
            }
        }
        return ids;
    }

    std::vector<Game::EventRecord> events;
};

// A running level's bus, the factory and a level map, as the loader leaves them.
class LevelFixture {
public:
    LevelFixture()
    {
        Map::ResetObjectClassRegistry();
        Game::EventManager = &bus;
        factory = std::make_unique<Map::cObjectFactory>();
        Map::Factory = factory.get();
        map = std::make_unique<Map::cMap>();
        Map::MainMap = map.get();
    }
    ~LevelFixture()
    {
        map.reset();
        Map::MainMap = nullptr;
        factory.reset();
        Map::Factory = nullptr;
        Game::EventManager = nullptr;
        Map::ResetObjectClassRegistry();
    }

    // A plain heap object with an id, at a position.
    Map::cObject* Add(int id, float x, float y, int layer = 0, int parentId = -1)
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

    Game::cEventManager bus;
    std::unique_ptr<Map::cObjectFactory> factory;
    std::unique_ptr<Map::cMap> map;
};

} // namespace map_test
