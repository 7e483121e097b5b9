#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// A level's totem on the world map, shown in the state the world-map screen gives it and
// swelling while the mouse is over it.
class cTotemForWorldMap : public cObject {
public:
    static constexpr const char* kLightAnimation = "GlobalTotem_Light";
    static constexpr int kLightSlot = 5;
    // The states the world-map screen gives a level's totem (4 is no level's, but shows its slot).
    enum WorldState : int32_t { kStateHidden = 0, kStateToPlay = 1, kStateWon = 2, kStateWonPerfectly = 3 };
    // The slot that state 1..4 shows.
    static constexpr int StateSlot(int state) { return state; }
    static constexpr int kHoverMs = 250;

    cTotemForWorldMap();

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    bool OnFocusEnter(IntPoint point) override;
    void OnFocusLeave(IntPoint point) override;

    // 0 hides the totem; 1..4 show that slot from a random frame.
    void SetState(int state);

    uint8_t isFlipX = 0;
    uint8_t level = 0;
    int32_t state = 0;
    Interpolator hover{{0, 0, Timer::kStopped}};

private:
    void StartHover(float from, float to, float rate);
};

} // namespace Map
