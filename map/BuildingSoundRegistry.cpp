/*
 * Keeps one program-wide list of sound sets behind static calls and shifts the volume focus among
 * them. A pair takes part in Focus from its Add until RemoveAll or Clear drops it. Focus writes
 * through the bare script pointers, so a building's pairs must leave the list before its scripts
 * are destroyed.
 */
#include "map/BuildingSoundRegistry.h"

#include "core/anim/AnimScript.h"
#include "core/anim/SoundScript.h"

namespace Map {

namespace {

using PairList = InlineArray<BuildingSoundPair, BuildingSoundRegistry::kInlinePairs>;

// Built empty before main and destroyed at exit, which frees its heap part.
PairList& Pairs()
{
    static PairList pairs;
    return pairs;
}

void SetFocus(BuildingSoundPair& pair, bool focused)
{
    if (pair.animScript) {
        if (focused) {
            pair.animScript->volume = 1.0f;
        }
        // An unfocused script keeps its current volume here and is only marked as fading.
        pair.animScript->fading = focused ? 0 : 1;
    }
    if (pair.soundScript) {
        if (focused) {
            pair.soundScript->volume = 1.0f;
        }
        pair.soundScript->fading = focused ? 0 : 1;
    }
}

} // namespace

void BuildingSoundRegistry::Add(const BuildingSoundPair& pair)
{
    Pairs().PushBack(pair);
}

void BuildingSoundRegistry::RemoveAll(const cBuilding* building)
{
    PairList& pairs = Pairs();
    // Runs from the end, so an erase shifts only pairs that were already checked.
    for (int i = pairs.Count() - 1; i >= 0; --i) {
        if (pairs.At(i).building == building) {
            pairs.EraseAt(i);
        }
    }
}

void BuildingSoundRegistry::Focus(const cBuilding* building)
{
    // A building without pairs leaves every set fading.
    for (BuildingSoundPair& pair : Pairs()) {
        SetFocus(pair, pair.building == building);
    }
}

int BuildingSoundRegistry::Count()
{
    return Pairs().Count();
}

const BuildingSoundPair& BuildingSoundRegistry::At(int index)
{
    return Pairs().At(index);
}

bool BuildingSoundRegistry::Spilled()
{
    return Pairs().Spilled();
}

void BuildingSoundRegistry::Clear()
{
    Pairs().Release();
}

} // namespace Map
