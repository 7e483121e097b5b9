/*
 * Draws a marker whose picture follows the operation status of its parent. Update copies that
 * status into frame while the marker is visible, UpdateAnimation advances the looping swing, and
 * Draw combines the two. PostLoad chooses the swing's strength from isSmall, so that field must be
 * set before it runs.
 */
#include "map/objects/IconFocusMarker.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/Map.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

namespace Icon {

namespace {

constexpr int kSwingPeriodMs = 1000;

// A stored scale of 0 means the natural size.
float StoredScale(float value)
{
    return value == 0.0f ? 1.0f : value;
}

} // namespace

cFocusMarker::cFocusMarker()
{
    flags &= ~(Map::Operable | Map::Selectable);
    flags |= Map::Hidden;
    swing.angle.timer.Stop();
}

void cFocusMarker::DescribeFields(Map::RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("isSmall", isSmall);
    fields.Float("scale", scale);
    // The record stores a flag where the object holds a frame number, so the flag is derived here
    // and turned back only on loading.
    int green = frame == 0 ? 1 : 0;
    fields.UInt8("isGreen", green);
    int saveble = HasFlag(kSavebleFlag) ? 1 : 0;
    fields.UInt8("isSaveble", saveble);
    if (fields.Loading()) {
        Map::BoundScale(*this, "scale", scale);
        scale = StoredScale(scale);
        // A cleared flag leaves frame as it was, so a fresh marker stays at kNoFrame until Update
        // reads a status.
        SetGreen(green != 0);
        SetFlag(kSavebleFlag, saveble != 0);
    }
}

Map::cObject* cFocusMarker::Clone() const
{
    cFocusMarker* copy = new cFocusMarker();
    CopyBaseTo(*copy);
    copy->flags |= Map::DeleteOnRemove;
    copy->isSmall = isSmall;
    copy->frame = frame;
    copy->scale = scale;
    return copy;
}

void cFocusMarker::PostLoad()
{
    cObject::PostLoad();
    if (isSmall) {
        swing.Set(kSwingPeriodMs, 0.1f, 0.0f, 3.14f);
    } else {
        swing.Set(kSwingPeriodMs, 5.0f, 0.0f, 6.28f);
    }
    swing.Restart();
}

void cFocusMarker::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    swing.angle.UpdateLooping(ms);
}

bool cFocusMarker::Update(int)
{
    if (HasFlag(Map::Hidden) || !Map::MainMap) {
        return false;
    }
    if (Map::cObject* parent = Map::MainMap->FindObjectById(parentId)) {
        frame = parent->GetOperationStatus();
    }
    return false;
}

void cFocusMarker::Draw(const Map::DrawContext* context)
{
    // frame is used as an index into anims, so a status outside 0 to 3 draws nothing.
    if (!context || !context->map || frame >= kNoFrame || frame < 0) {
        return;
    }
    IntPoint p{Map::RoundCoord(x) + context->offsetX, Map::RoundCoord(y) + context->offsetY};
    if (isSmall) {
        // With scale 1 and a sample of 0.1 the marker is drawn at 0.9.
        float s = scale - swing.Sample();
        Core::cAnimation::DrawScaledFaded(p, anims[frame], s, s, 255);
        return;
    }
    int d = Map::RoundCoord(swing.Sample());
    Core::cAnimation half = anims[frame];
    half.SetFlag(Core::cAnimation::kFlipX, false);
    // With boundXS 30 and d 5 the halves stand 35 pixels to either side of the point.
    Core::cAnimation::Draw(IntPoint{p.x - boundXS - d, p.y}, half);
    half.SetFlag(Core::cAnimation::kFlipX, true);
    Core::cAnimation::Draw(IntPoint{p.x + boundXS + d, p.y}, half);
}

} // namespace Icon
