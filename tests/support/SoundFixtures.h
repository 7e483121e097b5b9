#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A RIFF "WAVE" file: a 16-byte PCM "fmt " chunk (tag 1) and a "data" chunk holding pcm.
std::string WavBytes(int channels, int rate, int bits, const std::string& pcm);

// PCM bytes of `frames` frames whose sample s (counted over all channels) is a known ramp:
// 16-bit: (s * 37) & 0x7FFF; 8-bit: (s * 37) & 0xFF. Tests compare played bytes against it.
std::string RampPcm(int channels, int bits, int frames);

// An Ogg Vorbis file of a sine tone, encoded with libvorbisenc (quality 0.1).
std::string OggBytes(int channels, int rate, int frames, double hz = 440.0);

} // namespace testing_support
