/*
 * Draws the current animation slot rotated and scaled about the object's position. The angle and
 * both scales come from the record and are bounded once on loading, so Draw passes them on
 * unchecked.
 */
#include "map/objects/Wave.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/objects/UnsetScale.h"

namespace Map {

cWave::cWave()
{
    flags &= ~Operable;
}

void cWave::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Float("angle", angle);
    fields.Float("scaleX", scaleX);
    fields.Float("scaleY", scaleY);
    if (fields.Loading()) {
        BoundAngle(*this, "angle", angle);
        BoundScale(*this, "scaleX", scaleX);
        BoundScale(*this, "scaleY", scaleY);
        // Runs after BoundScale, so that whatever value the bounding leaves also passes through
        // ScaleOrOne before Draw uses it.
        scaleX = ScaleOrOne(scaleX);
        scaleY = ScaleOrOne(scaleY);
    }
}

void cWave::Draw(const DrawContext* context)
{
    if (!context) {
        return;
    }
    // Not const, because SetInset below changes the slot itself.
    Core::cAnimation* current = CurrentSlot();
    if (!current) {
        return;
    }
    Core::cAnimation& slot = *current;
    // Turned, the frame's edge pixels would bleed in from the neighbours on the texture page.
    slot.SetInset(true);
    // The position is rounded before the whole-pixel offset is added: x = 10.6 with an offset of
    // -3 gives 8.
    FloatPoint centre{static_cast<float>(RoundCoord(x) + context->offsetX),
        static_cast<float>(RoundCoord(y) + context->offsetY)};
    Core::cAnimation::DrawRotatedScaled(centre, scaleX, scaleY, slot, angle, -1);
}

} // namespace Map
