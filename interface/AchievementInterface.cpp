/*
 * Shows earned medals on pads that slide in from the right screen edge, hold and slide out again.
 * ShowAchievement fills the first idle pad and starts it; from then on the panel's Update drives
 * each pad's timer and state, and Draw paints the pad, trail and medal from the positions Update
 * left behind. The pads live in the panel's own vector, so the panel passes Update and Draw on to
 * them itself. Each pad owns one trail effect, copied when the pad loads and reused from show to
 * show.
 */
#include "interface/AchievementInterface.h"

#include "core/containers/FixedString.h"
#include "core/ui/WindowBuilders.h"
#include "core/util/Geometry.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"

#include <cmath>

namespace Interface {

// --- the medal's trail
// ---------------------------------------------------------------------------------------

cMedalTrail::~cMedalTrail()
{
    Release();
}

void cMedalTrail::Release()
{
    // The pointer is nulled after the destroy, so a later Copy or the destructor does not destroy
    // the same effect again.
    if (effect_) {
        FxManager::Effects().Destroy(effect_);
        effect_ = nullptr;
    }
}

void cMedalTrail::Copy()
{
    Release();
    effect_ = FxManager::Effects().CopyNamedForWindow(kEffectName);
}

void cMedalTrail::Stop()
{
    if (effect_) {
        FxManager::Effects().Stop(effect_, false);
    }
}

void cMedalTrail::FireAt(IntPoint point)
{
    if (effect_) {
        FxManager::Effects().FireAt(effect_, static_cast<float>(point.x), static_cast<float>(point.y));
    }
}

void cMedalTrail::MoveTo(IntPoint point)
{
    if (effect_) {
        FxManager::Effects().MoveTo(effect_, static_cast<float>(point.x), static_cast<float>(point.y));
    }
}

void cMedalTrail::Update(float seconds)
{
    if (effect_) {
        FxManager::Effects().Update(effect_, seconds);
    }
}

void cMedalTrail::Draw()
{
    if (effect_) {
        FxManager::Effects().Draw(effect_);
    }
}

// --- a pad
// ---------------------------------------------------------------------------------------------------

void UIAchPad::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    CreateChildWidget(file, "Message", this, true);
    CreateChildWidget(file, section, this, true);
    // Resting place of the medal as an offset from the pad's x and y; 0 when the key is absent.
    medalX = iniGetInt(file, section, "medalX", 0);
    medalY = iniGetInt(file, section, "medalY", 0);
    effect.Copy();
}

void UIAchPad::MoveToX(int newX)
{
    MoveBy(newX - x, 0);
}

// The start point must already be set, because the trail is fired there at once and the flight in
// Update begins from it.
void UIAchPad::Start()
{
    if (state != kIdle) {
        return;
    }
    state = kSlidingIn;
    timer.period = kSlideMs;
    RestartTimer(timer);
    effect.Stop();
    effect.FireAt(startPoint);
}

// One timer serves all three timed phases: each transition sets the next period and restarts it.
// The finished state lasts until the following Update turns it to idle, and until then
// ShowAchievement passes the pad over.
int UIAchPad::Update(int ms)
{
    const bool fired = timer.Update(ms);
    const float p = timer.GetProgress();
    // Distance between the screen edge and the shown position: a pad 300 wide travels 311, so at
    // progress 0.5 its x is 1024 - 155 = 869.
    const int travel = xs + kSlideMargin;
    switch (state) {
    case kFinished:
        state = kIdle;
        break;
    case kSlidingIn:
        if (fired) {
            timer.period = kShowMs;
            RestartTimer(timer);
            state = kShown;
            // From here on the point is an offset from the pad. It has to change in the same step
            // as the state, because Draw decides by the state whether to add the pad's position.
            medalPoint = IntPoint{medalX, medalY};
        } else {
            MoveToX(kScreenRight - static_cast<int>(static_cast<float>(travel) * p));
            FloatPoint out;
            const FloatPoint start{static_cast<float>(startPoint.x), static_cast<float>(startPoint.y)};
            // The pad has just been moved, so the end point is worked out anew each step and the
            // medal heads for where the pad is now.
            const FloatPoint end{static_cast<float>(x + medalX), static_cast<float>(y + medalY)};
            QuadBezierPoint(out, end, FloatPoint{0.0f, 0.0f}, start, p);
            medalPoint = IntPoint{static_cast<int>(std::lrint(out.x)), static_cast<int>(std::lrint(out.y))};
            effect.MoveTo(medalPoint);
        }
        break;
    case kShown:
        if (fired) {
            timer.period = kSlideMs;
            RestartTimer(timer);
            state = kSlidingOut;
        }
        break;
    case kSlidingOut:
        if (fired) {
            MoveToX(kScreenRight);
            state = kFinished;
        } else {
            // Sliding in reversed: at progress 0.25 a travel of 311 leaves 233 pixels, which gives
            // x = 791.
            MoveToX(kScreenRight - static_cast<int>(static_cast<float>(travel) * (1.0f - p)));
        }
        break;
    default:
        break;
    }
    effect.Update(static_cast<float>(ms) / 1000.0f);
    return state == kFinished ? 1 : 0;
}

int UIAchPad::Draw()
{
    UIWndPass pass;
    UIWnd::Draw();
    effect.Draw();
    if (state == kSlidingIn) {
        medal.Draw(1.0f, medalPoint, timer.GetProgress());
    } else {
        medal.Draw(1.0f, IntPoint{x + medalPoint.x, y + medalPoint.y}, 1.0f);
    }
    return 0;
}

// --- the panel
// ---------------------------------------------------------------------------------------------

UIAchievementInterface* UIAchievementInterface::Create()
{
    auto* panel = new UIAchievementInterface();
    panel->Load(kLayout, "Main");
    return panel;
}

void UIAchievementInterface::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    const int count = iniGetInt(file, section, "padsCount", 0);
    // A negative count becomes 0; a count of 40 is logged and cut to 32.
    padsCount = count < 0 ? 0 : count;
    if (padsCount > kMaxPads) {
        dbgPrintf("[UIAchievementInterface] padsCount %d taken as %d\n", padsCount, kMaxPads);
        padsCount = kMaxPads;
    }
    pads.clear();
    padPositions.clear();
    for (int i = 0; i < padsCount; ++i) {
        FixedString<16> padSection;
        padSection.Assign("Pad%d", i);
        const IntPoint position{
            iniGetInt(file, padSection.c_str(), "x", 0), iniGetInt(file, padSection.c_str(), "y", 0)};
        padPositions.push_back(position);
        auto pad = std::make_unique<UIAchPad>();
        pad->Load(file, "Pad");
        pad->MoveBy(position.x - pad->x, position.y - pad->y);
        pads.push_back(std::move(pad));
    }
}

void UIAchievementInterface::ShowAchievement(
    const Game::MedalIcon& medal, const char16_t* text, IntPoint start)
{
    for (auto& pad : pads) {
        if (pad->state != UIAchPad::kIdle) {
            continue;
        }
        pad->medal = medal;
        // Null text leaves the message of the pad's previous show in place.
        if (text) {
            if (UIWnd* message = pad->FindChild("Message")) {
                message->SetText(text);
            }
        }
        pad->startPoint = start;
        pad->Start();
        return;
    }
}

int UIAchievementInterface::Update(int ms)
{
    UIWndPass pass;
    for (auto& pad : pads) {
        pad->Update(ms);
    }
    return UIWnd::Update(ms);
}

int UIAchievementInterface::Draw()
{
    UIWndPass pass;
    UIWnd::Draw();
    for (auto& pad : pads) {
        pad->Draw();
    }
    return 0;
}

} // namespace Interface
