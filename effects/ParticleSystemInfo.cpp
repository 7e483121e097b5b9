#include "effects/ParticleSystemInfo.h"

#include "effects/ParticleSystem.h"
#include "engine/util/FileValue.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace FxManager {

namespace {

uint32_t Word(std::span<const uint8_t> bytes, int offset)
{
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8
        | static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

float Float(std::span<const uint8_t> bytes, int offset)
{
    return std::bit_cast<float>(Word(bytes, offset));
}

ParticleColor Color(std::span<const uint8_t> bytes, int offset)
{
    return {
        Float(bytes, offset), Float(bytes, offset + 4), Float(bytes, offset + 8), Float(bytes, offset + 12)};
}

// The live particles an emitter keeps (its rate times the longest particle life, at least one
// step's worth, as every particle is drawn once) times the area of the largest of them, in sprite
// areas, is held to kParticleFillMax: every live particle is drawn each frame. The emission that
// keeps an emitter within it, at most kParticleEmissionMax.
int AffordableEmission(const ParticleSystemInfo& info)
{
    constexpr float kShortestDrawnLife = 0.1f;
    const float life = std::max({info.particleLifeMin, info.particleLifeMax, kShortestDrawnLife});
    const float size
        = std::max(std::fabs(info.sizeStart), std::fabs(info.sizeEnd)) * (1.0f + std::fabs(info.sizeVar));
    const float area = std::max(size * size, 1.0f);
    const float live = kParticleFillMax / area;
    if (live >= static_cast<float>(cParticleSystem::kMaxParticles)) {
        return kParticleEmissionMax;
    }
    return std::clamp(static_cast<int>(live / life), 1, kParticleEmissionMax);
}

} // namespace

std::optional<ParticleSystemInfo> ParseParticleSystemInfo(std::span<const uint8_t> bytes)
{
    if (bytes.size() != kParticleSystemInfoSize) {
        return std::nullopt;
    }
    ParticleSystemInfo info;
    info.emission = static_cast<int32_t>(Word(bytes, 4));
    info.lifetime = Float(bytes, 8);
    info.particleLifeMin = Float(bytes, 12);
    info.particleLifeMax = Float(bytes, 16);
    info.direction = Float(bytes, 20);
    info.spread = Float(bytes, 24);
    // Only the first byte was ever written as the flag.
    info.relative = bytes[28] != 0;
    info.speedMin = Float(bytes, 32);
    info.speedMax = Float(bytes, 36);
    info.gravityMin = Float(bytes, 40);
    info.gravityMax = Float(bytes, 44);
    info.radialAccelMin = Float(bytes, 48);
    info.radialAccelMax = Float(bytes, 52);
    info.tangentialAccelMin = Float(bytes, 56);
    info.tangentialAccelMax = Float(bytes, 60);
    info.sizeStart = Float(bytes, 64);
    info.sizeEnd = Float(bytes, 68);
    info.sizeVar = Float(bytes, 72);
    info.spinStart = Float(bytes, 76);
    info.spinEnd = Float(bytes, 80);
    info.spinVar = Float(bytes, 84);
    info.colorStart = Color(bytes, 88);
    info.colorEnd = Color(bytes, 104);
    info.colorVar = Float(bytes, 120);
    info.alphaVar = Float(bytes, 124);
    return info;
}

void CheckParticleSystemInfo(ParticleSystemInfo& info, std::string_view file)
{
    struct Field {
        const char* name;
        float* value;
        float limit = kParticleValueMax;
    };
    // A particle's size scales its sprite and the shares scale the spread around the start values:
    // at the common bound a thousand particles would each cover the screen many times over.
    const Field fields[] = {{"lifetime", &info.lifetime}, {"particleLifeMin", &info.particleLifeMin},
        {"particleLifeMax", &info.particleLifeMax}, {"direction", &info.direction}, {"spread", &info.spread},
        {"speedMin", &info.speedMin}, {"speedMax", &info.speedMax}, {"gravityMin", &info.gravityMin},
        {"gravityMax", &info.gravityMax}, {"radialAccelMin", &info.radialAccelMin},
        {"radialAccelMax", &info.radialAccelMax}, {"tangentialAccelMin", &info.tangentialAccelMin},
        {"tangentialAccelMax", &info.tangentialAccelMax}, {"sizeStart", &info.sizeStart, kParticleSizeMax},
        {"sizeEnd", &info.sizeEnd, kParticleSizeMax}, {"sizeVar", &info.sizeVar, 1.0f},
        {"spinStart", &info.spinStart}, {"spinEnd", &info.spinEnd}, {"spinVar", &info.spinVar, 1.0f},
        {"colorStart.red", &info.colorStart.red}, {"colorStart.green", &info.colorStart.green},
        {"colorStart.blue", &info.colorStart.blue}, {"colorStart.alpha", &info.colorStart.alpha},
        {"colorEnd.red", &info.colorEnd.red}, {"colorEnd.green", &info.colorEnd.green},
        {"colorEnd.blue", &info.colorEnd.blue}, {"colorEnd.alpha", &info.colorEnd.alpha},
        {"colorVar", &info.colorVar, 1.0f}, {"alphaVar", &info.alphaVar, 1.0f}};
    for (const Field& field : fields) {
        const float finite = FiniteValue(file, field.name, *field.value, 0.0f);
        *field.value = BoundedValue(file, field.name, finite, -field.limit, field.limit);
    }
    // The rest first: the affordable emission depends on the sizes and lives.
    info.emission = BoundedValue(file, "emission", info.emission, 0, AffordableEmission(info));
}

} // namespace FxManager
