#pragma once

#include "map/Object.h"

#include <cstdint>

namespace Map {

// A rock that shows one more stage for every altar activated on the map and stops being an
// obstacle at the fourth.
class cRockTotem : public cObject {
public:
    static constexpr int kOpeningAltars = 4;
    // Slot n shows the rock after n altars.
    static constexpr int AltarsSlot(int altars) { return altars; }

    void OnEvent(const Game::EventRecord& event) override;

    int32_t altarCount = 0;
};

} // namespace Map
