#pragma once

#include "core/util/Random.h"
#include "effects/MersenneTwister.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/ErrorLog.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace effects_test {

// Offsets of the particle-info file's fields.
enum InfoOffset : int {
    kSprite = 0,
    kEmission = 4,
    kLifetime = 8,
    kLifeMin = 12,
    kLifeMax = 16,
    kDirection = 20,
    kSpread = 24,
    kRelative = 28,
    kSpeedMin = 32,
    kSpeedMax = 36,
    kGravityMin = 40,
    kGravityMax = 44,
    kRadialMin = 48,
    kRadialMax = 52,
    kTangentialMin = 56,
    kTangentialMax = 60,
    kSizeStart = 64,
    kSizeEnd = 68,
    kSizeVar = 72,
    kSpinStart = 76,
    kSpinEnd = 80,
    kSpinVar = 84,
    kColorStart = 88,
    kColorEnd = 104,
    kColorVar = 120,
    kAlphaVar = 124,
};

// A particle-info file assembled byte by byte, little-endian.
struct InfoBytes {
    std::string bytes = std::string(128, '\0');

    InfoBytes& Word(int offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            bytes[offset + i] = static_cast<char>(value >> (8 * i));
        }
        return *this;
    }
    InfoBytes& Int(int offset, int32_t value) { return Word(offset, static_cast<uint32_t>(value)); }
    InfoBytes& Float(int offset, float value) { return Word(offset, std::bit_cast<uint32_t>(value)); }
    InfoBytes& Color(int offset, float r, float g, float b, float a)
    {
        return Float(offset, r).Float(offset + 4, g).Float(offset + 8, b).Float(offset + 12, a);
    }
    // A steady emitter: particles that live long, stand still and are white.
    static InfoBytes Steady(int emission, float lifetime)
    {
        InfoBytes info;
        info.Int(kEmission, emission).Float(kLifetime, lifetime).Float(kLifeMin, 100).Float(kLifeMax, 100);
        info.Float(kSizeStart, 1).Float(kSizeEnd, 1);
        info.Color(kColorStart, 1, 1, 1, 1).Color(kColorEnd, 1, 1, 1, 1);
        return info;
    }
};

inline uint32_t WhitePixel(int, int)
{
    return 0xFFFFFFFF;
}

// A second copy of the game's generator (same multiplier, increment and output bits), stepped beside
// the real one to predict the effects' draws.
struct Lcg {
    uint32_t seed;
    int Next()
    {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    }
    float Float(float scale) { return static_cast<float>(Next()) * scale / 32768.0f; }
};

// A working folder with data/fx/, a renderer over the recording device and an open scene; the
// particle generator seeded so that every run scatters alike.
class EffectsWorld {
public:
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd{dir.Path()};
    testing_support::RenderHarness render;

    EffectsWorld()
    {
        std::filesystem::create_directories(dir.Path() / "data" / "fx");
        iniFreeCache();
        dbgCloseLog();
        grSetSpriteMessageBox(IgnoreBox);
        // The default particle sheet, white and opaque.
        Write("data/fx/particles.png",
            testing_support::AsString(
                testing_support::EncodePng(128, 64, 6, 8, testing_support::Bytes(128 * 64 * 4, 0xFF))));
        FxManager::ParticleRandom().InitGenrand(2024u);
        grBeginFrame();
    }
    ~EffectsWorld()
    {
        grSetSpriteMessageBox(nullptr);
        iniFreeCache();
        dbgCloseLog();
        RandomSeed = 0;
    }

    void Write(const std::string& relative, const std::string& bytes)
    {
        testing_support::WriteWholeFile(dir.File(relative), bytes);
        iniFreeCache();
    }
    void Info(const std::string& relative, const InfoBytes& info) { Write(relative, info.bytes); }
    void Image(const std::string& relative, int w, int h)
    {
        Write(relative, testing_support::AsString(testing_support::PatternTga(w, h, 32, WhitePixel)));
    }
    std::string ErrorLog() { return testing_support::ErrorLogText(dir.Path()); }
    // The draws recorded since the last call, each its four vertices.
    std::vector<std::vector<gfx::RecordedVertex>> Draws()
    {
        std::vector<std::vector<gfx::RecordedVertex>> out;
        for (const gfx::RecordedCall* c : render.log->OfKind(gfx::RecordedCall::DrawPrimitive)) {
            out.push_back(c->vertices);
        }
        render.log->Clear();
        return out;
    }

private:
    static void IgnoreBox(const char*, const char*) { }
};

// The centre of a drawn quad.
inline float CentreX(const std::vector<gfx::RecordedVertex>& quad)
{
    float sum = 0;
    for (const auto& v : quad) {
        sum += v.x;
    }
    return sum / static_cast<float>(quad.size()) + 0.5f;
}
inline float CentreY(const std::vector<gfx::RecordedVertex>& quad)
{
    float sum = 0;
    for (const auto& v : quad) {
        sum += v.y;
    }
    return sum / static_cast<float>(quad.size()) + 0.5f;
}

} // namespace effects_test
