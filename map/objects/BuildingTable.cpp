/*
 * Draws a board from two animation slots, one over the other, and loads and saves the resource
 * kind kept with it.
 */
#include "map/objects/BuildingTable.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceNames.h"
#include "map/RecordFields.h"
#include "map/objects/ResourceFields.h"

namespace Map {

void cBuildingTable::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    // kNoResource is the highest value let through; negative or larger numbers are logged and
    // replaced by it.
    ResourceKindField(fields, "resource", resource, [&](int kind) {
        if (kind < 0 || kind > Game::kNoResource) {
            dbgPrintf("[cBuildingTable] %s: resource %d read as none\n", name.c_str(), kind);
            return Game::kNoResource;
        }
        return kind;
    });
}

void cBuildingTable::Draw(const DrawContext* context)
{
    // Each slot shows its first frame.
    SetCurrentAnimation(0);
    cObject::Draw(context);
    // Drawn second so that it covers slot 0.
    SetCurrentAnimation(1);
    cObject::Draw(context);
}

} // namespace Map
