/*
 * Shows a building's upgrade level as stars and, while the next upgrade is possible, a clickable
 * sign. The level is copied from the building in PostLoad and again after EV_BUILDING_UPGRADED.
 * CanUpgradeNow without cost decides whether the sign is drawn, takes clicks and opens the hint;
 * with cost it only changes the sign's look. UpdateAnimation alternates a random pause with a
 * short row of pulses. The barn form leaves out the stars and lets the sign bob.
 */
#include "map/objects/IconUpgradeLevel.h"

#include "core/events/EventManager.h"
#include "core/util/Random.h"
#include "engine/render/Sprite.h"
#include "map/Building.h"
#include "map/Map.h"
#include "map/RecordFields.h"
#include "map/WorkersQuery.h"

namespace Icon {

namespace {

constexpr int kPauseLongestMs = 30000;
constexpr int kPauseShortestMs = 10000;
constexpr int kPulsePeriodMs = 300;
constexpr float kPulseAmplitude = 0.3f;
constexpr int kPulsesInARow = 3;
constexpr int kBobPeriodMs = 2000;
constexpr const char* kUpgradeHint = "upgradeHint";

// Draw adds 1 to the sign's slot while it is clicked, so the slot after each sign holds its
// pressed picture: 1 and 2, 3 and 4, 5 and 6.
enum Slot : int {
    kStar = 0,
    kSign = 1,
    kSignFocused = 3,
    kSignFocusedShort = 5,
    kSignGlow = 7,
};

int SpriteWidth(const Core::cAnimation& animation)
{
    return animation.sprite ? animation.sprite->width : 0;
}

} // namespace

cUpgradeLevel::cUpgradeLevel()
{
    flags &= ~Map::Selectable;
    flags |= Map::Hidden | Map::Operable;
    pulse.angle.timer.Stop();
    bob.angle.timer.Stop();
}

void cUpgradeLevel::DescribeFields(Map::RecordFields& fields)
{
    cIcon::DescribeFields(fields);
    fields.IniFlagSetting("isForBarn", isForBarn);
}

Map::cObject* cUpgradeLevel::Clone() const
{
    cUpgradeLevel* copy = new cUpgradeLevel();
    CopyBaseTo(*copy);
    copy->flags |= Map::DeleteOnRemove;
    copy->isForBarn = isForBarn;
    return copy;
}

Map::cBuilding* cUpgradeLevel::ParentBuilding() const
{
    Map::cObject* parent = Map::MainMap ? Map::MainMap->FindObjectById(parentId) : nullptr;
    return dynamic_cast<Map::cBuilding*>(parent);
}

bool cUpgradeLevel::CanUpgradeNow(bool withCost) const
{
    Map::cBuilding* building = ParentBuilding();
    if (!building || !Map::WorkersQuery()) {
        return false;
    }
    // A building with no path from the barn counts as not upgradable, whatever its resources.
    return building->CanUpgrade(withCost) && Map::WorkersQuery()->IsReachableFromBarn(building->id, true);
}

int cUpgradeLevel::LayoutOffsetX(int index) const
{
    int n = level;
    int w0 = SpriteWidth(anims[kStar]);
    int w1 = SpriteWidth(anims[kSign]);
    // If the gap were 4, two stars 20 wide would take 2 * 24 - 4 = 44; a sign 30 wide makes it 74,
    // so base is -37.
    int total = n > 0 ? n * (w0 + kStarGap) - kStarGap : 0;
    if (CanUpgradeNow(false)) {
        total += w1;
    }
    int base = -(total / 2);
    // Without stars, index 0 is the sign itself, so its own width is used.
    int e = n > 0 ? w0 : w1;
    if (index == 0) {
        return base + e;
    }
    // An index equal to level gives the place of the sign, behind the last star.
    return index * (w0 + kStarGap) + base + e - kStarGap;
}

void cUpgradeLevel::StartPause()
{
    // A game-generator draw: the upgrade sign's rhythm is part of the replayed game.
    pauseTimer.period = RandomRange(kPauseLongestMs, kPauseShortestMs);
    RestartTimer(pauseTimer);
}

void cUpgradeLevel::PostLoad()
{
    cIcon::PostLoad();
    StartPause();
    Map::cBuilding* building = ParentBuilding();
    level = building ? building->upgradeLevel : 0;
    // The constructor hides the icon, and it is shown here once the level has been read from the
    // building.
    SetHidden(false);
    bob.Set(kBobPeriodMs, 2.0f, 0.0f, 6.28f);
    bob.Restart();
}

void cUpgradeLevel::UpdateAnimation(int ms)
{
    cIcon::UpdateAnimation(ms);
    bob.angle.UpdateLooping(ms);
    if (pauseTimer.Update(ms)) {
        pulseCount = 0;
        pulse.Set(kPulsePeriodMs, kPulseAmplitude, 0.0f, 3.14f);
        pulse.Restart();
    } else if (pulse.angle.UpdateLooping(ms)) {
        // Each full loop counts as one pulse, so after three loops of 300 ms the sign rests for a
        // new random pause.
        ++pulseCount;
        if (pulseCount >= kPulsesInARow) {
            StartPause();
            pulse.angle.timer.Stop();
        }
    }
}

bool cUpgradeLevel::Update(int ms)
{
    // While no upgrade is possible, boundX keeps its last value and RequestOperation turns clicks
    // down.
    if (CanUpgradeNow(false)) {
        // The click area starts at the sign.
        boundX = isForBarn ? 0 : LayoutOffsetX(level);
    }
    // The pressed look ends with this timer, not with the release of the mouse button.
    if (clickTimer.Update(ms)) {
        clicked = 0;
    }
    return false;
}

void cUpgradeLevel::Draw(const Map::DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    int px = Map::RoundCoord(x) + context->offsetX;
    int py = Map::RoundCoord(y) + context->offsetY;
    if (!isForBarn) {
        for (int i = 0; i < level; ++i) {
            Core::cAnimation::Draw(IntPoint{px + LayoutOffsetX(i), py}, anims[kStar]);
        }
    }
    if (!CanUpgradeNow(false)) {
        return;
    }
    // The cost affects only the look: without enough resources a focused sign uses the other
    // picture and the pulse is not applied.
    bool affordable = CanUpgradeNow(true);
    bool focused = HasFlag(Map::Focused);
    int sign = kSign;
    if (focused) {
        sign = affordable ? kSignFocused : kSignFocusedShort;
    }
    if (clicked) {
        ++sign;
    }
    float s = 1.0f;
    if (!pulse.angle.timer.IsStopped() && affordable) {
        s = 1.0f + pulse.Sample();
    }
    // The sign normally sits at py; while clicked, press is 0 and it drops two pixels to py + 2.
    int press = clicked ? 0 : 2;
    bool glow = focused && !clicked;
    if (isForBarn) {
        FloatPoint centre{static_cast<float>(px), static_cast<float>(py + 2 - press) + bob.Sample()};
        Core::cAnimation::DrawRotatedScaled(centre, s, s, anims[sign], 0.0f);
        if (glow) {
            Core::cAnimation::DrawRotatedScaled(centre, s, s, anims[kSignGlow], 0.0f);
        }
        return;
    }
    IntPoint point{px + LayoutOffsetX(level), py + 2 - press};
    Core::cAnimation::DrawFaded(point, anims[sign], 255, s);
    if (glow) {
        Core::cAnimation::DrawFaded(point, anims[kSignGlow], 255, s);
    }
}

bool cUpgradeLevel::RequestOperation(bool byPlayer)
{
    if (!byPlayer || !CanUpgradeNow(false)) {
        return false;
    }
    // The test above leaves out the cost, so a click on an upgrade that cannot be paid for is
    // still shown and passed to the base class.
    clicked = 1;
    RestartTimer(clickTimer);
    return cIcon::RequestOperation(byPlayer);
}

void cUpgradeLevel::OnEvent(const Game::EventRecord& event)
{
    cIcon::OnEvent(event);
    if (event.type == Game::EV_BUILDING_UPGRADED && event.objectId == parentId) {
        // The level is read from the building instead of being raised by 1, so the copy cannot
        // drift from it.
        if (Map::cBuilding* building = ParentBuilding()) {
            level = building->upgradeLevel;
        }
    }
}

void cUpgradeLevel::SetUpgradeHintHidden(bool hidden) const
{
    Map::cObject* parent = Map::MainMap ? Map::MainMap->FindObjectById(parentId) : nullptr;
    if (!parent) {
        return;
    }
    // The hint is a child of the building, not of this icon, so it is found by name through the
    // parent.
    if (Map::cObject* hint = parent->FindChild(kUpgradeHint)) {
        hint->SetHidden(hidden);
    }
}

bool cUpgradeLevel::OnFocusEnter(IntPoint)
{
    if (CanUpgradeNow(false)) {
        SetUpgradeHintHidden(false);
    }
    return true;
}

void cUpgradeLevel::OnFocusLeave(IntPoint)
{
    // Hides the hint without asking CanUpgradeNow, since the upgrade may have become impossible
    // while the mouse was over the sign.
    SetUpgradeHintHidden(true);
}

} // namespace Icon
