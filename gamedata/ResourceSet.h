#pragma once

#include "gamedata/ResourceKind.h"

#include <cstdint>

namespace Game {

// Twelve signed amounts indexed by resource kind: a cost, a gain, a stock. A kind from data or
// arithmetic goes through Find, which refuses one outside 0..11 with nullptr (logged once); the
// caller then skips what it meant to read or write.
struct ResourceSet {
    int32_t amounts[kResourceCount] = {};

    int32_t* Find(int kind);
    const int32_t* Find(int kind) const;
    // For a kind named in code (RES_WOOD) or bounded by a loop over kResourceCount; a plain int
    // does not convert, and a stray enum value stops a debug build.
    int32_t& operator[](ResourceKind kind);
    const int32_t& operator[](ResourceKind kind) const;
    int32_t& operator[](int kind) = delete;
    const int32_t& operator[](int kind) const = delete;

    void Assign(const ResourceSet& other);

    // have[k] >= need[k] for every kind, tested in kind order up to the first shortfall.
    static bool Covers(const ResourceSet& need, const ResourceSet& have);
    // max(0, a[k] - b[k]) per kind: what of cost a the stock b still lacks.
    static ResourceSet ClampedDifference(const ResourceSet& a, const ResourceSet& b);
    // How many entries are above 0.
    static int CountPositive(const ResourceSet& set);

    static const ResourceSet Empty;

    bool operator==(const ResourceSet&) const = default;
};

} // namespace Game
