#pragma once

#include "core/util/Timer.h"
#include "map/objects/Bonus.h"

namespace Map {

// A chest blocking the way: a worker opens it, the path it blocked clears, a quest window may
// open, and the worker walks home once the lid is up. The chest stays open for the level.
class cChest : public cBonus {
public:
    static constexpr int kReleaseMs = 100;
    static constexpr int kSlotOpening = 1;
    static constexpr int kSlotOpen = 2;

    cChest() = default;

    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;
    void PostLoad() override;
    bool OnDepleted() override;

    int32_t quest = 0;
    int32_t opening = 0;
    Timer openingTimer{0, 0, Timer::kStopped};
    Timer releaseTimer{0, kReleaseMs, Timer::kStopped};

private:
    void OnOpened();
};

} // namespace Map
