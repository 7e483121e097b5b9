/*
 * Keeps one shared name tree from production building to resource kind. Init fills it and must run
 * before Find can give these names; after Clear it has to be filled again.
 */
#include "gamedata/BuildingRegistry.h"

#include "gamedata/ResourceKind.h"

namespace Game {

namespace {

struct Entry {
    const char* name;
    int kind;
};

constexpr Entry kProductionBuildings[] = {
    {"sawMill", RES_WOOD},
    {"waterTower", RES_WATER},
    {"beeGarden", RES_HONEY},
    {"cottonFarm", RES_COTTON},
    {"grainFarm", RES_GRAIN},
    {"cowFarm", RES_COW_MILK},
    {"goatFarm", RES_COW_MILK},
    {"sheepFarm", RES_FUR},
    {"quarry", RES_STONE},
    {"weavery", RES_CLOTHES},
};

} // namespace

CharTrie& BuildingRegistry::Trie()
{
    // Built on the first call, so use during start-up does not depend on the construction order of
    // globals.
    static CharTrie trie;
    return trie;
}

void BuildingRegistry::Init()
{
    for (const auto& entry : kProductionBuildings) {
        Add(entry.name, entry.kind);
    }
}

void BuildingRegistry::Add(const char* name, int value)
{
    Trie().Add(name, value);
}

const CharTrie::Node* BuildingRegistry::Find(const char* name)
{
    return Trie().Find(name);
}

void BuildingRegistry::Clear()
{
    Trie().Clear();
}

} // namespace Game
