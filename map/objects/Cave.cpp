#include "map/objects/Cave.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/WorkersQuery.h"
#include "map/objects/Person.h"

#include <cmath>

namespace Map {

void cCave::NormaliseDirection()
{
    float length = std::sqrt(dirX * dirX + dirY * dirY);
    if (length > 0.0f) {
        dirX /= length;
        dirY /= length;
    }
}

bool cCave::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    dirX = in.ReadFloat();
    dirY = in.ReadFloat();
    NormaliseDirection();
    return ok && !in.Failed();
}

bool cCave::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    dirX = iniGetFloat(iniPath, section, "dirX", 0.0f);
    dirY = iniGetFloat(iniPath, section, "dirY", 0.0f);
    NormaliseDirection();
    return true;
}

void cCave::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteFloat(dirX);
    out.WriteFloat(dirY);
}

void cCave::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    iniSetFloat(iniPath, name.c_str(), "dirX", dirX);
    iniSetFloat(iniPath, name.c_str(), "dirY", dirY);
}

bool cCave::Inside(IntPoint point) const
{
    float cx = x + static_cast<float>(boundX);
    float cy = y + static_cast<float>(boundY);
    float px = static_cast<float>(point.x);
    float py = static_cast<float>(point.y);
    return cx - boundXS < px && px < cx + boundXS && cy - boundYS < py && py < cy + boundYS;
}

bool cCave::Update(int)
{
    const cWorkersQuery* workers = WorkersQuery;
    if (!workers) {
        return false;
    }
    for (int i = 0; i < workers->WorkerCount(); ++i) {
        cPerson* worker = workers->GetWorker(i);
        if (!worker || !Inside(worker->RoundedPosition())) {
            continue;
        }
        FloatPoint walk = worker->GetWalkDirection();
        float d = walk.x * dirX + walk.y * dirY;
        worker->SetFaded(d > 0.0f);
    }
    return false;
}

} // namespace Map
