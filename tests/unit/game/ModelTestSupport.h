#pragma once

#include "core/events/EventManager.h"
#include "core/events/Observer.h"

#include <initializer_list>
#include <vector>

namespace model_test {

// Keeps the events it is handed, in order.
class EventRecorder : public Game::cObserver {
public:
    void OnEvent(const Game::EventRecord& event) override { events.push_back(event); }

    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const Game::EventRecord& event : events) {
            types.push_back(event.type);
        }
        return types;
    }
    int CountOf(int type) const
    {
        int count = 0;
        for (const Game::EventRecord& event : events) {
            count += event.type == type ? 1 : 0;
        }
        return count;
    }
    void Clear() { events.clear(); }

    std::vector<Game::EventRecord> events;
};

// A level's event bus installed as the running one for the test's lifetime.
class BusFixture {
public:
    BusFixture() { Game::EventManager = &bus; }
    ~BusFixture() { Game::EventManager = nullptr; }
    BusFixture(const BusFixture&) = delete;
    BusFixture& operator=(const BusFixture&) = delete;

    // Subscribes the recorder to the event numbers.
    void Record(EventRecorder& recorder, std::initializer_list<int> types)
    {
        for (int type : types) {
            bus.Subscribe(type, &recorder);
        }
    }

    Game::cEventManager bus;
};

} // namespace model_test
