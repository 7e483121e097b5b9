#pragma once

#include <cstdint>

namespace Game {

// The index of a resource kind. Every cost, gain and stock is counted in these twelve kinds;
// kNoResource (12) stands for none.
enum ResourceKind : int32_t {
    RES_WORKER = 0,
    RES_WATER = 1,
    RES_WOOD = 2,
    RES_STONE = 3,
    RES_GRAIN = 4,
    RES_COTTON = 5,
    RES_COW_MILK = 6,
    RES_HONEY = 7,
    RES_MAGIC_CRYSTALS = 8,
    RES_HERBS = 9,
    RES_CLOTHES = 10,
    RES_FUR = 11,
};

constexpr int kResourceCount = 12;
constexpr int kNoResource = 12;

// The kinds' names in index order: ini key parts, "resource" values and display-key suffixes.
inline constexpr const char* kResourceKindNames[kResourceCount] = {
    "Worker",
    "Water",
    "Wood",
    "Stone",
    "Grain",
    "Cotton",
    "CowMilk",
    "Honey",
    "MagicCrystals",
    "Herbs",
    "Clothes",
    "Fur",
};

inline constexpr bool IsResourceKind(int kind)
{
    return kind >= 0 && kind < kResourceCount;
}

// The goods: every kind but the workers, the ones that are harvested, carried and scored.
constexpr int kFirstGoods = RES_WATER;
constexpr int kLastGoods = RES_FUR;

inline constexpr bool IsGoodsKind(int kind)
{
    return kind >= kFirstGoods && kind <= kLastGoods;
}

} // namespace Game
