#pragma once

#include "core/util/Timer.h"
#include "gamedata/ResourceSet.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

// A camp fire a worker feeds. It burns down one stage per period and brings the fog back over
// its area when it is out. A just fire stays lit for good once lit and tells the gates, rock
// bridges and fire tasks; a warming fire (lit for a frozen person or by an open gate) burns out
// once and leaves the map.
class cFire : public cSubjectObject {
public:
    static constexpr const char* kChildScript = "data/obstacles/icons.ini";
    static constexpr int kStageCount = 4;
    static constexpr int kFullStage = 3;
    static constexpr int kDyingSlot = 4;
    // Slots 0 to 3 show the stages; 0 is the fire out.
    static constexpr int StageSlot(int stage) { return stage; }

    void DescribeFields(RecordFields& fields) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    void WriteChildScript(BinaryWriter& out) override;
    SpriteSize GetSpriteSize() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool CanStart() override;
    bool OnOperationDone() override;
    int BeginOperation(bool byPlayer) override;

    // The fire at stage s; at 0 with burningOut it plays its dying animation and covers its fog.
    void SetStage(int stage, bool burningOut);
    // A fire that burns out once and leaves: orders off, stage 3, burning down.
    void LightAsWarmingFire();
    void SetBurnPeriod(int ms);

    Timer burnTimer{0, 0, Timer::kStopped};
    Game::ResourceSet stageCosts[kStageCount];
    uint8_t isJustFire = 0;
    int32_t stage = 0;
    uint8_t warmingFire = 0;
};

} // namespace Map
