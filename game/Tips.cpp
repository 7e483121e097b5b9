/*
 * Shows tutorial tips one at a time, each a set of child widgets built from an ini file with an
 * optional arrow. Game events drive it: an event may first close the current tip and then,
 * depending on tipSet, open another. Closing posts an event of its own, which lets one tip lead to
 * the next. The OK button can also turn the tips off, after which events are ignored. currentTip
 * says whether a tip is up, and the replacing_ and closing_ flags keep the posted events and
 * nested calls from interfering.
 */
#include "game/Tips.h"

#include "core/anim/AnimationManager.h"
#include "core/events/EventIds.h"
#include "core/events/EventManager.h"
#include "core/ui/WindowBuilders.h"
#include "core/util/NameKey.h"
#include "engine/ini/Ini.h"
#include "engine/ui/WndSprite.h"
#include "engine/util/StringUtil.h"
#include "gamedata/ResourceKind.h"
#include "gamedata/ResourceStore.h"
#include "map/Map.h"
#include "map/Object.h"

#include <cmath>
#include <cstdio>

namespace Game {

namespace {

constexpr int kKeyLeftButton = 1;
constexpr int kKeyRightButton = 2;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPi = 3.14159265f;
constexpr int kArrowGap = 50;
constexpr int kScreenMiddle = 512;
constexpr RenderMode kArrowMode = 0x1E010101;

// Ordering an operation on the object of this tag closes the tip; 0: a click outside closes it.
constexpr uint32_t kTipTargets[cTips::kTipCount]
    = {0, NameKeyOf("Wood"), 0, NameKeyOf("SawMill"), NameKeyOf("Totem21"), NameKeyOf("Bridge11"), 0,
        NameKeyOf("BuildingPlace1"), 0, NameKeyOf("BeeGarden1"), NameKeyOf("Upgrade"), 0};
constexpr uint32_t kUpgradeIconKey = NameKeyOf("upgradeLevel");
constexpr uint32_t kWood3Key = NameKeyOf("Wood3");
constexpr int kWoodShownAbove = 4;

} // namespace

cTips::cTips()
{
    // Without the prototype the arrow keeps its default state, and its clock is restarted all the
    // same.
    if (const Core::cAnimation* prototype = Core::AnimationManager().Get("ObjectHint_Arrow")) {
        arrow.Assign(*prototype);
    }
    RestartTimer(arrow.clock);
}

uint32_t cTips::TargetOf(int index)
{
    return index >= 0 && index < kTipCount ? kTipTargets[index] : 0;
}

void cTips::LoadTip(int index)
{
    UIWnd::Load(kFile, "Main");
    if (UIWnd* box = CreateChildWidget(kFile, "Tips", this, false)) {
        // Unticked: the tips stay on unless the player ticks the box.
        box->focus = 0;
    }
    CreateChildWidget(kFile, "TipsBox", this, false);
    CreateChildWidget(kFile, "TipsStr", this, false);
    CreateChildWidget(kFile, "OK", this, false);
    char section[16];
    // Tips are counted from 0 in code and from 1 in the file: tip 0 uses "Text1" and "Tip1".
    std::snprintf(section, sizeof section, "Text%d", index + 1);
    CreateChildWidget(kFile, section, this, false);
    UIWnd* back = CreateChildWidget(kFile, "Back", this, false);

    std::snprintf(section, sizeof section, "Tip%d", index + 1);
    const int x = iniGetInt(kFile, section, "x", 0);
    const int y = iniGetInt(kFile, section, "y", 0);
    // Shifts all children by the same offset, so the layout is kept and "Back" lands on x, y. With
    // "Back" at 300, 200 and a tip at 400, 150 they move by 100, -50. A 0 in either coordinate
    // leaves the layout where it is.
    if (x != 0 && y != 0 && back) {
        const int dx = x - back->x;
        const int dy = y - back->y;
        for (int i = 0; i < GetChildCount(); ++i) {
            if (UIWnd* child = GetChild(i)) {
                child->MoveBy(dx, dy);
            }
        }
    }
    if (iniGetInt(kFile, section, "isArrow", 0) != 0) {
        arrowX = iniGetInt(kFile, section, "arrowX", 0);
        arrowY = iniGetInt(kFile, section, "arrowY", 0);
        angle = iniGetFloat(kFile, section, "angle", 0.0f) * kDegreesToRadians;
        arrowShown = 1;
    }
}

// Points the arrow at a map object, found by name if one is given, otherwise by id. It runs after
// LoadTip and overrides the file's arrow; if the object is not found, the file's arrow stays.
void cTips::PlaceArrow(const char* targetName, int targetId)
{
    Map::cMap* map = Map::MainMap;
    if (!map) {
        return;
    }
    Map::cObject* target
        = targetName ? map->FindObjectByTag(NameKeyOf(targetName)) : map->FindObjectById(targetId);
    if (!target) {
        return;
    }
    const IntPoint at = target->RoundedPosition();
    arrowY = at.y;
    // The arrow goes on the side of the object nearer the middle. With boundXS 40, an object at x
    // 600 gets it at 600 - 40 - 50 = 510, turned by half a circle; one at x 200 gets it at 290,
    // with the angle LoadTip left.
    if (at.x >= kScreenMiddle) {
        angle = kPi;
        arrowX = at.x - target->boundXS - kArrowGap;
    } else {
        arrowX = at.x + target->boundXS + kArrowGap;
    }
    arrowShown = 1;
}

void cTips::ShowTip(const char* targetName, int index, int targetId)
{
    if (index < 0 || index >= kTipCount) {
        return;
    }
    // While this is set, OnEvent opens nothing. Otherwise the close event of the tip being
    // replaced could start a different tip: closing tip 0 would bring up tip 1.
    replacing_ = true;
    CloseTip(false);
    replacing_ = false;
    // Tested after the close, so an old tip goes away even when no new one may open.
    if (!enabled) {
        return;
    }
    currentTip = index;
    shown[index] = 1;
    LoadTip(index);
    if (targetName || targetId >= 0) {
        PlaceArrow(targetName, targetId);
    }
}

void cTips::CloseTip(bool fromOk)
{
    // closing_ stops a nested call, made while the children are being removed, from closing the
    // tip twice.
    if (!TipShown() || closing_) {
        return;
    }
    closing_ = true;
    if (fromOk) {
        // The tick box must be read before the children are removed. Closing by other means leaves
        // the setting as it was.
        const UIWnd* box = FindChild("Tips");
        enabled = !(box && box->focus > 0);
    }
    while (GetChildCount() > 0) {
        RemoveChild(GetChild(GetChildCount() - 1));
    }
    const int closed = currentTip;
    angle = 0.0f;
    currentTip = kNoTip;
    arrowShown = 0;
    closing_ = false;
    // Posted last, with the tip's state already reset, so a listener can open the next tip at
    // once. valueA is the closed tip's index and valueB is 1 if tips are now off.
    EventRecord event(EV_TIP_CLOSED);
    event.valueA = closed;
    event.valueB = enabled ? 0 : 1;
    PostEvent(event);
}

void cTips::OnEvent(const EventRecord& event)
{
    if (!enabled) {
        return;
    }
    // Closing is handled before opening, so a single event can do both.
    if (TipShown()) {
        const uint32_t target = TargetOf(currentTip);
        if (event.type == EV_OPERATION_ORDERED && target != 0 && static_cast<uint32_t>(event.tag) == target) {
            CloseTip(false);
        } else if (event.type == EV_ICON_ACTION && static_cast<uint32_t>(event.typeKey) == kUpgradeIconKey
            && currentTip == 10) {
            CloseTip(false);
        }
    }
    if (!replacing_) {
        OpeningTriggers(event);
    }
}

void cTips::OpeningTriggers(const EventRecord& event)
{
    switch (tipSet) {
    case 1:
        if (event.type == EV_LEVEL_INIT) {
            ShowTip("Barn", 0, -1);
        } else if (event.type == EV_TIP_CLOSED && event.valueA == 0) {
            // Tips 1 and 3 follow the closing of tips 0 and 2, however those were closed, unless
            // they were being replaced.
            ShowTip("Wood", 1, -1);
        } else if (event.type == EV_BONUS_RESOURCE && !shown[2]) {
            ShowTip(nullptr, 2, -1);
        } else if (event.type == EV_TIP_CLOSED && event.valueA == 2) {
            ShowTip("SawMill", 3, -1);
        } else if (event.type == EV_OBJECT_REPAIRED && !shown[4]) {
            ShowTip("Totem21", 4, -1);
        } else if (event.type == EV_OBJECT_REPAIRED && !shown[5]) {
            ShowTip("Bridge11", 5, -1);
        } else if (event.type == EV_BONUS_SCORE && !shown[6]) {
            ShowTip(nullptr, 6, -1);
        }
        break;
    case 2:
        // Has no shown test, so tip 7 opens again whenever this bonus event repeats.
        if (event.type == EV_BONUS_RESOURCE && static_cast<uint32_t>(event.tag) == kWood3Key) {
            ShowTip("BuildingPlace1", 7, -1);
        } else if (event.type == EV_BONUS_PLACE_FREED && !shown[8]) {
            ShowTip("BonusPlace1", 8, -1);
        } else if (event.type == EV_HARVEST_READY && !shown[9]) {
            ShowTip("BeeGarden1", 9, -1);
        }
        break;
    case 3:
        if (event.type == EV_RESOURCE_ADDED && !shown[10]) {
            const ResourceStore* store = ResourceStore::Instance();
            // An event with 4 wood or less leaves shown[10] unset, so the test is made again on
            // the next one; 5 is enough.
            if (store && store->Amount(RES_WOOD) > kWoodShownAbove) {
                ShowTip(nullptr, 10, -1);
            }
        }
        break;
    case 4:
        if (event.type == EV_LIGHTNING_HIT && !shown[11]) {
            // The target is known only by the event's object id, so the arrow is placed by id
            // instead of by name.
            ShowTip(nullptr, 11, event.objectId);
        }
        break;
    default:
        break;
    }
}

// Mouse buttons arrive here as keys. A click on "Back" goes to the widgets and returns 1. A click
// elsewhere returns 0, closing the tip on the way if it has no target; a tip with a target stays
// up.
int cTips::OnKeyDown(int key, int lparam)
{
    if (!TipShown() || (key != kKeyLeftButton && key != kKeyRightButton)) {
        return 0;
    }
    UIWnd* back = FindChild("Back");
    if (back && back->HitTest(uiLparamX(lparam), uiLparamY(lparam))) {
        UIWnd::OnKeyDown(key, lparam);
        return 1;
    }
    if (TargetOf(currentTip) == 0) {
        CloseTip(false);
    }
    return 0;
}

int cTips::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    FocusChildAt(lparam);
    return UIWnd::OnMouseMove(keys, lparam);
}

int cTips::OnCommand(UIWnd* source)
{
    if (Named(source, "OK")) {
        CloseTip(true);
    }
    return UIWnd::OnCommand(source);
}

int cTips::Update(int ms)
{
    // The clock runs whether or not a tip is up; an arrow without the loop flag is not restarted.
    if (arrow.clock.Update(ms) && arrow.HasFlag(Core::cAnimation::kLoop)) {
        RestartTimer(arrow.clock);
    }
    return UIWnd::Update(ms);
}

int cTips::Draw()
{
    if (!TipShown()) {
        return 0;
    }
    // Drawn before the widgets, so that they cover the arrow where the two overlap.
    if (arrowShown) {
        Core::cAnimation::DrawRotated(FloatPoint{static_cast<float>(arrowX), static_cast<float>(arrowY)},
            arrow, angle, kArrowMode, PackedColor::FromArgb(0xFFFFFFFF), PackedColor::FromArgb(0));
    }
    return UIWnd::Draw();
}

} // namespace Game
