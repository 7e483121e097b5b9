#pragma once

#include "core/util/Timer.h"
#include "effects/Effects.h"
#include "engine/ui/Wnd.h"
#include "engine/util/Point.h"
#include "game/Achievements.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Interface {

// The medal's trail while it flies into its pad: the pad's own copy of the "medalFly" effect.
// Without the effects (no copy) the medal flies without a trail.
class cMedalTrail {
public:
    static constexpr const char* kEffectName = "medalFly";

    cMedalTrail() = default;
    cMedalTrail(const cMedalTrail&) = delete;
    cMedalTrail& operator=(const cMedalTrail&) = delete;
    ~cMedalTrail();

    // A new copy in place of the old one.
    void Copy();
    void Stop();
    void FireAt(IntPoint point);
    void MoveTo(IntPoint point);
    void Update(float seconds);
    void Draw();

    FxManager::cSimpleEffect* Effect() const { return effect_; }

private:
    void Release();

    FxManager::cSimpleEffect* effect_ = nullptr;
};

// One pad of the achievements panel: it slides in from the right screen edge with a medal and its
// text while the medal flies into it, stays five seconds and slides out again.
class UIAchPad : public UIWnd {
public:
    enum State : int32_t { kIdle = 0, kSlidingIn = 1, kShown = 2, kSlidingOut = 3, kFinished = 4 };
    static constexpr int kSlideMs = 1000;
    static constexpr int kShowMs = 5000;
    static constexpr int kScreenRight = 1024;
    // The pad slides that far past its own width onto the screen.
    static constexpr int kSlideMargin = 11;

    void Load(const char* file, const char* section) override;
    // True in the step the pad is finished (it is idle again in the next).
    int Update(int ms) override;
    int Draw() override;

    // Only from idle: sliding in over a second, the medal starting at the start point.
    void Start();

    int32_t medalX = 0, medalY = 0;
    // Absolute while the medal flies, then relative to the pad.
    IntPoint medalPoint{};
    Timer timer;
    Game::MedalIcon medal;
    IntPoint startPoint{};
    int32_t state = kIdle;
    cMedalTrail effect;

private:
    void MoveToX(int newX);
};

// The achievements panel: a fixed number of pads waiting beyond the right screen edge; a medal
// earned in the level takes the first idle one, and a medal finding every pad busy is not shown.
class UIAchievementInterface : public UIWnd {
public:
    static constexpr const char* kLayout = "data/interface/achievementsInterface.ini";
    static constexpr int kMaxPads = 32;

    static UIAchievementInterface* Create();

    // The window keys and "padsCount" (0..32) of the section, then the pads: each loaded from
    // section "Pad" and moved to the position of its own section "Pad<i>".
    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;

    void ShowAchievement(const Game::MedalIcon& medal, const char16_t* text, IntPoint start);

    int PadCount() const { return static_cast<int>(pads.size()); }
    UIAchPad& Pad(int index) { return *pads[static_cast<size_t>(index)]; }

    std::vector<std::unique_ptr<UIAchPad>> pads;
    std::vector<IntPoint> padPositions;
    int32_t padsCount = 0;
};

} // namespace Interface
