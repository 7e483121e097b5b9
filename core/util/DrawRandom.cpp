/*
 * Steps a linear congruential generator held in one global seed and scales its output to a range.
 */
#include "core/util/DrawRandom.h"

uint32_t DrawRandomSeed = 1;

int DrawRandomNext()
{
    DrawRandomSeed = DrawRandomSeed * 214013u + 2531011u;
    return static_cast<int>((DrawRandomSeed >> 16) & 0x7FFFu);
}

int DrawRandomInt(int n)
{
    int64_t product = static_cast<int64_t>(n) * DrawRandomNext();
    return static_cast<int>(product / 32768);
}
