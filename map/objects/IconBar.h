#pragma once

#include "core/util/Timer.h"
#include "map/Object.h"

namespace Icon {

// A progress bar over its parent: slot 0 is the frame, slot 1 the filling, which grows from the
// left over one run of the timer. Hidden again when the run ends.
class cBar : public Map::cObject {
public:
    cBar();

    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;

    // Shows the bar and runs it once, empty to full, over the duration.
    void Restart(int durationMs);

    Timer barTimer{0, 0, Timer::kStopped};
};

} // namespace Icon
