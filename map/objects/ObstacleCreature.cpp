#include "map/objects/ObstacleCreature.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"

namespace Map {

bool cObstacleCreature::LoadBin(BinaryReader& in)
{
    bool ok = cBonus::LoadBin(in);
    creature.ReadFieldsBin(in);
    ok = creature.LoadAnimsBin(in) && ok;
    return ok && !in.Failed();
}

bool cObstacleCreature::LoadIni(const char* iniPath, const char* section)
{
    if (!cBonus::LoadIni(iniPath, section)) {
        return false;
    }
    // The animal's keys (its spells and animation slots) share the obstacle's section.
    return creature.LoadIni(iniPath, section);
}

void cObstacleCreature::SaveBin(BinaryWriter& out)
{
    cBonus::SaveBin(out);
    creature.WriteFieldsBin(out);
    creature.SaveAnimsBin(out);
}

void cObstacleCreature::SaveIni(const char* iniPath)
{
    cBonus::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    creature.WriteFieldsIni(iniPath, name.c_str());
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
    DrawSign(IntPoint{at.x + context->offsetX, at.y + context->offsetY});
}

} // namespace Map
