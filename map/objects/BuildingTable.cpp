#include "map/objects/BuildingTable.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceNames.h"

namespace Map {

bool cBuildingTable::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    resource = in.ReadInt32();
    if (resource < 0 || resource > Game::kNoResource) {
        dbgPrintf("[cBuildingTable] %s: resource %d read as none\n", name.c_str(), resource);
        resource = Game::kNoResource;
    }
    return ok && !in.Failed();
}

bool cBuildingTable::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    resource = Game::ResourceNames::FindKind(iniGetString(iniPath, section, "resource", ""));
    return true;
}

void cBuildingTable::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteInt32(resource);
}

void cBuildingTable::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    iniSetString(iniPath, name.c_str(), "resource",
        resource == Game::kNoResource ? "" : Game::ResourceNames::GetName(resource));
}

void cBuildingTable::Draw(const DrawContext* context)
{
    // Each slot shows its first frame.
    SetCurrentAnimation(0);
    cObject::Draw(context);
    SetCurrentAnimation(1);
    cObject::Draw(context);
}

} // namespace Map
