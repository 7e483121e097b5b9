#pragma once

#include "core/events/EventManager.h"
#include "core/events/Observer.h"
#include "engine/ini/Ini.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/ObjectClass.h"
#include "support/LevelWorld.h"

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

// A running level's bus, the factory and a level map, as the loader leaves them: the one level
// world, in the current folder and without a path grid. The ini layer keeps what it read by
// file name, and the tests write the same names into folders of their own: it starts and ends
// empty.
class LevelFixture : public testing_support::LevelWorld {
public:
    LevelFixture()
        : LevelWorld(Folder::Current)
    {
        iniFreeCache();
        OpenMap(Paths::None);
    }
    ~LevelFixture() override
    {
        Close();
        iniFreeCache();
    }
    LevelFixture(const LevelFixture&) = delete;
    LevelFixture& operator=(const LevelFixture&) = delete;
};

} // namespace map_test
