#include "effects/ParticleSystemInfo.h"

#include "engine/util/FileValue.h"

#include <bit>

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
    info.emission = BoundedValue(file, "emission", info.emission, 0, kParticleEmissionMax);
    struct Field {
        const char* name;
        float* value;
    };
    const Field fields[] = {{"lifetime", &info.lifetime}, {"particleLifeMin", &info.particleLifeMin},
        {"particleLifeMax", &info.particleLifeMax}, {"direction", &info.direction}, {"spread", &info.spread},
        {"speedMin", &info.speedMin}, {"speedMax", &info.speedMax}, {"gravityMin", &info.gravityMin},
        {"gravityMax", &info.gravityMax}, {"radialAccelMin", &info.radialAccelMin},
        {"radialAccelMax", &info.radialAccelMax}, {"tangentialAccelMin", &info.tangentialAccelMin},
        {"tangentialAccelMax", &info.tangentialAccelMax}, {"sizeStart", &info.sizeStart},
        {"sizeEnd", &info.sizeEnd}, {"sizeVar", &info.sizeVar}, {"spinStart", &info.spinStart},
        {"spinEnd", &info.spinEnd}, {"spinVar", &info.spinVar}, {"colorStart.red", &info.colorStart.red},
        {"colorStart.green", &info.colorStart.green}, {"colorStart.blue", &info.colorStart.blue},
        {"colorStart.alpha", &info.colorStart.alpha}, {"colorEnd.red", &info.colorEnd.red},
        {"colorEnd.green", &info.colorEnd.green}, {"colorEnd.blue", &info.colorEnd.blue},
        {"colorEnd.alpha", &info.colorEnd.alpha}, {"colorVar", &info.colorVar}, {"alphaVar", &info.alphaVar}};
    for (const Field& field : fields) {
        const float finite = FiniteValue(file, field.name, *field.value, 0.0f);
        *field.value = BoundedValue(file, field.name, finite, -kParticleValueMax, kParticleValueMax);
    }
}

} // namespace FxManager
