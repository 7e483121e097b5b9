#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace FxManager {

// 0..1 per channel.
struct ParticleColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

// The settings of one emitter as its particle-info file holds them (times in seconds, angles in
// radians, distances in pixels).
struct ParticleSystemInfo {
    int32_t emission = 0; // particles per second
    float lifetime = 0.0f; // seconds of emission after FireAt; -1 endless
    float particleLifeMin = 0.0f;
    float particleLifeMax = 0.0f;
    float direction = 0.0f; // 0 points up
    float spread = 0.0f;
    bool relative = false; // the emitter's movement angle is added to the direction
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float gravityMin = 0.0f; // positive is down
    float gravityMax = 0.0f;
    float radialAccelMin = 0.0f;
    float radialAccelMax = 0.0f;
    float tangentialAccelMin = 0.0f;
    float tangentialAccelMax = 0.0f;
    float sizeStart = 0.0f;
    float sizeEnd = 0.0f;
    float sizeVar = 0.0f;
    float spinStart = 0.0f;
    float spinEnd = 0.0f;
    float spinVar = 0.0f;
    ParticleColor colorStart; // a negative red keeps the sprite's own colour
    ParticleColor colorEnd;
    float colorVar = 0.0f;
    float alphaVar = 0.0f;
};

// The file's exact size. Its first field held the sprite when the file was written and is skipped;
// the emitter supplies its own.
constexpr int kParticleSystemInfoSize = 128;

// Reads the fields at their fixed little-endian offsets; nothing for any other size.
std::optional<ParticleSystemInfo> ParseParticleSystemInfo(std::span<const uint8_t> bytes);

// Holds a parsed file to what an emitter can run with, logging each value it changes under the
// file's name: NaN and infinite floats become 0 (a NaN lifetime would never end a timed emitter),
// the sizes to +-kParticleSizeMax (the demo's reach 3), the shares (sizeVar, spinVar, colorVar,
// alphaVar) to +-1, other floats to +-kParticleValueMax, the emission to 0..kParticleEmissionMax
// and further to what keeps the live particles' area within kParticleFillMax sprite areas (the
// demo's emitters reach some 1200).
constexpr float kParticleValueMax = 100000.0f;
constexpr float kParticleSizeMax = 8.0f;
constexpr float kParticleFillMax = 5000.0f;
constexpr int kParticleEmissionMax = 100000;
void CheckParticleSystemInfo(ParticleSystemInfo& info, std::string_view file);

} // namespace FxManager
