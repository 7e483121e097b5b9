#include "map/objects/BuildingForMenuMap.h"

#include "core/containers/FixedString.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/Building.h"

namespace Map {

namespace {

constexpr PackedColor kWhite = PackedColor::FromArgb(0xFFFFFFFF);

} // namespace

void cBuildingForMenuMap::LoadScripts()
{
    FixedString<32> key("animScript");
    if (episode > 0) {
        key.AppendFormat("%d", episode + 1);
    }
    FixedString<100> path(iniGetString(kBuildingsFile, subType.c_str(), key.c_str(), ""));
    if (path.Empty()) {
        return;
    }
    idleScript.LoadState(path.c_str(), "Idle");
    workerOperationScript.LoadState(path.c_str(), "WorkerOperation");
}

bool cBuildingForMenuMap::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    episode = in.ReadInt32();
    LoadScripts();
    level = in.ReadInt32();
    return ok && !in.Failed();
}

bool cBuildingForMenuMap::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    episode = iniGetInt(iniPath, section, "episode", 0);
    LoadScripts();
    level = iniGetInt(iniPath, section, "level", 0);
    return true;
}

void cBuildingForMenuMap::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteInt32(episode);
    out.WriteInt32(level);
}

void cBuildingForMenuMap::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    iniSetInt(iniPath, name.c_str(), "episode", episode);
    iniSetInt(iniPath, name.c_str(), "level", level);
}

void cBuildingForMenuMap::PostLoad()
{
    cObject::PostLoad();
    idleScript.Play("Idle", 0);
}

void cBuildingForMenuMap::PlayWork(int ms)
{
    workerOperationScript.Play("WorkerOperation", ms);
}

void cBuildingForMenuMap::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    idleScript.Update(ms);
    if (workerOperationScript.Update(ms) && workerOperationScript.clock.IsStopped()) {
        idleScript.Play("Idle", 0);
    }
}

void cBuildingForMenuMap::Draw(const DrawContext* context)
{
    if (!context || !context->map) {
        return;
    }
    IntPoint at = RoundedPosition();
    IntPoint point{at.x + context->offsetX, at.y + context->offsetY};
    const Core::cAnimScript& running
        = workerOperationScript.clock.IsStopped() ? idleScript : workerOperationScript;
    running.DrawBack(point, false, RenderModes::Texture, kWhite);
    cObject::Draw(context);
    running.DrawFront(point, false, RenderModes::Texture, kWhite);
}

} // namespace Map
