/*
 * Checks how the factory turns type names, ini sections and binary records into map objects, and
 * what those objects are then connected to. Table tests create an object per row, then compare its
 * class or read its subscriptions back from the event bus through EventsOf. Loading tests write
 * small ini files into a temporary working folder, or build record bytes with Record, and check
 * positions, ids, parents, children and log lines. A kind must be registered before its own class
 * can be made, and the tests load icon templates before the objects that name them. Objects handed
 * back by the factory end in DestroyObject or in the map.
 */
#include "MapFixtures.h"

#include "core/memory/Allocator.h"
#include "core/stream/BinaryReader.h"
#include "effects/Effects.h"
#include "engine/debug/ErrorLog.h"
#include "map/Icon.h"
#include "map/MapGlobals.h"
#include "map/RecordValue.h"
#include "map/WorkerServices.h"
#include "map/objects/Barn.h"
#include "map/objects/Boat.h"
#include "map/objects/Bonus.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/Chest.h"
#include "map/objects/Fire.h"
#include "map/objects/Gate.h"
#include "map/objects/Hospital.h"
#include "map/objects/IconObjectInfo.h"
#include "map/objects/IconUpgradeInfo.h"
#include "map/objects/Person.h"
#include "map/objects/Plant.h"
#include "map/objects/ResourceBuilding.h"
#include "map/objects/School.h"
#include "map/objects/Tree.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using Map::cObject;
using Map::ObjectClass;
using map_test::LevelFixture;
using testing_support::ErrorLogText;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Stands in for a later kind: remembers which class row made it.
template <ObjectClass C> class Kind : public cObject {
public:
    static constexpr ObjectClass kClass = C;
};

// A kind too large for one arena block.
class Huge : public cObject {
public:
    // Sixteen bytes over the block size already, before the cObject part is added, so no single
    // arena block can hold the object however its base changes.
    char payload[kLevelArenaBlockSize + 16] = {};
};

// Needs no level: the class is chosen from the two name keys alone, and whether it belongs in the
// arena follows from the class.
TEST(ObjectClassTest, ClassAndArenaRows)
{
    struct Row {
        const char* type;
        const char* subType;
        ObjectClass objectClass;
        bool arena;
    };
    // The rows cover both fallbacks. An unknown sub type may still give the family's class, as
    // bonus/wood gives Bonus, or drop to the plain Object, as creature/dragon and building/tower
    // do. Some types ignore the sub type, as menuPerson with "x" shows, and a sub type used as a
    // type, such as "tree", names no kind.
    const Row rows[] = {
        {"person", "", ObjectClass::Person, true},
        {"menuPerson", "x", ObjectClass::PersonForMenuMap, false},
        {"frozenPerson", "", ObjectClass::FrozenPerson, false},
        {"simple", "tree", ObjectClass::Tree, true},
        {"simple", "wave", ObjectClass::Wave, true},
        {"simple", "rock", ObjectClass::Object, false},
        {"simple", "", ObjectClass::Object, false},
        {"cave", "", ObjectClass::Cave, true},
        {"fire", "", ObjectClass::Fire, false},
        {"totem", "", ObjectClass::Totem, true},
        {"globalTotem", "", ObjectClass::TotemForWorldMap, false},
        {"altar", "", ObjectClass::AltarWell, true},
        {"sledge", "", ObjectClass::Sledge, true},
        {"boat", "", ObjectClass::Boat, true},
        {"vegetableField", "", ObjectClass::VegetableField, false},
        {"buildingPlace", "", ObjectClass::BuildingPlace, false},
        {"creature", "simple", ObjectClass::SimpleCreature, true},
        {"creature", "slidingPenguin", ObjectClass::SlidingPenguin, true},
        {"creature", "wasps", ObjectClass::WaspFlock, false},
        {"creature", "snake", ObjectClass::SimpleSnake, false},
        {"creature", "dragon", ObjectClass::Object, false},
        {"brokenPath", "", ObjectClass::BrokenPathPatch, false},
        {"lava", "", ObjectClass::LavaBlob, false},
        {"bonusPlace", "", ObjectClass::BonusPlace, false},
        {"bonus", "bear", ObjectClass::ObstacleCreature, false},
        {"bonus", "creature", ObjectClass::ObstacleCreature, false},
        {"bonus", "shaman", ObjectClass::Shaman, false},
        {"bonus", "chest", ObjectClass::Chest, true},
        {"bonus", "harvestOption", ObjectClass::HarvestOptionBonus, true},
        {"bonus", "wood", ObjectClass::Bonus, false},
        {"building", "barn", ObjectClass::Barn, true},
        {"building", "hospital", ObjectClass::Hospital, true},
        {"building", "factory", ObjectClass::Plant, true},
        {"building", "sheepFarm", ObjectClass::ResourceBuilding, true},
        {"building", "weavery", ObjectClass::ResourceBuilding, true},
        {"building", "tower", ObjectClass::Object, false},
        {"buildingFire", "", ObjectClass::BuildingFire, false},
        {"buildingTable", "", ObjectClass::BuildingTable, true},
        {"moneyChanger", "", ObjectClass::MoneyChanger, true},
        {"icon", "bar", ObjectClass::IconBar, false},
        {"icon", "barnWorkers", ObjectClass::IconBarnWorkers, true},
        {"icon", "hint", ObjectClass::IconObjectInfo, false},
        {"icon", "upgradeHint", ObjectClass::IconUpgradeInfo, true},
        {"icon", "upgrade", ObjectClass::Icon, false},
        {"fx", "flyingMessage", ObjectClass::FxFlyingMessage, false},
        {"fx", "rainDrop", ObjectClass::FxRainDropArea, true},
        {"fx", "smoke", ObjectClass::Object, false},
        {"rockTotem", "", ObjectClass::RockTotem, true},
        {"gate", "", ObjectClass::Gate, true},
        {"meteor", "", ObjectClass::FxMeteor, false},
        {"menuBuilding", "barn", ObjectClass::BuildingForMenuMap, false},
        {"tree", "", ObjectClass::Object, false},
        {"", "", ObjectClass::Object, false},
    };
    for (const Row& row : rows) {
        ObjectClass chosen = Map::ChooseObjectClass(NameKeyOf(row.type), NameKeyOf(row.subType));
        EXPECT_EQ(chosen, row.objectClass) << row.type << "/" << row.subType;
        // Asked of the class that was chosen, not of the row's, so a wrong choice above can make
        // this line fail as well; look at the class first.
        EXPECT_EQ(Map::IsArenaClass(chosen), row.arena) << row.type << "/" << row.subType;
    }
}

class FactoryTest : public ::testing::Test, public LevelFixture {
protected:
    // The level world logs while it is built (the factory asks the interface for its hint
    // window) into the working folder of that moment; the test's own lines go to its folder.
    FactoryTest() { dbgCloseLog(); }

    // Finds the object's subscriptions from the outside by walking the bus list of each event type
    // and comparing addresses; the object itself is never read. The result is a set, so an object
    // entered twice in one list looks the same as one entered once.
    std::set<int> EventsOf(const cObject* object) const
    {
        std::set<int> events;
        for (int type = 0; type < Game::kEventCount; ++type) {
            const Game::ObserverList& list = bus.GetList(type);
            for (int i = 0; i < list.Count(); ++i) {
                if (list.At(i) == object) {
                    events.insert(type);
                }
            }
        }
        return events;
    }

    // Has to stand before cwd, which is initialised from its path. Destruction runs the other way:
    // cwd ends first, then the folder, and the LevelFixture base last.
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
};

TEST_F(FactoryTest, SubscriptionRows)
{
    struct Row {
        const char* type;
        const char* subType;
        std::set<int> events;
    };
    // The numbers are event types, the same values EventsOf uses to index the bus. Their order
    // within a row does not matter, but renumbering the event types changes what these rows mean.
    // An empty set is an expectation too: the kind must hear nothing at all.
    const Row rows[] = {
        {"frozenPerson", "", {51, 55, 53, 56, 30, 5, 8}},
        {"fire", "", {51, 55, 53, 5, 8}},
        {"altar", "", {51, 55, 53, 5, 8}},
        {"brokenPath", "", {51, 55, 53, 5, 8}},
        {"creature", "wasps", {51, 55, 53, 5, 8}},
        {"totem", "", {51, 55, 53, 5, 8, 49}},
        {"vegetableField", "", {51, 55, 53, 9, 5, 8}},
        {"baloon", "", {18, 26, 27, 54}},
        {"ship", "", {27, 54}},
        {"sledge", "", {54, 27}},
        {"boat", "", {29}},
        {"buildingPlace", "", {18, 19, 5, 8}},
        {"creature", "flock", {82, 83, 5, 8}},
        {"creature", "snake", {66, 71, 5, 8}},
        {"creature", "moving", {5, 8}},
        // A creature or a building the game has no class for still hears its family's events.
        {"creature", "dragon", {5, 8}},
        {"building", "tower", {66, 51, 55, 53, 15, 5, 8}},
        {"building", "", {66, 51, 55, 53, 15, 5, 8}},
        {"bonus", "bear", {51, 55, 53, 5, 8}},
        // With the arrival alone an operation whose worker falls ill on the way would stay taken.
        {"lava", "", {51, 55, 53}},
        {"buildingFire", "", {51, 55, 53}},
        {"moneyChanger", "", {51, 55, 53}},
        {"bonusPlace", "", {12}},
        {"bonus", "shaman", {82, 51, 55, 53, 5, 8}},
        {"bonus", "wood", {51, 55, 53, 5, 8}},
        {"building", "school", {27, 29, 66, 51, 55, 53, 15, 5, 8}},
        {"building", "hospital", {56, 80, 66, 51, 55, 53, 15, 5, 8}},
        {"building", "barn", {66, 51, 55, 53, 15, 5, 8}},
        {"icon", "operation", {34}},
        {"icon", "upgradeLevel", {17}},
        {"icon", "hint", {}},
        {"rockBridge", "", {31}},
        {"gate", "", {31}},
        {"rockTotem", "", {49}},
        {"person", "", {}},
        {"simple", "tree", {}},
        {"globalTotem", "", {}},
        {"fx", "rain", {}},
    };
    for (const Row& row : rows) {
        cObject* object = factory->Create(row.type, row.subType);
        Map::SubscribeObject(object);
        // Compares the whole set, so an event too many fails just as a missing one does.
        EXPECT_EQ(EventsOf(object), row.events) << row.type << "/" << row.subType;
        // Destroyed before the next row's object is made. EventsOf goes by address, so a
        // subscription left behind by a dead object could be counted for a new one placed at the
        // same address.
        Map::DestroyObject(object);
    }
    // Nothing without a bus.
    Game::EventManager = nullptr;
    cObject* object = factory->Create("fire", "");
    Map::SubscribeObject(object);
    // Put back before the object is destroyed, so that tear-down runs with the bus in place.
    // EventsOf reads the fixture's bus directly and does not depend on this pointer.
    Game::EventManager = &bus;
    EXPECT_TRUE(EventsOf(object).empty());
    Map::DestroyObject(object);
}

// The game's start-up registration makes each kind's own class; a pair that names no kind makes a
// plain object.
// Every kind the subject-object protocol serves hears what that protocol answers: with the
// arrival alone an order whose worker falls ill or is summoned on the way stays taken.
TEST_F(FactoryTest, EveryKindThatTakesOrdersHearsOfItsWorkerLost)
{
    // The real classes are needed here: a kind without its class is made as a plain object, the
    // cast to cSubjectObject below would give null, and its events would go unchecked.
    Map::RegisterObjectKinds();
    // One pair per class of the table.
    const std::pair<const char*, const char*> pairs[] = {{"", ""}, {"icon", ""}, {"person", ""},
        {"menuPerson", ""}, {"frozenPerson", ""}, {"simple", "tree"}, {"simple", "water"}, {"simple", "wave"},
        {"cave", ""}, {"fire", ""}, {"totem", ""}, {"globalTotem", ""}, {"volcanoSmoke", ""}, {"altar", ""},
        {"baloon", ""}, {"sledge", ""}, {"ship", ""}, {"boat", ""}, {"vegetableField", ""},
        {"buildingPlace", ""}, {"creature", "simple"}, {"creature", "moving"}, {"creature", "patrol"},
        {"creature", "slidingPenguin"}, {"creature", "flock"}, {"creature", "wasps"}, {"creature", "snake"},
        {"brokenPath", ""}, {"lava", ""}, {"bonusPlace", ""}, {"bonus", "bear"}, {"bonus", "shaman"},
        {"bonus", "treasure"}, {"bonus", "bonusChest"}, {"bonus", "chest"}, {"bonus", "harvestOption"},
        {"bonus", "wood"}, {"building", "barn"}, {"building", "school"}, {"building", "hospital"},
        {"building", "factory"}, {"building", "quarry"}, {"buildingFire", ""}, {"buildingTable", ""},
        {"moneyChanger", ""}, {"icon", "bar"}, {"icon", "operation"}, {"icon", "objectHintMarker"},
        {"icon", "upgradeLevel"}, {"icon", "barnWorkers"}, {"icon", "hint"}, {"icon", "focusMarker"},
        {"icon", "upgradeHint"}, {"fx", "flyingMessage"}, {"fx", "flies"}, {"fx", "birds"}, {"fx", "rain"},
        {"fx", "rainDrop"}, {"fx", "snow"}, {"fx", "caustic"}, {"rockBridge", ""}, {"rockTotem", ""},
        {"gate", ""}, {"thunder", ""}, {"meteor", ""}, {"menuBuilding", ""}};
    // Collects the distinct classes the pairs lead to, to be compared with the size of the class
    // table after the loop.
    std::set<ObjectClass> classes;
    // The three ways a worker's trip to an object can end. A served kind must hear them all; other
    // events it hears are no concern of this test, unlike in SubscriptionRows.
    const std::set<int> lost = {Game::EV_WORKER_ARRIVED, Game::EV_WORKER_ILL, Game::EV_WORKER_SUMMONED};
    int subjects = 0;
    for (const auto& [type, subType] : pairs) {
        classes.insert(Map::ChooseObjectClass(NameKeyOf(type), NameKeyOf(subType)));
        cObject* object = factory->Create(type, subType);
        // Stops the test on null, since the object is used straight away in the lines that follow.
        ASSERT_NE(object, nullptr) << type << "/" << subType;
        Map::SubscribeObject(object);
        auto* subject = dynamic_cast<Map::cSubjectObject*>(object);
        // Workers serve no worker; a building place hands its order to the site it makes.
        bool served = subject && subject->needsWorkers && !dynamic_cast<Map::cBuildingPlace*>(object);
        // Three conditions narrow the check: the object takes part in the protocol, it asks for
        // workers, and it is not a building place.
        if (served) {
            ++subjects;
            std::set<int> heard = EventsOf(object);
            for (int event : lost) {
                EXPECT_TRUE(heard.count(event)) << type << "/" << subType << " does not hear " << event;
            }
        }
        Map::DestroyObject(object);
    }
    // Count stands for the number of classes in the table, so a class added there without a pair
    // above makes the two numbers differ. Several pairs of one class would not help, as the set
    // holds it once.
    EXPECT_EQ(static_cast<int>(classes.size()), static_cast<int>(ObjectClass::Count))
        << "a class has no pair here";
    // Guards against an empty pass: if the casts stopped finding subjects, the inner loop would
    // never run and nothing else here would notice.
    EXPECT_GT(subjects, 20);
    // Cleared at the end of both tests that run the start-up registration, so that a value set
    // meanwhile does not reach the tests after them.
    Game::WorkerAccess = nullptr;
}

TEST_F(FactoryTest, StartUpRegistrationMakesEachBuiltKindsClass)
{
    Map::RegisterObjectKinds();
    struct Row {
        const char* type;
        const char* subType;
        // A reference can be kept because type_info objects live until the program ends.
        const std::type_info& made;
    };
    // Only a selection of kinds, among them sub types that share a family but not a class:
    // building/factory gives cPlant, building/quarry gives cResourceBuilding, and building/tower,
    // which names no kind, a plain cObject.
    const Row rows[] = {
        {"person", "worker", typeid(Map::cPerson)},
        {"fire", "", typeid(Map::cFire)},
        {"building", "barn", typeid(Map::cBarn)},
        {"building", "school", typeid(Map::cSchool)},
        {"building", "hospital", typeid(Map::cHospital)},
        {"building", "factory", typeid(Map::cPlant)},
        {"building", "quarry", typeid(Map::cResourceBuilding)},
        {"bonus", "wood", typeid(Map::cBonus)},
        {"bonus", "chest", typeid(Map::cChest)},
        {"buildingPlace", "", typeid(Map::cBuildingPlace)},
        {"gate", "", typeid(Map::cGate)},
        {"icon", "upgrade", typeid(Map::cIcon)},
        {"simple", "tree", typeid(Map::cTree)},
        {"boat", "", typeid(Map::cBoat)},
        {"icon", "hint", typeid(Icon::cObjectInfo)},
        {"icon", "upgradeHint", typeid(Icon::cUpgradeInfo)},
        {"building", "tower", typeid(cObject)},
    };
    for (const Row& row : rows) {
        cObject* object = factory->Create(row.type, row.subType);
        // Compares the exact dynamic type. A dynamic_cast would also accept a class derived from
        // the expected one, and with cObject in the last row it would accept anything.
        EXPECT_EQ(typeid(*object), row.made) << row.type << "/" << row.subType;
        Map::DestroyObject(object);
    }
    // A single class can be registered by its table entry as well; the result tells whether the
    // table has such an entry.
    EXPECT_TRUE(Map::RegisterObjectKind(ObjectClass::Totem));
    EXPECT_FALSE(Map::RegisterObjectKind(ObjectClass::Count)) << "no kind of the table";
    Game::WorkerAccess = nullptr;
}

TEST_F(FactoryTest, IdsCountFromOneAndTypesAreSet)
{
    // Fixes the counter so that the ids can be written out: the two objects take 1 and 2, which
    // leaves 3 as the next.
    factory->SetNextId(1);
    cObject* first = factory->Create("simple", "tree");
    cObject* second = factory->Create("building", "");
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(second->id, 2);
    EXPECT_STREQ(first->type.c_str(), "simple");
    EXPECT_EQ(first->subTypeKey, NameKeyOf("tree"));
    EXPECT_TRUE(second->subType.Empty());
    EXPECT_EQ(second->subTypeKey, 0u);
    EXPECT_EQ(factory->NextId(), 3);
    Map::DestroyObject(first);
    Map::DestroyObject(second);
}

TEST_F(FactoryTest, RegisteredKindsComeFromTheArenaWhileALevelIsLoaded)
{
    Map::RegisterObjectClass<Kind<ObjectClass::Person>>(ObjectClass::Person);
    Map::RegisterObjectClass<Kind<ObjectClass::Fire>>(ObjectClass::Fire);
    Map::RegisterObjectClass<Huge>(ObjectClass::Barn);

    // The main menu: no arena, everything from the heap.
    cObject* menuPerson = factory->Create("person", "");
    EXPECT_NE(dynamic_cast<Kind<ObjectClass::Person>*>(menuPerson), nullptr);
    // Marks an object from the heap, whose memory is given back when the map removes it.
    EXPECT_TRUE(menuPerson->HasFlag(Map::DeleteOnRemove));

    // A local, so it is gone before the fixture's own members are. Whatever lives in it must be
    // destroyed inside this test, which is what the last lines see to.
    cArenaAllocator arena(kLevelArenaBlockSize, kLevelArenaAlignment);
    factory->SetArena(&arena);
    cObject* person = factory->Create("person", "");
    // An arena object has its destructor run on removal, but its memory is not freed by itself: it
    // belongs to the arena. Hence DestroyOnRemove without DeleteOnRemove.
    EXPECT_FALSE(person->HasFlag(Map::DeleteOnRemove));
    EXPECT_TRUE(person->HasFlag(Map::DestroyOnRemove));
    // At least the object's size, not exactly, because alignment may take some bytes more.
    EXPECT_GE(arena.Used(), static_cast<int>(sizeof(Kind<ObjectClass::Person>)));

    int used = arena.Used();
    cObject* fire = factory->Create("fire", ""); // not an arena class
    EXPECT_TRUE(fire->HasFlag(Map::DeleteOnRemove));
    // An unchanged count shows that the fire took nothing from the arena, which the flag alone
    // would not prove.
    EXPECT_EQ(arena.Used(), used);

    // Larger than a block: the heap, and the map frees it.
    cObject* barn = factory->Create("building", "barn");
    EXPECT_NE(dynamic_cast<Huge*>(barn), nullptr);
    EXPECT_TRUE(barn->HasFlag(Map::DeleteOnRemove));
    EXPECT_NE(ErrorLogText().find("Map::cBarn"), std::string::npos);

    for (cObject* o : {menuPerson, person, fire, barn}) {
        map->AddObject(o);
    }
    // Destroys the map with its four objects while the arena still exists. Left to the fixture,
    // this would happen after the arena's memory is gone.
    map.reset();
    // The global must not go on pointing at the map just destroyed.
    Map::MainMap = nullptr;
    // The factory outlives the arena, so it has to let go of it before the test returns.
    factory->SetArena(nullptr);
}

TEST_F(FactoryTest, UnregisteredKindsFallBackToPlainObjectsAndSaySo)
{
    // The fallback changes only the C++ class: the type and sub type strings are kept as asked
    // for, and the log names the class that was not registered.
    cObject* fire = factory->Create("fire", "big");
    EXPECT_EQ(typeid(*fire), typeid(cObject));
    EXPECT_STREQ(fire->type.c_str(), "fire");
    EXPECT_STREQ(fire->subType.c_str(), "big");
    // Icons are different: this one comes out as a cIcon although the test registers no kind.
    cObject* icon = factory->Create("icon", "upgrade");
    EXPECT_NE(dynamic_cast<Map::cIcon*>(icon), nullptr);
    std::string log = ErrorLogText();
    EXPECT_NE(log.find("Map::cFire"), std::string::npos);
    Map::DestroyObject(fire);
    Map::DestroyObject(icon);
}

// Builds the bytes of one object record holding just the base part, at 300, 400 under the name
// "obj". The reader takes fields by position, so the order and the number of zero fields below
// must match what it reads. With "simple", "rock" and no child script the record comes to 256
// bytes.
std::string Record(const std::string& type, const std::string& subType, const std::string& childScript)
{
    std::string b;
    // A string is a length byte, the characters and a closing zero that the length does not count:
    // "obj" becomes 3, 'o', 'b', 'j', 0. An empty string is the length byte 0 alone, without the
    // closing zero. The text must be short enough for its length to fit one byte.
    auto str = [&](const std::string& s) {
        b += static_cast<char>(s.size());
        if (!s.empty()) {
            b += s;
            b += '\0';
        }
    };
    // Four bytes, lowest first: 300 is 0x12c and is written as 2c 01 00 00. The cast to unsigned
    // keeps the shift free of sign bits.
    auto i32 = [&](int32_t v) {
        for (int i = 0; i < 4; ++i) {
            b += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
        }
    };
    str(type);
    str(subType);
    str("obj");
    i32(300);
    i32(400);
    for (int i = 0; i < 5; ++i) { // layer and the bound rectangle
        i32(0);
    }
    // The one byte that is not zero between the position and the child script.
    b += '\1';
    for (int i = 0; i < 6; ++i) {
        i32(0);
    }
    b += '\0';
    for (int i = 0; i < 4; ++i) {
        i32(0);
    }
    b += '\0';
    for (int i = 0; i < 5; ++i) {
        i32(0);
    }
    for (int i = 0; i < 36; ++i) {
        i32(0);
    }
    b += '\0';
    str(childScript);
    return b;
}

TEST_F(FactoryTest, BinaryRecordsOfPlainAndUnregisteredKinds)
{
    // The totem stands in the middle so that a record is read well before the one that fails.
    // Nothing is read after it, because the place where its own fields end is not known.
    std::string stream
        = Record("simple", "rock", "") + Record("totem", "", "") + Record("simple", "rock", "");
    BinaryReader reader;
    reader.OpenBuffer(stream.data(), static_cast<int>(stream.size()));
    Map::ObjectList out;
    // The offset is added to the stored position: 300 + 10 gives 310 and 400 - 5 gives 395.
    EXPECT_TRUE(factory->CreateFromBin(reader, out, {10, -5}));
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0]->x, 310.0f);
    EXPECT_EQ(out[0]->y, 395.0f);
    EXPECT_EQ(out[0]->parentId, -1);
    // A totem's own fields follow its base part: without its class they cannot be read.
    EXPECT_FALSE(factory->CreateFromBin(reader, out, {0, 0}));
    // The totem is in the list although reading it failed, so the caller has to destroy it too, as
    // the loop below does.
    EXPECT_EQ(out.Count(), 2);
    EXPECT_NE(ErrorLogText().find("cannot be read"), std::string::npos);
    for (cObject* o : out) {
        Map::DestroyObject(o);
    }
}

TEST_F(FactoryTest, IniObjectsAreLoadedPlacedAndGetChildren)
{
    // A list section names its children under the keys 1, 2 and so on. It is found by the object's
    // sub type, here "tower", in the file that the object's childScript names.
    WriteWholeFile("icons.ini",
        "[tower]\nisList=1\n1=towerBar\n2=towerIcon\n"
        "[towerBar]\ntype=icon\nsubType=operation\nx=0\ny=-40\n"
        "[towerIcon]\ntype=icon\nsubType=upgrade\nx=12\ny=-3\n");
    WriteWholeFile("map.ini", "[t1]\ntype=simple\nsubType=tower\nx=100\ny=200\nchildScript=icons.ini\n");
    factory->LoadIconTemplates("icons.ini");
    factory->SetNextId(1);

    Map::ObjectList out;
    // Parent 9 and offset 5, 6 go to the tower itself, so it lands at 105, 206. The children are
    // placed from that point: the bar at 206 - 40 = 166, the icon at 105 + 12 = 117.
    cObject* tower = factory->CreateFromIni("map.ini", "t1", out, 9, {5, 6});
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(out.Count(), 3);
    // The object comes first and its children follow in list order, with ids counted on in the
    // same order.
    EXPECT_EQ(out[0], tower);
    EXPECT_EQ(tower->id, 1);
    EXPECT_EQ(tower->parentId, 9);
    EXPECT_STREQ(tower->name.c_str(), "t1");
    EXPECT_EQ(tower->x, 105.0f);
    EXPECT_EQ(tower->y, 206.0f);
    EXPECT_EQ(out[1]->id, 2);
    EXPECT_EQ(out[1]->parentId, 1);
    EXPECT_EQ(out[1]->x, 105.0f);
    EXPECT_EQ(out[1]->y, 166.0f);
    // Loading has subscribed the child already; the test makes no call of its own for it.
    EXPECT_EQ(EventsOf(out[1]), std::set<int>{Game::EV_OPERATION_STARTED});
    EXPECT_EQ(out[2]->id, 3);
    EXPECT_EQ(out[2]->x, 117.0f);
    EXPECT_NE(dynamic_cast<Map::cIcon*>(out[2]), nullptr);
    // The map takes the objects over here, so they are not destroyed by hand.
    for (cObject* o : out) {
        map->AddObject(o);
    }
}

TEST_F(FactoryTest, MenuMapsGetNoSubscriptionsOrChildrenButClonesAreSubscribed)
{
    WriteWholeFile("icons.ini", "[barn]\nisList=1\n1=bar\n[bar]\ntype=icon\nsubType=operation\n");
    WriteWholeFile("map.ini", "[b]\ntype=building\nsubType=barn\nchildScript=icons.ini\n");
    factory->LoadIconTemplates("icons.ini");
    // Set before loading: the barn then comes alone, without the bar its child script lists and
    // without the events a barn otherwise hears.
    factory->SetMenuFlag(true);
    Map::ObjectList out;
    cObject* barn = factory->CreateFromIni("map.ini", "b", out, -1, {0, 0});
    EXPECT_EQ(out.Count(), 1);
    EXPECT_TRUE(EventsOf(barn).empty());
    // The templates are loaded in spite of the menu flag. They are looked up by sub type and
    // script name, with an index from 0, so index 0 is the entry listed under key 1.
    const cObject* bar = factory->Templates().GetTemplate(NameKeyOf("barn"), NameKeyOf("icons.ini"), 0);
    ASSERT_NE(bar, nullptr);
    // The menu flag is still set here, which shows that it does not hold back the subscription of
    // a clone.
    cObject* clone = factory->CloneTemplate(bar, {50, 60}, barn->id);
    EXPECT_EQ(EventsOf(clone), std::set<int>{Game::EV_OPERATION_STARTED});
    EXPECT_EQ(clone->parentId, barn->id);
    EXPECT_EQ(clone->x, 50.0f);
    factory->SetMenuFlag(false);
    map->AddObject(barn);
    map->AddObject(clone);
}

TEST_F(FactoryTest, SpawnBonusWithoutABonusClassGivesNothing)
{
    // Two results without a bonus: -1 here for an empty name, and 0 below, where the section
    // exists but this test has registered no bonus class. In neither case may anything reach the
    // map.
    EXPECT_EQ(Map::SpawnBonus("", {1, 1}, nullptr, 1000), -1);
    std::filesystem::create_directories("data/bonus");
    WriteWholeFile("data/bonus/bonuses.ini", "[wood]\ntype=bonus\nsubType=wood\n");
    EXPECT_EQ(Map::SpawnBonus("wood", {1, 1}, nullptr, 1000), 0);
    EXPECT_EQ(map->Count(), 0);
}

TEST_F(FactoryTest, SpawnBonusPlacesTheBonusWithTheSourcesSupportsAndFog)
{
    // The bonus's appear effect, fired where the bonus stands once it is placed.
    struct PlacedEffects : FxManager::cEffects {
        FxManager::cSimpleEffect* CopyNamed(const char*) override
        {
            // Only a non-null handle to stand for an effect. The methods of this struct never look
            // through it, so the address of any member would do.
            return reinterpret_cast<FxManager::cSimpleEffect*>(&token);
        }
        void FireAt(FxManager::cSimpleEffect*, float x, float y) override { fired.push_back({x, y}); }
        void Update(FxManager::cSimpleEffect*, float) override { }
        void Draw(FxManager::cSimpleEffect*) override { }
        void Destroy(FxManager::cSimpleEffect*) override { }
        int token = 0;
        std::vector<FloatPoint> fired;
    } effects;
    // Installed before the spawn, because the effect is fired during it. The object is a local, so
    // the pointer is cleared again at the end of the test.
    FxManager::SetEffects(&effects);
    Map::RegisterObjectClass<Map::cBonus>(ObjectClass::Bonus);

    std::filesystem::create_directories("data/bonus");
    // The position in the file differs from the one asked for on purpose: the bonus must stand at
    // 200, 300 and not at 30, 40.
    WriteWholeFile("data/bonus/bonuses.ini", "[wood]\ntype=bonus\nsubType=wood\nx=30\ny=40\n");
    // Never added to the map; it only lends its supports and fog area to the bonus.
    cObject source;
    source.supports[0] = {1, 2};
    source.supports[2] = {-5, 6};
    source.SetFlag(Map::FogArea, true);
    source.fogAreaRadius = 33;
    int id = Map::SpawnBonus("wood", {200, 300}, &source, 4000);
    ASSERT_GT(id, 0);
    auto* bonus = dynamic_cast<Map::cBonus*>(map->FindObjectById(id));
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->x, 200.0f);
    EXPECT_EQ(bonus->y, 300.0f);
    EXPECT_EQ(bonus->lifeTime, 4000);
    // Exactly one effect, and at the final place. Had it been fired before the bonus was moved,
    // the point would come from the file's 30, 40. The vertical offset is subtracted while the
    // horizontal one is added.
    ASSERT_EQ(effects.fired.size(), 1u);
    EXPECT_EQ(effects.fired[0].x, 200.0f + bonus->effectOffsetX);
    EXPECT_EQ(effects.fired[0].y, 300.0f - bonus->effectOffsetY);
    EXPECT_EQ(bonus->supports[2], (IntPoint{-5, 6}));
    EXPECT_TRUE(bonus->HasFlag(Map::FogArea));
    EXPECT_EQ(bonus->fogAreaRadius, 33);
    FxManager::SetEffects(nullptr);
}

} // namespace

// A damaged value is logged with the file that holds it, so that it can be found and mended there:
// the ini a record came from, the icons file a child came from, and no file for a record handed
// over as bytes with no file around it.
TEST_F(FactoryTest, AHeldFieldIsLoggedWithTheFileItsRecordCameFrom)
{
    // Each source gets one value out of range: the child's y here, the parent's x in map.ini and
    // the x of the binary record. The three log lines can thus be told apart by file, name and
    // value.
    WriteWholeFile("icons.ini",
        "[tower]\nisList=1\n1=towerIcon\n"
        "[towerIcon]\ntype=icon\nsubType=upgrade\nx=0\ny=99999\n");
    WriteWholeFile("map.ini", "[t1]\ntype=simple\nsubType=tower\nx=-99999\ny=200\nchildScript=icons.ini\n");
    factory->LoadIconTemplates("icons.ini");
    Map::ObjectList out;
    ASSERT_NE(factory->CreateFromIni("map.ini", "t1", out, -1, {0, 0}), nullptr);
    std::string stream = Record("simple", "rock", "");
    // The record's x (its first int after the name) far off the map.
    const std::string atX = std::string("\x2c\x01\x00\x00", 4);
    // The new bytes are 65536, lowest byte first. The length 4 is given because the literal holds
    // zero bytes and would otherwise end at the first. As many bytes go in as come out, so the
    // fields behind keep their places.
    stream.replace(stream.find(atX), 4, std::string("\x00\x00\x01\x00", 4));
    BinaryReader reader;
    reader.OpenBuffer(stream.data(), static_cast<int>(stream.size()));
    EXPECT_TRUE(factory->CreateFromBin(reader, out, {0, 0}));

    const std::string log = ErrorLogText();
    // A value out of range becomes the nearer limit, so -99999 gives -16384 and 99999 gives 16384.
    // The third text starts with a line break to prove that no file name stands before "map
    // object".
    for (const char* line :
        {"map.ini: map object \"t1\": x = -99999 is outside -16384..16384; -16384 is used\n",
            "icons.ini: map object \"towerIcon\": y = 99999 is outside -16384..16384; 16384 is used\n",
            "\nmap object \"obj\": x = 65536 is outside -16384..16384; 16384 is used\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    // The file scope must be closed once loading is over; otherwise a later record would be logged
    // under a file it did not come from.
    EXPECT_EQ(Map::RecordFileScope::Current(), nullptr);
    for (cObject* o : out) {
        Map::DestroyObject(o);
    }
}
