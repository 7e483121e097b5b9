/*
 * Simulates one emitter: it ages the emitter and its particles, moves the survivors, emits what
 * the rate owes and draws them with a shared sprite. FireAt starts the clock, each Update advances
 * it, and a MoveTo between updates sets the stretch along which the next particles appear. The age
 * field is clock and state in one, with negative marks for stopped and endless. Particles outlive
 * the firing: a stopped emitter still moves and draws those it has left.
 */
#include "effects/ParticleSystem.h"

#include "effects/MersenneTwister.h"
#include "effects/ParticleSprite.h"
#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/util/FileValue.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace FxManager {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Never more than the file's fixed size is read: a longer file is refused, not cut.
ParticleSystemInfo ReadInfo(const char* path)
{
    // No path gives the default settings without a log line, unlike a path that cannot be opened.
    if (!path || !*path) {
        return {};
    }
    std::FILE* file = fileOpen(path, kFileRead);
    if (!file) {
        dbgPrintf("Particle info \"%s\" cannot be opened: the emitter emits nothing\n", path);
        return {};
    }
    const int size = fileSize(file);
    std::optional<ParticleSystemInfo> info;
    if (size == kParticleSystemInfoSize) {
        uint8_t bytes[kParticleSystemInfoSize];
        // A short read leaves the settings unset and ends in the same log line as a wrong size.
        if (fileRead(file, bytes, kParticleSystemInfoSize) == kParticleSystemInfoSize) {
            info = ParseParticleSystemInfo(bytes);
        }
    }
    fileClose(file);
    if (!info) {
        dbgPrintf("Particle info \"%s\" has %d bytes instead of %d: the emitter emits nothing\n", path, size,
            kParticleSystemInfoSize);
        return {};
    }
    CheckParticleSystemInfo(*info, path);
    return *info;
}

struct Unit {
    float x = 0.0f;
    float y = 0.0f;
    bool valid = false;
};

Unit Normalised(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    // Dividing by 0 would give NaN. The zero vector returned instead means that Move applies no
    // radial or tangential pull to a particle exactly on the emitter.
    if (length == 0.0f) {
        return {};
    }
    return {x / length, y / length, true};
}

} // namespace

cParticleSystem::cParticleSystem(const char* infoPath, std::shared_ptr<cParticleSprite> particleSprite)
    : cParticleSystem(ReadInfo(infoPath), std::move(particleSprite))
{
}

// Settings passed in directly are taken as they are; only those read from a file go through
// CheckParticleSystemInfo.
cParticleSystem::cParticleSystem(
    const ParticleSystemInfo& settings, std::shared_ptr<cParticleSprite> particleSprite)
    : info(settings)
    , sprite(std::move(particleSprite))
{
    ResetState();
}

void cParticleSystem::ResetState()
{
    killMinX = -1000.0f;
    killMaxX = 1000.0f;
    killMinY = -1000.0f;
    killMaxY = 1000.0f;
    age = kStopped;
    residue = 0.0f;
    previousX = previousY = x = y = 0.0f;
    offsetX = offsetY = 0.0f;
    scale = 1.0f;
    liveCount = 0;
}

void cParticleSystem::MoveTo(float newX, float newY)
{
    if (age == kStopped) {
        previousX = newX;
        previousY = newY;
    } else {
        // Only the last leg counts: moved from 10 to 20 and then to 30 between two updates, the
        // emitter spreads new particles between 20 and 30.
        previousX = x;
        previousY = y;
    }
    x = newX;
    y = newY;
}

void cParticleSystem::FireAt(float atX, float atY)
{
    // Stopping first makes MoveTo bring the previous location along, so firing again while running
    // draws no trail from the old place. Particles still alive stay.
    age = kStopped;
    MoveTo(atX, atY);
    // A lifetime of 0 ends in the first update, before anything is emitted.
    age = info.lifetime == kEndless ? kEndless : 0.0f;
}

void cParticleSystem::Move(Particle& p, float dt) const
{
    Unit r = Normalised(p.x - x, p.y - y);
    // The outward direction turned by a quarter: (1, 0) becomes (0, 1).
    const float tx = -r.y;
    const float ty = r.x;
    p.velocityX += dt * (p.radialAccel * r.x + p.tangentialAccel * tx);
    p.velocityY += dt * (p.radialAccel * r.y + p.tangentialAccel * ty);
    p.velocityY += p.gravity * dt;
    // The position uses the velocity just changed: from rest, a gravity of 100 over 0.1 seconds
    // gives a speed of 10 and a step of 1.
    p.x += p.velocityX * dt;
    p.y += p.velocityY * dt;
    p.spin += p.spinDelta * dt;
    p.size += p.sizeDelta * dt;
    p.color.red += p.colorDelta.red * dt;
    p.color.green += p.colorDelta.green * dt;
    p.color.blue += p.colorDelta.blue * dt;
    p.color.alpha += p.colorDelta.alpha * dt;
}

// The angle between the previous and the current location, each seen from the origin. A location
// at the origin has no direction: it adds no angle instead of a NaN that would hide every particle.
float cParticleSystem::MovementAngle() const
{
    Unit from = Normalised(previousX, previousY);
    Unit to = Normalised(x, y);
    if (!from.valid || !to.valid) {
        return 0.0f;
    }
    // Rounding can lift the product just above 1, where acos gives NaN. The result lies between 0
    // and pi, so it does not tell which way the emitter turned.
    return std::acos(std::clamp(from.x * to.x + from.y * to.y, -1.0f, 1.0f));
}

void cParticleSystem::Emit(int count)
{
    cMersenneTwister& random = ParticleRandom();
    const ParticleSystemInfo& s = info;
    // When the slots are full the rest of the count is dropped and not owed later.
    for (int i = 0; i < count && liveCount < kMaxParticles; ++i) {
        // The slot may hold a dead particle's values, so each field is written below; a new field
        // of Particle needs its line here too.
        Particle& p = particles[liveCount++];
        p.age = 0.0f;
        p.terminalAge = random.Range(s.particleLifeMin, s.particleLifeMax);
        // One draw serves both axes, which keeps the point on the line: 0.25 between 0 and 100
        // gives 25.
        const double along = random.Draw();
        p.x = static_cast<float>(previousX + along * (x - previousX));
        p.y = static_cast<float>(previousY + along * (y - previousY));
        p.x += static_cast<float>(random.Draw() * 4.0 - 2.0);
        p.y += static_cast<float>(random.Draw() * 4.0 - 2.0);
        // Direction 0 points towards smaller y, as the quarter turn makes the cosine 0 and the
        // sine -1. The spread lies evenly around it: a draw of 0.5 changes nothing.
        float angle = s.direction - kPi / 2 + static_cast<float>(random.Draw() * s.spread) - s.spread / 2;
        if (s.relative) {
            angle += MovementAngle() + kPi / 2;
        }
        const float speed = random.Range(s.speedMin, s.speedMax);
        p.velocityX = std::cos(angle) * speed;
        p.velocityY = std::sin(angle) * speed;
        p.gravity = random.Range(s.gravityMin, s.gravityMax);
        p.radialAccel = random.Range(s.radialAccelMin, s.radialAccelMax);
        p.tangentialAccel = random.Range(s.tangentialAccelMin, s.tangentialAccelMax);

        p.size = s.sizeStart + static_cast<float>(random.Draw() * (s.sizeEnd - s.sizeStart) * s.sizeVar);
        // The rate brings the size to sizeEnd at death: from 1.5 to 3 in 2 seconds is 0.75 per
        // second. With a life of 0 the quotient is never applied, since the next update removes
        // the particle before moving it.
        p.sizeDelta = (s.sizeEnd - p.size) / p.terminalAge;
        p.spin = s.spinStart + static_cast<float>(random.Draw() * (s.spinEnd - s.spinStart) * s.spinVar);
        p.spinDelta = (s.spinEnd - p.spin) / p.terminalAge;

        auto vary = [&random](float start, float end, float share) {
            return start + static_cast<float>(random.Draw() * (end - start) * share);
        };
        p.color.red = vary(s.colorStart.red, s.colorEnd.red, s.colorVar);
        p.color.green = vary(s.colorStart.green, s.colorEnd.green, s.colorVar);
        p.color.blue = vary(s.colorStart.blue, s.colorEnd.blue, s.colorVar);
        p.color.alpha = vary(s.colorStart.alpha, s.colorEnd.alpha, s.alphaVar);
        p.colorDelta.red = (s.colorEnd.red - p.color.red) / p.terminalAge;
        p.colorDelta.green = (s.colorEnd.green - p.color.green) / p.terminalAge;
        p.colorDelta.blue = (s.colorEnd.blue - p.color.blue) / p.terminalAge;
        p.colorDelta.alpha = (s.colorEnd.alpha - p.color.alpha) / p.terminalAge;
    }
}

int cParticleSystem::Update(float dt)
{
    if (age >= 0.0f) {
        age += dt;
        // The update that ends the firing leaves the particles where they are; they go on in the
        // next one.
        if (age >= info.lifetime) {
            age = kStopped;
            return 1;
        }
    }

    int i = 0;
    while (i < liveCount) {
        Particle& p = particles[i];
        p.age += dt;
        // Tested before the move, so a particle that steps outside is still there for one Render.
        if (p.age >= p.terminalAge || p.x < killMinX || p.x > killMaxX || p.y < killMinY || p.y > killMaxY) {
            // The last live particle takes the slot and is looked at next.
            p = particles[--liveCount];
            continue;
        }
        Move(p, dt);
        ++i;
    }

    if (age != kStopped) {
        const float owed = static_cast<float>(info.emission) * dt + residue;
        // The rest may be negative: at 50 per second and steps of 0.016, 0.8 is owed, 1 is emitted
        // and -0.2 carried over, so the next step owes 0.6.
        const float whole = std::nearbyint(owed);
        residue = owed - whole;
        Emit(SaturatedInt(whole));
    }

    // The way covered is used up; without another move the next particles start from this spot.
    previousX = x;
    previousY = y;
    return age == kStopped ? 1 : 0;
}

void cParticleSystem::Render() const
{
    if (!sprite) {
        return;
    }
    cParticleSprite& quad = *sprite;
    // Other emitters may share the sprite, so its colour is kept here and put back after the loop.
    const ParticleColor own = quad.color;
    // A negative red in the start colour is a mark: the sprite keeps its own colour and takes only
    // the particle's alpha.
    const bool keepSpriteColor = info.colorStart.red < 0.0f;
    for (int i = 0; i < liveCount; ++i) {
        const Particle& p = particles[i];
        if (keepSpriteColor) {
            quad.color = own;
            quad.color.alpha = p.color.alpha;
        } else {
            quad.color = p.color;
        }
        // The angle is spin times age, so a spin of 2 at 0.5 seconds is 1 radian. Scaling comes
        // before the offset: x 100 at scale 2 and offset 10 is drawn at 210.
        quad.DrawTransformed(
            p.x * scale + offsetX, p.y * scale + offsetY, p.spin * p.age, p.size * scale, p.size * scale);
    }
    quad.color = own;
}

} // namespace FxManager
