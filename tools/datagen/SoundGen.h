#pragma once

#include "tools/datagen/Output.h"

#include <string>
#include <vector>

namespace datagen {

constexpr int kSampleRate = 44100; // the sound layer's frequency factors are relative to it

// 16-bit PCM WAV (RIFF, "fmt " of 16 bytes, "data") of mono or interleaved stereo samples in -1..1.
Bytes EncodeWav(const std::vector<float>& samples, int channels);
// Ogg Vorbis with a fixed stream serial, so equal samples give equal bytes.
Bytes EncodeOgg(const std::vector<float>& samples, int channels, float quality);

struct SoundFile {
    std::string path;
    int channels = 1;
    std::vector<float> (*make)() = nullptr;
};

// Every sound and music file of the demo set, in a fixed order.
const std::vector<SoundFile>& GameSounds();

bool GenerateSounds(cOutput& out);

} // namespace datagen
