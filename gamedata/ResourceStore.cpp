/*
 * Holds the running level's stock and the per-kind harvest options, and reports stock changes as
 * events. Create must come first, then AddStartingStock fills the store; later changes pass
 * through Add and Spend, which the set versions call once per kind. Both update the amount before
 * posting, so a listener that reads the store finds the new value.
 */
#include "gamedata/ResourceStore.h"

#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"

#include <memory>

namespace Game {

namespace {

std::unique_ptr<ResourceStore>& Store()
{
    static std::unique_ptr<ResourceStore> store;
    return store;
}

// Callers do their sums in 64 bits and narrow them here, so a stock at INT32_MAX that gains 1
// stays there instead of wrapping to a negative amount.
int32_t Saturate(int64_t value)
{
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

constexpr int kManyResourcesAmount = 200;

} // namespace

ResourceStore::ResourceStore()
{
    for (auto& option : harvestOptions_) {
        option = 1;
    }
}

void ResourceStore::Create()
{
    // The new store is built before the old one is deleted, and pointers from an earlier
    // Instance() call become invalid.
    Store() = std::make_unique<ResourceStore>();
}

void ResourceStore::Destroy()
{
    Store().reset();
}

ResourceStore* ResourceStore::Instance()
{
    return Store().get();
}

void ResourceStore::Add(int kind, int amount, bool harvested, IntPoint position)
{
    // A kind past the last changes no amount, but its events still go out as for any other.
    if (kind < 0) {
        return;
    }
    if (int32_t* entry = amounts_.Find(kind)) {
        *entry = Saturate(static_cast<int64_t>(*entry) + amount);
    }
    if (!EventManager) {
        return;
    }
    EventManager->Post(EventRecord(EV_RESOURCES_CHANGED));
    EventRecord added(EV_RESOURCE_ADDED);
    added.x = position.x;
    added.y = position.y;
    added.resource = kind;
    added.amount = amount;
    added.valueA = harvested ? 1 : 0;
    EventManager->Post(added);
}

void ResourceStore::Spend(int kind, int amount)
{
    if (kind < 0) {
        return;
    }
    // A stock of 3 asked for 5 ends at 0, while the event below still carries 5. Saturate matters
    // for a negative amount, which raises the stock.
    if (int32_t* entry = amounts_.Find(kind)) {
        const int64_t left = static_cast<int64_t>(*entry) - amount;
        *entry = left < 0 ? 0 : Saturate(left);
    }
    if (!EventManager) {
        return;
    }
    EventManager->Post(EventRecord(EV_RESOURCES_CHANGED));
    EventRecord spent(EV_RESOURCE_SPENT);
    spent.resource = kind;
    spent.amount = amount;
    spent.valueA = 1;
    EventManager->Post(spent);
}

void ResourceStore::SpendSet(const ResourceSet& set)
{
    for (int k = 0; k < kResourceCount; ++k) {
        // Entries of 0 or less are skipped, so they neither change the stock nor post events.
        if (set.amounts[k] > 0) {
            Spend(k, set.amounts[k]);
        }
    }
}

void ResourceStore::AddSet(const ResourceSet& set, IntPoint position)
{
    for (int k = 0; k < kResourceCount; ++k) {
        if (set.amounts[k] > 0) {
            Add(k, set.amounts[k], false, position);
        }
    }
}

void ResourceStore::AddStartingStock(const ResourceSet& starting, const int32_t (&harvest)[kResourceCount])
{
    // The switch replaces the level's own figures: the loop then goes on before reading either
    // array, and the harvest options keep their current values.
    const bool many = GetTestFlag(Game_Many_Resources) != 0;
    for (int k = 0; k < kResourceCount; ++k) {
        if (many) {
            Add(k, kManyResourcesAmount, false, IntPoint{});
            continue;
        }
        if (starting.amounts[k] > 0) {
            Add(k, starting.amounts[k], false, IntPoint{});
        }
        // Options are only switched off here, never back on, so this relies on the 1s set by the
        // constructor of a new store. Amounts are added to what is there, so a second call would
        // count the starting stock twice.
        if (harvest[k] == 0) {
            harvestOptions_[k] = 0;
        }
    }
}

bool ResourceStore::IsHarvestable(int kind) const
{
    return IsResourceKind(kind) && harvestOptions_[kind] != 0;
}

void ResourceStore::SetHarvestable(int kind, bool harvestable)
{
    if (IsResourceKind(kind)) {
        harvestOptions_[kind] = harvestable ? 1 : 0;
    }
}

} // namespace Game
