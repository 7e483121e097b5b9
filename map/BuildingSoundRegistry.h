#pragma once

#include "core/containers/InlineArray.h"

namespace Core {
class cAnimScript;
class cSoundScript;
} // namespace Core

namespace Map {

class cBuilding;

// One sound set of a building: an animation script or a sound script, both of which carry a
// volume and a fading flag.
struct BuildingSoundPair {
    const cBuilding* building = nullptr;
    Core::cAnimScript* animScript = nullptr;
    Core::cSoundScript* soundScript = nullptr;

    bool operator==(const BuildingSoundPair&) const = default;
};

// The program-wide list of the buildings' sound sets: one building at a time plays its operation
// sounds at full volume while the others fade out.
class BuildingSoundRegistry {
public:
    static constexpr int kInlinePairs = 40;

    static void Add(const BuildingSoundPair& pair);
    // Removes every pair of the building, keeping the order of the rest.
    static void RemoveAll(const cBuilding* building);
    // The building's sets get volume 1 and stop fading; every other building's sets fade.
    static void Focus(const cBuilding* building);
    static int Count();
    static const BuildingSoundPair& At(int index);
    // Whether the pairs have moved out of the inline places into the heap.
    static bool Spilled();
    static void Clear();
};

} // namespace Map
