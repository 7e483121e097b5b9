/*
 * Runs the pages of the medals book and the turn between them. An arrow that takes a key starts a
 * turn, which changes the page number at once and rewinds the page animation; while that
 * animation's clock runs, each update derives the effect's position and the contents' alpha from
 * TurnProgress. The arrows are held outside the child list, so keys, hovering, updates, colours
 * and drawing are passed to them by hand. Load has to come before a turn, because it reads the
 * curve and the animation.
 */
#include "menu/Book.h"

#include "core/anim/AnimationManager.h"
#include "core/ui/WindowBuilders.h"
#include "effects/Effects.h"
#include "effects/SimpleEffect.h"
#include "engine/ini/Ini.h"
#include "engine/ui/WndSprite.h"
#include "engine/util/StringUtil.h"
#include "menu/ScreenFlow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Menu {

namespace {

// The effect is fired far above the screen and then carried along the curve by the book.
constexpr float kFireX = 0.0f;
constexpr float kFireY = -1000.0f;
constexpr int kHiddenAlpha = 10;

} // namespace

// At t = 0.5 the weights are 0.25, 0.5 and 0.25, so the control point counts as much as both ends
// together.
FloatPoint BookCurvePoint(FloatPoint start, FloatPoint control, FloatPoint end, float t)
{
    const float u = 1.0f - t;
    return FloatPoint{u * u * start.x + 2.0f * t * u * control.x + t * t * end.x,
        u * u * start.y + 2.0f * t * u * control.y + t * t * end.y};
}

int BookFadeAlpha(float t)
{
    // 1020 is 4 * 255, so the square of 0.5 at either end gives 255; t = 0.25 gives 63.75, cut to
    // 63, and t = 0.5 gives 0.
    const float alpha = 1020.0f * (t - 0.5f) * (t - 0.5f);
    return std::min(255, static_cast<int>(alpha));
}

UIBook* UIBook::Create(const int32_t* counters, int mode)
{
    auto* book = new UIBook();
    book->mode = mode;
    book->Load(kIniPath, "Main");
    book->achievements.Load();
    book->achievements.BuildBookMedals(counters);
    return book;
}

UIBook::UIBook() = default;

UIBook::~UIBook()
{
    // The book itself owns both arrows; the effect came from the manager and goes back through it.
    delete left;
    delete right;
    if (effect) {
        FxManager::Effects().Destroy(effect);
    }
}

void UIBook::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    const int deltaY = iniGetInt(file, section, "deltaY", 0);
    const int deltaX = iniGetInt(file, section, "deltaX", 0);
    const int padY = iniGetInt(file, section, "PadY", 0);
    const int padX = iniGetInt(file, section, "PadX", 0);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            // Column 1, row 2 moves both windows by padX + deltaX and padY + 2 * deltaY from their
            // place in the ini file.
            const int dx = padX + c * deltaX;
            const int dy = padY + r * deltaY;
            for (const char* child : {"Pad", "Pattern"}) {
                if (UIWnd* window = CreateChildWidget(file, child, this, true)) {
                    window->MoveBy(dx, dy);
                }
            }
        }
    }
    delete left;
    delete right;
    left = CreateTopWidget(file, "Left");
    right = CreateTopWidget(file, "Right");
    CreateChildWidget(file, "BookClose", this, true);
    CreateChildWidget(file, "Back", this, true);
    SetName("Book");
    if (const Core::cAnimation* animation = Core::AnimationManager().Get(kPageAnimation)) {
        pageAnimation.Assign(*animation);
    }
    // A stopped clock makes TurnProgress 0, which keeps the contents opaque until the first turn.
    pageAnimation.clock.Stop();
    pagePoint = IntPoint{iniGetInt(file, "page", "x", 0), iniGetInt(file, "page", "y", 0)};
    for (int i = 0; i < static_cast<int>(path.size()); ++i) {
        char point[16];
        std::snprintf(point, sizeof point, "p%d", i);
        path[static_cast<size_t>(i)]
            = FloatPoint{iniGetFloat(file, point, "x", 0.0f), iniGetFloat(file, point, "y", 0.0f)};
    }
    turning = 0;
    page = 0;
    if (left) {
        left->SetHidden(true);
    }
    if (effect) {
        FxManager::Effects().Destroy(effect);
    }
    effect = FxManager::Effects().CopyNamed(kEffect);
    direction = 0;
}

float UIBook::TurnProgress() const
{
    if (pageAnimation.clock.IsStopped() || pageAnimation.clock.period <= 0) {
        return 0.0f;
    }
    const Timer& clock = pageAnimation.clock;
    // A clock that counts down from 800 and stands at 200 has run 600, a progress of 0.75.
    const int elapsed = clock.CountsDown() ? clock.period - clock.value : clock.value;
    return std::clamp(static_cast<float>(elapsed) / static_cast<float>(clock.period), 0.0f, 1.0f);
}

// step -1 turns to the left (back), +1 to the right (on).
void UIBook::StartTurn(int step)
{
    // The arrow that was not pressed ignores input during the turn. It is also unhidden below,
    // because the new page has a neighbour on that side: turning on from page 0 brings back the
    // left arrow.
    UIWnd* other = step < 0 ? right : left;
    turning = 2;
    if (other) {
        other->SetState(UI_STATE_IGNORE);
    }
    pageAnimation.SetFlag(Core::cAnimation::kFlipX, step < 0);
    pageAnimation.SetTime(0);
    // The new page counts from the start of the turn, so ApplyFade can already tell which arrow to
    // hide in the middle.
    page = std::clamp(page + step, 0, kLastPage);
    if (other) {
        other->SetHidden(false);
    }
    const FloatPoint from = step < 0 ? path.front() : path.back();
    if (effect) {
        effect->MoveTo(from.x, from.y);
        effect->Stop(false);
        FxManager::Effects().FireAt(effect, kFireX, kFireY);
    }
    // The sign is the reverse of step: 1 flies from p0 to p2 and -1 from p2 to p0. Update picks
    // its start by this sign, which has to agree with the point chosen above.
    direction = step < 0 ? 1 : -1;
}

int UIBook::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    if (left && left->OnKeyDown(key, lparam)) {
        StartTurn(-1);
    }
    if (right && right->OnKeyDown(key, lparam)) {
        StartTurn(+1);
    }
    return UIWnd::OnKeyDown(key, lparam);
}

void UIBook::HoverArrows()
{
    const IntPoint point = PointOf(mouse);
    for (UIWnd* arrow : {left, right}) {
        // Other states are left alone, so hovering cannot wake an arrow that ignores input during
        // a turn.
        if (arrow && (arrow->state == UI_STATE_NORMAL || arrow->state == UI_STATE_ACTIVE)) {
            arrow->SetState(arrow->HitTest(point.x, point.y) ? UI_STATE_ACTIVE : UI_STATE_NORMAL);
        }
    }
}

int UIBook::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    mouse = lparam;
    FocusChildAt(lparam);
    if (UIWnd* focused = GetChild(focus)) {
        focused->OnMouseMove(keys, lparam);
    }
    HoverArrows();
    achievements.SetMousePosition(PointOf(lparam));
    return UIWnd::OnMouseMove(keys, lparam);
}

void UIBook::ApplyFade()
{
    const int alpha = BookFadeAlpha(TurnProgress());
    const PackedColor white(255, 255, 255, alpha);
    UIWnd* back = FindChild("Back");
    // The Back child is left out, so it keeps its colour while the other children fade.
    for (int i = 0; i < GetChildCount(); ++i) {
        if (GetChild(i) != back) {
            GetChild(i)->SetColor(white);
        }
    }
    for (UIWnd* arrow : {left, right}) {
        if (arrow) {
            arrow->SetColor(white);
        }
    }
    // Alpha is below 10 for t from about 0.4 to 0.6, where an arrow can go without a visible jump;
    // turning back to page 0 drops the left arrow here.
    if (alpha < kHiddenAlpha) {
        if (left && page == 0) {
            left->SetHidden(true);
        }
        if (right && page == kLastPage) {
            right->SetHidden(true);
        }
    }
    achievements.bookAlpha = std::min(1.0f, static_cast<float>(alpha) / 255.0f);
}

int UIBook::Update(int ms)
{
    UIWndPass pass;
    if (!pageAnimation.clock.IsStopped()) {
        const bool back = direction == -1;
        const FloatPoint start = back ? path.back() : path.front();
        const FloatPoint end = back ? path.front() : path.back();
        const FloatPoint at = BookCurvePoint(start, path[1], end, TurnProgress());
        if (effect) {
            effect->MoveTo(at.x, at.y);
        }
    }
    if (effect) {
        FxManager::Effects().Update(effect, static_cast<float>(ms) / 1000.0f);
    }
    // The clock advances further down, so the end of a turn is noticed on a following update.
    // HoverArrows uses the last stored mouse position, so an arrow under a resting pointer becomes
    // active at once.
    if (turning == 2 && pageAnimation.clock.IsStopped()) {
        turning = 0;
        if (right && page < kLastPage) {
            right->SetState(UI_STATE_NORMAL);
        }
        if (left && page > 0) {
            left->SetState(UI_STATE_NORMAL);
        }
        HoverArrows();
    }
    for (UIWnd* arrow : {left, right}) {
        if (arrow) {
            arrow->Update(ms);
        }
    }
    if (pageAnimation.clock.Update(ms) && pageAnimation.HasFlag(Core::cAnimation::kLoop)) {
        pageAnimation.SetTime(0);
    }
    ApplyFade();
    achievements.UpdateBookPage(page, ms);
    return UIWnd::Update(ms);
}

int UIBook::Draw()
{
    UIWndPass pass;
    UIWnd::Draw();
    for (UIWnd* arrow : {left, right}) {
        if (arrow) {
            arrow->Draw();
        }
    }
    // The order of drawing puts the medals over the window and arrows, the turning page over the
    // medals and the effect on top.
    achievements.DrawBookPage(page);
    if (!pageAnimation.clock.IsStopped()) {
        Core::cAnimation::Draw(pagePoint, pageAnimation);
    }
    if (effect) {
        FxManager::Effects().Draw(effect);
    }
    return 0;
}

int UIBook::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (Named(source, "BookClose") && (mode == 1 || mode == 2)) {
        OnBookClosed(mode);
        return 1;
    }
    return UIWnd::OnCommand(source);
}

} // namespace Menu
