#pragma once

#include "core/util/NameKey.h"

#include <new>
#include <span>

namespace Map {

class cObject;
class cObjectFactory;

// Every class the factory can make for a (type, subType) pair. Each has its row in the kinds
// table (map/ObjectKinds.cpp), in this order: its pairs, its name, its memory, how it is made and
// the events it hears. The build fails when the table and this enum disagree. A kind whose class
// is not written yet keeps its row, and its pairs make plain objects (logged once).
enum class ObjectClass : int {
    Object, // Map::cObject: every pair without a class of its own
    Icon, // Map::cIcon
    Person,
    PersonForMenuMap,
    FrozenPerson,
    Tree,
    Water,
    Wave,
    Cave,
    Fire,
    Totem,
    TotemForWorldMap,
    VolcanoSmoke,
    AltarWell,
    Baloon,
    Sledge,
    Ship,
    Boat,
    VegetableField,
    BuildingPlace,
    SimpleCreature,
    MovingCreature,
    PatrolCreature,
    SlidingPenguin,
    CreaturesFlock,
    WaspFlock,
    SimpleSnake,
    BrokenPathPatch,
    LavaBlob,
    BonusPlace,
    ObstacleCreature,
    Shaman,
    Treasure,
    BonusChest,
    Chest,
    HarvestOptionBonus,
    Bonus,
    Barn,
    School,
    Hospital,
    Plant,
    ResourceBuilding,
    BuildingFire,
    BuildingTable,
    MoneyChanger,
    IconBar,
    IconOperationBar,
    IconObjectHintMarker,
    IconUpgradeLevel,
    IconBarnWorkers,
    IconObjectInfo,
    IconFocusMarker,
    IconUpgradeInfo,
    FxFlyingMessage,
    FxFlies,
    FxBirds,
    FxRain,
    FxRainDropArea,
    FxSnow,
    FxCaustic,
    RockBridge,
    RockTotem,
    Gate,
    FxThunder,
    FxMeteor,
    BuildingForMenuMap,
    Count,
};

inline constexpr int kObjectClassCount = static_cast<int>(ObjectClass::Count);

// A class number the tables hold (a record may carry any).
constexpr bool IsKnownObjectClass(ObjectClass objectClass)
{
    return static_cast<int>(objectClass) >= 0 && static_cast<int>(objectClass) < kObjectClassCount;
}

// How a registered class is made: its size and a constructor that builds it in place in memory
// of that size (from the level's arena or the general heap). The size must be the class's own
// sizeof: heap objects are freed with a sized delete.
struct ObjectClassInfo {
    int size = 0;
    cObject* (*construct)(void* memory, cObjectFactory& factory) = nullptr;
};

// The class the factory makes for the keys of a type and a subType name.
ObjectClass ChooseObjectClass(NameKey typeKey, NameKey subTypeKey);
// The events an object of the pair hears on the running level's bus, whether or not its class
// is built.
std::span<const int> ObjectKindEvents(NameKey typeKey, NameKey subTypeKey);
// Whether the class is taken from the level's arena while one exists.
bool IsArenaClass(ObjectClass objectClass);
// The class's name as the code knows it ("Map::cPerson").
const char* ObjectClassName(ObjectClass objectClass);

// Fills in the class's row from the kinds table; false for a kind that is not built.
bool RegisterObjectKind(ObjectClass objectClass);
// Fills in the class's row with another creator (tests stand their own classes in); a second
// registration replaces the first.
void RegisterObjectClass(ObjectClass objectClass, const ObjectClassInfo& info);
// The class's row, null while nobody registered it (Object and Icon are always there).
const ObjectClassInfo* FindObjectClass(ObjectClass objectClass);
// Clears every row but the two built-in ones (tests).
void ResetObjectClassRegistry();

// The row for a class built by its default constructor.
template <typename T> void RegisterObjectClass(ObjectClass objectClass)
{
    ObjectClassInfo info;
    info.size = static_cast<int>(sizeof(T));
    info.construct = [](void* memory, cObjectFactory&) -> cObject* { return new (memory) T(); };
    RegisterObjectClass(objectClass, info);
}

} // namespace Map
