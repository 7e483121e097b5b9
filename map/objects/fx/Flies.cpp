#include "map/objects/fx/Flies.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/util/FileValue.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <algorithm>
#include <cmath>

namespace Fx {

namespace {

// Half the swarm's box; a map is a few thousand pixels across.
constexpr int kMaxHalfSize = 1 << 16;

// A dot far off screen stays far off, and its box's corners around it still fit an int.
int ScreenCoord(float value)
{
    constexpr float kFar = 1e8f;
    return SaturatedInt(std::nearbyintf(std::clamp(value, -kFar, kFar)));
}

float ScatterCoord(int32_t half)
{
    const float r = static_cast<float>(RandomNext()) / 32767.0f;
    return std::nearbyintf(r * 2.0f * static_cast<float>(half)) - static_cast<float>(half);
}

} // namespace

cFlies::cFlies()
{
    SetFlag(Map::Operable, true);
}

FloatPoint& cFlies::FlyAt(int index)
{
    return index >= 0 && index < kFlyCount ? flies[index] : spare;
}

void cFlies::Scatter()
{
    for (FloatPoint& fly : flies) {
        fly.x = ScatterCoord(boundXS);
        fly.y = ScatterCoord(boundYS);
    }
}

void cFlies::ScatterAfterLoad()
{
    // Every step and draw walks the flies: a record's amount beyond the swarm would freeze the level.
    amount = Map::BoundedField(*this, "amount", amount, 0, kFlyCount);
    Scatter();
    for (int i = 0; i < kFlyCount; ++i) {
        RandomNext();
        RandomNext();
    }
}

void cFlies::DescribeFields(Map::RecordFields& fields)
{
    cObject::DescribeFields(fields);
    fields.Int32("amount", amount);
    int red = color.red;
    int green = color.green;
    int blue = color.blue;
    int alpha = color.alpha;
    fields.UInt8("r", red);
    fields.UInt8("g", green);
    fields.UInt8("b", blue);
    fields.UInt8("a", alpha);
    if (fields.Loading()) {
        color = PackedColor(red, green, blue, alpha);
        ScatterAfterLoad();
    }
}

bool cFlies::LoadAnimsIni(const char*, const char*)
{
    return true;
}

void cFlies::SaveAnimsIni(const char*, const char*) { }

void cFlies::SetBoundSize(IntPoint halfSize)
{
    // A negative half size from a record would give the flies an empty range to stay in.
    boundXS = Map::BoundedField(*this, "boundXS", halfSize.x, 0, kMaxHalfSize);
    boundYS = Map::BoundedField(*this, "boundYS", halfSize.y, 0, kMaxHalfSize);
    Scatter();
}

void cFlies::Clamp(FloatPoint& fly) const
{
    fly.x = std::clamp(fly.x, -static_cast<float>(boundXS), static_cast<float>(boundXS));
    fly.y = std::clamp(fly.y, -static_cast<float>(boundYS), static_cast<float>(boundYS));
}

void cFlies::UpdateAnimation(int ms)
{
    elapsed += ms;
    for (FloatPoint& fly : flies) {
        fly.x += RandomFloat(2.0f) - 1.0f;
        fly.y += RandomFloat(2.0f) - 1.0f;
        Clamp(fly);
    }
}

void cFlies::OnFocusStay(IntPoint point)
{
    push = 1.0f;
    mouse = point;
}

bool cFlies::Update(int)
{
    push *= kPushDecay;
    for (int i = 0; i < std::min(amount, kFlyCount); ++i) {
        FloatPoint& fly = FlyAt(i);
        // Drawn along (mouse - position + offset): the resting mouse stirs the swarm its way.
        const float dx = static_cast<float>(mouse.x) - x + fly.x;
        const float dy = static_cast<float>(mouse.y) - y + fly.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length == 0.0f) {
            continue;
        }
        fly.x += push * dx / length;
        Clamp(fly);
        fly.y += push * dy / length;
    }
    return false;
}

void cFlies::Draw(const Map::DrawContext* context)
{
    if (!context) {
        return;
    }
    const IntPoint base = RoundedPosition();
    for (int i = 0; i < std::min(amount, kFlyCount); ++i) {
        const FloatPoint& fly = FlyAt(i);
        const int fx = ScreenCoord(static_cast<float>(base.x) + static_cast<float>(context->offsetX) + fly.x);
        const int fy = ScreenCoord(static_cast<float>(base.y) + static_cast<float>(context->offsetY) + fly.y);
        grFillRect(fx - 1, fy - 1, fx + 1, fy + 1, color);
    }
}

} // namespace Fx
