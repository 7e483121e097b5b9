#pragma once

#include "engine/util/Point.h"
#include "gamedata/ResourceSet.h"

#include <cassert>
#include <cstdint>

namespace Game {

// The player's stock while a level runs: created by the level's first game-core loading phase,
// deleted when the level is unloaded. Every change is announced on the level's event bus when it
// exists; without one the stock still changes.
class ResourceStore {
public:
    ResourceStore();

    // Creates the level's store (amounts 0, everything harvestable), replacing any earlier one.
    static void Create();
    static void Destroy();
    // Null outside a level.
    static ResourceStore* Instance();

    // Adds, then posts EV_RESOURCES_CHANGED and EV_RESOURCE_ADDED {x, y = position, resource,
    // amount, valueA = harvested (1 when a worker delivered it)}. A kind outside 0..11 is refused
    // (logged once): nothing is added nor posted.
    void Add(int kind, int amount, bool harvested, IntPoint position);
    // Subtracts without going below 0 (callers test Covers first), then posts
    // EV_RESOURCES_CHANGED and EV_RESOURCE_SPENT {resource, amount = the amount asked, valueA 1}.
    // A stray kind is refused as in Add.
    void Spend(int kind, int amount);
    // Spend for each kind above 0 in the set, in kind order.
    void SpendSet(const ResourceSet& set);
    // Add for each kind above 0 in the set, in kind order, not harvested.
    void AddSet(const ResourceSet& set, IntPoint position);

    // The level's starting stock: with the test switch Game_Many_Resources 200 of every kind;
    // otherwise each kind's starting amount above 0, and a harvest option of 0 makes that kind
    // not harvestable.
    void AddStartingStock(const ResourceSet& starting, const int32_t (&harvest)[kResourceCount]);

    const ResourceSet& Amounts() const { return amounts_; }
    // For a kind the caller has checked (IsResourceKind) or loops over; a stray one stops a debug
    // build.
    int32_t Amount(int kind) const
    {
        assert(IsResourceKind(kind));
        return amounts_.amounts[kind];
    }

    // Whether bonuses of the kind may be collected on this level; false outside 0..11.
    bool IsHarvestable(int kind) const;
    // A kind outside 0..11 is ignored.
    void SetHarvestable(int kind, bool harvestable);

private:
    ResourceSet amounts_;
    int32_t harvestOptions_[kResourceCount];
};

} // namespace Game
