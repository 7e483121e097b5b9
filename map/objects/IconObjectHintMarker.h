#pragma once

#include "core/containers/InlineArray.h"
#include "core/util/Timer.h"
#include "engine/util/Point.h"
#include "map/Object.h"

namespace Icon {

// An object the arrow points at: how often the game asked for it, where it stood when the
// arrow was lit, and how long the arrow stays.
struct HintTarget {
    static constexpr int kShowMs = 3000;

    int32_t hits = 0;
    int32_t objectId = -1;
    IntPoint position;
    Timer timer{0, kShowMs, Timer::kStopped};
};

// The level's arrow: points at each lit target from the side that faces the middle of the
// screen. The game model asks for a target again and again while a hint holds; an unforced
// request lights the arrow only from the third time on, so that a passing hint does not flash.
class cObjectHintMarker : public Map::cObject {
public:
    static constexpr int kArrowLayer = 100;
    static constexpr int kScreenMiddleX = 512;

    cObjectHintMarker();

    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;

    // True when the arrow at the object was (re)started.
    bool AddTarget(int objectId, bool force);

    InlineArray<HintTarget, 4> targets;
};

} // namespace Icon
