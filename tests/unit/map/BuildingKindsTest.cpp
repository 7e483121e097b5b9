// The ini and binary forms of the building kinds: barn, hospital, school, building place,
// building fire, building table and menu-map building.

#include "MapFixtures.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceNames.h"
#include "map/objects/Barn.h"
#include "map/objects/BuildingFire.h"
#include "map/objects/BuildingForMenuMap.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/BuildingTable.h"
#include "map/objects/Hospital.h"
#include "map/objects/School.h"
#include "support/MapBinBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using map_test::LevelFixture;
using testing_support::MapBytes;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Shared ground for the tests below. Its helpers write ini files into a temporary directory, put
// objects of a chosen class into the map of LevelFixture, and pass records through SaveBin and
// LoadBin, either as a file or as bytes that a test has damaged. The temporary directory is also
// the working directory, so a file written under its full path can be opened by its bare name.
class BuildingKindsTest : public ::testing::Test, public LevelFixture {
protected:
    // Members are built in the order they are declared, so dir exists by the time cwd takes its
    // path.
    BuildingKindsTest()
        : cwd(dir.Path())
    {
        // The names must be there before an ini is loaded, since keys such as resource=Wood are
        // turned into kinds through them.
        Game::ResourceNames::Create();
        std::filesystem::create_directories(dir.Path() / "data/buildings");
    }
    // The map belongs to a base class and would otherwise outlive this body. Resetting it first
    // lets its objects go while the resource names still exist.
    ~BuildingKindsTest() override
    {
        map.reset();
        Game::ResourceNames::Destroy();
    }

    // A new ini file each time: the ini layer keeps what it has read.
    std::string Ini(const std::string& text)
    {
        // Static, so the number goes on counting across the tests of one run: a name used by one
        // test does not come back in the next, although each has its own directory.
        static int files = 0;
        std::string file = "kinds" + std::to_string(++files) + ".ini";
        WriteWholeFile(dir.File(file), text);
        return file;
    }

    // The object gets its id, type, subType and name before it enters the map. Tests do not delete
    // what they get here and use it only while the fixture's map lives.
    template <typename T> T* Make(const char* type, const char* subType, const char* name)
    {
        auto* object = new T();
        object->id = nextId++;
        object->SetType(type);
        object->SetSubType(subType);
        object->SetName(name);
        map->AddObject(object);
        return object;
    }

    // Writes the object's record and reads it back into a fresh object of the same class; the
    // reader must end exactly after the child script.
    template <typename T> T* RoundTrip(T& source, const char* childScript)
    {
        // The number is taken without advancing it; Make below advances nextId, so the next round
        // trip writes to another file.
        std::string file = "record" + std::to_string(nextId) + ".bin";
        {
            // The inner block ends the writer's life before the file is opened again for reading.
            BinaryWriter out;
            EXPECT_TRUE(out.Open(file.c_str()));
            source.SaveBin(out);
            source.WriteChildScript(out);
        }
        BinaryReader in;
        EXPECT_TRUE(in.Open(file.c_str()));
        // SaveBin writes type and subType in front of the body but LoadBin expects them to be
        // consumed already, so they are read by hand. The order in the file is type, subType,
        // body, child script.
        char text[128];
        in.ReadString(text, sizeof text);
        EXPECT_STREQ(text, source.type.c_str());
        in.ReadString(text, sizeof text);
        EXPECT_STREQ(text, source.subType.c_str());
        // The copy starts from the constructor's values and is never given the ini, so a value it
        // shares with the source has come through the record.
        T* copy = Make<T>(source.type.c_str(), source.subType.c_str(), "Copy");
        EXPECT_TRUE(copy->LoadBin(in));
        in.ReadString(text, sizeof text);
        EXPECT_STREQ(text, childScript);
        EXPECT_EQ(in.Remaining(), 0);
        return copy;
    }

    // The bytes of a written record after type and subType, for hand-made damage.
    template <typename T> MapBytes RecordBytes(T& source)
    {
        // Nothing is made here that would advance nextId, so it is advanced in place to keep the
        // file names apart.
        std::string file = "bytes" + std::to_string(nextId++) + ".bin";
        {
            BinaryWriter out;
            EXPECT_TRUE(out.Open(file.c_str()));
            source.SaveBin(out);
        }
        // The writer was given the bare name and this the full path; both mean the same file
        // because the working directory is dir.
        std::string bytes = testing_support::ReadWholeFile(dir.File(file));
        MapBytes record;
        // Each string takes two bytes besides its characters: for "building" and "barn" that is 2
        // + 8 + 2 + 4 = 16 bytes to skip. What remains starts where LoadBin starts.
        size_t skip = 2 + source.type.Length() + 2 + source.subType.Length();
        record.data.assign(bytes.begin() + static_cast<long>(skip), bytes.end());
        return record;
    }

    // Loads from memory instead of a file. The result is handed back unchecked because many
    // callers expect a failure; remaining, when given, receives the number of bytes LoadBin left
    // unread.
    template <typename T> bool LoadBytes(T& object, const MapBytes& bytes, int* remaining = nullptr)
    {
        BinaryReader reader;
        reader.OpenBuffer(bytes.data.data(), static_cast<int>(bytes.data.size()));
        bool ok = object.LoadBin(reader);
        if (remaining) {
            *remaining = reader.Remaining();
        }
        return ok;
    }

    // Must stay above cwd: destruction runs in reverse, so the working directory is given up
    // before the directory itself goes.
    TempDir dir;
    ScopedCwd cwd;
    // Serves both as the next object id and as the number in the record file names.
    int nextId = 10;
};

// ---------------------------------------------------------------------------------------------
// barn and hospital

TEST_F(BuildingKindsTest, BarnNeverBreaksAndQueuesItsUpgrades)
{
    // On the stack, outside the map and without an ini, so the values checked are those the
    // constructor gives.
    Map::cBarn barn;
    EXPECT_EQ(barn.isBreak, 0);
    EXPECT_EQ(barn.extraWorkerUpgrade, 0);
    EXPECT_FALSE(barn.IsIdle());
    EXPECT_EQ(barn.GetProducedResource(), Game::RES_WORKER);
    EXPECT_EQ(barn.GetOutputAtLevel(2), 1);
    EXPECT_FALSE(barn.RequestOperation(true));
}

TEST_F(BuildingKindsTest, BarnIniAndBinaryFormsKeepTheIconOffsets)
{
    struct Row {
        const char* keys;
        int iconsX, iconsY, levelMax;
    };
    // The first row leaves the keys out to show the defaults; the second has a negative offset,
    // which must keep its sign in both forms.
    const Row rows[] = {
        {"", 0, 0, 0},
        {"iconsX=12\niconsY=-160\nupgradeLevelMax=2\n", 12, -160, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        std::string file = Ini(std::string("[Barn]\ntype=building\nsubType=barn\n") + row.keys);
        auto* barn = Make<Map::cBarn>("building", "barn", "Barn");
        ASSERT_TRUE(barn->LoadIni(file.c_str(), "Barn"));
        EXPECT_EQ(barn->iconsX, row.iconsX);
        EXPECT_EQ(barn->iconsY, row.iconsY);
        EXPECT_EQ(barn->upgradeLevelMax, row.levelMax);
        Map::cBarn* copy = RoundTrip(*barn, "data/buildings/icons.ini");
        EXPECT_EQ(copy->iconsX, row.iconsX);
        EXPECT_EQ(copy->iconsY, row.iconsY);
        EXPECT_EQ(copy->upgradeLevelMax, row.levelMax);
    }
    // A record cut inside the icon offsets fails.
    auto* barn = Make<Map::cBarn>("building", "barn", "Barn");
    // RecordBytes leaves out the child script, so the end of these bytes is the end of the barn's
    // own record and the cut below falls into its last number.
    MapBytes bytes = RecordBytes(*barn);
    bytes.data.resize(bytes.data.size() - 2);
    auto* cut = Make<Map::cBarn>("building", "barn", "Cut");
    EXPECT_FALSE(LoadBytes(*cut, bytes));
}

TEST_F(BuildingKindsTest, HospitalRecordIsTheBuildingRecord)
{
    // The state is given as a number: 4 must come back as BuildingBroken, which the refused order
    // at the end depends on.
    std::string file = Ini("[H]\ntype=building\nsubType=hospital\nstate=4\nisBreak=1\n");
    auto* hospital = Make<Map::cHospital>("building", "hospital", "H");
    ASSERT_TRUE(hospital->LoadIni(file.c_str(), "H"));
    EXPECT_EQ(hospital->needsWorkers, 0);
    EXPECT_EQ(hospital->orderly, -1);
    Map::cHospital* copy = RoundTrip(*hospital, "data/buildings/icons.ini");
    EXPECT_EQ(copy->state, Map::BuildingBroken);
    EXPECT_EQ(copy->isBreak, 1);
    // A damaged hospital takes no order by click.
    EXPECT_EQ(copy->BeginOperation(true), Map::BeginBusy);
}

// ---------------------------------------------------------------------------------------------
// school

TEST_F(BuildingKindsTest, SchoolIniFormReadsItsRequests)
{
    // The requests cover the cases of the name lookup: "water" is found despite its small letter,
    // "Gold" gives no kind but keeps its value 7, and the fourth, without keys, is none with 0.
    std::string file = Ini("[S]\ntype=building\nsubType=school\nworkPeriod=3000\nperiodMin=1000\n"
                           "periodMax=4000\nresourceType1=Wood\nresourceValue1=5\nresourceType2=water\n"
                           "resourceValue2=3\nresourceType3=Gold\nresourceValue3=7\nshaman=Shaman1\n");
    auto* school = Make<Map::cSchool>("building", "school", "S");
    ASSERT_TRUE(school->LoadIni(file.c_str(), "S"));
    EXPECT_EQ(school->isBreak, 0);
    EXPECT_EQ(school->workTimer.period, 3000);
    EXPECT_EQ(school->periodMin, 1000);
    EXPECT_EQ(school->periodMax, 4000);
    const Game::ResourceAmount expected[4]
        = {{Game::RES_WOOD, 5}, {Game::RES_WATER, 3}, {Game::kNoResource, 7}, {Game::kNoResource, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(school->requests[i], expected[i]) << i;
    }
    EXPECT_STREQ(school->shaman.c_str(), "Shaman1");

    // SaveIni is given no section; the values are looked up under S, the name Make gave the
    // object.
    school->SaveIni("school_out.ini");
    // The default "?" tells a key that was not written from one written with an empty value.
    EXPECT_STREQ(iniGetString("school_out.ini", "S", "resourceType1", "?"), "Wood");
    EXPECT_STREQ(iniGetString("school_out.ini", "S", "resourceType3", "?"), "");
    EXPECT_EQ(iniGetInt("school_out.ini", "S", "resourceValue2", 0), 3);

    Map::cSchool* copy = RoundTrip(*school, "data/buildings/icons.ini");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy->requests[i], expected[i]) << i;
    }
    EXPECT_EQ(copy->workTimer.period, 3000);
    EXPECT_STREQ(copy->shaman.c_str(), "Shaman1");
}

TEST_F(BuildingKindsTest, SchoolShamanNameAndKindsFromDamagedRecords)
{
    auto* school = Make<Map::cSchool>("building", "school", "S");
    // An empty name makes the tail of the record a known size, 1 + 4 * 8 = 33 bytes, so it can be
    // cut off and replaced.
    school->shaman.Set("");
    MapBytes head = RecordBytes(*school);
    // Cut off the empty name's single byte and the four requests.
    head.data.resize(head.data.size() - 1 - 4 * 8);

    // Builds a record from the intact head and a new tail: one request of the given kind with
    // value 2, three of kind 12 with value 0, then a length byte, the characters and, if asked, a
    // closing zero that the length does not count.
    auto withTail = [&](int kind, const std::string& name, bool closeName) {
        MapBytes bytes = head;
        bytes.I32(kind).I32(2);
        for (int i = 0; i < 3; ++i) {
            bytes.I32(12).I32(0);
        }
        bytes.U8(static_cast<uint8_t>(name.size()));
        bytes.data.insert(bytes.data.end(), name.begin(), name.end());
        if (closeName) {
            bytes.U8(0);
        }
        return bytes;
    };

    // 150 characters behind an unsigned length: all consumed, 99 kept, nothing left over.
    auto* longName = Make<Map::cSchool>("building", "school", "Long");
    // Starts at -1 so that the 0 expected below must have come from the reader. Read as a signed
    // byte, the length 150 would be -106.
    int remaining = -1;
    EXPECT_TRUE(LoadBytes(*longName, withTail(Game::RES_STONE, std::string(150, 's'), true), &remaining));
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(longName->shaman.Length(), 99);
    EXPECT_EQ(longName->requests[0], (Game::ResourceAmount{Game::RES_STONE, 2}));

    // A kind outside 0..12 is none.
    auto* badKind = Make<Map::cSchool>("building", "school", "Bad");
    // The load still succeeds and the name behind the requests is read correctly, so a bad kind
    // costs that request its kind and nothing more.
    EXPECT_TRUE(LoadBytes(*badKind, withTail(44, "Sh", true)));
    EXPECT_EQ(badKind->requests[0].kind, Game::kNoResource);
    EXPECT_STREQ(badKind->shaman.c_str(), "Sh");

    // A name longer than the bytes left fails and keeps nothing.
    auto* shortName = Make<Map::cSchool>("building", "school", "Short");
    // All six characters are there but the closing zero is not, which leaves the record one byte
    // short.
    EXPECT_FALSE(LoadBytes(*shortName, withTail(Game::RES_WOOD, "Shaman", false)));
    EXPECT_TRUE(shortName->shaman.Empty());
}

// ---------------------------------------------------------------------------------------------
// building place

TEST_F(BuildingKindsTest, PlaceOptionsAreReadUntilTheFirstMissingNumber)
{
    // The level ini sets no currentAnimation, so the 1 expected below comes from this file.
    WriteWholeFile(dir.File("data/buildings/place.ini"), "[Place]\ncurrentAnimation=1\n");
    struct Row {
        const char* sections;
        std::vector<std::string> ids;
    };
    // Option sections are named after the object, P, with _B and a number from 1. In the second
    // row number 2 is absent, in the third it has an empty id; either ends the reading, so quarry
    // under number 3 is not taken.
    const Row rows[] = {
        {"", {}},
        {"[P_B1]\nid=sawMill\n[P_B3]\nid=quarry\n", {"sawMill"}},
        {"[P_B1]\nid=sawMill\n[P_B2]\nid=\n[P_B3]\nid=quarry\n", {"sawMill"}},
        {"[P_B1]\nid=sawMill\n[P_B2]\nid=barn\n", {"sawMill", "barn"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sections);
        std::string file = Ini(std::string("[P]\ntype=buildingPlace\nsubType=place\n") + row.sections);
        auto* place = Make<Map::cBuildingPlace>("buildingPlace", "place", "P");
        ASSERT_TRUE(place->LoadIni(file.c_str(), "P"));
        // Gathering the ids into a vector compares their number, order and text in one check.
        std::vector<std::string> ids;
        for (const Game::BuildingSettings& option : place->options) {
            ids.push_back(option.id.c_str());
        }
        EXPECT_EQ(ids, row.ids);
        EXPECT_EQ(place->currentAnimation, 1);
        EXPECT_EQ(place->building, -1);
    }
}

TEST_F(BuildingKindsTest, PlaceRecordHasNoAnimationBlockAndKeepsItsOptions)
{
    WriteWholeFile(dir.File("data/buildings/place.ini"), "[Place]\ncurrentAnimation=1\n");
    // The two options set different keys, so a value that slipped from one option into the other,
    // or a record read at the wrong offset, would show. Person_Build_Time_Wood is the Wood part of
    // the build cost.
    std::string file = Ini("[P]\ntype=buildingPlace\nsubType=place\n"
                           "[P_B1]\nid=sawMill\nPerson_Build_Time=8000\nPerson_Build_Time_Wood=10\n"
                           "upgradeLevel=1\nupgradeLevelMax=2\nplaceResourcePeriod1=12000\n"
                           "[P_B2]\nid=barn\ncanBeBroken=1\n");
    auto* place = Make<Map::cBuildingPlace>("buildingPlace", "place", "P");
    ASSERT_TRUE(place->LoadIni(file.c_str(), "P"));
    ASSERT_EQ(place->options.Count(), 2);
    Map::cBuildingPlace* copy = RoundTrip(*place, "data/buildings/icons.ini");
    // Asserted, not just expected: At(0) and At(1) below need both options to be there.
    ASSERT_EQ(copy->options.Count(), 2);
    EXPECT_STREQ(copy->options.At(0).id.c_str(), "sawMill");
    EXPECT_EQ(copy->options.At(0).operations.Time(Game::OPERATION_BUILD), 8000);
    EXPECT_EQ(copy->options.At(0).operations.Cost(Game::OPERATION_BUILD)[Game::RES_WOOD], 10);
    EXPECT_EQ(copy->options.At(0).upgradeLevel, 1);
    EXPECT_EQ(copy->options.At(0).placeResourcePeriod1, 12000);
    EXPECT_STREQ(copy->options.At(1).id.c_str(), "barn");
    EXPECT_EQ(copy->options.At(1).canBeBroken, 1);
    EXPECT_EQ(copy->currentAnimation, 1);
}

// Takes one valid record apart at the option count and puts it together again with false counts.
TEST_F(BuildingKindsTest, PlaceOptionCountsAreBoundedByTheBytesLeft)
{
    WriteWholeFile(dir.File("data/buildings/place.ini"), "[Place]\n");
    auto* place = Make<Map::cBuildingPlace>("buildingPlace", "place", "P");
    Game::BuildingSettings option;
    option.id.Set("sawMill");
    place->options.PushBack(option);
    // good stays whole and later supplies the bytes of the option; withoutOptions is cut down to
    // the part before the count.
    MapBytes good = RecordBytes(*place);
    MapBytes withoutOptions = RecordBytes(*place);

    auto* readBack = Make<Map::cBuildingPlace>("buildingPlace", "place", "Good");
    int remaining = -1;
    // The undamaged record must load to its last byte first, otherwise the failures below would
    // prove nothing about the count.
    EXPECT_TRUE(LoadBytes(*readBack, good, &remaining));
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(readBack->options.Count(), 1);

    // The count sits right before the one option record.
    const size_t optionBytes = 2 + 7 + Game::WorkerOperationTable::kBinarySize + 14 * 4;
    // An option takes 2 + 7 bytes for "sawMill", the operation table and 14 numbers of 4 bytes, so
    // 65 plus kBinarySize. Another 4 bytes go for the count itself, which is written anew in the
    // loop.
    withoutOptions.data.resize(withoutOptions.data.size() - optionBytes - 4);
    // Two of the counts are negative, the last being the lowest an int can hold. 2 asks for just
    // one option more than there are bytes for, and 1000000 for far more.
    for (int count : {-1, 2, 1000000, static_cast<int>(0x80000000u)}) {
        SCOPED_TRACE(count);
        MapBytes bytes = withoutOptions;
        bytes.I32(count);
        // The one real option follows the false count, so with a count of 2 it is the second
        // option that has no bytes.
        bytes.data.insert(
            bytes.data.end(), good.data.end() - static_cast<long>(optionBytes), good.data.end());
        auto* bad = Make<Map::cBuildingPlace>("buildingPlace", "place", "Bad");
        EXPECT_FALSE(LoadBytes(*bad, bytes));
        // Whether the first option is kept when the second is missing is left open; more than the
        // one actually present would be wrong.
        EXPECT_LE(bad->options.Count(), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// building fire, table and menu-map building

TEST_F(BuildingKindsTest, BuildingFireScalesDefaultToOneOnlyWhenBothAreZero)
{
    struct Row {
        const char* keys;
        float scaleX, scaleY;
    };
    // The last row is the telling one: with scaleX given, the missing scaleY stays 0 and is not
    // raised to 1.
    const Row rows[] = {
        {"", 1.0f, 1.0f},
        {"scaleX=0.5\nscaleY=0.75\n", 0.5f, 0.75f},
        {"scaleX=2\n", 2.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        std::string file = Ini(std::string("[F]\ntype=buildingFire\nsubType=fire\n") + row.keys);
        auto* fire = Make<Map::cBuildingFire>("buildingFire", "fire", "F");
        ASSERT_TRUE(fire->LoadIni(file.c_str(), "F"));
        // Exact comparison works because 0.5, 0.75, 1 and 2 have exact float forms.
        EXPECT_EQ(fire->scaleX, row.scaleX);
        EXPECT_EQ(fire->scaleY, row.scaleY);
        EXPECT_TRUE(fire->NeedsWorkerFromBarn());
        // The fire names the icon script of the obstacles, unlike the buildings above.
        Map::cBuildingFire* copy = RoundTrip(*fire, "data/obstacles/icons.ini");
        EXPECT_EQ(copy->scaleX, row.scaleX);
        EXPECT_EQ(copy->scaleY, row.scaleY);
    }
}

TEST_F(BuildingKindsTest, BuildingTableKeepsItsResource)
{
    struct Row {
        const char* keys;
        int resource;
    };
    const Row rows[]
        = {{"", Game::kNoResource}, {"resource=Stone\n", Game::RES_STONE}, {"resource=Gold\n", 12}};
    for (const Row& row : rows) {
        std::string file = Ini(std::string("[T]\ntype=buildingTable\nsubType=table\n") + row.keys);
        auto* table = Make<Map::cBuildingTable>("buildingTable", "table", "T");
        ASSERT_TRUE(table->LoadIni(file.c_str(), "T"));
        EXPECT_EQ(table->resource, row.resource);
        Map::cBuildingTable* copy = RoundTrip(*table, "");
        EXPECT_EQ(copy->resource, row.resource);
    }
    auto* table = Make<Map::cBuildingTable>("buildingTable", "table", "T");
    MapBytes bytes = RecordBytes(*table);
    // The resource is the last number of the record; its 4 bytes are replaced by a negative kind.
    // That must load as no resource and not fail the record.
    bytes.data.resize(bytes.data.size() - 4);
    bytes.I32(-3);
    auto* bad = Make<Map::cBuildingTable>("buildingTable", "table", "Bad");
    EXPECT_TRUE(LoadBytes(*bad, bytes));
    EXPECT_EQ(bad->resource, Game::kNoResource);
}

TEST_F(BuildingKindsTest, MenuBuildingTakesItsScriptsByEpisode)
{
    WriteWholeFile(
        dir.File("data/buildings/mill1.ini"), "[Idle]\nperiod=1000\n[WorkerOperation]\nperiod=500\n");
    // Has no WorkerOperation section, yet the work script must still carry this file's path.
    WriteWholeFile(dir.File("data/buildings/mill3.ini"), "[Idle]\nperiod=3000\n");
    // The section is the building's subType, mill, and not its name M.
    WriteWholeFile(dir.File("data/buildings/buildings.ini"),
        "[mill]\nanimScript=data/buildings/mill1.ini\nanimScript3=data/buildings/mill3.ini\n");
    struct Row {
        int episode;
        int idlePeriod;
        const char* scriptFile;
    };
    // Episode 0 takes the plain animScript and episode 2 takes animScript3. Episode 1 has no
    // script of its own and gets none; it does not fall back to animScript.
    const Row rows[]
        = {{0, 1000, "data/buildings/mill1.ini"}, {2, 3000, "data/buildings/mill3.ini"}, {1, 0, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.episode);
        std::string file = Ini(
            "[M]\ntype=menuBuilding\nsubType=mill\nlevel=7\nepisode=" + std::to_string(row.episode) + "\n");
        auto* building = Make<Map::cBuildingForMenuMap>("menuBuilding", "mill", "M");
        ASSERT_TRUE(building->LoadIni(file.c_str(), "M"));
        EXPECT_EQ(building->level, 7);
        const Core::AnimScriptState* idle = building->idleScript.FindState(NameKeyOf("Idle"));
        // A building without a script may have no Idle state, so a null pointer counts as period
        // 0.
        EXPECT_EQ(idle ? idle->period : 0, row.idlePeriod);
        EXPECT_STREQ(building->workerOperationScript.iniPath.c_str(), row.scriptFile);
        Map::cBuildingForMenuMap* copy = RoundTrip(*building, "");
        EXPECT_EQ(copy->episode, row.episode);
        EXPECT_EQ(copy->level, 7);
    }
}

TEST_F(BuildingKindsTest, MenuBuildingIdlesAgainAfterItsWork)
{
    WriteWholeFile(
        dir.File("data/buildings/mill1.ini"), "[Idle]\nperiod=1000\n[WorkerOperation]\nperiod=500\n");
    WriteWholeFile(dir.File("data/buildings/buildings.ini"), "[mill]\nanimScript=data/buildings/mill1.ini\n");
    std::string file = Ini("[M]\ntype=menuBuilding\nsubType=mill\n");
    auto* building = Make<Map::cBuildingForMenuMap>("menuBuilding", "mill", "M");
    ASSERT_TRUE(building->LoadIni(file.c_str(), "M"));
    // Called by hand because the object was made directly; the checks that follow expect Idle to
    // be current and no work playing after it.
    building->PostLoad();
    EXPECT_EQ(building->idleScript.currentState, NameKeyOf("Idle"));
    EXPECT_TRUE(building->IsWorkStopped());
    building->PlayWork(100);
    EXPECT_FALSE(building->IsWorkStopped());
    // Stopped by hand so that a running clock at the end can only mean that the end of the work
    // started it again.
    building->idleScript.clock.Stop();
    // Five steps of 25 make 125: past the 100 given to PlayWork but well short of the script's
    // period of 500, so it is the argument that limits the work.
    for (int i = 0; i < 5; ++i) {
        building->UpdateAnimation(25);
    }
    EXPECT_TRUE(building->IsWorkStopped());
    EXPECT_FALSE(building->idleScript.clock.IsStopped());
}

} // namespace
