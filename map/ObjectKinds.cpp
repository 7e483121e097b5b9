/*
 * Maps a (type, subType) pair to a class, and a class to its name, memory, creator and events, all
 * from one constant table. Lookups by pair search the table; lookups by class use the enum value
 * as the row number, which two compile-time checks make sound. The pair lookups never consult the
 * registry of creators. RegisterObjectKinds fills that registry from the table, and has to run
 * before classes other than the built-in ones can be found there.
 */
#include "map/MapGlobals.h"

#include "core/events/EventIds.h"
#include "map/Factory.h"
#include "map/Icon.h"
#include "map/Object.h"
#include "map/ObjectClass.h"
#include "map/ObjectTypeKeys.h"
#include "map/objects/AltarWell.h"
#include "map/objects/Baloon.h"
#include "map/objects/Barn.h"
#include "map/objects/Boat.h"
#include "map/objects/Bonus.h"
#include "map/objects/BonusChest.h"
#include "map/objects/BonusPlace.h"
#include "map/objects/BrokenPathPatch.h"
#include "map/objects/BuildingFire.h"
#include "map/objects/BuildingForMenuMap.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/BuildingTable.h"
#include "map/objects/Cave.h"
#include "map/objects/Chest.h"
#include "map/objects/CreaturesFlock.h"
#include "map/objects/Fire.h"
#include "map/objects/FrozenPerson.h"
#include "map/objects/Gate.h"
#include "map/objects/HarvestOptionBonus.h"
#include "map/objects/Hospital.h"
#include "map/objects/IconBar.h"
#include "map/objects/IconBarnWorkers.h"
#include "map/objects/IconFocusMarker.h"
#include "map/objects/IconObjectHintMarker.h"
#include "map/objects/IconObjectInfo.h"
#include "map/objects/IconOperationBar.h"
#include "map/objects/IconUpgradeInfo.h"
#include "map/objects/IconUpgradeLevel.h"
#include "map/objects/LavaBlob.h"
#include "map/objects/MoneyChanger.h"
#include "map/objects/MovingCreature.h"
#include "map/objects/ObstacleCreature.h"
#include "map/objects/PatrolCreature.h"
#include "map/objects/Person.h"
#include "map/objects/PersonForMenuMap.h"
#include "map/objects/Plant.h"
#include "map/objects/ResourceBuilding.h"
#include "map/objects/RockBridge.h"
#include "map/objects/RockTotem.h"
#include "map/objects/School.h"
#include "map/objects/Shaman.h"
#include "map/objects/Ship.h"
#include "map/objects/SimpleCreature.h"
#include "map/objects/SimpleSnake.h"
#include "map/objects/Sledge.h"
#include "map/objects/SlidingPenguin.h"
#include "map/objects/Totem.h"
#include "map/objects/TotemForWorldMap.h"
#include "map/objects/Treasure.h"
#include "map/objects/Tree.h"
#include "map/objects/VegetableField.h"
#include "map/objects/VolcanoSmoke.h"
#include "map/objects/WaspFlock.h"
#include "map/objects/Water.h"
#include "map/objects/Wave.h"
#include "map/objects/fx/Birds.h"
#include "map/objects/fx/Caustic.h"
#include "map/objects/fx/Flies.h"
#include "map/objects/fx/FlyingMessage.h"
#include "map/objects/fx/Meteor.h"
#include "map/objects/fx/Rain.h"
#include "map/objects/fx/RainDropArea.h"
#include "map/objects/fx/Snow.h"
#include "map/objects/fx/Thunder.h"

#include <array>
#include <iterator>
#include <new>

namespace Map {

namespace K = ObjectTypeKeys;
using namespace Game;

namespace {

// A kind's class is made in one of two kinds of memory while a level is loaded.
enum class Memory : bool { Heap, Arena };

// A (type, subType) pair that makes a class. kAnySubType: the type alone decides, whatever the
// subType; a pair naming its subType wins over it.
constexpr NameKey kAnySubType = 0;
// An entry with type 0 is an unused place: whatever a row does not fill keeps these defaults. Both
// the duplicate check and the search have to leave such entries out.
struct KindKey {
    NameKey type = 0;
    NameKey subType = kAnySubType;
};
// The resource building's row fills all 10 places. An eleventh pair in one row does not compile
// until this number is raised.
constexpr int kMaxKeys = 10;

// Taking the size and the constructor from the same T keeps the size right for the sized delete of
// heap objects. The lambda captures nothing, so it converts to a plain function pointer and the
// table can be a constant.
template <typename T> constexpr ObjectClassInfo Built()
{
    return ObjectClassInfo{static_cast<int>(sizeof(T)),
        [](void* memory, cObjectFactory&) -> cObject* { return new (memory) T(); }};
}
// The hint popups draw the factory's one shared window.
template <typename T> constexpr ObjectClassInfo WithHintWindow()
{
    return ObjectClassInfo{
        static_cast<int>(sizeof(T)), [](void* memory, cObjectFactory& factory) -> cObject* {
            // The window is asked for each time an object is made, not when the row is registered,
            // so the constant table needs no factory.
            return new (memory) T(factory.HintWindow());
        }};
}
// One row per ObjectClass, in the enum's order.
struct KindRow {
    // Repeats the row's own index, so that the compile-time check can notice a row added or moved
    // out of place.
    ObjectClass objectClass;
    const char* name;
    // Read through IsArenaClass alone. The creator builds in whatever memory it is handed and does
    // not know which kind it was.
    Memory memory;
    ObjectClassInfo creator;
    // The order of the pairs does not matter. The Object row lists none: it is the answer when the
    // search finds nothing.
    std::array<KindKey, kMaxKeys> keys;
    // What the kind hears on the running level's bus, wherever its class comes from.
    std::span<const int> events;
};

// The event sets, shared by the kinds that serve workers alike.
constexpr int kSubjectEvents[]
    = {EV_WORKER_ARRIVED, EV_WORKER_ILL, EV_WORKER_SUMMONED, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
// Like every other subject object they hear of their worker falling ill or being summoned: with
// the arrival alone an operation whose worker never comes stays taken. The level's end is not
// theirs to hear.
constexpr int kWorkerEvents[] = {EV_WORKER_ARRIVED, EV_WORKER_ILL, EV_WORKER_SUMMONED};
constexpr int kLevelEndEvents[] = {EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
// The subject events with two more in the middle. The longer lists are written out in full, not
// built from kSubjectEvents, so an event added there reaches this kind only if it is added here
// too.
constexpr int kFrozenPersonEvents[] = {EV_WORKER_ARRIVED, EV_WORKER_ILL, EV_WORKER_SUMMONED,
    EV_WORKER_JOY_DONE, EV_FIRE_WARMTH, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
constexpr int kTotemEvents[] = {EV_WORKER_ARRIVED, EV_WORKER_ILL, EV_WORKER_SUMMONED, EV_ALL_TASKS_COMPLETED,
    EV_GAME_OVER, EV_ALTAR_ACTIVATED};
constexpr int kFieldEvents[] = {EV_WORKER_ARRIVED, EV_WORKER_ILL, EV_WORKER_SUMMONED, EV_SHOW_QUEST,
    EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
constexpr int kBaloonEvents[]
    = {EV_BUILDING_BUILT, EV_PART_STARTED, EV_PART_PRODUCED, EV_ALL_WORKERS_GATHERED};
constexpr int kShipEvents[] = {EV_PART_PRODUCED, EV_ALL_WORKERS_GATHERED};
constexpr int kSledgeEvents[] = {EV_ALL_WORKERS_GATHERED, EV_PART_PRODUCED};
constexpr int kBoatEvents[] = {EV_SHAMAN_SATISFIED};
constexpr int kBuildingPlaceEvents[]
    = {EV_BUILDING_BUILT, EV_CONSTRUCTION_CANCELLED, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
constexpr int kFlockEvents[] = {EV_FIELD_WATERED, EV_SNAKE_LEAVING, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
constexpr int kSnakeEvents[] = {EV_BONUS_RESOURCE, EV_OBSTACLE_REMOVED, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
constexpr int kBonusPlaceEvents[] = {EV_OBJECT_REMOVED};
// The shaman's type is kBonus, but its own row replaces the plain bonus's list and does not add to
// it, so the subject events are repeated here.
constexpr int kShamanEvents[] = {EV_FIELD_WATERED, EV_WORKER_ARRIVED, EV_WORKER_ILL, EV_WORKER_SUMMONED,
    EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
// Used by the barn, plant and resource building rows, and by kFamilies for a building subType
// without a row. A change here reaches all of those, but not the school and the hospital, which
// carry their own lists.
constexpr int kBuildingEvents[] = {EV_BONUS_RESOURCE, EV_WORKER_ARRIVED, EV_WORKER_ILL, EV_WORKER_SUMMONED,
    EV_FIRE_PUT_OUT, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
// Two ids of the school's own, then the seven of kBuildingEvents repeated; the hospital's list is
// made the same way.
constexpr int kSchoolEvents[] = {EV_PART_PRODUCED, EV_SHAMAN_SATISFIED, EV_BONUS_RESOURCE, EV_WORKER_ARRIVED,
    EV_WORKER_ILL, EV_WORKER_SUMMONED, EV_FIRE_PUT_OUT, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
constexpr int kHospitalEvents[]
    = {EV_WORKER_JOY_DONE, EV_ILL_WORKER_ORDERED, EV_BONUS_RESOURCE, EV_WORKER_ARRIVED, EV_WORKER_ILL,
        EV_WORKER_SUMMONED, EV_FIRE_PUT_OUT, EV_ALL_TASKS_COMPLETED, EV_GAME_OVER};
constexpr int kOperationBarEvents[] = {EV_OPERATION_STARTED};
constexpr int kUpgradeLevelEvents[] = {EV_BUILDING_UPGRADED};
constexpr int kFireLitEvents[] = {EV_FIRE_LIT};
constexpr int kAltarEvents[] = {EV_ALTAR_ACTIVATED};

constexpr Memory kHeap = Memory::Heap;
constexpr Memory kArena = Memory::Arena;
using C = ObjectClass;

// A new kind is its file and its row here (and its enum entry, in the same place): the build
// fails when the rows and the enum disagree.
constexpr KindRow kKinds[] = {
    {C::Object, "Map::cObject", kHeap, Built<cObject>(), {}, {}},
    {C::Icon, "Map::cIcon", kHeap, Built<cIcon>(), {{{K::kIcon}}}, {}},
    {C::Person, "Map::cPerson", kArena, Built<cPerson>(), {{{K::kPerson}}}, {}},
    {C::PersonForMenuMap, "Map::cPersonForMenuMap", kHeap, Built<cPersonForMenuMap>(), {{{K::kMenuPerson}}},
        {}},
    {C::FrozenPerson, "Map::cFrozenPerson", kHeap, Built<cFrozenPerson>(), {{{K::kFrozenPerson}}},
        kFrozenPersonEvents},
    {C::Tree, "Map::cTree", kArena, Built<cTree>(), {{{K::kSimple, K::kTree}}}, {}},
    {C::Water, "Map::cWater", kArena, Built<cWater>(), {{{K::kSimple, K::kWater}}}, {}},
    {C::Wave, "Map::cWave", kArena, Built<cWave>(), {{{K::kSimple, K::kWave}}}, {}},
    {C::Cave, "Map::cCave", kArena, Built<cCave>(), {{{K::kCave}}}, {}},
    {C::Fire, "Map::cFire", kHeap, Built<cFire>(), {{{K::kFire}}}, kSubjectEvents},
    {C::Totem, "Map::cTotem", kArena, Built<cTotem>(), {{{K::kTotem}}}, kTotemEvents},
    {C::TotemForWorldMap, "Map::cTotemForWorldMap", kHeap, Built<cTotemForWorldMap>(), {{{K::kGlobalTotem}}},
        {}},
    {C::VolcanoSmoke, "Map::cVolcanoSmoke", kHeap, Built<cVolcanoSmoke>(), {{{K::kVolcanoSmoke}}}, {}},
    {C::AltarWell, "Map::cAltarWell", kArena, Built<cAltarWell>(), {{{K::kAltar}}}, kSubjectEvents},
    {C::Baloon, "Map::cBaloon", kArena, Built<cBaloon>(), {{{K::kBaloon}}}, kBaloonEvents},
    {C::Sledge, "Map::cSledge", kArena, Built<cSledge>(), {{{K::kSledge}}}, kSledgeEvents},
    {C::Ship, "Map::cShip", kArena, Built<cShip>(), {{{K::kShip}}}, kShipEvents},
    {C::Boat, "Map::cBoat", kArena, Built<cBoat>(), {{{K::kBoat}}}, kBoatEvents},
    {C::VegetableField, "Map::cVegetableField", kHeap, Built<cVegetableField>(), {{{K::kVegetableField}}},
        kFieldEvents},
    {C::BuildingPlace, "Map::cBuildingPlace", kHeap, Built<cBuildingPlace>(), {{{K::kBuildingPlace}}},
        kBuildingPlaceEvents},
    {C::SimpleCreature, "Map::cSimpleCreature", kArena, Built<cSimpleCreature>(),
        {{{K::kCreature, K::kSimple}}}, kLevelEndEvents},
    {C::MovingCreature, "Map::cMovingCreature", kArena, Built<cMovingCreature>(),
        {{{K::kCreature, K::kMoving}}}, kLevelEndEvents},
    {C::PatrolCreature, "Map::cPatrolCreature", kArena, Built<cPatrolCreature>(),
        {{{K::kCreature, K::kPatrol}}}, kLevelEndEvents},
    {C::SlidingPenguin, "Map::cSlidingPenguin", kArena, Built<cSlidingPenguin>(),
        {{{K::kCreature, K::kSlidingPenguin}}}, kLevelEndEvents},
    {C::CreaturesFlock, "Map::cCreaturesFlock", kHeap, Built<cCreaturesFlock>(),
        {{{K::kCreature, K::kFlock}}}, kFlockEvents},
    {C::WaspFlock, "Map::cWaspFlock", kHeap, Built<cWaspFlock>(), {{{K::kCreature, K::kWasps}}},
        kSubjectEvents},
    {C::SimpleSnake, "Map::cSimpleSnake", kHeap, Built<cSimpleSnake>(), {{{K::kCreature, K::kSnake}}},
        kSnakeEvents},
    {C::BrokenPathPatch, "Map::cBrokenPathPatch", kHeap, Built<cBrokenPathPatch>(), {{{K::kBrokenPath}}},
        kSubjectEvents},
    {C::LavaBlob, "Map::cLavaBlob", kHeap, Built<cLavaBlob>(), {{{K::kLava}}}, kWorkerEvents},
    {C::BonusPlace, "Map::cBonusPlace", kHeap, Built<cBonusPlace>(), {{{K::kBonusPlace}}}, kBonusPlaceEvents},
    {C::ObstacleCreature, "Map::cObstacleCreature", kHeap, Built<cObstacleCreature>(),
        {{{K::kBonus, K::kCreature}, {K::kBonus, K::kBoar}, {K::kBonus, K::kGoat}, {K::kBonus, K::kBear},
            {K::kBonus, K::kSnowLeopard}}},
        kSubjectEvents},
    {C::Shaman, "Map::cShaman", kHeap, Built<cShaman>(), {{{K::kBonus, K::kShaman}}}, kShamanEvents},
    {C::Treasure, "Map::cTreasure", kHeap, Built<cTreasure>(), {{{K::kBonus, K::kTreasure}}}, kSubjectEvents},
    {C::BonusChest, "Map::cBonusChest", kHeap, Built<cBonusChest>(), {{{K::kBonus, K::kBonusChest}}},
        kSubjectEvents},
    {C::Chest, "Map::cChest", kArena, Built<cChest>(), {{{K::kBonus, K::kChest}}}, kSubjectEvents},
    {C::HarvestOptionBonus, "Map::cHarvestOptionBonus", kArena, Built<cHarvestOptionBonus>(),
        {{{K::kBonus, K::kHarvestOption}}}, kSubjectEvents},
    // Any other bonus subType is a plain bonus of that resource.
    {C::Bonus, "Map::cBonus", kHeap, Built<cBonus>(), {{{K::kBonus}}}, kSubjectEvents},
    {C::Barn, "Map::cBarn", kArena, Built<cBarn>(), {{{K::kBuilding, K::kBarn}}}, kBuildingEvents},
    {C::School, "Map::cSchool", kArena, Built<cSchool>(), {{{K::kBuilding, K::kSchool}}}, kSchoolEvents},
    {C::Hospital, "Map::cHospital", kArena, Built<cHospital>(), {{{K::kBuilding, K::kHospital}}},
        kHospitalEvents},
    {C::Plant, "Map::cPlant", kArena, Built<cPlant>(), {{{K::kBuilding, K::kFactory}}}, kBuildingEvents},
    {C::ResourceBuilding, "Map::cResourceBuilding", kArena, Built<cResourceBuilding>(),
        {{{K::kBuilding, K::kSawMill}, {K::kBuilding, K::kWaterTower}, {K::kBuilding, K::kQuarry},
            {K::kBuilding, K::kBeeGarden}, {K::kBuilding, K::kCottonFarm}, {K::kBuilding, K::kGrainFarm},
            {K::kBuilding, K::kCowFarm}, {K::kBuilding, K::kGoatFarm}, {K::kBuilding, K::kSheepFarm},
            {K::kBuilding, K::kWeavery}}},
        kBuildingEvents},
    {C::BuildingFire, "Map::cBuildingFire", kHeap, Built<cBuildingFire>(), {{{K::kBuildingFire}}},
        kWorkerEvents},
    {C::BuildingTable, "Map::cBuildingTable", kArena, Built<cBuildingTable>(), {{{K::kBuildingTable}}}, {}},
    {C::MoneyChanger, "Map::cMoneyChanger", kArena, Built<cMoneyChanger>(), {{{K::kMoneyChanger}}},
        kWorkerEvents},
    {C::IconBar, "Icon::cBar", kHeap, Built<Icon::cBar>(), {{{K::kIcon, K::kBar}}}, {}},
    {C::IconOperationBar, "Icon::cOperationBar", kHeap, Built<Icon::cOperationBar>(),
        {{{K::kIcon, K::kOperation}}}, kOperationBarEvents},
    {C::IconObjectHintMarker, "Icon::cObjectHintMarker", kArena, Built<Icon::cObjectHintMarker>(),
        {{{K::kIcon, K::kObjectHintMarker}}}, {}},
    {C::IconUpgradeLevel, "Icon::cUpgradeLevel", kArena, Built<Icon::cUpgradeLevel>(),
        {{{K::kIcon, K::kUpgradeLevel}}}, kUpgradeLevelEvents},
    {C::IconBarnWorkers, "Icon::cBarnWorkers", kArena, Built<Icon::cBarnWorkers>(),
        {{{K::kIcon, K::kBarnWorkers}}}, {}},
    {C::IconObjectInfo, "Icon::cObjectInfo", kHeap, WithHintWindow<Icon::cObjectInfo>(),
        {{{K::kIcon, K::kHint}}}, {}},
    {C::IconFocusMarker, "Icon::cFocusMarker", kHeap, Built<Icon::cFocusMarker>(),
        {{{K::kIcon, K::kFocusMarker}}}, {}},
    {C::IconUpgradeInfo, "Icon::cUpgradeInfo", kArena, WithHintWindow<Icon::cUpgradeInfo>(),
        {{{K::kIcon, K::kUpgradeHint}}}, {}},
    {C::FxFlyingMessage, "Fx::cFlyingMessage", kHeap, Built<Fx::cFlyingMessage>(),
        {{{K::kFx, K::kFlyingMessage}}}, {}},
    {C::FxFlies, "Fx::cFlies", kArena, Built<Fx::cFlies>(), {{{K::kFx, K::kFlies}}}, {}},
    {C::FxBirds, "Fx::cBirds", kArena, Built<Fx::cBirds>(), {{{K::kFx, K::kBirds}}}, {}},
    {C::FxRain, "Fx::cRain", kArena, Built<Fx::cRain>(), {{{K::kFx, K::kRain}}}, {}},
    {C::FxRainDropArea, "Fx::cRainDropArea", kArena, Built<Fx::cRainDropArea>(), {{{K::kFx, K::kRainDrop}}},
        {}},
    {C::FxSnow, "Fx::cSnow", kArena, Built<Fx::cSnow>(), {{{K::kFx, K::kSnow}}}, {}},
    {C::FxCaustic, "Fx::cCaustic", kArena, Built<Fx::cCaustic>(), {{{K::kFx, K::kCaustic}}}, {}},
    {C::RockBridge, "Map::cRockBridge", kArena, Built<cRockBridge>(), {{{K::kRockBridge}}}, kFireLitEvents},
    {C::RockTotem, "Map::cRockTotem", kArena, Built<cRockTotem>(), {{{K::kRockTotem}}}, kAltarEvents},
    {C::Gate, "Map::cGate", kArena, Built<cGate>(), {{{K::kGate}}}, kFireLitEvents},
    {C::FxThunder, "Fx::cThunder", kHeap, Built<Fx::cThunder>(), {{{K::kThunder}}}, {}},
    {C::FxMeteor, "Fx::cMeteor", kHeap, Built<Fx::cMeteor>(), {{{K::kMeteor}}}, {}},
    {C::BuildingForMenuMap, "Map::cBuildingForMenuMap", kHeap, Built<cBuildingForMenuMap>(),
        {{{K::kMenuBuilding}}}, {}},
};

// A type whose class its subType picks: an unknown subType makes a plain object that still hears
// the family's events, as a building or a creature the game has no class for.
struct FamilyRow {
    NameKey type;
    std::span<const int> events;
};
// A building whose subType has no row gets ObjectClass::Object from ChooseObjectClass but
// kBuildingEvents from ObjectKindEvents. Bonuses and icons need no entry, since their type-only
// rows catch an unknown subType first. An unknown subType of kFx or kSimple becomes a plain object
// with no events.
constexpr FamilyRow kFamilies[] = {
    {K::kBuilding, kBuildingEvents},
    {K::kCreature, kLevelEndEvents},
};

// IsArenaClass, ObjectClassName and RegisterObjectKind index kKinds by the enum value, so two
// swapped rows would give each class the other's creator and memory with no error at run time.
constexpr bool RowsFollowTheEnum()
{
    if (static_cast<int>(std::size(kKinds)) != kObjectClassCount) {
        return false;
    }
    for (int i = 0; i < kObjectClassCount; ++i) {
        // The null test comes before the dereference. An empty name is refused too, so
        // ObjectClassName returns an empty string only for a class number out of range.
        if (static_cast<int>(kKinds[i].objectClass) != i || !kKinds[i].name || !*kKinds[i].name) {
            return false;
        }
    }
    return true;
}
static_assert(RowsFollowTheEnum(), "kKinds needs one named row per ObjectClass, in the enum's order");

// A pair listed twice would leave the later row unreachable.
constexpr bool EveryPairOnce()
{
    // Compares each filled pair with those in its own row and in later rows. Starting b at a is
    // enough because equality works both ways: rows 3 and 7 meet when a is 3.
    for (int a = 0; a < kObjectClassCount; ++a) {
        for (const KindKey& first : kKinds[a].keys) {
            // Unused places all hold (0, 0) and would otherwise count as duplicates of each other.
            if (first.type == 0) {
                continue;
            }
            for (int b = a; b < kObjectClassCount; ++b) {
                for (const KindKey& second : kKinds[b].keys) {
                    // The address test keeps an entry from matching itself when b equals a. A
                    // type-only pair differs from one naming a subType, so (kBonus, 0) and
                    // (kBonus, kChest) may both be listed.
                    if (&first != &second && first.type == second.type && first.subType == second.subType) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}
// With this proven, a pass of FindKind has at most one match, so the order of the rows never
// decides its result.
static_assert(EveryPairOnce(), "a (type, subType) pair belongs to one kind");

// The row of the pair: one naming its subType first, then one taking the type alone.
const KindRow* FindKind(NameKey type, NameKey subType)
{
    // Type 0 marks unused places, so without this test the type-only pass would match one of them
    // in the first row.
    if (type == 0) {
        return nullptr;
    }
    // Two whole passes, not one that accepts either match: the row for kIcon alone stands before
    // the icon bar's, so a single pass would return cIcon for (kIcon, kBar). Here the first pass
    // finds cBar. For a subType no icon row names, the first pass fails and the second finds
    // cIcon.
    for (NameKey wanted : {subType, kAnySubType}) {
        for (const KindRow& row : kKinds) {
            for (const KindKey& key : row.keys) {
                if (key.type == type && key.subType == wanted) {
                    return &row;
                }
            }
        }
    }
    // Reached by a type no row lists, and by a type whose rows all name a subType when none of
    // them fits, such as kCreature with an unknown one.
    return nullptr;
}

} // namespace

// The chosen class may have no creator registered. Unless it is Object or Icon, FindObjectClass
// then returns null for it, and the caller has to handle that.
ObjectClass ChooseObjectClass(NameKey type, NameKey subType)
{
    const KindRow* row = FindKind(type, subType);
    return row ? row->objectClass : ObjectClass::Object;
}

std::span<const int> ObjectKindEvents(NameKey type, NameKey subType)
{
    // A matching row settles it even when its list is empty, so the family list is a fallback and
    // never an addition. For example, (kIcon, kBar) gives an empty span here.
    if (const KindRow* row = FindKind(type, subType)) {
        return row->events;
    }
    for (const FamilyRow& family : kFamilies) {
        if (family.type == type) {
            return family.events;
        }
    }
    // An empty span can be looped over without a test. The other spans point at constant arrays
    // that last for the whole run.
    return {};
}

bool IsArenaClass(ObjectClass objectClass)
{
    // The range test has to come first, because the number is used as an index right after it. An
    // unknown class gives false, the same answer as a heap class.
    return IsKnownObjectClass(objectClass) && kKinds[static_cast<int>(objectClass)].memory == Memory::Arena;
}

const char* ObjectClassName(ObjectClass objectClass)
{
    // A number out of range gives an empty string, not null, so the result can be printed as it
    // is.
    return IsKnownObjectClass(objectClass) ? kKinds[static_cast<int>(objectClass)].name : "";
}

bool RegisterObjectKind(ObjectClass objectClass)
{
    // Tested here although RegisterObjectClass tests it too, because the table is indexed before
    // that call.
    if (!IsKnownObjectClass(objectClass)) {
        return false;
    }
    const ObjectClassInfo& creator = kKinds[static_cast<int>(objectClass)].creator;
    if (!creator.construct) {
        return false;
    }
    RegisterObjectClass(objectClass, creator);
    return true;
}

// Registration is explicit: a registering static object in a static library is dropped by the
// linker when nothing refers to its file.
void RegisterObjectKinds()
{
    for (const KindRow& row : kKinds) {
        RegisterObjectKind(row.objectClass);
    }
}

} // namespace Map
