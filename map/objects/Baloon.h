#pragma once

#include "core/util/SineWave.h"
#include "core/util/Timer.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// The balloon the factory builds. Hidden until every worker has gathered, it then inflates over
// three animation slots, rises 200 pixels in 5 s and drifts 500 pixels to the right in 10 s,
// bobbing, while the level ends.
class cBaloon : public cObject {
public:
    enum BaloonState : int32_t { Waiting = 0, Rising = 4, Drifting = 5 };

    static constexpr int kRiseMs = 5000;
    static constexpr int kRiseHeight = 200;
    static constexpr int kDriftMs = 10000;
    static constexpr int kDriftWidth = 500;
    static constexpr float kBobAmplitude = 3.0f;
    static constexpr int kBobPeriodMs = 2000;
    static constexpr float kBobTurn = 6.28f;

    cBaloon();

    void OnEvent(const Game::EventRecord& event) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;

    int32_t state = Waiting;
    Interpolator move{{0, 0, Timer::kStopped}};
    SineWave bob{{{0, 0, Timer::kStopped}}};

private:
    void Assemble();
};

} // namespace Map
