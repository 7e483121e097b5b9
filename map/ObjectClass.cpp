#include "map/ObjectClass.h"

#include "map/Icon.h"
#include "map/Object.h"
#include "map/ObjectTypeKeys.h"

namespace Map {

namespace K = ObjectTypeKeys;

namespace {

constexpr int kClassCount = static_cast<int>(ObjectClass::Count);

struct ClassRow {
    const char* name;
    bool arena;
};

// Indexed by ObjectClass.
constexpr ClassRow kClassRows[kClassCount] = {
    {"Map::cObject", false},
    {"Map::cIcon", false},
    {"Map::cPerson", true},
    {"Map::cPersonForMenuMap", false},
    {"Map::cFrozenPerson", false},
    {"Map::cTree", true},
    {"Map::cWater", true},
    {"Map::cWave", true},
    {"Map::cCave", true},
    {"Map::cFire", false},
    {"Map::cTotem", true},
    {"Map::cTotemForWorldMap", false},
    {"Map::cVolcanoSmoke", false},
    {"Map::cAltarWell", true},
    {"Map::cBaloon", true},
    {"Map::cSledge", true},
    {"Map::cShip", true},
    {"Map::cBoat", true},
    {"Map::cVegetableField", false},
    {"Map::cBuildingPlace", false},
    {"Map::cSimpleCreature", true},
    {"Map::cMovingCreature", true},
    {"Map::cPatrolCreature", true},
    {"Map::cSlidingPenguin", true},
    {"Map::cCreaturesFlock", false},
    {"Map::cWaspFlock", false},
    {"Map::cSimpleSnake", false},
    {"Map::cBrokenPathPatch", false},
    {"Map::cLavaBlob", false},
    {"Map::cBonusPlace", false},
    {"Map::cObstacleCreature", false},
    {"Map::cShaman", false},
    {"Map::cTreasure", false},
    {"Map::cBonusChest", false},
    {"Map::cChest", true},
    {"Map::cHarvestOptionBonus", true},
    {"Map::cBonus", false},
    {"Map::cBarn", true},
    {"Map::cSchool", true},
    {"Map::cHospital", true},
    {"Map::cPlant", true},
    {"Map::cResourceBuilding", true},
    {"Map::cBuildingFire", false},
    {"Map::cBuildingTable", true},
    {"Map::cMoneyChanger", true},
    {"Icon::cBar", false},
    {"Icon::cOperationBar", false},
    {"Icon::cObjectHintMarker", true},
    {"Icon::cUpgradeLevel", true},
    {"Icon::cBarnWorkers", true},
    {"Icon::cObjectInfo", false},
    {"Icon::cFocusMarker", false},
    {"Icon::cUpgradeInfo", true},
    {"Fx::cFlyingMessage", false},
    {"Fx::cFlies", true},
    {"Fx::cBirds", true},
    {"Fx::cRain", true},
    {"Fx::cRainDropArea", true},
    {"Fx::cSnow", true},
    {"Fx::cCaustic", true},
    {"Map::cRockBridge", true},
    {"Map::cRockTotem", true},
    {"Map::cGate", true},
    {"Fx::cThunder", false},
    {"Fx::cMeteor", false},
    {"Map::cBuildingForMenuMap", false},
};

// A class added to the enum without its row here would leave a nameless row at the end.
constexpr bool EveryClassHasARow()
{
    for (const ClassRow& row : kClassRows) {
        if (!row.name) {
            return false;
        }
    }
    return true;
}
static_assert(EveryClassHasARow(), "every ObjectClass needs its row in kClassRows, in the enum's order");

ObjectClassInfo registry[kClassCount];

template <typename T> ObjectClassInfo BuiltIn()
{
    ObjectClassInfo info;
    info.size = static_cast<int>(sizeof(T));
    info.construct = [](void* memory, cObjectFactory&) -> cObject* { return new (memory) T(); };
    return info;
}

void InstallBuiltIns()
{
    ObjectClassInfo& object = registry[static_cast<int>(ObjectClass::Object)];
    if (!object.construct) {
        object = BuiltIn<cObject>();
    }
    ObjectClassInfo& icon = registry[static_cast<int>(ObjectClass::Icon)];
    if (!icon.construct) {
        icon = BuiltIn<cIcon>();
    }
}

bool IsValid(ObjectClass objectClass)
{
    int index = static_cast<int>(objectClass);
    return index >= 0 && index < kClassCount;
}

ObjectClass SimpleClass(NameKey subType)
{
    if (subType == K::kTree) {
        return ObjectClass::Tree;
    }
    if (subType == K::kWater) {
        return ObjectClass::Water;
    }
    if (subType == K::kWave) {
        return ObjectClass::Wave;
    }
    return ObjectClass::Object;
}

ObjectClass CreatureClass(NameKey subType)
{
    if (subType == K::kSimple) {
        return ObjectClass::SimpleCreature;
    }
    if (subType == K::kMoving) {
        return ObjectClass::MovingCreature;
    }
    if (subType == K::kPatrol) {
        return ObjectClass::PatrolCreature;
    }
    if (subType == K::kSlidingPenguin) {
        return ObjectClass::SlidingPenguin;
    }
    if (subType == K::kFlock) {
        return ObjectClass::CreaturesFlock;
    }
    if (subType == K::kWasps) {
        return ObjectClass::WaspFlock;
    }
    if (subType == K::kSnake) {
        return ObjectClass::SimpleSnake;
    }
    return ObjectClass::Object;
}

ObjectClass BonusClass(NameKey subType)
{
    if (subType == K::kCreature || subType == K::kBoar || subType == K::kGoat || subType == K::kBear
        || subType == K::kSnowLeopard) {
        return ObjectClass::ObstacleCreature;
    }
    if (subType == K::kShaman) {
        return ObjectClass::Shaman;
    }
    if (subType == K::kTreasure) {
        return ObjectClass::Treasure;
    }
    if (subType == K::kBonusChest) {
        return ObjectClass::BonusChest;
    }
    if (subType == K::kChest) {
        return ObjectClass::Chest;
    }
    if (subType == K::kHarvestOption) {
        return ObjectClass::HarvestOptionBonus;
    }
    return ObjectClass::Bonus;
}

ObjectClass BuildingClass(NameKey subType)
{
    if (subType == K::kBarn) {
        return ObjectClass::Barn;
    }
    if (subType == K::kSchool) {
        return ObjectClass::School;
    }
    if (subType == K::kHospital) {
        return ObjectClass::Hospital;
    }
    if (subType == K::kFactory) {
        return ObjectClass::Plant;
    }
    constexpr NameKey resourceBuildings[] = {K::kSawMill, K::kWaterTower, K::kQuarry, K::kBeeGarden,
        K::kCottonFarm, K::kGrainFarm, K::kCowFarm, K::kGoatFarm, K::kSheepFarm, K::kWeavery};
    for (NameKey key : resourceBuildings) {
        if (subType == key) {
            return ObjectClass::ResourceBuilding;
        }
    }
    return ObjectClass::Object;
}

ObjectClass IconClass(NameKey subType)
{
    struct Row {
        NameKey key;
        ObjectClass objectClass;
    };
    constexpr Row rows[] = {
        {K::kBar, ObjectClass::IconBar},
        {K::kOperation, ObjectClass::IconOperationBar},
        {K::kObjectHintMarker, ObjectClass::IconObjectHintMarker},
        {K::kUpgradeLevel, ObjectClass::IconUpgradeLevel},
        {K::kBarnWorkers, ObjectClass::IconBarnWorkers},
        {K::kHint, ObjectClass::IconObjectInfo},
        {K::kFocusMarker, ObjectClass::IconFocusMarker},
        {K::kUpgradeHint, ObjectClass::IconUpgradeInfo},
    };
    for (const Row& row : rows) {
        if (subType == row.key) {
            return row.objectClass;
        }
    }
    return ObjectClass::Icon;
}

ObjectClass FxClass(NameKey subType)
{
    struct Row {
        NameKey key;
        ObjectClass objectClass;
    };
    constexpr Row rows[] = {
        {K::kFlyingMessage, ObjectClass::FxFlyingMessage},
        {K::kFlies, ObjectClass::FxFlies},
        {K::kBirds, ObjectClass::FxBirds},
        {K::kRain, ObjectClass::FxRain},
        {K::kRainDrop, ObjectClass::FxRainDropArea},
        {K::kSnow, ObjectClass::FxSnow},
        {K::kCaustic, ObjectClass::FxCaustic},
    };
    for (const Row& row : rows) {
        if (subType == row.key) {
            return row.objectClass;
        }
    }
    return ObjectClass::Object;
}

} // namespace

ObjectClass ChooseObjectClass(NameKey type, NameKey subType)
{
    // Types whose class does not depend on the subType.
    struct Row {
        NameKey key;
        ObjectClass objectClass;
    };
    constexpr Row byType[] = {
        {K::kPerson, ObjectClass::Person},
        {K::kMenuPerson, ObjectClass::PersonForMenuMap},
        {K::kFrozenPerson, ObjectClass::FrozenPerson},
        {K::kCave, ObjectClass::Cave},
        {K::kFire, ObjectClass::Fire},
        {K::kTotem, ObjectClass::Totem},
        {K::kGlobalTotem, ObjectClass::TotemForWorldMap},
        {K::kVolcanoSmoke, ObjectClass::VolcanoSmoke},
        {K::kAltar, ObjectClass::AltarWell},
        {K::kBaloon, ObjectClass::Baloon},
        {K::kSledge, ObjectClass::Sledge},
        {K::kShip, ObjectClass::Ship},
        {K::kBoat, ObjectClass::Boat},
        {K::kVegetableField, ObjectClass::VegetableField},
        {K::kBuildingPlace, ObjectClass::BuildingPlace},
        {K::kBrokenPath, ObjectClass::BrokenPathPatch},
        {K::kLava, ObjectClass::LavaBlob},
        {K::kBonusPlace, ObjectClass::BonusPlace},
        {K::kBuildingFire, ObjectClass::BuildingFire},
        {K::kBuildingTable, ObjectClass::BuildingTable},
        {K::kMoneyChanger, ObjectClass::MoneyChanger},
        {K::kRockBridge, ObjectClass::RockBridge},
        {K::kRockTotem, ObjectClass::RockTotem},
        {K::kGate, ObjectClass::Gate},
        {K::kThunder, ObjectClass::FxThunder},
        {K::kMeteor, ObjectClass::FxMeteor},
        {K::kMenuBuilding, ObjectClass::BuildingForMenuMap},
    };
    if (type == 0) {
        return ObjectClass::Object;
    }
    for (const Row& row : byType) {
        if (type == row.key) {
            return row.objectClass;
        }
    }
    if (type == K::kSimple) {
        return SimpleClass(subType);
    }
    if (type == K::kCreature) {
        return CreatureClass(subType);
    }
    if (type == K::kBonus) {
        return BonusClass(subType);
    }
    if (type == K::kBuilding) {
        return BuildingClass(subType);
    }
    if (type == K::kIcon) {
        return IconClass(subType);
    }
    if (type == K::kFx) {
        return FxClass(subType);
    }
    return ObjectClass::Object;
}

bool IsArenaClass(ObjectClass objectClass)
{
    return IsValid(objectClass) && kClassRows[static_cast<int>(objectClass)].arena;
}

const char* ObjectClassName(ObjectClass objectClass)
{
    return IsValid(objectClass) ? kClassRows[static_cast<int>(objectClass)].name : "";
}

void RegisterObjectClass(ObjectClass objectClass, const ObjectClassInfo& info)
{
    if (!IsValid(objectClass) || info.size <= 0 || !info.construct) {
        return;
    }
    registry[static_cast<int>(objectClass)] = info;
}

const ObjectClassInfo* FindObjectClass(ObjectClass objectClass)
{
    if (!IsValid(objectClass)) {
        return nullptr;
    }
    InstallBuiltIns();
    const ObjectClassInfo& info = registry[static_cast<int>(objectClass)];
    return info.construct ? &info : nullptr;
}

void ResetObjectClassRegistry()
{
    for (ObjectClassInfo& info : registry) {
        info = ObjectClassInfo{};
    }
    InstallBuiltIns();
}

} // namespace Map
