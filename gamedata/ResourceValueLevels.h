#pragma once

#include <cstdint>

namespace Game {

// One value per upgrade level 0..3 of a building: what it yields or holds at that level (the
// owner gives the meaning). An index outside 0..3 reads 0.
struct ResourceValueLevels {
    static constexpr int kLevels = 4;

    int32_t values[kLevels] = {};

    int32_t At(int level) const { return level >= 0 && level < kLevels ? values[level] : 0; }

    bool operator==(const ResourceValueLevels&) const = default;
};

} // namespace Game
