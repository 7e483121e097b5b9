#pragma once

#include "core/anim/Animation.h"
#include "core/events/Observer.h"
#include "engine/ui/Wnd.h"

#include <cstdint>

namespace Game {

// The tutorial tips of the first four levels: a small window with a text and often an arrow at a
// map object, opened at certain moments of the level (its start, the first bonus, the first
// repair, a lightning strike). The game screen owns one per level, hands it every event it hears
// before acting itself, and gives it clicks, key releases and mouse moves while a tip is up.
//
// Tips never pause the model and never change it: they only read events and post EV_TIP_CLOSED,
// which nothing in the model hears. A recorded game therefore replays the same whether tips were on
// or off when it was made.
class cTips : public cObserver, public UIWnd {
public:
    static constexpr const char* kFile = "data/tips/tips.ini";
    static constexpr int kTipCount = 12;
    static constexpr int kNoTip = kTipCount;

    cTips();

    void OnEvent(const EventRecord& event) override;
    int OnKeyDown(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Draw() override;

    // Closes the tip that is up, then (when enabled) opens tip `index`: its window from the file,
    // and the arrow at the object tagged `targetName`, or else at the object `targetId` (-1 none).
    void ShowTip(const char* targetName, int index, int targetId);
    // Takes the tip down and posts EV_TIP_CLOSED. From OK the check box decides whether tips stay
    // on (ticked turns them off). Nothing when no tip is up.
    void CloseTip(bool fromOk);
    void LoadTip(int index);

    bool TipShown() const { return currentTip != kNoTip; }
    // The object tag whose order closes tip `index`; 0 for a tip that any click outside it closes.
    static uint32_t TargetOf(int index);

    int32_t currentTip = kNoTip;
    uint8_t shown[kTipCount] = {};
    int32_t tipSet = 0; // the level whose tips run, 1..4; 0 none
    uint8_t arrowShown = 0;
    int32_t arrowX = 0;
    int32_t arrowY = 0;
    float angle = 0.0f;
    Core::cAnimation arrow;
    uint8_t enabled = 1;

private:
    void OpeningTriggers(const EventRecord& event);
    void PlaceArrow(const char* targetName, int targetId);

    // Set while ShowTip takes the previous tip down: the EV_TIP_CLOSED of that close must not open
    // a tip of its own, which the tip being opened would then be loaded over.
    bool replacing_ = false;
    bool closing_ = false;
};

} // namespace Game
