#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// Writes 32-bit ARGB pixels (pitch in bytes) as an RGB PNG; false on failure. For looking at what a
// test drew.
bool WritePngArgb(const std::string& path, const uint32_t* pixels, int width, int height, int pitchBytes);

} // namespace testing_support
