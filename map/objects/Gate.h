#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// A gate that shows one more lit torch for every fire lit on the map and opens once `fires` are
// lit: the way through is free, its fog area clears and every fire of the map burns out.
class cGate : public cObject {
public:
    static constexpr const char* kOpeningEffect = "Gates";
    // Slots 0 to 4 show that many torches lit.
    static constexpr int LitTorchesSlot(int lit) { return lit; }
    static constexpr int kOpeningSlot = 5;
    static constexpr int kOpenSlot = 6;
    static constexpr int kCrossfadeMs = 1000;

    enum GateState : int32_t { Closed = 0, AllFiresLit = 1, Opening = 2, Open = 3 };

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;

    uint8_t fires = 0;
    int32_t state = Closed;
    int32_t litCount = 0;
    Timer openingTimer{0, 0, Timer::kStopped};
    Interpolator crossfade{{0, 0, Timer::kStopped}};

private:
    void StartOpening();
    void OpenWay();
};

} // namespace Map
