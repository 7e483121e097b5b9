#pragma once

#include "core/util/Timer.h"
#include "engine/ui/Wnd.h"
#include "game/LevelStatistics.h"

#include <cstdint>

class CSprite;
struct SoundInstance;

namespace Interface {

// The seal slammed onto the statistics of a won level: it flies in shrinking from three times its
// size, shakes briefly where it lands, and stays.
struct StatisticsSeal {
    enum State : int32_t { kNone = 0, kFlying = 1, kShaking = 2, kDone = 3 };
    enum Index : int32_t { kGold = 0, kSilver = 1 };
    static constexpr int kShakeMs = 200;

    int32_t state = kNone;
    CSprite* sprites[2] = {}; // gold, silver
    int32_t index = kGold;
    int32_t startX = 0, startY = 0, x = 0, y = 0;
    Interpolator moveX, moveY, scale;
    Timer shake;

    // Over the period (negative: from 1 to 3 instead); flying.
    void Start(int period, int sealIndex);
    // True in the step the shake ends; "StatisticsSeal" sounds when it lands, with sound.
    bool Step(int ms, bool withSound);
    // The shake draws from the draw generator, never from the game's.
    void Draw() const;
};

// The statistics window at a level's end: it fades in, counts the score items up one after another
// with a tick, shows the resource kinds gathered, the level score and the new total, and for a won
// level slams a gold (perfect) or silver seal onto the page. Any key or click finishes the show at
// once; "StatisticsOK" then closes it and the game screen ends the level.
class UILevelStatistics : public UIWnd {
public:
    enum Stage : int32_t {
        kFadingIn = 0,
        kTasks = 1,
        kResources = 2,
        kMileage = 3,
        kTime = 4,
        kLevelScore = 5,
        kTotal = 6,
        kSeal = 7,
        kFinished = 8,
    };
    static constexpr const char* kLayout = "data/interface/statistics.ini";
    static constexpr int kFadeMs = 1000;
    static constexpr int kSealMs = 500;
    // Updates a figure takes to count up (one second of 25 ms steps).
    static constexpr int kCountSteps = 40;

    UILevelStatistics() = default;
    ~UILevelStatistics() override;

    static UILevelStatistics* Create();

    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;
    int OnKeyUp(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Draw() override;

    void Show(const Game::LevelStatistics& record, int level, const char16_t* playerName);
    // Everything the show has still to show, at once; nothing in stage 0 (the window is still
    // fading in) and stage 8.
    void FinishAtOnce();

    int32_t stage = kFinished;
    Game::LevelStatistics statistics;
    StatisticsSeal seal;
    Interpolator fade;
    // The figure being counted: its start, its target and the updates made. Counted in integers,
    // since a float step below the float's resolution at a large total would never arrive.
    int32_t countFrom = 0, countTo = 0, countUpdates = 0;
    SoundInstance* tick = nullptr;

private:
    void ShowChild(const char* name, bool withFullAlpha = false);
    void StartCount(int32_t from, int32_t to);
    // One count step written into the number child; true when the figure is reached.
    bool Count(const char* numberChild);
    void ShowGatheredKinds();
    void NextStage();
    void StartFade();
    // Fade value taken to an alpha.
    int FadeAlpha() const;
};

} // namespace Interface
