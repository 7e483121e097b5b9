/*
 * Fades workers according to their walking direction inside a rectangle. Loading bounds the
 * direction and scales it to length 1; each Update then compares it with the walk of the workers
 * inside.
 */
#include "map/objects/Cave.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"
#include "map/WorkersQuery.h"
#include "map/objects/Person.h"

#include <cmath>

namespace Map {

void cCave::NormaliseDirection()
{
    float length = std::sqrt(dirX * dirX + dirY * dirY);
    // (3, 4) has length 5 and becomes (0.6, 0.8); (0, 0) is left alone, as dividing by its length
    // would give NaN.
    if (length > 0.0f) {
        dirX /= length;
        dirY /= length;
    }
}

void cCave::DescribeFields(RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Float("dirX", dirX);
    fields.Float("dirY", dirY);
    if (fields.Loading()) {
        BoundFloatOffset(*this, "dirX", dirX);
        BoundFloatOffset(*this, "dirY", dirY);
        NormaliseDirection();
    }
}

bool cCave::Inside(IntPoint point) const
{
    float cx = x + static_cast<float>(boundX);
    float cy = y + static_cast<float>(boundY);
    float px = static_cast<float>(point.x);
    float py = static_cast<float>(point.y);
    // boundXS and boundYS are half sizes, and points on the edge are outside.
    return cx - boundXS < px && px < cx + boundXS && cy - boundYS < py && py < cy + boundYS;
}

bool cCave::Update(int)
{
    const cWorkersQuery* workers = WorkersQuery();
    if (!workers) {
        return false;
    }
    for (int i = 0; i < workers->WorkerCount(); ++i) {
        cPerson* worker = workers->GetWorker(i);
        if (!worker || !Inside(worker->RoundedPosition())) {
            continue;
        }
        FloatPoint walk = worker->GetWalkDirection();
        // Only the sign counts: walking across the direction or standing still gives 0 and no
        // fading.
        float d = walk.x * dirX + walk.y * dirY;
        worker->SetFaded(d > 0.0f);
    }
    return false;
}

} // namespace Map
