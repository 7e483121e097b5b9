/*
 * Synthesises the demo set's sound effects and music as float samples and writes them out as WAV
 * or Ogg Vorbis files. A recipe function allocates a silent buffer, mixes tones, noise, glides or
 * plucked strings into it with the Add helpers, and passes it through Finish, which scales it to a
 * chosen peak. GameSounds ties each output path to its recipe and channel count, and
 * GenerateSounds walks that table, runs the recipe and picks the encoder by the file extension.
 * The effects are mono and the music is interleaved stereo, so the channel count in the table has
 * to agree with what the recipe returns. Noise comes from fixed seeds, so a recipe gives the same
 * samples on each run.
 */
#include "tools/datagen/SoundGen.h"

#include "tools/datagen/Shared.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace datagen {

namespace {

constexpr float kTau = 2 * kPi;

// A small deterministic generator for the noises (the sounds must not depend on the clock).
class cNoise {
public:
    explicit cNoise(uint32_t seed)
        : state_(seed)
    {
    }
    // Returns a value from -1 up to just under 1: the shifted state runs from 0 to 2^24 - 1, which
    // a float holds exactly, so the division and subtraction lose nothing.
    float Next()
    {
        // One linear congruential step; the unsigned product wraps modulo 2^32 by design. The low
        // bits of such a generator repeat quickly, so the next line drops the lowest eight.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    uint32_t state_;
};

// Turns seconds into a whole number of frames, rounding down: 0.5 s gives 22050. In a stereo
// buffer the result still has to be multiplied by the channel count.
int Samples(float seconds)
{
    return static_cast<int>(seconds * kSampleRate);
}

// Equal temperament: twelve semitones double the frequency, so 0 gives 440 Hz, 12 gives 880 Hz and
// -9 gives about 261.6 Hz.
float Note(int semitonesFromA4)
{
    return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

// Adds a bell-like tone: a few inharmonic partials with exponential decay.
void AddBell(std::vector<float>& out, float start, float freq, float length, float gain)
{
    // Each row holds a frequency ratio to the base note and the loudness of that partial.
    const float partials[4][2] = {{1.0f, 1.0f}, {2.01f, 0.45f}, {3.0f, 0.25f}, {4.17f, 0.12f}};
    int begin = Samples(start), count = Samples(length);
    // The second condition cuts a tone that would run past the buffer, so a recipe may place notes
    // close to its end. Nothing checks for a negative index, so start must not be below 0. The
    // other mono helpers loop the same way.
    for (int i = 0; i < count && begin + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // Ramps up over the first 2.5 ms, so that the tone does not begin with a click.
        float attack = std::min(1.0f, t * 400);
        float v = 0;
        for (const auto& p : partials) {
            // Higher partials die away sooner: the base decays at 5.5 per second and the 4.17
            // partial at about 13.4, which leaves a purer tone as the bell rings out.
            v += p[1] * std::sin(kTau * freq * p[0] * t) * std::exp(-t * (3.0f + p[0] * 2.5f));
        }
        out[begin + i] += gain * attack * v;
    }
}

// Adds a soft square-ish tone with an attack-release envelope (menus, fanfares).
void AddTone(
    std::vector<float>& out, float start, float freq, float length, float gain, float brightness = 0.3f)
{
    int begin = Samples(start), count = Samples(length);
    for (int i = 0; i < count && begin + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // Fades in over about 8 ms and out over the last 50 ms, on top of a slow decay. A tone
        // shorter than 50 ms stays below full level: at 0.03 s the release factor starts at 0.6.
        float env = std::min(1.0f, t * 120) * std::min(1.0f, (length - t) * 20) * std::exp(-t * 1.5f);
        // The third and fifth harmonics carry the 1/3 and 1/5 weights of a square wave, scaled by
        // brightness; a brightness of 0 leaves a plain sine.
        float v = std::sin(kTau * freq * t) + brightness * std::sin(kTau * 3 * freq * t) / 3
            + brightness * 0.5f * std::sin(kTau * 5 * freq * t) / 5;
        out[begin + i] += gain * env * v;
    }
}

// Adds a noise burst through a one-pole low-pass whose cut-off moves from c0 to c1 (0..1).
void AddNoise(std::vector<float>& out, float start, float length, float gain, float c0, float c1, float decay,
    uint32_t seed)
{
    // A fresh generator for each call makes a burst depend on its arguments alone. Bursts that
    // overlap need different seeds, or they would carry the same noise.
    cNoise noise(seed);
    int begin = Samples(start), count = Samples(length);
    float low = 0;
    for (int i = 0; i < count && begin + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float cut = c0 + (c1 - c0) * (static_cast<float>(i) / count);
        // Moves the output towards the new noise value by the fraction cut: 1 passes the noise
        // unchanged, while values near 0 leave only a low rumble. With cut in 0..1 the output
        // cannot leave -1..1.
        low += cut * (noise.Next() - low);
        // A decay of 0 holds the level steady between the 3 ms attack and the 33 ms release, as
        // the rain and the saw use it.
        float env = std::min(1.0f, t * 300) * std::exp(-t * decay) * std::min(1.0f, (length - t) * 30);
        out[begin + i] += gain * env * low;
    }
}

// Adds a thud: a sine falling in pitch.
void AddThud(std::vector<float>& out, float start, float f0, float f1, float length, float gain)
{
    int begin = Samples(start), count = Samples(length);
    float phase = 0;
    for (int i = 0; i < count && begin + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float f = f0 + (f1 - f0) * (t / length);
        // The pitch changes from sample to sample, so the phase is summed up step by step;
        // multiplying the current pitch by the elapsed time would bend the glide and miss the end
        // pitch.
        phase += kTau * f / kSampleRate;
        // The decay is tied to the length: at the end the level is e^-8, about 0.0003, so no
        // separate fade-out is needed.
        out[begin + i] += gain * std::sin(phase) * std::exp(-t * 8 / length);
    }
}

// Adds a pitch glide (blips, chirps, creaks).
void AddGlide(
    std::vector<float>& out, float start, float f0, float f1, float length, float gain, float vibrato = 0)
{
    int begin = Samples(start), count = Samples(length);
    float phase = 0;
    for (int i = 0; i < count && begin + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // Glides by equal ratios, so the pitch seems to move evenly: 600 to 1800 passes about 1039
        // halfway. Both ends must be above 0. The vibrato is a share of the pitch at 30 Hz, so
        // 0.08 sways it by 8 percent.
        float f = f0 * std::pow(f1 / f0, t / length) * (1 + vibrato * std::sin(kTau * 30 * t));
        phase += kTau * f / kSampleRate;
        // Half a sine wave, zero at both ends, so a glide starts and stops without a click.
        float env = std::sin(kPi * t / length);
        out[begin + i] += gain * env * std::sin(phase);
    }
}

// Adds a plucked string (Karplus-Strong) to one channel of an interleaved buffer.
void AddPluck(std::vector<float>& out, int channels, int channel, float start, float freq, float length,
    float gain, uint32_t seed)
{
    cNoise noise(seed);
    // The delay line holds one period in whole samples, so 440 Hz gets 100 instead of 100.2. At
    // least two slots are kept, so that the averaging below has a distinct neighbour.
    int period = std::max(2, static_cast<int>(kSampleRate / freq));
    std::vector<float> line(period);
    // The pluck itself: the string starts as one period of noise, which the loop below smooths
    // into a tone.
    for (float& v : line) {
        v = noise.Next();
    }
    int begin = Samples(start), count = Samples(length);
    for (int i = 0; i < count; ++i) {
        // Position in the interleaved buffer, counted in frames and then moved to the wanted
        // channel. Later positions only grow, so the first one past the end stops the loop.
        size_t at = static_cast<size_t>(begin + i) * channels + channel;
        if (at >= out.size()) {
            break;
        }
        float& a = line[i % period];
        float b = line[(i + 1) % period];
        // The old value is kept as the output before its slot is overwritten through the
        // reference.
        float v = a;
        // Averaging with the neighbour takes away high frequencies on each round, and the factor
        // 0.996 drains a little energy, so the string dulls and fades.
        a = 0.5f * (a + b) * 0.996f;
        out[at] += gain * v * std::min(1.0f, (length - static_cast<float>(i) / kSampleRate) * 10);
    }
}

// Scales the whole buffer so that its loudest sample reaches the peak. The gains inside a recipe
// are therefore only relative to each other, and the peak sets the loudness of the file. A silent
// buffer is returned as it is, which avoids dividing by 0.
std::vector<float> Finish(std::vector<float> s, float peak = 0.8f)
{
    float top = 0;
    for (float v : s) {
        top = std::max(top, std::fabs(v));
    }
    if (top > 0) {
        for (float& v : s) {
            v *= peak / top;
        }
    }
    return s;
}

std::vector<float> Click()
{
    std::vector<float> s(Samples(0.06f));
    AddTone(s, 0, 1400, 0.03f, 0.6f, 0.8f);
    AddNoise(s, 0, 0.02f, 0.5f, 0.6f, 0.2f, 80, 1);
    return Finish(s, 0.6f);
}

std::vector<float> Chime()
{
    std::vector<float> s(Samples(1.0f));
    AddBell(s, 0, Note(19), 1.0f, 0.5f);
    // Seven semitones above the first bell; 0.12 s plus 0.88 s ends exactly with the buffer.
    AddBell(s, 0.12f, Note(26), 0.88f, 0.5f);
    return Finish(s);
}

std::vector<float> Fanfare()
{
    std::vector<float> s(Samples(1.6f));
    // A rising major chord, with the top note an octave above the first. The last note is held for
    // 1 s from 0.45 s and so ends inside the 1.6 s buffer.
    const int notes[4] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i) {
        AddTone(s, i * 0.15f, Note(notes[i]), i == 3 ? 1.0f : 0.25f, 0.4f, 0.6f);
        AddTone(s, i * 0.15f, Note(notes[i] - 12), i == 3 ? 1.0f : 0.25f, 0.2f, 0.3f);
    }
    return Finish(s);
}

std::vector<float> ClockTick()
{
    std::vector<float> s(Samples(0.9f));
    for (int i = 0; i < 3; ++i) {
        AddTone(s, i * 0.3f, i % 2 ? 1800 : 2200, 0.04f, 0.5f, 0.9f);
        AddNoise(s, i * 0.3f, 0.03f, 0.3f, 0.8f, 0.4f, 60, 10 + i);
    }
    return Finish(s, 0.6f);
}

std::vector<float> GameOver()
{
    std::vector<float> s(Samples(1.6f));
    const int notes[4] = {7, 5, 2, -2};
    for (int i = 0; i < 4; ++i) {
        // The last note starts at 0.9 s and lasts 0.7 s, filling the buffer to its end.
        AddTone(s, i * 0.3f, Note(notes[i] - 12), i == 3 ? 0.7f : 0.3f, 0.5f, 0.5f);
    }
    return Finish(s);
}

std::vector<float> Splash()
{
    std::vector<float> s(Samples(0.7f));
    AddNoise(s, 0, 0.7f, 1.0f, 0.5f, 0.08f, 6, 20);
    AddGlide(s, 0.02f, 900, 300, 0.15f, 0.2f);
    return Finish(s, 0.7f);
}

std::vector<float> Hammer()
{
    std::vector<float> s(Samples(0.9f));
    for (int i = 0; i < 3; ++i) {
        AddThud(s, i * 0.28f, 220, 90, 0.15f, 0.7f);
        AddNoise(s, i * 0.28f, 0.05f, 0.6f, 0.9f, 0.5f, 50, 30 + i);
    }
    return Finish(s, 0.7f);
}

std::vector<float> Upgrade()
{
    std::vector<float> s(Samples(1.0f));
    const int notes[5] = {3, 7, 10, 14, 19};
    for (int i = 0; i < 5; ++i) {
        AddBell(s, i * 0.08f, Note(notes[i] + 12), 0.6f, 0.35f);
    }
    return Finish(s);
}

std::vector<float> Crash()
{
    std::vector<float> s(Samples(1.0f));
    AddThud(s, 0, 120, 40, 0.5f, 0.8f);
    AddNoise(s, 0, 1.0f, 1.0f, 0.7f, 0.1f, 5, 40);
    for (int i = 0; i < 5; ++i) {
        AddNoise(s, 0.15f + i * 0.12f, 0.05f, 0.5f, 0.8f, 0.5f, 40, 41 + i);
    }
    return Finish(s);
}

std::vector<float> Thunder()
{
    std::vector<float> s(Samples(2.6f));
    AddNoise(s, 0, 0.2f, 1.0f, 0.9f, 0.3f, 10, 50);
    // A cut-off this low also removes much of the noise's level, which the gain above 1 makes up
    // for against the opening crack.
    AddNoise(s, 0.05f, 2.5f, 1.6f, 0.08f, 0.02f, 1.4f, 51);
    AddThud(s, 0.05f, 70, 35, 1.5f, 0.6f);
    return Finish(s, 0.85f);
}

std::vector<float> Meteor()
{
    std::vector<float> s(Samples(1.4f));
    // The cut-off rises from 0.05 to 0.6, so the rush grows brighter while the whistle added next
    // falls in pitch.
    AddNoise(s, 0, 1.4f, 1.0f, 0.05f, 0.6f, 0.5f, 60);
    AddGlide(s, 0, 1600, 200, 1.3f, 0.25f);
    return Finish(s, 0.75f);
}

std::vector<float> Warm()
{
    std::vector<float> s(Samples(1.0f));
    AddNoise(s, 0, 1.0f, 0.4f, 0.05f, 0.05f, 1, 70);
    cNoise pops(71);
    for (int i = 0; i < 14; ++i) {
        // Maps the generator's -1..1 to 0..1 and so scatters the crackles between 0.05 s and 0.95
        // s, inside the one-second buffer.
        float at = 0.05f + 0.9f * (pops.Next() * 0.5f + 0.5f);
        AddNoise(s, at, 0.012f, 0.8f, 0.9f, 0.6f, 200, 72 + i);
    }
    return Finish(s, 0.6f);
}

std::vector<float> Door()
{
    std::vector<float> s(Samples(0.6f));
    AddGlide(s, 0, 320, 520, 0.45f, 0.5f, 0.08f);
    AddThud(s, 0.45f, 150, 70, 0.15f, 0.6f);
    return Finish(s, 0.6f);
}

std::vector<float> LevelStart()
{
    std::vector<float> s(Samples(1.0f));
    AddBell(s, 0, Note(10), 0.9f, 0.5f);
    AddBell(s, 0.18f, Note(17), 0.8f, 0.5f);
    AddBell(s, 0.36f, Note(22), 0.6f, 0.4f);
    return Finish(s);
}

std::vector<float> Pickup()
{
    std::vector<float> s(Samples(0.3f));
    AddGlide(s, 0, 600, 1800, 0.18f, 0.6f);
    AddBell(s, 0.1f, Note(31), 0.2f, 0.3f);
    return Finish(s, 0.7f);
}

std::vector<float> Coins()
{
    std::vector<float> s(Samples(0.7f));
    for (int i = 0; i < 4; ++i) {
        AddBell(s, i * 0.09f, Note(36 + (i % 2) * 3), 0.4f, 0.3f);
    }
    return Finish(s, 0.7f);
}

std::vector<float> Joy()
{
    std::vector<float> s(Samples(0.7f));
    AddGlide(s, 0, 280, 520, 0.6f, 0.6f, 0.02f);
    // Exactly twice the pitch of the first glide with the same vibrato, so the two stay an octave
    // apart throughout.
    AddGlide(s, 0, 560, 1040, 0.6f, 0.2f, 0.02f);
    return Finish(s, 0.6f);
}

std::vector<float> Boom()
{
    std::vector<float> s(Samples(1.4f));
    AddThud(s, 0, 90, 40, 0.6f, 0.8f);
    AddNoise(s, 0, 0.5f, 1.0f, 0.5f, 0.1f, 6, 80);
    cNoise pops(81);
    for (int i = 0; i < 20; ++i) {
        float at = 0.3f + 1.0f * (pops.Next() * 0.5f + 0.5f);
        AddNoise(s, at, 0.01f, 0.5f, 0.95f, 0.8f, 300, 82 + i);
    }
    return Finish(s, 0.8f);
}

std::vector<float> Rain()
{
    // A loop: the noise is crossfaded with its own start over the last half second.
    std::vector<float> s(Samples(3.5f));
    AddNoise(s, 0, 3.5f, 1.0f, 0.35f, 0.35f, 0, 90);
    cNoise drops(91);
    for (int i = 0; i < 60; ++i) {
        // Drops fall between 0.05 s and 3.35 s, so some lie in the last half second, which is
        // blended into the start.
        AddNoise(s, 0.05f + 3.3f * (drops.Next() * 0.5f + 0.5f), 0.015f, 0.6f, 0.9f, 0.7f, 200, 92 + i);
    }
    int loop = Samples(3.0f), fade = Samples(0.5f);
    std::vector<float> out(s.begin(), s.begin() + loop);
    for (int i = 0; i < fade; ++i) {
        float t = static_cast<float>(i) / fade;
        // At i = 0 the weight t is 0, so the output opens with s[132300], the sample that follows
        // its own last one, s[132299]. That makes the jump back to the start continuous; by the
        // end of the fade the original start has taken over.
        out[i] = out[i] * t + s[loop + i] * (1 - t);
    }
    return Finish(out, 0.5f);
}

std::vector<float> Birds()
{
    std::vector<float> s(Samples(2.0f));
    AddGlide(s, 0.1f, 2600, 3400, 0.12f, 0.5f, 0.05f);
    AddGlide(s, 0.3f, 3400, 2500, 0.1f, 0.5f, 0.05f);
    AddGlide(s, 0.9f, 2800, 3800, 0.08f, 0.4f);
    AddGlide(s, 1.02f, 2800, 3800, 0.08f, 0.4f);
    AddGlide(s, 1.14f, 2800, 3900, 0.1f, 0.4f);
    return Finish(s, 0.5f);
}

std::vector<float> Saw()
{
    std::vector<float> s(Samples(1.0f));
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float f = 180 + 30 * std::sin(kTau * 3 * t);
        // A sawtooth in -1..1 under half a sine wave that spans exactly one second. The buffer
        // length and this envelope belong together: a longer buffer would turn the envelope
        // negative.
        s[i] = 0.4f * (std::fmod(t * f, 1.0f) * 2 - 1) * std::sin(kPi * t);
    }
    AddNoise(s, 0, 1.0f, 0.5f, 0.6f, 0.6f, 0, 110);
    return Finish(s, 0.5f);
}

std::vector<float> Axe()
{
    std::vector<float> s(Samples(0.5f));
    AddThud(s, 0, 300, 120, 0.12f, 0.7f);
    AddNoise(s, 0, 0.2f, 0.8f, 0.7f, 0.2f, 25, 120);
    return Finish(s, 0.7f);
}

// ---- music --------------------------------------------------------------------------------------

struct MusicStyle {
    float bpm;
    int key; // semitones from A4 of the tonic
    // Counted from 0, so 0 is the tonic chord; the four entries repeat every four bars.
    int chords[4]; // degrees of the major scale
    uint32_t seed;
    float melodyDensity; // chance of a note on each eighth
    // Sets the length of the piece; a multiple of 4 ends it on the last chord of the progression.
    int bars;
};

// Builds a piece bar by bar from a bass, a held chord and a random melody, all mixed into one
// stereo buffer. Notes that ring past the last bar are cut at the end of the buffer.
std::vector<float> Music(const MusicStyle& style)
{
    const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
    const int pentatonic[5] = {0, 2, 4, 7, 9};
    const float beat = 60.0f / style.bpm;
    const float bar = beat * 4;
    const float length = bar * style.bars;
    std::vector<float> s(static_cast<size_t>(Samples(length)) * 2);
    // Draws one number for a skipped eighth and two for a played one, so changing the density or
    // the order of the draws alters the rest of the melody.
    cNoise pick(style.seed);
    for (int b = 0; b < style.bars; ++b) {
        int degree = style.chords[b % 4];
        int root = style.key + scale[degree % 7] - 12;
        float start = b * bar;
        // Bass on the beats, a soft chord on the first beat, a plucked melody on the eighths.
        for (int q = 0; q < 4; ++q) {
            // The root on even beats and the fifth above it on odd ones, two octaves below the
            // key: key -7 with degree 0 gives -31, about 73 Hz.
            int note = root - 12 + (q % 2 ? 7 : 0);
            // AddTone knows nothing of interleaving, so the bass is made in a mono buffer and
            // copied to both channels.
            std::vector<float> mono(Samples(beat));
            AddTone(mono, 0, Note(note), beat * 0.95f, 0.35f, 0.2f);
            for (size_t i = 0; i < mono.size(); ++i) {
                // The frame is rounded before it is doubled, so the index stays even and left and
                // right cannot swap.
                size_t at = (static_cast<size_t>(Samples(start + q * beat)) + i) * 2;
                if (at + 1 < s.size()) {
                    s[at] += mono[i];
                    s[at + 1] += mono[i];
                }
            }
        }
        for (int k = 0; k < 3; ++k) {
            // Stacks thirds of the scale and lifts a degree past the seventh by an octave: degree
            // 5 takes steps 5, 7 and 9, which give 9, 12 and 16 semitones.
            int note = style.key + scale[(degree + 2 * k) % 7] + ((degree + 2 * k) >= 7 ? 12 : 0);
            AddPluck(s, 2, k % 2, start, Note(note), bar, 0.12f, style.seed + b * 3 + k);
        }
        for (int e = 0; e < 8; ++e) {
            if (pick.Next() * 0.5f + 0.5f > style.melodyDensity) {
                continue;
            }
            // The factor 4.99 keeps the step in 0..4, inside the five-note scale.
            int step = static_cast<int>((pick.Next() * 0.5f + 0.5f) * 4.99f);
            int note = style.key + 12 + pentatonic[step];
            int channel = e % 2;
            AddPluck(s, 2, channel, start + e * beat / 2, Note(note), beat * 1.5f, 0.3f,
                style.seed + 100 + b * 8 + e);
            // The same note again on the other side, 10 ms later and half as loud, which spreads
            // it across the stereo field. For eight bars the seed ranges of chords, notes and
            // echoes do not overlap.
            AddPluck(s, 2, 1 - channel, start + e * beat / 2 + 0.01f, Note(note), beat * 1.5f, 0.15f,
                style.seed + 200 + b * 8 + e);
        }
    }
    return Finish(s, 0.7f);
}

std::vector<float> MenuMusic()
{
    // Eight bars at 84 beats a minute last about 22.9 s.
    return Music({84, -9, {0, 5, 3, 4}, 1001, 0.45f, 8});
}

std::vector<float> VillageMusic1()
{
    return Music({104, -7, {0, 3, 4, 0}, 2001, 0.6f, 8});
}

std::vector<float> VillageMusic2()
{
    return Music({96, -4, {0, 5, 1, 4}, 3001, 0.55f, 8});
}

std::vector<float> LevelDoneMusic()
{
    std::vector<float> s(static_cast<size_t>(Samples(4.0f)) * 2);
    const int notes[6] = {3, 7, 10, 15, 10, 15};
    const float times[6] = {0, 0.2f, 0.4f, 0.6f, 1.0f, 1.2f};
    for (int i = 0; i < 6; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            AddPluck(s, 2, ch, times[i] + ch * 0.01f, Note(notes[i]), 2.5f, 0.4f, 4000 + i * 2 + ch);
            AddPluck(s, 2, ch, times[i], Note(notes[i] - 12), 2.5f, 0.25f, 4100 + i * 2 + ch);
        }
    }
    return Finish(s, 0.7f);
}

// Writes the lowest byte first whatever the byte order of the machine, so 0x1234 in two bytes
// becomes 34 12. At most four bytes may be asked for, as a larger shift would be undefined.
void PutLittle(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 255));
    }
}

// The page only points into the stream's own memory, so header and body are copied out before the
// stream is used again.
void AppendPage(Bytes& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

// The result is a 44-byte header followed by two bytes per sample, where samples counts the values
// of all channels: 22050 mono samples make 44144 bytes.
Bytes EncodeWav(const std::vector<float>& samples, int channels)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    Bytes out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first eight bytes of the file, hence 36 instead of 44.
    PutLittle(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2); // PCM
    PutLittle(out, static_cast<uint32_t>(channels), 2);
    PutLittle(out, kSampleRate, 4);
    // Bytes per second, 88200 for mono; the next field is the size of one frame, 2 for mono and 4
    // for stereo.
    PutLittle(out, static_cast<uint32_t>(kSampleRate * channels * 2), 4);
    PutLittle(out, static_cast<uint32_t>(channels * 2), 2);
    PutLittle(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLittle(out, dataBytes, 4);
    for (float v : samples) {
        float clamped = std::clamp(v, -1.0f, 1.0f);
        // Clamping comes first, because a value beyond the 16-bit range would not survive the
        // cast. The scale is symmetric: -1 becomes -32767.
        auto pcm = static_cast<int16_t>(std::lround(clamped * 32767.0f));
        PutLittle(out, static_cast<uint16_t>(pcm), 2);
    }
    return out;
}

Bytes EncodeOgg(const std::vector<float>& samples, int channels, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // When the encoder refuses the settings the result is empty, which GenerateSounds reports as a
    // failure.
    if (vorbis_encode_init_vbr(&info, channels, kSampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x56494C4C); // fixed serial number

    Bytes out;
    ogg_packet header, commentHeader, codeHeader;
    // Vorbis needs these three header packets first and in this order. Flushing them right away
    // makes the audio begin on a fresh page, as the format demands.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        AppendPage(out, page);
    }

    const size_t frames = samples.size() / channels;
    const size_t chunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            // Zero frames tell the encoder that the input has ended, so that it marks its last
            // packet. An empty input comes straight here on the first round.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // The encoder wants one array per channel, so the interleaved samples are
                    // taken apart here.
                    buffer[c][i] = samples[(done + i) * channels + c];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // A chunk may yield no block or several, so each stage is drained before more samples go
        // in: blocks, then packets, then the pages that have become full.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                    ended = ended || ogg_page_eos(&page) != 0;
                }
            }
        }
        if (n == 0 && !ended) {
            // The last packets sit in the stream until it is flushed.
            while (ogg_stream_flush(&stream, &page) != 0) {
                AppendPage(out, page);
                ended = ended || ogg_page_eos(&page) != 0;
            }
            // Ends the loop after the final flush even if no page carried the end mark.
            ended = true;
        }
    }

    // Released in reverse order of dependence; the info goes last because the encoder state refers
    // to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

const std::vector<SoundFile>& GameSounds()
{
    // Built on the first call and shared afterwards. It holds function pointers, so no sound is
    // computed until make is called.
    static const std::vector<SoundFile> sounds = {
        {"snd/click.wav", 1, Click},
        {"snd/chime.wav", 1, Chime},
        {"snd/fanfare.wav", 1, Fanfare},
        {"snd/clock.wav", 1, ClockTick},
        {"snd/gameover.wav", 1, GameOver},
        {"snd/splash.wav", 1, Splash},
        {"snd/hammer.wav", 1, Hammer},
        {"snd/upgrade.wav", 1, Upgrade},
        {"snd/crash.wav", 1, Crash},
        {"snd/thunder.wav", 1, Thunder},
        {"snd/meteor.wav", 1, Meteor},
        {"snd/warm.wav", 1, Warm},
        {"snd/door.wav", 1, Door},
        {"snd/levelstart.wav", 1, LevelStart},
        {"snd/pickup.wav", 1, Pickup},
        {"snd/coins.wav", 1, Coins},
        {"snd/joy.wav", 1, Joy},
        {"snd/boom.wav", 1, Boom},
        {"snd/rain.wav", 1, Rain},
        {"snd/birds.wav", 1, Birds},
        {"snd/saw.wav", 1, Saw},
        {"snd/axe.wav", 1, Axe},
        {"snd/music/menu.ogg", 2, MenuMusic},
        {"snd/music/village1.ogg", 2, VillageMusic1},
        {"snd/music/village2.ogg", 2, VillageMusic2},
        {"snd/music/leveldone.ogg", 2, LevelDoneMusic},
    };
    return sounds;
}

bool GenerateSounds(cOutput& out)
{
    bool ok = true;
    for (const SoundFile& sound : GameSounds()) {
        std::vector<float> samples = sound.make();
        // The length test guards the subtraction, which would wrap around for a path shorter than
        // four characters.
        bool ogg = sound.path.size() > 4 && sound.path.compare(sound.path.size() - 4, 4, ".ogg") == 0;
        Bytes bytes = ogg ? EncodeOgg(samples, sound.channels, 0.3f) : EncodeWav(samples, sound.channels);
        if (bytes.empty()) {
            std::fprintf(stderr, "datagen: cannot encode %s\n", sound.path.c_str());
            ok = false;
            continue;
        }
        // Write stands before the && so that an earlier failure does not keep the later files from
        // being written.
        ok = out.Write(sound.path, bytes) && ok;
    }
    return ok;
}

} // namespace datagen
