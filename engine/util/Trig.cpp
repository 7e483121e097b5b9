#include "engine/util/Trig.h"

#include <cmath>

int32_t SinTable[kTrigTableSize];
int32_t CosTable[kTrigTableSize];
int32_t AtanTable[kTrigTableSize];

namespace {

// The tables' values depend on this exact single-precision constant (3.1415901184), slightly
// below pi: entry 512 of the sine is 0 because of it.
constexpr float kPiApprox = 3.14159f;

int32_t Fixed(double value)
{
    float f = static_cast<float>(value);
    return static_cast<int32_t>(f * static_cast<float>(kTrigOne));
}

} // namespace

void tmInitTrigTables()
{
    for (int i = 0; i < kTrigTableSize; ++i) {
        float a = 2.0f * static_cast<float>(i) * kPiApprox / static_cast<float>(kTrigTableSize);
        SinTable[i] = Fixed(std::sin(static_cast<double>(a)));
        CosTable[i] = Fixed(std::cos(static_cast<double>(a)));
        AtanTable[i] = Fixed(std::atan(static_cast<double>(a)));
    }
}
