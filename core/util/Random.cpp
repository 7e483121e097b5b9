#include "core/util/Random.h"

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
    float g = f * static_cast<float>(a - b);
    float sum = static_cast<float>(b) + g;
    return static_cast<int>(std::nearbyintf(sum));
}

float RandomFloat(float scale)
{
    float product = static_cast<float>(RandomNext()) * scale;
    return product / 32768.0f;
}
