#pragma once

#include "core/util/SineWave.h"
#include "core/util/Timer.h"
#include "map/Icon.h"

namespace Map {
class cBuilding;
}

namespace Icon {

// A building's upgrade display: a star per upgrade level and, while the building can be
// upgraded now, the sign that orders the upgrade. The sign swells three times in a row every 10
// to 30 seconds while the upgrade is affordable. The barn form ("isForBarn") shows the bobbing
// sign alone.
class cUpgradeLevel : public Map::cIcon {
public:
    static constexpr int kStarGap = 5;
    static constexpr int kClickMs = 200;

    cUpgradeLevel();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(Map::RecordFields& fields) override;
    Map::cObject* Clone() const override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const Map::DrawContext* context) override;
    void PostLoad() override;
    bool RequestOperation(bool byPlayer) override;
    bool OnFocusEnter(IntPoint point) override;
    void OnFocusLeave(IntPoint point) override;

    // The parent building can be upgraded and reached from the barn now; with the cost check the
    // stock must pay for it too.
    bool CanUpgradeNow(bool withCost) const;
    // The x offset from the icon's point of star i; index level is the sign's.
    int LayoutOffsetX(int index) const;

    int32_t level = 0;
    Timer pauseTimer{0, 0, Timer::kStopped};
    SineWave pulse;
    int32_t pulseCount = 0;
    uint8_t clicked = 0;
    Timer clickTimer{0, kClickMs, Timer::kStopped};
    uint8_t isForBarn = 0;
    SineWave bob;

private:
    Map::cBuilding* ParentBuilding() const;
    void StartPause();
    void SetUpgradeHintHidden(bool hidden) const;
};

} // namespace Icon
