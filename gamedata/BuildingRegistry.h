#pragma once

#include "gamedata/CharTrie.h"

namespace Game {

// Which resource kind each production building yields, filled at start-up and freed at program
// exit.
class BuildingRegistry {
public:
    // Inserts the game's production buildings: "sawMill" Wood, "waterTower" Water, "beeGarden"
    // Honey, "cottonFarm" Cotton, "grainFarm" Grain, "cowFarm" and "goatFarm" CowMilk,
    // "sheepFarm" Fur, "quarry" Stone, "weavery" Clothes.
    static void Init();
    static void Add(const char* name, int value);
    // The node of the name (case-sensitive) or null; test its set flag before reading its value.
    static const CharTrie::Node* Find(const char* name);
    static void Clear();

private:
    static CharTrie& Trie();
};

} // namespace Game
