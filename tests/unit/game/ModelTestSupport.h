#pragma once

#include "support/EventRecorder.h"
#include "support/LevelWorld.h"

#include <initializer_list>

namespace model_test {

using testing_support::EventRecorder;

// A level's event bus installed as the running one for the test's lifetime: the one level world,
// in the current folder, with no map until the test opens one.
class BusFixture : public testing_support::LevelWorld {
public:
    BusFixture()
        : LevelWorld(Folder::Current)
    {
    }

    // Subscribes the recorder to the event numbers.
    void Record(EventRecorder& recorder, std::initializer_list<int> types)
    {
        for (int type : types) {
            bus.Subscribe(type, &recorder);
        }
    }
};

} // namespace model_test
