#pragma once

#include <cstdint>

// Writes 32-bit ARGB pixels (rows pitchBytes apart) as an 8-bit RGB PNG file, alpha dropped. False
// when the file cannot be written. Used for screenshots of scripted runs and by the tests.
bool imgWritePngArgb(const char* path, const uint32_t* pixels, int width, int height, int pitchBytes);
