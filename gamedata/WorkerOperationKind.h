#pragma once

#include <cstdint>

namespace Game {

// What a worker does for an object; the index into an operation table.
enum WorkerOperationKind : int32_t {
    OPERATION_NONE = 0,
    OPERATION_GET_RESOURCE = 1,
    OPERATION_REPAIR = 2,
    OPERATION_PUT_OUT_FIRE = 3,
    OPERATION_UPGRADE = 4,
    OPERATION_BUILD = 5,
    OPERATION_WARM = 6,
};

constexpr int kWorkerOperationKindCount = 7;

inline constexpr bool IsWorkerOperationKind(int kind)
{
    return kind >= 0 && kind < kWorkerOperationKindCount;
}

} // namespace Game
