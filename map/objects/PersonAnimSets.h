#pragma once

namespace Map {

// The worker's animation sets; the names form the ini keys ("stay_anim0" .. "putOutFire_anim7").
enum PersonAnimSet : int {
    SetNone = 0, // the worker is hidden
    SetStay = 1,
    SetMove = 2,
    SetMoveWithWater = 3,
    SetMoveWithBag = 4,
    SetDig = 5,
    SetRepair = 6,
    SetBuild = 7,
    SetGather = 8,
    SetAxe = 9,
    SetPick = 10,
    SetHappy = 11,
    SetHappy2 = 12,
    SetPour = 13,
    SetTalk = 14,
    SetBoat = 15,
    SetIll = 16,
    SetPutOutFire = 17,
};

// 18 to 20 have no name and are never loaded.
constexpr int kPersonAnimSetCount = 21;

// The sets' names by index; null for 0 and for 18 to 20.
inline constexpr const char* PersonAnimSetNames[kPersonAnimSetCount]
    = {nullptr, "stay", "move", "moveWithWater", "moveWithBag", "dig", "repair", "build", "gather", "axe",
        "pick", "happy", "happy2", "pour", "talk", "boat", "ill", "putOutFire", nullptr, nullptr, nullptr};

} // namespace Map
