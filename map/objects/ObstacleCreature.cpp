/*
 * Splits one object between two parts: the bonus base keeps its own fields and draws the sign,
 * while the embedded creature draws the animal. Loading, saving, animation and highlighting go to
 * both, base first, and Draw copies the obstacle's position into the creature before drawing it.
 */
#include "map/objects/ObstacleCreature.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "map/RecordFields.h"

namespace Map {

void cObstacleCreature::DescribeFields(RecordFields& fields)
{
    cBonus::DescribeFields(fields);
    // The creature's data follows the bonus fields in the binary record, its fields before its
    // animations. The reader and the writer must keep that same order.
    fields.Custom(
        [&](BinaryReader& in) {
            creature.ReadFieldsBin(in);
            if (!creature.LoadAnimsBin(in)) {
                fields.Fail();
            }
        },
        [&](const char* iniPath, const char* section) {
            // The animal's keys (its spells and animation slots) share the obstacle's section.
            if (!creature.LoadIni(iniPath, section)) {
                fields.Fail();
            }
        },
        [&](BinaryWriter& out) {
            creature.WriteFieldsBin(out);
            creature.SaveAnimsBin(out);
        },
        [&](const char* iniPath, const char* section) { creature.WriteFieldsIni(iniPath, section); });
}

void cObstacleCreature::UpdateAnimation(int ms)
{
    cBonus::UpdateAnimation(ms);
    creature.UpdateAnimation(ms);
}

void cObstacleCreature::SetHighlight(bool on)
{
    cBonus::SetHighlight(on);
    creature.SetHighlight(on);
}

void cObstacleCreature::Draw(const DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    IntPoint at = RoundedPosition();
    creature.x = static_cast<float>(at.x);
    creature.y = static_cast<float>(at.y);
    creature.Draw(context);
    // The sign takes a point with the offsets already added, unlike the creature, which gets the
    // context itself.
    DrawSign(IntPoint{at.x + context->offsetX, at.y + context->offsetY});
}

} // namespace Map
