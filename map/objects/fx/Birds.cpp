#include "map/objects/fx/Birds.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "engine/ini/Ini.h"
#include "engine/util/FileValue.h"
#include "map/RecordValue.h"

#include <algorithm>
#include <cmath>

namespace Fx {

namespace {

constexpr float kFullTurn = 6.28f;
constexpr float kStepMs = 40.0f;

// Between lo and hi by one draw of the game's generator.
float Between(float lo, float hi)
{
    return lo + (hi - lo) * static_cast<float>(RandomNext()) / 32768.0f;
}

void RestartPause(Timer& pause, int lo, int hi)
{
    pause.flags = 0;
    pause.period = RandomRange(lo, hi);
    RestartTimer(pause);
}

} // namespace

cBirds::Bird& cBirds::BirdAt(int index)
{
    return index >= 0 && index < kBirdCount ? birds[index] : spare;
}

void cBirds::ArmFirstPauses()
{
    for (Bird& bird : birds) {
        RestartPause(bird.pause, startTimeOutMin, startTimeOutMax);
    }
}

bool cBirds::LoadBin(BinaryReader& in)
{
    bool ok = cObject::LoadBin(in);
    timeOutMin = in.ReadInt32();
    timeOutMax = in.ReadInt32();
    velMin = in.ReadFloat();
    velMax = in.ReadFloat();
    sinPeriodMin = in.ReadInt32();
    sinPeriodMax = in.ReadInt32();
    sinAmplMin = in.ReadFloat();
    sinAmplMax = in.ReadFloat();
    animFactorMin = in.ReadFloat();
    animFactorMax = in.ReadFloat();
    startTimeOutMin = in.ReadInt32();
    startTimeOutMax = in.ReadInt32();
    amount = in.ReadInt32();
    firstBirdProbability = in.ReadInt32();
    scaleMin = in.ReadFloat();
    scaleMax = in.ReadFloat();
    ArmFirstPauses();
    return ok && !in.Failed();
}

bool cBirds::LoadIni(const char* iniPath, const char* section)
{
    if (!cObject::LoadIni(iniPath, section)) {
        return false;
    }
    auto getInt = [&](const char* key) { return iniGetInt(iniPath, section, key, 0); };
    auto getFloat = [&](const char* key) { return iniGetFloat(iniPath, section, key, 0.0f); };
    timeOutMin = getInt("timeOutMin");
    timeOutMax = getInt("timeOutMax");
    velMin = getFloat("velMin");
    velMax = getFloat("velMax");
    sinPeriodMin = getInt("sinPeriodMin");
    sinPeriodMax = getInt("sinPeriodMax");
    sinAmplMin = getFloat("sinAmplMin");
    sinAmplMax = getFloat("sinAmplMax");
    animFactorMin = getFloat("animFactorMin");
    animFactorMax = getFloat("animFactorMax");
    startTimeOutMin = getInt("startTimeOutMin");
    startTimeOutMax = getInt("startTimeOutMax");
    amount = getInt("amount");
    firstBirdProbability = getInt("firstBirdProbability");
    scaleMin = getFloat("scaleMin");
    scaleMax = getFloat("scaleMax");
    ArmFirstPauses();
    return true;
}

void cBirds::SaveBin(BinaryWriter& out)
{
    cObject::SaveBin(out);
    out.WriteInt32(timeOutMin);
    out.WriteInt32(timeOutMax);
    out.WriteFloat(velMin);
    out.WriteFloat(velMax);
    out.WriteInt32(sinPeriodMin);
    out.WriteInt32(sinPeriodMax);
    out.WriteFloat(sinAmplMin);
    out.WriteFloat(sinAmplMax);
    out.WriteFloat(animFactorMin);
    out.WriteFloat(animFactorMax);
    out.WriteInt32(startTimeOutMin);
    out.WriteInt32(startTimeOutMax);
    out.WriteInt32(amount);
    out.WriteInt32(firstBirdProbability);
    out.WriteFloat(scaleMin);
    out.WriteFloat(scaleMax);
}

void cBirds::SaveIni(const char* iniPath)
{
    cObject::SaveIni(iniPath);
    if (name.Empty() || !iniPath || !*iniPath) {
        return;
    }
    const char* section = name.c_str();
    auto setInt = [&](const char* key, int value) { iniSetInt(iniPath, section, key, value); };
    auto setFloat = [&](const char* key, float value) { iniSetFloat(iniPath, section, key, value); };
    setInt("timeOutMin", timeOutMin);
    setInt("timeOutMax", timeOutMax);
    setFloat("velMin", velMin);
    setFloat("velMax", velMax);
    setInt("sinPeriodMin", sinPeriodMin);
    setInt("sinPeriodMax", sinPeriodMax);
    setFloat("sinAmplMin", sinAmplMin);
    setFloat("sinAmplMax", sinAmplMax);
    setFloat("animFactorMin", animFactorMin);
    setFloat("animFactorMax", animFactorMax);
    setInt("startTimeOutMin", startTimeOutMin);
    setInt("startTimeOutMax", startTimeOutMax);
    setFloat("scaleMin", scaleMin);
    setFloat("scaleMax", scaleMax);
    setInt("amount", amount);
    setInt("firstBirdProbability", firstBirdProbability);
}

void cBirds::PostLoad()
{
    cObject::PostLoad();
    // Every step and draw walks the birds: a record's amount beyond the flock would freeze the level.
    amount = Map::BoundedField(*this, "amount", amount, 0, kBirdCount);
    if (scaleMin == 0.0f) {
        scaleMin = 1.0f;
    }
    if (scaleMax == 0.0f) {
        scaleMax = 1.0f;
    }
}

void cBirds::Launch(Bird& bird)
{
    const int slot = RandomInt(100) < firstBirdProbability ? 0 : 1;
    bird.scale = Between(scaleMin, scaleMax);
    bird.animFactor = Between(animFactorMin, animFactorMax);
    bird.waveHeight = Between(sinAmplMin, sinAmplMax);
    const int wavePeriod = RandomRange(sinPeriodMin, sinPeriodMax);
    const float speed = Between(velMin, velMax) / kStepMs;
    const bool fromRight = RandomInt(100) < 50;
    bird.y = 100.0f + std::nearbyintf(static_cast<float>(RandomNext()) / 32767.0f * 568.0f);
    bird.x = fromRight ? kRightEdge : kLeftEdge;
    bird.speed = fromRight ? -speed : speed;
    bird.wave.Set(wavePeriod, 0.0f, kFullTurn);
    bird.wave.Restart();
    bird.animation = GetAnimSlot(slot);
    bird.animation.SetFlag(Core::cAnimation::kFlipX, fromRight);
    bird.animation.SetTime(0);
    bird.flying = 1;
}

void cBirds::UpdateAnimation(int ms)
{
    for (int i = 0; i < std::min(amount, kBirdCount); ++i) {
        Bird& bird = BirdAt(i);
        bool gone = false;
        if (bird.flying) {
            bird.x += static_cast<float>(ms) * bird.speed;
            if ((bird.speed > 0.0f && bird.x > kRightEdge) || (bird.speed <= 0.0f && bird.x < kLeftEdge)) {
                bird.flying = 0;
                gone = true;
            } else {
                bird.wave.UpdateLooping(ms);
                const int step = SaturatedInt(std::nearbyintf(static_cast<float>(ms) * bird.animFactor));
                if (bird.animation.clock.Update(step) && bird.animation.HasFlag(Core::cAnimation::kLoop)) {
                    bird.animation.SetTime(0);
                }
            }
        }
        const bool launch = bird.pause.Update(ms);
        if (gone) {
            RestartPause(bird.pause, timeOutMin, timeOutMax);
        }
        if (launch) {
            Launch(bird);
        }
    }
}

void cBirds::Draw(const Map::DrawContext* context)
{
    if (!context) {
        return;
    }
    for (int i = 0; i < std::min(amount, kBirdCount); ++i) {
        Bird& bird = BirdAt(i);
        const FloatPoint at{
            std::nearbyintf(bird.x) + static_cast<float>(context->offsetX),
            std::nearbyintf(bird.y + std::sin(bird.wave.current) * bird.waveHeight)
                + static_cast<float>(context->offsetY),
        };
        Core::cAnimation::DrawRotatedScaled(at, bird.scale, bird.scale, bird.animation, 0.0f);
    }
}

} // namespace Fx
