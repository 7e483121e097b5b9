/*
 * Loads one particle emitter from an ini section and passes firing, moving, updating and drawing
 * on to it, keeping its own copy of the position. The methods that use the emitter test for it
 * first, so the object can be called before Load and after ReleaseEmitter. The temporary scalings
 * save a setting, change it in the emitter's info and start one shared timer. When that timer runs
 * out, Update writes the saved emission and particle life back.
 */
#include "effects/SimpleEffect.h"

#include "effects/EffectIni.h"
#include "effects/ParticleSprite.h"

namespace FxManager {

namespace {

constexpr const char* kDefaultActor = "data/fx/particles.png";
// The default image is a sheet of 32 x 32 particles; a named image is one particle.
constexpr float kDefaultCell = 32.0f;
// Bytes 4, 4, 1, 31 and 4, 4, 1, 30: texture x vertex colour and alpha, added or blended.
constexpr RenderMode kAdditiveParticles = 0x1F010404;
constexpr RenderMode kBlendedParticles = 0x1E010404;

// Truncates toward zero: 0.0167 s gives 16.
int Milliseconds(float seconds)
{
    return static_cast<int>(seconds * 1000.0f);
}

} // namespace

cSimpleEffect::cSimpleEffect(const cSimpleEffect& source)
    : emitter_(source.emitter_ ? std::make_unique<cParticleSystem>(*source.emitter_) : nullptr)
{
}

cSimpleEffect::~cSimpleEffect() = default;

void cSimpleEffect::Load(const char* iniFile, const char* section)
{
    // An empty actor selects the default sheet, and with it the fixed cell size instead of the
    // texture's own.
    const std::string actor = EffectString(iniFile, section, "actor");
    const bool named = !actor.empty();
    auto sprite = std::make_shared<cParticleSprite>(named ? actor.c_str() : kDefaultActor);
    const float cellX = static_cast<float>(EffectInt(iniFile, section, "actorSpriteX"));
    const float cellY = static_cast<float>(EffectInt(iniFile, section, "actorSpriteY"));
    const float w = named ? sprite->texW : kDefaultCell;
    const float h = named ? sprite->texH : kDefaultCell;
    sprite->SetTextureRect(cellX, cellY, w, h);
    // The casts keep the hot spot on a whole pixel: a width of 33 gives 16, not 16.5.
    sprite->SetHotSpot(
        static_cast<float>(static_cast<int>(w) / 2), static_cast<float>(static_cast<int>(h) / 2));
    sprite->mode
        = EffectInt(iniFile, section, "blendModeAlpha") != 0 ? kBlendedParticles : kAdditiveParticles;

    const std::string path = EffectString(iniFile, section, "path");
    // The sprite is moved away here, so its rectangle, hot spot and mode have to be set before
    // this line.
    emitter_ = std::make_unique<cParticleSystem>(path.c_str(), std::move(sprite));
    x_ = EffectFloat(iniFile, section, "x");
    y_ = EffectFloat(iniFile, section, "y");
    emitter_->MoveTo(x_, y_);
    const float lifeTime = EffectFloat(iniFile, section, "lifeTime");
    // Zero or a negative value leaves the lifetime of the particle file in force.
    if (lifeTime > 0.0f) {
        emitter_->info.lifetime = lifeTime;
    }
    // Taken after the override above, so that a restore has valid values even before the first
    // scaling.
    savedEmission_ = emitter_->info.emission;
    savedParticleLife_ = emitter_->info.particleLifeMax;
    savedSize_ = emitter_->info.sizeStart;
    scaleTimer_ = Timer{0, 0, Timer::kStopped};
}

void cSimpleEffect::ReleaseEmitter()
{
    emitter_.reset();
}

int cSimpleEffect::Update(float dt)
{
    if (!emitter_) {
        return 0;
    }
    // Returning here skips the scale timer, which stands still while the emitter is stopped.
    if (emitter_->Update(dt)) {
        return 1;
    }
    // Both values are written back, whichever scaling started the timer.
    if (scaleTimer_.Update(Milliseconds(dt))) {
        emitter_->info.emission = savedEmission_;
        emitter_->info.particleLifeMax = savedParticleLife_;
    }
    return 0;
}

void cSimpleEffect::Draw()
{
    if (emitter_) {
        emitter_->Render();
    }
}

void cSimpleEffect::FireAt(float x, float y)
{
    // x is stored only together with a y of 0 or more, so a restart in place keeps both
    // coordinates.
    if (y >= 0.0f) {
        x_ = x;
        y_ = y;
    }
    if (!emitter_) {
        return;
    }
    // Such a y comes from Load or MoveTo, since the test above stores none below 0. Only the age
    // is reset then, and an endless emitter needs its marker back rather than 0.
    if (y_ <= -100.0f) {
        emitter_->age
            = emitter_->info.lifetime == cParticleSystem::kEndless ? cParticleSystem::kEndless : 0.0f;
    } else {
        emitter_->FireAt(x, y);
    }
}

void cSimpleEffect::MoveTo(float x, float y)
{
    x_ = x;
    y_ = y;
    if (emitter_) {
        emitter_->MoveTo(x, y);
    }
}

// Goes by live particles, not by emission: a stopped effect stays alive until its last particle is
// gone.
bool cSimpleEffect::IsAlive() const
{
    return emitter_ && emitter_->liveCount > 0;
}

void cSimpleEffect::Stop(bool kill)
{
    if (!emitter_) {
        return;
    }
    emitter_->age = cParticleSystem::kStopped;
    if (kill) {
        emitter_->liveCount = 0;
    }
}

void cSimpleEffect::RestartScaleTimer(float seconds)
{
    scaleTimer_.period = Milliseconds(seconds);
    RestartTimer(scaleTimer_);
}

void cSimpleEffect::ScaleEmissionFor(float factor, float seconds)
{
    if (!emitter_) {
        return;
    }
    // Saved before it is overwritten. The product is truncated: 25 x 1.5 gives 37.
    savedEmission_ = emitter_->info.emission;
    emitter_->info.emission = static_cast<int32_t>(static_cast<float>(savedEmission_) * factor);
    RestartScaleTimer(seconds);
}

int cSimpleEffect::GetEmission() const
{
    return emitter_ ? emitter_->info.emission : 0;
}

float cSimpleEffect::GetLifetime() const
{
    return emitter_ ? emitter_->info.lifetime : 0.0f;
}

void cSimpleEffect::ScaleParticleLifeFor(float factor, float seconds)
{
    if (!emitter_) {
        return;
    }
    savedParticleLife_ = emitter_->info.particleLifeMax;
    // particleLifeMin keeps its value, so only the upper limit moves.
    emitter_->info.particleLifeMax = savedParticleLife_ * factor;
    RestartScaleTimer(seconds);
}

void cSimpleEffect::ScaleSizeFor(float factor, float seconds)
{
    if (!emitter_) {
        return;
    }
    savedSize_ = emitter_->info.sizeEnd;
    emitter_->info.sizeEnd = savedSize_ * factor;
    RestartScaleTimer(seconds);
}

bool cSimpleEffect::HasParticles() const
{
    return emitter_ && emitter_->liveCount != 0;
}

void cSimpleEffect::GetPosition(FloatPoint& out) const
{
    out = {x_, y_};
}

} // namespace FxManager
