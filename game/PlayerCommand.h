#pragma once

#include <cstdint>

namespace Game {

// Command types, as the game screen builds them and recordings store them.
enum PlayerCommandType : int32_t {
    CMD_START_LEVEL = 1,
    CMD_CLICK_OBJECT = 2,
    CMD_CLICK_GROUND = 3,
    CMD_BUILD_AT_PLACE = 4,
    CMD_HOVER_OBJECT = 5,
    CMD_HOVER_OFF = 6,
    CMD_CHEAT = 7,
};

// One thing the player did on the map, stamped with the game time it was given at.
struct PlayerCommand {
    explicit PlayerCommand(int32_t commandType = 0)
        : type(commandType)
    {
    }

    int32_t type;
    int32_t tick = 0; // ms of game time, a multiple of the 25 ms step
    int32_t x = 0;
    int32_t y = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t objectId = -1; // clicked or hovered object, or the building place
    int32_t button = 0; // 1 left, 0 right
    int32_t reserved3 = 0;
    uint32_t buildingKey = 0; // NameKey of the building kind to build
};

} // namespace Game
