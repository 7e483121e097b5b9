/*
 * Turns a fixed list of object names into NameKey constants at compile time, so that code
 * elsewhere can test a name by comparing keys instead of spelling out text. Nothing here holds
 * state or has to be set up in some order. A key comes from the quoted text, not from the
 * constant's identifier, so the quoted text is what has to agree with the names being compared.
 * One list serves types and subTypes alike, and the closing count is a plain number kept by hand.
 */
#pragma once

#include "core/util/NameKey.h"

namespace Map {

// The keys of the type and subType names the factory and the subscriptions compare with. Some
// serve as types, some as subTypes, "simple" and "creature" as both.
namespace ObjectTypeKeys {

// Renaming this constant changes nothing at run time, while editing the quoted text gives the key
// of another name. person, menuPerson and frozenPerson are separate keys, so a test against one
// does not cover the others.
constexpr NameKey kPerson = NameKeyOf("person");
constexpr NameKey kMenuPerson = NameKeyOf("menuPerson");
constexpr NameKey kFrozenPerson = NameKeyOf("frozenPerson");
constexpr NameKey kSimple = NameKeyOf("simple");
constexpr NameKey kPatrol = NameKeyOf("patrol");
constexpr NameKey kTree = NameKeyOf("tree");
constexpr NameKey kWater = NameKeyOf("water");
constexpr NameKey kWave = NameKeyOf("wave");
constexpr NameKey kBuildingPlace = NameKeyOf("buildingPlace");
constexpr NameKey kCreature = NameKeyOf("creature");
constexpr NameKey kBoar = NameKeyOf("boar");
constexpr NameKey kGoat = NameKeyOf("goat");
constexpr NameKey kBear = NameKeyOf("bear");
constexpr NameKey kSnowLeopard = NameKeyOf("snowLeopard");
constexpr NameKey kMoving = NameKeyOf("moving");
constexpr NameKey kSlidingPenguin = NameKeyOf("slidingPenguin");
constexpr NameKey kFlock = NameKeyOf("flock");
constexpr NameKey kWasps = NameKeyOf("wasps");
constexpr NameKey kBrokenPath = NameKeyOf("brokenPath");
constexpr NameKey kBonusPlace = NameKeyOf("bonusPlace");
constexpr NameKey kBonus = NameKeyOf("bonus");
constexpr NameKey kBonusChest = NameKeyOf("bonusChest");
constexpr NameKey kBuilding = NameKeyOf("building");
constexpr NameKey kMenuBuilding = NameKeyOf("menuBuilding");
constexpr NameKey kBarn = NameKeyOf("barn");
constexpr NameKey kSawMill = NameKeyOf("sawMill");
constexpr NameKey kWeavery = NameKeyOf("weavery");
constexpr NameKey kWaterTower = NameKeyOf("waterTower");
constexpr NameKey kBeeGarden = NameKeyOf("beeGarden");
constexpr NameKey kCottonFarm = NameKeyOf("cottonFarm");
constexpr NameKey kGrainFarm = NameKeyOf("grainFarm");
constexpr NameKey kCowFarm = NameKeyOf("cowFarm");
constexpr NameKey kGoatFarm = NameKeyOf("goatFarm");
constexpr NameKey kSheepFarm = NameKeyOf("sheepFarm");
constexpr NameKey kQuarry = NameKeyOf("quarry");
constexpr NameKey kBuildingTable = NameKeyOf("buildingTable");
constexpr NameKey kBuildingFire = NameKeyOf("buildingFire");
constexpr NameKey kIcon = NameKeyOf("icon");
constexpr NameKey kOperation = NameKeyOf("operation");
constexpr NameKey kBar = NameKeyOf("bar");
constexpr NameKey kUpgradeLevel = NameKeyOf("upgradeLevel");
constexpr NameKey kBarnWorkers = NameKeyOf("barnWorkers");
constexpr NameKey kHint = NameKeyOf("hint");
constexpr NameKey kFocusMarker = NameKeyOf("focusMarker");
constexpr NameKey kUpgradeHint = NameKeyOf("upgradeHint");
constexpr NameKey kFx = NameKeyOf("fx");
constexpr NameKey kFlyingMessage = NameKeyOf("flyingMessage");
constexpr NameKey kFlies = NameKeyOf("flies");
constexpr NameKey kBirds = NameKeyOf("birds");
constexpr NameKey kRain = NameKeyOf("rain");
constexpr NameKey kRainDrop = NameKeyOf("rainDrop");
constexpr NameKey kSnow = NameKeyOf("snow");
constexpr NameKey kCaustic = NameKeyOf("caustic");
constexpr NameKey kVegetableField = NameKeyOf("vegetableField");
constexpr NameKey kSnake = NameKeyOf("snake");
constexpr NameKey kSchool = NameKeyOf("school");
constexpr NameKey kShaman = NameKeyOf("shaman");
constexpr NameKey kCave = NameKeyOf("cave");
constexpr NameKey kTreasure = NameKeyOf("treasure");
constexpr NameKey kChest = NameKeyOf("chest");
constexpr NameKey kFactory = NameKeyOf("factory");
constexpr NameKey kFire = NameKeyOf("fire");
constexpr NameKey kBoat = NameKeyOf("boat");
constexpr NameKey kHarvestOption = NameKeyOf("harvestOption");
constexpr NameKey kObjectHintMarker = NameKeyOf("objectHintMarker");
// The whole text is keyed: totem does not stand for rockTotem or globalTotem, which have constants
// of their own further down.
constexpr NameKey kTotem = NameKeyOf("totem");
constexpr NameKey kAltar = NameKeyOf("altar");
// The quoted spelling, with one l, is the name itself; a name spelled with two is different text
// and needs a key of its own.
constexpr NameKey kBaloon = NameKeyOf("baloon");
constexpr NameKey kSledge = NameKeyOf("sledge");
constexpr NameKey kShip = NameKeyOf("ship");
constexpr NameKey kHospital = NameKeyOf("hospital");
constexpr NameKey kLava = NameKeyOf("lava");
constexpr NameKey kRockBridge = NameKeyOf("rockBridge");
constexpr NameKey kRockTotem = NameKeyOf("rockTotem");
constexpr NameKey kGate = NameKeyOf("gate");
constexpr NameKey kThunder = NameKeyOf("thunder");
constexpr NameKey kMeteor = NameKeyOf("meteor");
constexpr NameKey kMoneyChanger = NameKeyOf("moneyChanger");
constexpr NameKey kGlobalTotem = NameKeyOf("globalTotem");
constexpr NameKey kVolcanoSmoke = NameKeyOf("volcanoSmoke");

// The number of keys above, from kPerson to kVolcanoSmoke. It is a literal and does not follow the
// list, so adding or removing a key means changing it too: with one more key it has to become 81.
constexpr int kCount = 80;

} // namespace ObjectTypeKeys
} // namespace Map
