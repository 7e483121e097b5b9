#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace FxManager {

// The 32-bit Mersenne twister (MT19937) that scatters the particles of every emitter. It is kept
// apart from the game's generator on purpose: particles are born in draws, at the frame rate, and
// a recording replays only the game's generator, never this one.
class cMersenneTwister {
public:
    static constexpr int kStateWords = 624;

    // The default seed of the reference generator, so an unseeded twister is still defined.
    cMersenneTwister() { InitGenrand(5489u); }

    void InitGenrand(uint32_t seed);
    void InitByArray(std::span<const uint32_t> key);
    // Regenerates all 624 words; the next draw takes the first of them.
    void Reload();

    // The next tempered word.
    uint32_t NextWord();
    // The next word as a fraction in [0, 1): word x 2^-32, kept in double so that it never rounds
    // up to 1.
    double Draw() { return NextWord() * (1.0 / 4294967296.0); }
    // a + draw x (b - a).
    float Range(float a, float b) { return static_cast<float>(a + Draw() * (static_cast<double>(b) - a)); }

private:
    uint32_t state_[kStateWords] = {};
    int left_ = 0; // words left before the state must be regenerated
    int next_ = 0;
};

// A seed mixed from a time value and a processor clock reading: each one's bytes in memory order
// as base-257 digits, the first plus a per-call counter, xor the second.
uint32_t MtHashTime(int64_t time, uint32_t clock);

// A test facility: the decimal seed in GAME_PARTICLE_SEED (0 to 2^32 - 1), so that two runs on
// the stepped clock draw the same particles; none when it is unset or not such a number.
std::optional<uint32_t> ParticleSeedFromEnvironment(const char* value);

// The generator every emitter draws from, seeded on first use from GAME_PARTICLE_SEED when it
// names a seed, else from /dev/urandom (624 words), or from the hashed time and clock when those
// cannot all be read.
cMersenneTwister& ParticleRandom();

} // namespace FxManager
