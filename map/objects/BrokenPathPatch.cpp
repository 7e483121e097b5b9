/*
 * Shows a patch as broken or whole, lets a player order its repair and cross-fades the two pieces
 * while the worker is busy. BeginOperation pays and starts, OnWorkerArrived starts the fade,
 * UpdateAnimation lowers alpha, and Update calls SetBroken once the operation has finished.
 * OnWorkerLost undoes the fade if the worker goes before that. isBroken, alpha and the current
 * animation slot are shared by these steps and by the drawing code, so they have to change
 * together. GetHeightAt is separate and depends only on the patch's geometry.
 */
#include "map/objects/BrokenPathPatch.h"

#include "core/events/EventManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/objects/PersonAnimSets.h"
#include "map/objects/PositionedEvent.h"

#include <algorithm>
#include <cmath>

namespace Map {

namespace {

constexpr int kRepairKind = Game::OPERATION_REPAIR;
constexpr PackedColor kDebugColor = PackedColor::FromArgb(0xFF0000FF);
constexpr int kDebugMarks = 30;

PackedColor Grey(int value)
{
    // All four channels, opacity included, get the same value, so a piece fades as a whole.
    return PackedColor(value, value, value, value);
}

} // namespace

cBrokenPathPatch::cBrokenPathPatch() = default;

void cBrokenPathPatch::DescribeFields(RecordFields& fields)
{
    cSubjectObject::DescribeFields(fields);
    fields.Flag32("isBroken", isBroken);
    fields.Flag32("isHidden", isHidden);
    fields.Flag32("isDrawAfterRepair", isDrawAfterRepair);
    fields.Float("angle", angle);
    fields.Float("imageAngle", imageAngle);
    fields.Int32("heightMax", heightMax);
    fields.Flag32("isConvex", isConvex);
    fields.IniConstant("childScript", kChildScript);
    if (fields.Loading()) {
        // Values from a file are bounded before anything uses them; the drawing and height code
        // does no range checks of its own.
        BoundAngle(*this, "angle", angle);
        BoundAngle(*this, "imageAngle", imageAngle);
        heightMax = BoundedField(*this, "heightMax", heightMax, -kMaxMapOffset, kMaxMapOffset);
        SetHidden(isHidden != 0);
        soundScript.Load(subType.c_str(), kSoundsFile);
    }
}

void cBrokenPathPatch::WriteChildScript(BinaryWriter& out)
{
    out.WriteString(kChildScript);
}

bool cBrokenPathPatch::IsBroken()
{
    return isBroken != 0;
}

void cBrokenPathPatch::SetBroken(bool broken, bool notify, bool announce)
{
    SetCurrentAnimation(broken ? kBrokenSlot : kWholeSlot);
    // The lasting effects belong to a repair that has just ended. PostLoad passes notify as false,
    // so loading a patch that is already whole posts no event, clears no obstacle and removes
    // nothing.
    if (notify && !broken) {
        if (announce) {
            Game::EventRecord repaired = PositionedEvent(Game::EV_OBJECT_REPAIRED, *this);
            repaired.objectId = id;
            repaired.tag = tag;
            repaired.typeKey = typeKey;
            repaired.subTypeKey = subTypeKey;
            Game::PostEvent(repaired);
        }
        if (HasFlag(Obstacle)) {
            ClearObstacle();
        }
        RevealFogArea(0, 0);
        // Without this the fade would go on and the whole piece, now the current one, would turn
        // transparent.
        fadeTimer.Stop();
        alpha = 255;
        if (!isDrawAfterRepair) {
            Remove();
        }
        flags &= ~Operable;
    }
    // Set last, so whatever runs during this call still reads the old state.
    isBroken = broken ? 1 : 0;
}

void cBrokenPathPatch::PostLoad()
{
    cObject::PostLoad();
    // Only the fire animation set is kept; any other value becomes repair. BeginOperation uses the
    // result as the worker's animation at the patch.
    if (personVisibleState != SetPutOutFire) {
        personVisibleState = SetRepair;
    }
    SetBroken(isBroken != 0, false, false);
}

bool cBrokenPathPatch::OnFocusEnter(IntPoint point)
{
    return isBroken ? cSubjectObject::OnFocusEnter(point) : false;
}

bool cBrokenPathPatch::CheckCost(Game::ResourceSet&, Game::ResourceSet& cost)
{
    // A whole patch passes with cost left untouched, since there is nothing to repair.
    if (!isBroken) {
        return true;
    }
    return FillOperationCost(kRepairKind, cost, true);
}

const char* cBrokenPathPatch::GetStateHintKey()
{
    return isBroken ? "#OBJECT_HINT_BROKEN" : nullptr;
}

const char* cBrokenPathPatch::GetOperationHintKey()
{
    return operation.state == Game::WorkerOperation::STATE_WORKING ? "#OBJECT_HINT_REPAIR" : nullptr;
}

int cBrokenPathPatch::BeginOperation(bool byPlayer)
{
    if (operation.state != Game::WorkerOperation::STATE_IDLE) {
        return BeginRefused;
    }
    // An order that does not come from the player never starts a repair, and it is turned away
    // before the cost is looked at.
    if (!byPlayer) {
        return BeginBusy;
    }
    if (!CanAfford(kRepairKind)) {
        return BeginRefused;
    }
    operation.walkAnimation = SetMove;
    operation.workAnimation = personVisibleState;
    operation.returnAnimation = SetMove;
    return PayAndStart(kRepairKind) ? BeginStarted : BeginRefused;
}

bool cBrokenPathPatch::OnWorkerArrived(int workerId)
{
    // An arrival the operation was not waiting for starts no repair and no fade.
    if (!cSubjectObject::OnWorkerArrived(workerId)) {
        return false;
    }
    // The work lasts the operation's duration, which is 2000 ms when the map gives no repair
    // time: dividing the map's time would give a zero period and fade on every update.
    fadeTimer.period = operation.duration / kFadeSteps;
    RestartTimer(fadeTimer);
    // With a duration of 2000 ms the period is 2000 / 7 = 285 ms, and seven steps of 36 take alpha
    // from 255 to 3 in 1995 ms. An eighth step would be held at 0 by UpdateAnimation.
    alphaStep = kFadeStep;
    soundScript.Play(0, RoundCoord(x), operationTable.Time(kRepairKind));
    return true;
}

void cBrokenPathPatch::OnWorkerLost(int workerId)
{
    // Asked before the base call, which may change the operation's workers. The test for -1 keeps
    // an operation without a worker from matching.
    bool ours = operation.FirstWorker() == workerId && workerId != -1;
    cSubjectObject::OnWorkerLost(workerId);
    // The repair was cancelled: the broken piece shows whole again and still blocks the way.
    if (ours && isBroken) {
        fadeTimer.Stop();
        alpha = 255;
    }
}

void cBrokenPathPatch::UpdateAnimation(int ms)
{
    if (fadeTimer.Update(ms)) {
        alpha = std::max(0, alpha - alphaStep);
        RestartTimer(fadeTimer);
    }
    cSubjectObject::UpdateAnimation(ms);
}

bool cBrokenPathPatch::Update(int ms)
{
    cSubjectObject::Update(ms);
    // SetBroken clears isBroken, so a finished operation is handled once even if its state stays
    // the same.
    if (isBroken && operation.state == Game::WorkerOperation::STATE_FINISHED) {
        SetBroken(false, true, true);
    }
    soundScript.Update(ms);
    // Read after SetBroken, so a patch that vanishes on repair is reported as removed in the same
    // update.
    return HasFlag(Removed);
}

void cBrokenPathPatch::DrawRotatedPieces(const DrawContext& context)
{
    IntPoint at = RoundedPosition();
    FloatPoint centre{static_cast<float>(at.x + context.offsetX), static_cast<float>(at.y + context.offsetY)};
    // The whole piece comes in as the broken one goes: after three steps alpha is 147 and the
    // whole piece is drawn at 108. A patch that vanishes after repair only fades out.
    if (isBroken && isDrawAfterRepair && alpha < 255) {
        Core::cAnimation::DrawRotated(
            centre, GetAnimSlot(kWholeSlot), angle, kRotatedMode, Grey(255 - alpha), PackedColor());
    }
    if (const Core::cAnimation* current = CurrentSlot()) {
        Core::cAnimation::DrawRotated(centre, *current, angle, kRotatedMode, Grey(alpha), PackedColor());
        if (IsFocusedOrHighlighted() && alpha == 255) {
            Core::cAnimation::DrawRotated(
                centre, *current, angle, highlightMode, highlightColor, PackedColor());
        }
    }
    DrawSign(IntPoint{RoundCoord(centre.x), RoundCoord(centre.y)});
}

void cBrokenPathPatch::DrawFlatPieces(DrawContext& context)
{
    if (!isBroken && !isDrawAfterRepair) {
        return;
    }
    if (isBroken && isDrawAfterRepair && alpha < 255) {
        context.alpha = 255 - alpha;
        // The base class draws the current slot, so the whole piece is made current for one draw.
        // The broken slot and its alpha must be put back before the second draw, or the patch
        // would stay on the wrong animation.
        SetCurrentAnimation(kWholeSlot);
        cSubjectObject::Draw(&context);
        SetCurrentAnimation(kBrokenSlot);
        context.alpha = alpha;
    }
    cSubjectObject::Draw(&context);
}

void cBrokenPathPatch::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    // A copy, because the caller's context is const and DrawFlatPieces changes alpha between its
    // two draws.
    DrawContext faded = *context;
    faded.alpha = alpha;
    if (angle != 0.0f) {
        DrawRotatedPieces(faded);
    } else {
        DrawFlatPieces(faded);
    }
}

float cBrokenPathPatch::GetHeightAt(IntPoint point) const
{
    if (heightMax == 0) {
        return 0.0f;
    }
    // The arc runs along a segment from a to b through the centre of the bounds, boundXS to each
    // side. The sine is subtracted towards b because screen y grows downwards.
    float theta = angle + imageAngle;
    float half = static_cast<float>(boundXS);
    IntPoint at = RoundedPosition();
    float cx = static_cast<float>(at.x + boundX);
    float cy = static_cast<float>(at.y + boundY);
    float ax = cx - half * std::cos(theta);
    float ay = cy + half * std::sin(theta);
    float bx = cx + half * std::cos(theta);
    float by = cy - half * std::sin(theta);
    float abx = bx - ax;
    float aby = by - ay;
    float lengthSquared = abx * abx + aby * aby;
    // Both ends coincide when boundXS is 0, and the division below needs a length.
    if (lengthSquared == 0.0f) {
        return 0.0f;
    }
    float s = ((static_cast<float>(point.x) - ax) * abx + (static_cast<float>(point.y) - ay) * aby)
        / lengthSquared;
    // s is the point's projection on the segment, 0 at a and 1 at b, and the formula is meant for
    // that range. The lift is zero at both ends and peaks at half of heightMax: with 40 it is 15
    // at s = 0.25 and 20 at s = 0.5.
    float height = static_cast<float>(heightMax) * 2.0f * s * (1.0f - s);
    return isConvex ? height : -height;
}

void cBrokenPathPatch::DrawDebug(const DrawContext* context)
{
    cSubjectObject::DrawDebug(context);
    if (!context || !(debugBits & 1) || heightMax <= 0) {
        return;
    }
    IntPoint at = RoundedPosition();
    int sx = at.x + context->offsetX;
    int sy = at.y + context->offsetY;
    // This line shows the full heightMax, while the marks below follow the real lift and reach
    // only half of it.
    grDrawLine(sx, sy, sx, isConvex ? sy - heightMax : sy + heightMax, kDebugColor);
    float theta = angle + imageAngle;
    float half = static_cast<float>(boundXS);
    float ax = static_cast<float>(at.x + boundX) - half * std::cos(theta);
    float ay = static_cast<float>(at.y + boundY) + half * std::sin(theta);
    float dx = 2.0f * half * std::cos(theta);
    float dy = -2.0f * half * std::sin(theta);
    // The marks cover t from 0 to 29/30, from a towards b, so b itself gets none.
    for (int i = 0; i < kDebugMarks; ++i) {
        float t = static_cast<float>(i) / kDebugMarks;
        IntPoint p{RoundCoord(ax + t * dx), RoundCoord(ay + t * dy)};
        int lift = static_cast<int>(GetHeightAt(p));
        int px = p.x + context->offsetX;
        int py = p.y + context->offsetY - lift;
        grFillRect(px - 2, py - 2, px + 2, py + 2, kDebugColor);
    }
}

} // namespace Map
