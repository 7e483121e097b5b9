#include "core/util/Random.h"

#include "engine/util/FileValue.h"

#include <cmath>

int32_t RandomSeed = 0;

int RandomNext()
{
    uint32_t seed = static_cast<uint32_t>(RandomSeed) * 214013u + 2531011u;
    RandomSeed = static_cast<int32_t>(seed);
    return static_cast<int>((seed >> 16) & 0x7FFFu);
}

int RandomInt(int n)
{
    // In 64 bits: the product of a large n and the output would overflow an int.
    int64_t product = static_cast<int64_t>(n) * RandomNext();
    return static_cast<int>(product / 32768);
}

int RandomRange(int a, int b)
{
    // Every step in 32-bit floats. The sum b + g is formed as a float too and that float is
    // taken to the nearest integer, halves to even (the default rounding mode of nearbyint).
    float f = static_cast<float>(RandomNext()) / 32767.0f;
    // The difference in 64 bits and the result saturated: ends read from a file may lie at int's
    // limits, where a - b overflows and the float nearest to INT_MAX lies beyond it.
    float g = f * static_cast<float>(int64_t{a} - b);
    float sum = static_cast<float>(b) + g;
    return SaturatedInt(std::nearbyintf(sum));
}

float RandomFloat(float scale)
{
    float product = static_cast<float>(RandomNext()) * scale;
    return product / 32768.0f;
}
