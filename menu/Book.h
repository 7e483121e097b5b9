#pragma once

#include "core/anim/Animation.h"
#include "engine/ui/Wnd.h"
#include "engine/util/Point.h"
#include "game/Achievements.h"

#include <array>
#include <cstdint>

namespace FxManager {
class cSimpleEffect;
}

namespace Menu {

// The point of the page flight's quadratic curve at t (0..1): from start through the control
// point's pull to end.
FloatPoint BookCurvePoint(FloatPoint start, FloatPoint control, FloatPoint end, float t);
// The alpha of the page contents at t of a page turn: opaque at both ends, gone in the middle.
int BookFadeAlpha(float t);

// The medals book: the 23 achievements with their bronze, silver and gold medals on four pages of
// six. Turning a page plays the page animation while a particle effect flies along a curve over
// it and the page contents fade out and back in. Opened from the main menu (mode 0, which closes
// it itself), after the win sequence (mode 1) and from the world map (mode 2).
class UIBook : public UIWnd {
public:
    static constexpr const char* kIniPath = "data/menu/book.ini";
    static constexpr const char* kPageAnimation = "Book_page_next";
    static constexpr const char* kEffect = "bookEffect";
    static constexpr int kColumns = 2;
    static constexpr int kRows = 3;
    static constexpr int kLastPage = 3;

    // The medals from the player's 23 achievement counters (none earned for null).
    static UIBook* Create(const int32_t* counters, int mode);
    UIBook();
    ~UIBook() override;

    void Load(const char* file, const char* section) override;
    int OnKeyDown(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int Update(int ms) override;
    int Draw() override;
    int OnCommand(UIWnd* source) override;

    // The page turn's progress: the animation's time over its period, 0 while it does not run.
    float TurnProgress() const;
    bool Turning() const { return turning == 2; }

    int32_t mode = 0;
    int32_t turning = 0;
    int32_t page = 0;
    UIWnd* left = nullptr;
    UIWnd* right = nullptr;
    Core::cAnimation pageAnimation;
    IntPoint pagePoint{};
    int32_t mouse = 0;
    Game::cAchievements achievements;
    FxManager::cSimpleEffect* effect = nullptr;
    std::array<FloatPoint, 3> path{};
    int32_t direction = 0;

private:
    void StartTurn(int step);
    void HoverArrows();
    void ApplyFade();
};

} // namespace Menu
