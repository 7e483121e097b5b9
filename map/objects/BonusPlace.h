#pragma once

#include "core/containers/FixedString.h"
#include "core/util/Timer.h"
#include "gamedata/ResourceKind.h"
#include "map/Object.h"

#include <cstdint>

namespace Map {

// An invisible spot that spawns one bonus at a time: a resource bonus, or a score bonus of a
// section of the bonuses file. A new period starts each time its bonus leaves the map.
class cBonusPlace : public cObject {
public:
    static constexpr int kScoreBonusSize = 100;
    static constexpr int kMarkerHalf = 10;

    cBonusPlace();

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    bool Update(int ms) override;
    void DrawDebug(const DrawContext* context) override;

    // The objects of the resource's section of the bonuses file at the place; the bonus takes
    // the amount, the place's support points and fog area. The bonus's id, 0 when the section
    // gave no bonus.
    int SpawnResourceBonus(int kind, int amount);
    int SpawnScoreBonus();

    Timer periodTimer{0, 0, Timer::kStopped};
    int32_t resource = Game::kNoResource;
    int32_t resourceValue = 0;
    FixedString<kScoreBonusSize> scoreBonus;
    int32_t bonus = -1;
    uint8_t isOnce = 0;

private:
    void StartPeriod(int period);
};

} // namespace Map
