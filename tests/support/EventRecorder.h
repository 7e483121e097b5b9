#pragma once

#include "core/events/EventRecord.h"
#include "core/events/Observer.h"

#include <vector>

namespace testing_support {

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
    // The first recorded event of the type; null when none came.
    const Game::EventRecord* Find(int type) const
    {
        for (const Game::EventRecord& event : events) {
            if (event.type == type) {
                return &event;
            }
        }
        return nullptr;
    }
    void Clear() { events.clear(); }

    std::vector<Game::EventRecord> events;
};

} // namespace testing_support
