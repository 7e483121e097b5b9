#pragma once

#include "gamedata/ResourceKind.h"

#include <cstdint>

namespace Game {

// One resource kind with its amount; a new one is no resource, 0.
struct ResourceAmount {
    int32_t kind = kNoResource;
    int32_t amount = 0;

    bool operator==(const ResourceAmount&) const = default;
};

} // namespace Game
