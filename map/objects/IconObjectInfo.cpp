/*
 * Runs the popup's waiting, fading, placing and filling. FadeIn and FadeOut set up two timers,
 * delay and fade; Update lets the delay run out and then moves the alpha. Draw places the popup,
 * has FillHint gather the parent's data and passes the result to the window. The height the window
 * returns is kept in boundYS and places the popup at the next Draw.
 */
#include "map/objects/IconObjectInfo.h"

#include "map/Map.h"
#include "map/RecordValue.h"
#include "map/SubjectObject.h"
#include "map/WorkersQuery.h"

#include <algorithm>
#include <cmath>

namespace Icon {

namespace {

// The screen the popup is kept on.
constexpr int kLeftMargin = 10;
constexpr int kLeftPlace = 15;
constexpr int kRightEdge = 1014;
constexpr int kRightPlace = 1009;
constexpr int kTopEdge = 39;
constexpr int kTopPlace = 45;
constexpr int kTopLeftMargin = 80;
constexpr int kTopRightEdge = 984;
constexpr int kTopRightPlace = 964;

// Only prepares a run from its first value: the timer's stopped flag is left alone, so the caller
// decides whether the fade starts now or waits.
void StartFade(Interpolator& fade, float from, float to, float rate)
{
    fade.timer.period = cObjectInfo::kFadeMs;
    fade.from = from;
    fade.to = to;
    fade.rate = rate;
    fade.current = from;
    fade.timer.value = 0;
}

} // namespace

cObjectInfo::cObjectInfo(Map::cHintWindow* hintWindow)
    : window(hintWindow)
{
    flags &= ~(Map::Operable | Map::Selectable);
    flags |= Map::Hidden;
    fade.timer.Stop();
    fade.timer.period = kFadeMs;
}

void cObjectInfo::CopyPopupTo(cObjectInfo& copy) const
{
    CopyBaseTo(copy);
    copy.flags |= Map::DeleteOnRemove;
    copy.window = window;
}

Map::cObject* cObjectInfo::Clone() const
{
    auto* copy = new cObjectInfo(window);
    CopyPopupTo(*copy);
    return copy;
}

void cObjectInfo::FadeIn()
{
    delay.period = kShowDelayMs;
    RestartTimer(delay);
    StartFade(fade, 0.0f, 255.0f, kFadeRate);
    fade.timer.flags &= ~Timer::kStopped;
    SetFlag(Map::Hidden, false);
    fadingOut = 0;
}

void cObjectInfo::FadeOut(bool withDelay)
{
    StartFade(fade, 255.0f, 0.0f, -kFadeRate);
    if (withDelay) {
        delay.period = kRefusalDelayMs;
        RestartTimer(delay);
        // The fade stands still during this wait, and Draw takes a stopped fade as alpha 255, so
        // the popup stays fully visible.
        fade.timer.Stop();
    } else {
        fade.timer.flags &= ~Timer::kStopped;
        delay.Stop();
    }
    fadingOut = 1;
}

void cObjectInfo::SetHidden(bool hidden)
{
    // Hiding does not set the Hidden flag here; Update sets it when the fade-out has ended.
    if (hidden) {
        FadeOut(false);
        return;
    }
    // A popup that is already visible and not fading out is left alone, so repeated calls do not
    // start the wait again.
    if (HasFlag(Map::Hidden) || fadingOut) {
        FadeIn();
    }
}

bool cObjectInfo::Update(int ms)
{
    if (delay.Update(ms)) {
        // FadeIn sets both timers going, so the fade has already moved during the wait and must
        // begin again from its first value.
        fade.current = fade.from;
        RestartTimer(fade.timer);
        return false;
    }
    if (fade.timer.IsStopped()) {
        return false;
    }
    fade.current += fade.rate * static_cast<float>(ms);
    // A fade-in ends near 255 (300 ms at 0.85 per ms), so only a fade-out ends below the threshold
    // and hides the popup.
    if (fade.timer.Update(ms) && fade.current < kHiddenAlpha) {
        SetFlag(Map::Hidden, true);
    }
    return false;
}

IntPoint cObjectInfo::ClampToScreen(IntPoint p, int hw, int h, bool& pushedDown)
{
    // The half width comes from an icons file and the height from the hint layout: held to the
    // map's bound, the sums below stay inside an int.
    hw = std::clamp(hw, -Map::kMaxMapOffset, Map::kMaxMapOffset);
    h = std::clamp(h, -Map::kMaxMapOffset, Map::kMaxMapOffset);
    p.x = std::clamp(p.x, -Map::kMaxMapOffset * 4, Map::kMaxMapOffset * 4);
    p.y = std::clamp(p.y, -Map::kMaxMapOffset * 4, Map::kMaxMapOffset * 4);
    // With hw 100, a point at x 50 moves to 115, which puts the left edge at 15; a point at 1000
    // moves to 909.
    if (p.x - hw < kLeftMargin) {
        p.x = hw + kLeftPlace;
    } else if (p.x + hw > kRightEdge) {
        p.x = kRightPlace - hw;
    }
    // The point is the bottom edge, so p.y - h is the top: y 100 with h 120 gives -20, and y
    // becomes 165.
    pushedDown = p.y - h <= kTopEdge;
    if (pushedDown) {
        p.y = h + kTopPlace;
        // The side limits are tighter at the top: with hw 100, an x of 115 has its left edge at 15
        // and moves on to 180.
        if (p.x - hw < kTopLeftMargin) {
            p.x = hw + kTopLeftMargin;
        }
        if (p.x + hw > kTopRightEdge) {
            p.x = kTopRightPlace - hw;
        }
    }
    return p;
}

void cObjectInfo::Draw(const Map::DrawContext* context)
{
    if (!context || !context->map || !window) {
        return;
    }
    // The delay timer also serves the wait before a fade-out, when the popup must stay visible, so
    // fadingOut tells the two waits apart.
    if (!delay.IsStopped() && !fadingOut) {
        return;
    }
    IntPoint p{Map::RoundCoord(x) + context->offsetX, Map::RoundCoord(y) + context->offsetY};
    bool pushedDown = false;
    p = ClampToScreen(p, boundXS, boundYS, pushedDown);
    nearTop = pushedDown ? 1 : 0;
    // The fade may overshoot by a step's rounding; the window takes 0..255.
    int alpha = fade.timer.IsStopped() ? 255 : std::clamp(Map::RoundCoord(fade.current), 0, 255);
    Map::HintContent content;
    if (!FillHint(p, alpha, content)) {
        return;
    }
    boundYS = window->Show(content);
}

Map::cSubjectObject* cObjectInfo::ParentSubject() const
{
    if (!Map::MainMap) {
        return nullptr;
    }
    // The parent is looked up by id at each call, so one that has left the map gives null and no
    // old pointer is kept.
    return dynamic_cast<Map::cSubjectObject*>(Map::MainMap->FindObjectById(parentId));
}

void cObjectInfo::BeginContent(IntPoint point, int alpha, Map::HintContent& out) const
{
    out.point = point;
    out.alpha = alpha;
    out.halfWidth = boundXS;
    out.halfHeight = boundYS;
    out.nearTop = nearTop != 0;
}

bool cObjectInfo::LacksPath(Map::cSubjectObject& parent)
{
    // The workers controller is used without a test, so a caller must check it first, as both
    // FillHint methods do.
    return parent.orderPending && parent.needsWorkers
        && !Map::WorkersQuery()->IsReachableFromBarn(parent.id, true);
}

bool cObjectInfo::FillHint(IntPoint point, int alpha, Map::HintContent& out)
{
    Map::cSubjectObject* parent = ParentSubject();
    if (!parent || !Map::WorkersQuery() || !window) {
        return false;
    }
    using Rows = Map::HintContent::Rows;
    BeginContent(point, alpha, out);
    parent->GetProgress(out.barShown, out.barRatio, out.barEmpties);
    out.name = parent->GetDisplayName();
    out.stateKey = parent->GetStateHintKey();
    if (LacksPath(*parent)) {
        out.operationKey = "#OBJECT_HINT_NOPATH";
        out.refused = true;
        out.rows = Rows::kNone;
        return true;
    }
    bool covers = parent->CheckCost(out.gain, out.cost);
    bool pending = parent->orderPending != 0;
    // Missing resources count as a shortfall only once an order is pending; before that the popup
    // just lists the cost.
    bool shortfall = pending && !covers;
    out.refused = pending && (!covers || !parent->CanStart());
    bool showsGain = parent->HintShowsGain();
    // An exchange has its own row layout, but with a shortfall it falls back to the cost rows.
    if (!parent->IsExchange() || shortfall) {
        out.rows = showsGain ? Rows::kCostAndGain : Rows::kCost;
    } else {
        out.rows = Rows::kExchange;
    }
    out.count = Game::ResourceSet::CountPositive(out.cost);
    if (showsGain) {
        // The longer column sets the count: 1 cost and 3 gains give 3.
        out.count = std::max(out.count, Game::ResourceSet::CountPositive(out.gain));
    }
    out.operationKey = parent->GetOperationHintKey();
    out.compact = !showsGain;
    out.shortfallMode = showsGain;
    out.shortfall = shortfall;
    return true;
}

} // namespace Icon
