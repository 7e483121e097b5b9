#pragma once

#include "effects/ParticleSystemInfo.h"

#include <algorithm>
#include <memory>

namespace FxManager {

class cParticleSprite;

struct Particle {
    float x = 0.0f;
    float y = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    float gravity = 0.0f;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    float spin = 0.0f;
    float spinDelta = 0.0f;
    float size = 0.0f;
    float sizeDelta = 0.0f;
    ParticleColor color;
    ParticleColor colorDelta;
    float age = 0.0f;
    float terminalAge = 0.0f;
};

// A thousand particle slots, allocated when first written: most emitters of a level never fire, and
// zeroed slots for each of them would cost the start-up a page fault per 4 KB. Until then every slot
// reads as a zeroed particle, as a plain array's would. A copy has slots of its own.
class ParticleSlots {
public:
    static constexpr int kCount = 1000;

    ParticleSlots() = default;
    ParticleSlots(const ParticleSlots& other) { *this = other; }
    ParticleSlots& operator=(const ParticleSlots& other)
    {
        if (this != &other) {
            if (!other.slots_) {
                slots_.reset();
            } else {
                std::copy(other.slots_.get(), other.slots_.get() + kCount, Slots());
            }
        }
        return *this;
    }

    Particle& operator[](int i) { return Slots()[i]; }
    const Particle& operator[](int i) const { return slots_ ? slots_[i] : kUnwritten; }
    bool Allocated() const { return slots_ != nullptr; }

private:
    Particle* Slots()
    {
        if (!slots_) {
            slots_ = std::make_unique<Particle[]>(kCount);
        }
        return slots_.get();
    }

    static constexpr Particle kUnwritten{};
    std::unique_ptr<Particle[]> slots_;
};

// One emitter: its settings, up to 1000 live particles (always the first slots), and where it
// stands. Particles draw their randomness from ParticleRandom, never from the game's generator.
// Times are seconds. A copy has its own particles and shares the sprite.
class cParticleSystem {
public:
    static constexpr int kMaxParticles = ParticleSlots::kCount;
    static constexpr float kStopped = -2.0f;
    static constexpr float kEndless = -1.0f;

    // Reads the particle-info file from the disk. A file that is missing, unreadable or of another
    // size than 128 bytes leaves every setting 0: the emitter then emits nothing.
    cParticleSystem(const char* infoPath, std::shared_ptr<cParticleSprite> sprite);
    cParticleSystem(const ParticleSystemInfo& info, std::shared_ptr<cParticleSprite> sprite);

    // Stopped, no particles, at (0, 0), kill rectangle of +-1000.
    void ResetState();
    // While stopped the previous location jumps along, so the next emission starts here; while
    // running new particles spread along the way from the old location.
    void MoveTo(float x, float y);
    void FireAt(float x, float y);
    // 1 while stopped, including the update in which the lifetime runs out; else 0.
    int Update(float dt);
    void Render() const;

    ParticleSystemInfo info;
    std::shared_ptr<cParticleSprite> sprite;
    float killMinX = -1000.0f;
    float killMaxX = 1000.0f;
    float killMinY = -1000.0f;
    float killMaxY = 1000.0f;
    float age = kStopped; // kStopped, kEndless, or seconds since FireAt
    float residue = 0.0f; // the part of a particle owed from earlier updates
    float previousX = 0.0f;
    float previousY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scale = 1.0f;
    int liveCount = 0;
    ParticleSlots particles;

    bool IsStopped() const { return age == kStopped; }
    // The live particles are the first liveCount slots.
    const Particle& At(int i) const { return particles[i]; }

private:
    void Move(Particle& p, float dt) const;
    void Emit(int count);
    float MovementAngle() const;
};

} // namespace FxManager
