/*
 * Holds numbers to a range and logs the ones that BoundedValue or FiniteValue had to replace. The
 * Saturated functions correct silently: the integer ones compute in 64 bits and narrow through
 * Saturate.
 */
#include "engine/util/FileValue.h"

#include "engine/debug/ErrorLog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

int Saturate(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, kIntMin, kIntMax));
}

// string_view is not zero-ended: printf gets its length.
int Length(std::string_view text)
{
    // The precision of "%.*s" is an int, so the length is capped before the cast.
    return static_cast<int>(std::min<size_t>(text.size(), 1024));
}

} // namespace

int BoundedValue(std::string_view file, std::string_view key, int64_t value, int minimum, int maximum)
{
    // The value arrives in 64 bits, so one too big for int is still caught: 300 in 0..255 gives
    // 255. minimum must not exceed maximum.
    const int64_t clamped = std::clamp<int64_t>(value, minimum, maximum);
    if (clamped != value) {
        dbgPrintf("%.*s: %.*s = %lld is outside %d..%d; %d is used\n", Length(file), file.data(), Length(key),
            key.data(), static_cast<long long>(value), minimum, maximum, static_cast<int>(clamped));
    }
    return static_cast<int>(clamped);
}

float BoundedValue(std::string_view file, std::string_view key, float value, float minimum, float maximum)
{
    // NaN is tested first because its comparisons are false and clamp would pass it through. It
    // also differs from clamped, so it is logged.
    const float clamped = std::isnan(value) ? minimum : std::clamp(value, minimum, maximum);
    if (clamped != value) {
        dbgPrintf("%.*s: %.*s = %g is outside %g..%g; %g is used\n", Length(file), file.data(), Length(key),
            key.data(), static_cast<double>(value), static_cast<double>(minimum),
            static_cast<double>(maximum), static_cast<double>(clamped));
    }
    return clamped;
}

float FiniteValue(std::string_view file, std::string_view key, float value, float fallback)
{
    if (std::isfinite(value)) {
        return value;
    }
    dbgPrintf("%.*s: %.*s = %g is not a finite number; %g is used\n", Length(file), file.data(), Length(key),
        key.data(), static_cast<double>(value), static_cast<double>(fallback));
    return fallback;
}

int SaturatedInt(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // Limits are tested before the cast, which is undefined outside int's range.
    if (value <= static_cast<double>(kIntMin)) {
        return kIntMin;
    }
    if (value >= static_cast<double>(kIntMax)) {
        return kIntMax;
    }
    return static_cast<int>(value);
}

int SaturatedAdd(int a, int b)
{
    // Widening one operand makes the sum 64-bit: 2147483647 + 1 is held at 2147483647.
    return Saturate(int64_t{a} + b);
}

int SaturatedSub(int a, int b)
{
    return Saturate(int64_t{a} - b);
}

int SaturatedMul(int a, int b)
{
    return Saturate(int64_t{a} * b);
}
