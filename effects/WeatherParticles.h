#pragma once

#include "engine/util/Point.h"

#include <cstdint>
#include <memory>

class CSprite;

namespace FxManager {

// The look of a weather particle, shared by every particle that uses it. Made once at start-up
// from the catalogue's animations and kept to shutdown.
struct WeatherParticleTemplate {
    enum Flags : int32_t {
        kAdditive = 1 << 0, // blend byte 31 instead of 30
        kLinearLife = 1 << 1, // life curve runs linearly from birth to death
        kHalfSineLife = 1 << 2, // life curve rises and falls back to 0 at death
        kCosineVelocity = 1 << 3, // speed follows a cosine over the life instead of damping
    };
    // Any of these gives the particle a size and alpha curve over its life.
    static constexpr int32_t kCurveMask = 0x1E;

    int32_t flags = 0;
    float sizeKeys[3] = {1.0f, 1.0f, 1.0f}; // birth, middle key, death
    float alphaKeys[3] = {255.0f, 255.0f, 255.0f};
    float middleKey = 0.0f; // position of the middle key on the life curve
    const CSprite* sprite = nullptr;
    float damping = 1.0f; // velocity factor per step without kCosineVelocity
    int32_t swayPeriod = 0; // ms; 0 means no sway
    float swayAmplitude = 0.0f; // px
    int32_t frameCount = 1;
    int32_t frameTimeCap = 1000; // the sprite's draw time is min(age, cap)
};

// Where particles appear or how fast they start: a kind and ten values, sampled with up to three
// draws of the game's generator.
struct EmitShape {
    enum Kind : int32_t { Point = 0, Segment = 1, Box = 2, Triangle = 3, Parallelogram = 4, EllipseRing = 5 };

    int32_t kind = Point;
    // x, y, (dx or x2), (dy or y2), e1.x, e1.y (the ellipse's y scale), e2.x, e2.y, R, Rmin.
    float v[10] = {};

    static EmitShape MakePoint(float x, float y);
    static EmitShape MakeSegment(float x, float y, float dx, float dy);
    static EmitShape MakeBox(float x1, float y1, float x2, float y2);
    static EmitShape MakeTriangle(float x, float y, float e1x, float e1y, float e2x, float e2y);
    static EmitShape MakeParallelogram(float x, float y, float e1x, float e1y, float e2x, float e2y);
    static EmitShape MakeEllipseRing(float x, float y, float yScale, float radius, float innerRadius);

    FloatPoint Sample() const;
};

struct WeatherParticle {
    enum Flags : int32_t {
        kAlive = 1 << 0,
        kSwayX = 1 << 2,
        kSwayY = 1 << 4,
    };

    int32_t flags = 0;
    const WeatherParticleTemplate* look = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f; // px per step
    float vy = 0.0f;
    int32_t age = 0; // ms
    int32_t life = 0; // the age at which it dies

    bool IsAlive() const { return (flags & kAlive) != 0; }
    // One fixed step.
    void Update();
    void Draw(float offsetX, float offsetY) const;

    // The size factor and alpha the life curve gives now; false when nothing is to be drawn
    // (a middle key of 0 at age 0 has no defined value).
    bool CurveAt(float* size, int* alpha) const;
};

class WeatherParticlePool;

struct WeatherEmitter {
    static constexpr int kWrapMs = 600000;

    int32_t flags = 0; // bit 0 active
    int32_t endTime = -1; // ms; -1 never
    int32_t elapsed = 0;
    float rate = 0.0f; // particles per second
    EmitShape position;
    EmitShape velocity;
    int32_t lifeMin = 1000;
    int32_t lifeRange = 2500;
    int32_t particleFlags = WeatherParticle::kAlive;
    const WeatherParticleTemplate* look = nullptr;
    int32_t emitted = 0; // since the elapsed time last wrapped
    WeatherParticlePool* pool = nullptr;

    bool IsActive() const { return (flags & 1) != 0; }
    void Init(const WeatherParticleTemplate* look, float rate, const EmitShape& position,
        const EmitShape& velocity);
    // One fixed step: as many new particles as keep the count on the rate; fewer when the pool is
    // full. The number created.
    int Emit();
};

// A fixed array of particles fed by a few emitters; no allocation after construction, a full pool
// drops what does not fit. Every step is 40 ms whatever the frame time, so that its cost and its
// draws of the game's generator per update are constant.
class WeatherParticlePool {
public:
    static constexpr int kParticleCount = 500;
    static constexpr int kEmitterCount = 10;
    static constexpr int kStepMs = 40;

    WeatherParticlePool();
    WeatherParticlePool(const WeatherParticlePool&) = delete;
    WeatherParticlePool& operator=(const WeatherParticlePool&) = delete;

    void Update();
    void Draw(float offsetX, float offsetY) const;
    void Clear();
    // Releases both arrays; the pool has no particles and no emitters afterwards.
    void Free();

    int ParticleCount() const { return particleCount_; }
    int EmitterCount() const { return emitterCount_; }
    WeatherParticle& Particle(int i) { return particles_[i]; }
    const WeatherParticle& Particle(int i) const { return particles_[i]; }
    WeatherEmitter& Emitter(int i) { return emitters_[i]; }
    int AliveCount() const;
    // The first particle that is not alive, or null.
    WeatherParticle* FreeParticle();

private:
    std::unique_ptr<WeatherParticle[]> particles_;
    int particleCount_ = 0;
    std::unique_ptr<WeatherEmitter[]> emitters_;
    int emitterCount_ = 0;
};

// The three looks: rain (the one the rain uses) and two of snow, from "Fx_Rain" and "Fx_Snow".
// A missing animation leaves the look's sprite null.
enum class WeatherLook { Rain, SnowA, SnowB };
void CreateWeatherParticleTemplates();
void DestroyWeatherParticleTemplates();
// Null before CreateWeatherParticleTemplates and after DestroyWeatherParticleTemplates.
const WeatherParticleTemplate* GetWeatherParticleTemplate(WeatherLook look);

} // namespace FxManager
