/*
 * Keeps a count of free workers and draws the first animation that many times in a row. Update
 * takes the count anew each time, so Draw only reads it, while UpdateAnimation advances one bob
 * shared by the whole row.
 */
#include "map/objects/IconBarnWorkers.h"

#include "engine/render/Sprite.h"
#include "map/WorkersQuery.h"

namespace Icon {

namespace {

constexpr int kBobPeriodMs = 2000;
constexpr float kBobAmplitude = 2.0f;
constexpr float kBobTurn = 6.28f;

} // namespace

cBarnWorkers::cBarnWorkers()
{
    flags &= ~(Map::Hidden | Map::Operable | Map::Selectable);
    bob.angle.timer.Stop();
}

Map::cObject* cBarnWorkers::Clone() const
{
    cBarnWorkers* copy = new cBarnWorkers();
    CopyBaseTo(*copy);
    copy->flags |= Map::DeleteOnRemove;
    return copy;
}

void cBarnWorkers::CountWorkers()
{
    freeWorkers = Map::WorkersQuery() ? Map::WorkersQuery()->CountFreeWorkers(true) : 0;
}

void cBarnWorkers::PostLoad()
{
    cObject::PostLoad();
    bob.Set(kBobPeriodMs, kBobAmplitude, 0.0f, kBobTurn);
    bob.Restart();
    CountWorkers();
}

void cBarnWorkers::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    bob.angle.UpdateLooping(ms);
}

bool cBarnWorkers::Update(int)
{
    CountWorkers();
    return false;
}

void cBarnWorkers::Draw(const Map::DrawContext* context)
{
    if (!context || !context->map || freeWorkers <= 0) {
        return;
    }
    // Works on a copy, so the slot keeps its own flag; with centring off, x is each sprite's left
    // edge.
    Core::cAnimation worker = anims[0];
    int w = worker.sprite ? worker.sprite->width : 0;
    worker.SetFlag(Core::cAnimation::kCentered, false);
    // With 3 workers, sprites 20 wide and the point at 100, they start at 40, 60 and 80.
    float x0 = static_cast<float>(Map::RoundCoord(x) + context->offsetX - freeWorkers * w);
    float y0 = static_cast<float>(Map::RoundCoord(y) + context->offsetY) + bob.Sample();
    for (int i = 0; i < freeWorkers; ++i) {
        Core::cAnimation::DrawF(FloatPoint{x0 + static_cast<float>(i * w), y0}, worker);
    }
}

} // namespace Icon
