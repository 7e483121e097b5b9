#pragma once

#include "core/events/EventManager.h"
#include "core/events/Observer.h"

#include <vector>

namespace game_test {

// A level event bus for the lifetime of the fixture, with one observer that keeps every record
// posted on the given numbers in posting order.
class EventJournal : public Game::cObserver {
public:
    explicit EventJournal(std::vector<int> types)
    {
        previous_ = Game::EventManager;
        Game::EventManager = &bus_;
        for (int type : types) {
            bus_.Subscribe(type, this);
        }
    }
    ~EventJournal() override
    {
        bus_.UnsubscribeEverywhere(this);
        Game::EventManager = previous_;
    }

    void OnEvent(const Game::EventRecord& event) override
    {
        Game::cObserver::OnEvent(event);
        records.push_back(event);
    }

    std::vector<int> Types() const
    {
        std::vector<int> types;
        for (const auto& record : records) {
            types.push_back(record.type);
        }
        return types;
    }

    std::vector<Game::EventRecord> records;

private:
    Game::cEventManager bus_;
    Game::cEventManager* previous_ = nullptr;
};

} // namespace game_test
