#pragma once

#include "core/events/EventManager.h"
#include "support/EventRecorder.h"

#include <initializer_list>

namespace model_test {

using testing_support::EventRecorder;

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
