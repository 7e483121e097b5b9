/*
 * Implements the arithmetic and lookup on a fixed array of amounts, one per resource kind. Find is
 * the checked way in for an uncertain index, while the operators assert theirs; the static
 * functions compare or combine whole sets kind by kind and leave their arguments unchanged.
 */
#include "gamedata/ResourceSet.h"

#include "core/debug/OutOfRange.h"

#include <cassert>

namespace Game {

const ResourceSet ResourceSet::Empty{};

int32_t* ResourceSet::Find(int kind)
{
    if (IsResourceKind(kind)) {
        return &amounts[kind];
    }
    LogOutOfRange("ResourceSet::Find", kind);
    return nullptr;
}

const int32_t* ResourceSet::Find(int kind) const
{
    // Casting const away is sound because the other Find only computes an address, and the result
    // becomes pointer-to-const again.
    return const_cast<ResourceSet*>(this)->Find(kind);
}

int32_t& ResourceSet::operator[](ResourceKind kind)
{
    assert(IsResourceKind(kind));
    return amounts[kind];
}

const int32_t& ResourceSet::operator[](ResourceKind kind) const
{
    assert(IsResourceKind(kind));
    return amounts[kind];
}

void ResourceSet::Assign(const ResourceSet& other)
{
    for (int k = 0; k < kResourceCount; ++k) {
        amounts[k] = other.amounts[k];
    }
}

bool ResourceSet::Covers(const ResourceSet& need, const ResourceSet& have)
{
    for (int k = 0; k < kResourceCount; ++k) {
        // Kinds that are not needed are compared too, so a need of 0 is not met by a negative
        // stock.
        if (have.amounts[k] < need.amounts[k]) {
            return false;
        }
    }
    return true;
}

ResourceSet ResourceSet::ClampedDifference(const ResourceSet& a, const ResourceSet& b)
{
    ResourceSet result;
    for (int k = 0; k < kResourceCount; ++k) {
        // In 64 bits: a cost near the int32 limits must not wrap into a "covered" shortfall.
        int64_t lack = static_cast<int64_t>(a.amounts[k]) - b.amounts[k];
        // With a = 5 and b = 3 the result is 2, with the values swapped 0; 2000000000 against
        // -2000000000 differs by 4000000000 and is cut to INT32_MAX.
        result.amounts[k] = lack > 0 ? static_cast<int32_t>(lack > INT32_MAX ? INT32_MAX : lack) : 0;
    }
    return result;
}

int ResourceSet::CountPositive(const ResourceSet& set)
{
    int count = 0;
    for (int k = 0; k < kResourceCount; ++k) {
        if (set.amounts[k] > 0) {
            ++count;
        }
    }
    return count;
}

} // namespace Game
