/*
 * Scatters particles by moving the emitter, on each update, to the stored position plus a random
 * offset. The stored position stays the fixed corner of the box, so offsets do not add up. The
 * snow variant loads the same way and then overrides the emitter's settings.
 */
#include "effects/SpreadEffect.h"

#include "core/util/DrawRandom.h"
#include "core/util/Random.h"
#include "effects/EffectIni.h"

namespace FxManager {

namespace {

// The game generator's scaling over the draw generator's output.
float DrawRandomFloat(float scale)
{
    // An output of 16384 with a scale of 40 gives 20.
    return static_cast<float>(DrawRandomNext()) * scale / 32768.0f;
}

} // namespace

cSpreadEffect::~cSpreadEffect() = default;

void cSpreadEffect::Load(const char* iniFile, const char* section)
{
    cSimpleEffect::Load(iniFile, section);
    spreadX_ = EffectFloat(iniFile, section, "spreadX");
    spreadY_ = EffectFloat(iniFile, section, "spreadY");
}

int cSpreadEffect::Update(float dt)
{
    // The result is dropped, so a stopped emitter goes on jumping too.
    cSimpleEffect::Update(dt);
    if (emitter_) {
        // x first, then y: the order belongs to the replayed sequence.
        const float dx = drawGenerator_ ? DrawRandomFloat(spreadX_) : RandomFloat(spreadX_);
        const float dy = drawGenerator_ ? DrawRandomFloat(spreadY_) : RandomFloat(spreadY_);
        emitter_->MoveTo(x_ + dx, y_ + dy);
    }
    return 1;
}

void cSpreadEffect::SetSpread(float spreadX, float spreadY)
{
    spreadX_ = spreadX;
    spreadY_ = spreadY;
}

cSnow::~cSnow() = default;

void cSnow::Load(const char* iniFile, const char* section)
{
    cSpreadEffect::Load(iniFile, section);
    // The base Load has just created the emitter; overriding earlier would be lost with the old
    // one.
    ParticleSystemInfo& info = emitter_->info;
    info.particleLifeMin = 100.0f;
    info.particleLifeMax = 100.0f;
    info.emission = 3;
    info.lifetime = 100000.0f;
    emitter_->killMaxY = 768.0f;
}

} // namespace FxManager
