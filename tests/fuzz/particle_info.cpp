// Particle-info files from any bytes: a file of the right size is parsed and checked as the game
// reads it, then an emitter runs on it for a few seconds: every value it holds must stay finite and
// within the checked bounds, and no step may overflow.
#include "effects/ParticleSystem.h"
#include "effects/ParticleSystemInfo.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool Bounded(float value)
{
    return std::isfinite(value) && std::fabs(value) <= FxManager::kParticleValueMax;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<FxManager::ParticleSystemInfo> info
        = FxManager::ParseParticleSystemInfo(std::span<const uint8_t>(data, size));
    if (!info) {
        return 0;
    }
    FxManager::CheckParticleSystemInfo(*info, "fuzz.psi");
    Check(info->emission >= 0 && info->emission <= FxManager::kParticleEmissionMax);
    for (float value : {info->lifetime, info->particleLifeMin, info->particleLifeMax, info->speedMin,
             info->speedMax, info->sizeStart, info->sizeEnd, info->colorStart.alpha, info->alphaVar}) {
        Check(Bounded(value));
    }
    FxManager::cParticleSystem system(*info, nullptr);
    system.FireAt(100.0f, 100.0f);
    for (int step = 0; step < 100; ++step) {
        system.MoveTo(100.0f + static_cast<float>(step), 100.0f);
        system.Update(0.04f);
    }
    system.Render();
    return 0;
}
