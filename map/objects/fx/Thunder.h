#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Fx {

// One lightning strike: the bolt falls from above the screen to the target (longer the lower the
// target stands), stays a moment, and then reports its hit, which the storms turn into a broken or
// burning building.
class cThunder : public Map::cObject {
public:
    static constexpr int kLayer = 79;
    static constexpr int kStruckMs = 250;
    static constexpr int kFallMsPerScreen = 500;
    static constexpr int kBoltTop = -200;
    static constexpr RenderMode kBoltMode = 0x1F010204;

    cThunder();

    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;

    void Strike(IntPoint target, bool hit, int targetId);

    uint8_t struck = 0;
    int32_t targetX = 0;
    int32_t targetY = 0;
    int32_t targetId = -1;
    uint8_t hit = 0;
    Timer bolt{0, 0, Timer::kStopped};

private:
    Game::EventRecord StrikeEvent(int type) const;
};

} // namespace Fx
