/*
 * Generates the random words that scatter particles and chooses their seed. ParticleRandom builds
 * one shared twister on first use, seeded from the environment, the system's random device or the
 * clock, in that order. Seeding only fills the state and marks it as used up; NextWord then
 * regenerates the whole block when no words are left and tempers them out one by one.
 */
#include "effects/MersenneTwister.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace FxManager {

namespace {

constexpr int kShift = 397;
constexpr uint32_t kMatrix = 0x9908b0dfu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7fffffffu;

// Joins the top bit of one word to the low 31 bits of the next, shifts, and mixes in the matrix
// when the joined value is odd. With upper 0x80000000, lower 1 and far 0, y is 0x80000001 and the
// result is 0x40000000 ^ 0x9908b0df = 0xd908b0df.
uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far)
{
    uint32_t y = (upper & kUpper) | (lower & kLower);
    return far ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}

// Seeded where the process first draws a particle. The seed is never recorded: the particles are
// outside the replayed state, so two runs of one recording may scatter them differently.
cMersenneTwister SeededFromTheSystem()
{
    cMersenneTwister twister;
    if (std::optional<uint32_t> seed = ParticleSeedFromEnvironment(std::getenv("GAME_PARTICLE_SEED"))) {
        twister.InitGenrand(*seed);
        return twister;
    }
    uint32_t words[cMersenneTwister::kStateWords];
    size_t read = 0;
    if (std::FILE* f = std::fopen("/dev/urandom", "rb")) {
        read = std::fread(words, sizeof(uint32_t), cMersenneTwister::kStateWords, f);
        std::fclose(f);
    }
    // A short read is discarded whole, so unfilled words never reach the seeding.
    if (read == static_cast<size_t>(cMersenneTwister::kStateWords)) {
        twister.InitByArray(words);
    } else {
        twister.InitGenrand(
            MtHashTime(static_cast<int64_t>(std::time(nullptr)), static_cast<uint32_t>(std::clock())));
        // Only brings the work forward: left_ is 0 after InitGenrand, so the first draw would
        // reload anyway and give the same sequence.
        twister.Reload();
    }
    return twister;
}

} // namespace

void cMersenneTwister::InitGenrand(uint32_t seed)
{
    state_[0] = seed;
    for (int i = 1; i < kStateWords; ++i) {
        uint32_t prev = state_[i - 1];
        state_[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
    }
    // Zero words left makes the next draw call Reload, so the raw seed words are never handed out.
    left_ = 0;
    next_ = 0;
}

void cMersenneTwister::InitByArray(std::span<const uint32_t> key)
{
    InitGenrand(19650218u);
    int i = 1;
    size_t j = 0;
    // The larger of the two lengths, so every key word is mixed in at least once and every state
    // word is touched. A shorter key is repeated, and an empty one adds 0 without being indexed.
    int k = kStateWords > static_cast<int>(key.size()) ? kStateWords : static_cast<int>(key.size());
    for (; k > 0; --k) {
        uint32_t prev = state_[i - 1];
        state_[i] = (state_[i] ^ ((prev ^ (prev >> 30)) * 1664525u)) + (key.empty() ? 0u : key[j])
            + static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= kStateWords) {
            // Index 0 is skipped in the walk: it receives the last word, so that state_[i - 1]
            // stays valid when i restarts at 1.
            state_[0] = state_[kStateWords - 1];
            i = 1;
        }
        if (j >= key.size()) {
            j = 0;
        }
    }
    for (k = kStateWords - 1; k > 0; --k) {
        uint32_t prev = state_[i - 1];
        state_[i] = (state_[i] ^ ((prev ^ (prev >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= kStateWords) {
            state_[0] = state_[kStateWords - 1];
            i = 1;
        }
    }
    // The top bit set here guarantees that the state is not all zero, from which the twister could
    // never leave zero.
    state_[0] = 0x80000000u;
    left_ = 0;
    next_ = 0;
}

void cMersenneTwister::Reload()
{
    int i = 0;
    for (; i < kStateWords - kShift; ++i) {
        state_[i] = Twist(state_[i], state_[i + 1], state_[i + kShift]);
    }
    for (; i < kStateWords - 1; ++i) {
        // From index 227 on, the word 397 ahead wraps to the start and is one already regenerated
        // in this pass. The update is in place and depends on this ascending order.
        state_[i] = Twist(state_[i], state_[i + 1], state_[i + kShift - kStateWords]);
    }
    state_[kStateWords - 1] = Twist(state_[kStateWords - 1], state_[0], state_[kShift - 1]);
    left_ = kStateWords;
    next_ = 0;
}

uint32_t cMersenneTwister::NextWord()
{
    if (left_ <= 0) {
        Reload();
    }
    --left_;
    // Tempering works on a copy; the stored word stays raw because the next Reload builds on it.
    uint32_t y = state_[next_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

uint32_t MtHashTime(int64_t time, uint32_t clock)
{
    static uint32_t counter = 0;
    auto hash = [](const unsigned char* bytes, size_t size) {
        uint32_t h = 0;
        for (size_t i = 0; i < size; ++i) {
            // Each byte is a base-257 digit: bytes 1 and 2 give 1 * 257 + 2 = 259.
            h = h * 257u + bytes[i];
        }
        return h;
    };
    uint32_t h1 = hash(reinterpret_cast<const unsigned char*>(&time), sizeof time);
    uint32_t h2 = hash(reinterpret_cast<const unsigned char*>(&clock), sizeof clock);
    // The counter makes two calls with the same time and clock readings give different seeds.
    return (h1 + counter++) ^ h2;
}

std::optional<uint32_t> ParticleSeedFromEnvironment(const char* value)
{
    // strtoull would accept leading spaces and a sign, turning "-1" into a huge value, so the
    // first character must be a digit.
    if (!value || *value < '0' || *value > '9') {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // seed.
    errno = 0;
    const unsigned long long seed = std::strtoull(value, &end, 10);
    if (*end != 0 || errno == ERANGE || seed > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(seed);
}

cMersenneTwister& ParticleRandom()
{
    // Returned by reference because all emitters must advance the same state; a copy would repeat
    // its words.
    static cMersenneTwister twister = SeededFromTheSystem();
    return twister;
}

} // namespace FxManager
