#pragma once

#include "core/anim/Animation.h"
#include "core/util/Timer.h"
#include "map/objects/Bonus.h"

namespace Map {

// A chest that appears, is opened by a worker and shows a random diamond worth some score.
class cBonusChest : public cBonus {
public:
    enum ChestState : int32_t {
        Appearing = 0,
        Closed = 1,
        Opening = 2,
        Showing = 3,
    };
    static constexpr int kSlotAppear = 0;
    static constexpr int kSlotClosed = 1;
    static constexpr int kSlotOpen = 2;
    static constexpr int kDiamondCount = 7;
    static constexpr const char* Diamonds[kDiamondCount]
        = {"Diamond1", "Diamond2", "Diamond3", "Diamond4", "DiamondSmall2", "DiamondSmall3", "DiamondSmall4"};
    static constexpr int kDiamondDelayMs = 300;
    static constexpr int kShowMs = 500;
    static constexpr float kRisePixels = 30.0f;

    cBonusChest();

    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    void PostLoad() override;
    bool CheckCost(Game::ResourceSet& gain, Game::ResourceSet& cost) override;
    bool OnDepleted() override;

    // Picks the diamond (one draw of the shared generator) and starts its fade and rise.
    void ShowDiamond();

    int32_t chestState = Appearing;
    Timer stateTimer{0, 0, Timer::kStopped};
    Core::cAnimation diamond;
    int32_t diamondScore = 0;
    Timer diamondDelay{0, kDiamondDelayMs, Timer::kStopped};
    Interpolator rise;
    Interpolator fade;
};

} // namespace Map
