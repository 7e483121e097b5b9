#pragma once

#include "gamedata/ResourceKind.h"

#include <cstdint>

namespace Game {

// Twelve signed amounts indexed by resource kind: a cost, a gain, a stock. An index outside
// 0..11 reads 0 and is logged once; a write through it reaches one scratch element shared by
// every set and zeroed at each stray use, so a stray kind never changes a real entry nor what a
// later stray read sees.
struct ResourceSet {
    int32_t amounts[kResourceCount] = {};

    int32_t& operator[](int kind);
    const int32_t& operator[](int kind) const;

    void Assign(const ResourceSet& other);

    // have[k] >= need[k] for every kind, tested in kind order up to the first shortfall.
    static bool Covers(const ResourceSet& need, const ResourceSet& have);
    // max(0, a[k] - b[k]) per kind: what of cost a the stock b still lacks.
    static ResourceSet ClampedDifference(const ResourceSet& a, const ResourceSet& b);
    // How many entries are above 0.
    static int CountPositive(const ResourceSet& set);

    static const ResourceSet Empty;

    bool operator==(const ResourceSet&) const = default;

private:
    static int32_t& Scratch();
};

} // namespace Game
