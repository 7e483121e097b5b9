/*
 * Plays two scripts around a world-map building. The idle script starts in PostLoad; PlayWork
 * starts the work script, which replaces the idle one in Draw until its clock stops, and
 * UpdateAnimation then starts the idle script again from 0.
 */
#include "map/objects/BuildingForMenuMap.h"

#include "core/containers/FixedString.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/Building.h"
#include "map/RecordFields.h"

namespace Map {

namespace {

constexpr PackedColor kWhite = PackedColor::FromArgb(0xFFFFFFFF);

} // namespace

void cBuildingForMenuMap::LoadScripts()
{
    FixedString<32> key("animScript");
    // Episode 0 reads "animScript" and episode 2 reads "animScript3". Without a path both scripts
    // stay as they were.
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

void cBuildingForMenuMap::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("episode", episode);
    fields.Int32("level", level);
    // Loaded only after the fields, because the key depends on episode.
    if (fields.Loading()) {
        LoadScripts();
    }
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
    // The object's own animation is drawn between the back and front parts of the one script
    // chosen here, so the two calls below must use the same script.
    const Core::cAnimScript& running
        = workerOperationScript.clock.IsStopped() ? idleScript : workerOperationScript;
    running.DrawBack(point, false, RenderModes::Texture, kWhite);
    cObject::Draw(context);
    running.DrawFront(point, false, RenderModes::Texture, kWhite);
}

} // namespace Map
