#include "tools/datagen/ParticleGen.h"

#include "tools/datagen/Shared.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

namespace {

struct Color4 {
    float r, g, b, a;
};

// One emitter's settings in the file's field order.
struct ParticleInfo {
    int32_t emission; // per second
    float lifetime; // -1 endless
    float lifeMin, lifeMax;
    float direction, spread; // radians, 0 up
    bool relative;
    float speedMin, speedMax;
    float gravityMin, gravityMax;
    float radialMin, radialMax;
    float tangentialMin, tangentialMax;
    float sizeStart, sizeEnd, sizeVar;
    float spinStart, spinEnd, spinVar;
    Color4 colorStart, colorEnd;
    float colorVar, alphaVar;
};

void PutWord(Bytes& bytes, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void PutFloat(Bytes& bytes, int offset, float value)
{
    PutWord(bytes, offset, std::bit_cast<uint32_t>(value));
}

// Little-endian at the fixed offsets; the first word (a sprite handle when such files were
// written by an editor) stays 0.
Bytes Encode(const ParticleInfo& p)
{
    Bytes bytes(128, 0);
    PutWord(bytes, 4, static_cast<uint32_t>(p.emission));
    const float floats[] = {p.lifetime, p.lifeMin, p.lifeMax, p.direction, p.spread};
    for (int i = 0; i < 5; ++i) {
        PutFloat(bytes, 8 + 4 * i, floats[i]);
    }
    bytes[28] = p.relative ? 1 : 0;
    const float rest[] = {p.speedMin, p.speedMax, p.gravityMin, p.gravityMax, p.radialMin, p.radialMax,
        p.tangentialMin, p.tangentialMax, p.sizeStart, p.sizeEnd, p.sizeVar, p.spinStart, p.spinEnd,
        p.spinVar, p.colorStart.r, p.colorStart.g, p.colorStart.b, p.colorStart.a, p.colorEnd.r, p.colorEnd.g,
        p.colorEnd.b, p.colorEnd.a, p.colorVar, p.alphaVar};
    for (int i = 0; i < 24; ++i) {
        PutFloat(bytes, 32 + 4 * i, rest[i]);
    }
    return bytes;
}

// A firework's sparks: a sphere of fast particles falling as they fade.
ParticleInfo Sparks(Color4 start, Color4 end)
{
    return {1000, 0.15f, 0.8f, 1.4f, 0, 2 * kPi, false, 120, 260, 60, 120, -40, -20, 0, 0, 0.45f, 0.1f, 0.3f,
        0, 2, 0.5f, start, end, 0.2f, 0.2f};
}

struct NamedInfo {
    const char* path;
    ParticleInfo info;
};

// Sizes are scales of a 32-pixel cell of data/fx/particles.png.
std::vector<NamedInfo> Infos()
{
    const Color4 white{1, 1, 1, 1};
    const Color4 clear{1, 1, 1, 0};
    return {
        // Totem fire stages: embers, a small flame, a flame, a tall flame, the flare, the full fire.
        {"fx/totem_embers.psi",
            {12, -1, 0.6f, 1.2f, 0, 0.8f, false, 8, 20, -30, -15, 0, 0, 0, 0, 0.35f, 0.1f, 0.3f, 0, 1, 0.5f,
                {1, 0.5f, 0.1f, 0.8f}, {0.6f, 0.1f, 0, 0}, 0.2f, 0.2f}},
        {"fx/totem_flame_small.psi",
            {30, -1, 0.4f, 0.8f, 0, 0.6f, false, 20, 40, -60, -30, 0, 0, 0, 0, 0.6f, 0.2f, 0.3f, 0, 2, 0.5f,
                {1, 0.8f, 0.3f, 0.9f}, {1, 0.2f, 0, 0}, 0.2f, 0.2f}},
        {"fx/totem_flame.psi",
            {50, -1, 0.5f, 0.9f, 0, 0.7f, false, 30, 60, -90, -50, 0, 0, 0, 0, 0.9f, 0.25f, 0.3f, 0, 2, 0.5f,
                {1, 0.85f, 0.35f, 1}, {1, 0.2f, 0, 0}, 0.2f, 0.2f}},
        {"fx/totem_flame_tall.psi",
            {70, -1, 0.6f, 1.1f, 0, 0.6f, false, 40, 80, -120, -70, 0, 0, 0, 0, 1.1f, 0.3f, 0.3f, 0, 2, 0.5f,
                {1, 0.9f, 0.4f, 1}, {1, 0.25f, 0, 0}, 0.2f, 0.2f}},
        {"fx/totem_flare.psi",
            {160, 1.5f, 0.5f, 1.0f, 0, 2 * kPi, false, 60, 140, -40, 0, -20, 0, 0, 0, 0.9f, 0.2f, 0.4f, 0, 4,
                0.5f, {1, 1, 0.6f, 1}, {1, 0.3f, 0, 0}, 0.2f, 0.2f}},
        {"fx/totem_fire_full.psi",
            {90, -1, 0.7f, 1.2f, 0, 0.6f, false, 50, 90, -140, -90, 0, 0, 0, 0, 1.3f, 0.35f, 0.3f, 0, 2, 0.5f,
                {1, 0.95f, 0.5f, 1}, {1, 0.3f, 0, 0}, 0.2f, 0.2f}},
        // The walking fire: a ball of flame with a short tail.
        {"fx/walking_fire.psi",
            {80, -1, 0.3f, 0.6f, 0, 2 * kPi, false, 10, 30, -60, -30, 0, 0, 0, 0, 1.0f, 0.3f, 0.3f, 0, 3,
                0.5f, {1, 0.8f, 0.3f, 1}, {1, 0.2f, 0, 0}, 0.1f, 0.1f}},
        // A finished building: a ring of dust and sparks.
        {"fx/building_created.psi",
            {400, 0.3f, 0.5f, 1.0f, 0, 2 * kPi, false, 80, 160, 40, 80, -60, -20, 0, 0, 1.0f, 0.3f, 0.4f, 0,
                3, 0.5f, {1, 0.95f, 0.7f, 1}, {0.8f, 0.6f, 0.3f, 0}, 0.1f, 0.1f}},
        // A warmed building: warm glints rising over the roof.
        {"fx/building_warmed.psi",
            {60, 1.5f, 0.6f, 1.2f, 0, 0.8f, false, 20, 50, -40, -20, 0, 0, 0, 0, 0.6f, 0.1f, 0.3f, 0, 2, 0.5f,
                {1, 0.7f, 0.3f, 1}, {1, 0.4f, 0.1f, 0}, 0.2f, 0.2f}},
        // A bonus appearing: a short star burst.
        {"fx/bonus_appear.psi",
            {300, 0.25f, 0.4f, 0.8f, 0, 2 * kPi, false, 60, 140, 0, 0, -80, -40, 40, 80, 0.7f, 0.1f, 0.3f, 0,
                6, 0.5f, {1, 1, 0.6f, 1}, {0.6f, 0.9f, 1, 0}, 0.3f, 0.1f}},
        {"fx/firework_sparks_red.psi", Sparks({1, 0.35f, 0.25f, 1}, {1, 0.8f, 0.2f, 0})},
        {"fx/firework_sparks_green.psi", Sparks({0.4f, 1, 0.4f, 1}, {0.9f, 1, 0.5f, 0})},
        {"fx/firework_sparks_blue.psi", Sparks({0.4f, 0.6f, 1, 1}, {0.9f, 0.5f, 1, 0})},
        {"fx/firework_flash.psi",
            {200, 0.1f, 0.2f, 0.35f, 0, 2 * kPi, false, 10, 40, 0, 0, 0, 0, 0, 0, 2.0f, 3.0f, 0.2f, 0, 0, 0,
                white, clear, 0, 0.1f}},
        // A rocket's trail.
        {"fx/rocket.psi",
            {120, -1, 0.3f, 0.6f, kPi, 0.4f, false, 10, 40, 30, 60, 0, 0, 0, 0, 0.5f, 0.1f, 0.3f, 0, 2, 0.5f,
                {1, 0.9f, 0.6f, 1}, {1, 0.4f, 0.1f, 0}, 0.1f, 0.1f}},
        // A completed task's flight: a trail of light.
        {"fx/task_trail.psi",
            {90, 2.0f, 0.4f, 0.8f, 0, 0.5f, false, 20, 50, 0, 0, 0, 0, 0, 0, 0.8f, 0.2f, 0.3f, 0, 3, 0.5f,
                {1, 1, 0.7f, 1}, {0.4f, 0.8f, 1, 0}, 0.2f, 0.1f}},
        // Snow flakes: the snow forces its own rate and life.
        {"fx/snow.psi",
            {3, -1, 100, 100, kPi, 0.6f, false, 20, 40, 5, 10, 0, 0, 0, 0, 0.4f, 0.3f, 0.5f, 0, 1, 0.5f,
                white, {1, 1, 1, 0.8f}, 0, 0.3f}},
        // A gate opening, a meteor's tail and boom, a lightning flash, the shaman's bridge, the book and a
        // medal's flight.
        {"fx/gate_sparks.psi",
            {150, 0.8f, 0.5f, 1.0f, 0, 2 * kPi, false, 40, 100, 20, 40, 0, 0, 0, 0, 0.7f, 0.2f, 0.3f, 0, 3,
                0.5f, {0.6f, 0.9f, 1, 1}, {0.3f, 0.5f, 1, 0}, 0.2f, 0.1f}},
        {"fx/meteor_tail.psi",
            {120, -1, 0.3f, 0.7f, 0, 0.5f, true, 20, 60, 0, 0, 0, 0, 0, 0, 0.9f, 0.2f, 0.3f, 0, 2, 0.5f,
                {1, 0.6f, 0.2f, 1}, {0.5f, 0.2f, 0.1f, 0}, 0.2f, 0.1f}},
        {"fx/meteor_boom.psi",
            {800, 0.2f, 0.5f, 1.0f, 0, 2 * kPi, false, 100, 220, 80, 160, -40, -10, 0, 0, 1.2f, 0.3f, 0.4f, 0,
                2, 0.5f, {1, 0.8f, 0.4f, 1}, {0.4f, 0.3f, 0.2f, 0}, 0.1f, 0.1f}},
        {"fx/lightning.psi",
            {300, 0.15f, 0.1f, 0.3f, kPi, 0.3f, false, 200, 400, 0, 0, 0, 0, 0, 0, 0.8f, 0.4f, 0.3f, 0, 0, 0,
                {0.9f, 0.95f, 1, 1}, {0.6f, 0.7f, 1, 0}, 0.1f, 0.1f}},
        {"fx/magic.psi",
            {100, -1, 0.5f, 1.0f, 0, 2 * kPi, false, 10, 30, 0, 0, 0, 0, 20, 60, 0.6f, 0.1f, 0.3f, 0, 4, 0.5f,
                {0.7f, 0.5f, 1, 1}, {0.3f, 1, 0.8f, 0}, 0.3f, 0.1f}},
        // The medal flies into its pad for one second and then rests there while the pad slides
        // out: its trail emits for that second only, or its sparkle would stay where the medal
        // landed, above every window, for the rest of the run.
        {"fx/medal_fly.psi",
            {80, 1.0f, 0.4f, 0.8f, 0, 2 * kPi, false, 5, 20, 0, 0, 0, 0, 0, 0, 0.6f, 0.1f, 0.3f, 0, 3, 0.5f,
                {1, 0.9f, 0.4f, 1}, {1, 1, 0.8f, 0}, 0.2f, 0.1f}},
    };
}

} // namespace

bool GenerateParticleInfos(cOutput& out)
{
    bool ok = true;
    for (const NamedInfo& named : Infos()) {
        ok = out.Write(named.path, Encode(named.info)) && ok;
    }
    return ok;
}

} // namespace datagen
