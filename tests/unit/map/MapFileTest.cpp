// map.bin and map.ini through the one-call loader and the staged loader: byte-exact records, the
// grids at the end of the file, and files that are short, truncated or lie about their count.
#include "MapFixtures.h"

#include "core/debug/TestFlags.h"
#include "core/memory/Allocator.h"
#include "core/stream/BinaryReader.h"
#include "engine/debug/ErrorLog.h"
#include "map/Dark.h"
#include "map/Fog.h"
#include "map/MapFile.h"
#include "map/MapGlobals.h"
#include "map/MapLoad.h"
#include "map/WorkerWalkTotal.h"
#include "map/path/PathFinder.h"
#include "support/ErrorLog.h"
#include "support/MapBinBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testing_support::ClearErrorLog;
using testing_support::ErrorLogText;
using testing_support::FogValue;
using testing_support::GridCell;
using testing_support::Grids;
using testing_support::MapBytes;
using testing_support::MapFile;
using testing_support::PlainRecord;
using testing_support::RecordFields;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// Size of the two grids that end a map.bin, four bytes to a value: 103 x 77 path cells make 31724
// and 104 x 78 fog cells with two values each make 64896, together 96620. The record count at the
// front adds 4, so no file under 96624 bytes can be complete.
constexpr int kFileGridBytes = 96620;

// Path cells lie row by row, 103 to a row, so (5, 7) is 7 * 103 + 5 = 726 and the last cell, (102,
// 76), is 7930. Nothing checks the range: an x of 103 would name the first cell of the next row.
int PathIndex(int x, int y)
{
    return y * 103 + x;
}

// A fog column holds two neighbouring values, so column 3 of row 2 gives (2 * 104 + 3) * 2 = 422,
// and 423 for the bottom one. VertexAlpha finds the same values at x = column * 2, plus 1 for
// bottom: these two come back at (6, 2) and (7, 2).
int FogIndex(int column, int row, bool bottom)
{
    return (row * 104 + column) * 2 + (bottom ? 1 : 0);
}

// A record with its optional parts in use: supports, an obstacle and a fog area. Type and subtype
// keep the defaults, which the tests look up as "plain" and "thing".
RecordFields Rock()
{
    RecordFields f;
    f.name = "Rock";
    f.x = 100;
    f.y = 200;
    f.layer = 3;
    f.bound[0] = 1;
    f.bound[1] = 2;
    f.bound[2] = 30;
    f.bound[3] = 40;
    f.supportsAmount = 2;
    // Six numbers for three x, y pairs: 5,6 then 7,8 then 9,10. The third pair is filled although
    // the amount is 2, and the load test reads its y of 10 back through GetSupport(2).
    for (int i = 0; i < 6; ++i) {
        f.supports[i] = 5 + i;
    }
    f.isObstacle = 1;
    // The first two numbers shift the centre from the object's position, the last two are half
    // sizes: at (100, 200) the centre is (100, 190), which gives x 80..120 and y 180..200.
    f.obstacle[0] = 0;
    f.obstacle[1] = -10;
    f.obstacle[2] = 20;
    f.obstacle[3] = 10;
    f.isFogArea = 1;
    f.fogArea[0] = 1;
    f.fogArea[1] = 2;
    f.fogArea[2] = 50;
    f.fogArea[3] = 0;
    return f;
}

// Differs from the defaults in name and place alone, so supportsAmount stays 1; the truncation
// test adds that to the rock's 2.
RecordFields Named(const std::string& name, int x)
{
    RecordFields f;
    f.name = name;
    f.x = x;
    f.y = 50;
    return f;
}

// A level folder in a temp dir, the running level's bus and factory, the fog, and the globals
// put back afterwards.
class MapFiles : public ::testing::Test {
protected:
    MapFiles()
        : cwd_(dir_.Path())
    {
        Map::ResetObjectClassRegistry();
        Game::EventManager = &bus_;
        Map::Factory = new Map::cObjectFactory();
        Map::Fog = new Map::cFog();
        Map::Fog->InitGrid(1024, 768);
        dbgCloseLog();
    }
    // The level ends while the fog and the factory still exist, because EndLevel works on both: it
    // takes the arena from the factory and must let go of the fog on its map. The event manager
    // pointer is cleared before bus_, which it points to, is destroyed, and the test flag is reset
    // so that the ini form does not leak into the next test.
    ~MapFiles() override
    {
        Map::EndLevel();
        Map::CloseLevelMap();
        delete Map::Fog;
        Map::Fog = nullptr;
        delete Map::Factory;
        Map::Factory = nullptr;
        Game::EventManager = nullptr;
        TestFlags[Game_No_Binary_Load] = 0;
        Map::ResetObjectClassRegistry();
        dbgCloseLog();
    }

    // The paths are relative and land in the temp folder through cwd_. This also makes the level's
    // folder, so a test that wants a map.ini calls it before writing to IniPath.
    void WriteLevel(int level, const std::string& bytes)
    {
        std::filesystem::create_directories("data/maps/" + std::to_string(level));
        WriteWholeFile(BinPath(level), bytes);
    }
    static std::string BinPath(int level) { return "data/maps/" + std::to_string(level) + "/map.bin"; }
    static std::string IniPath(int level) { return "data/maps/" + std::to_string(level) + "/map.ini"; }

    // Every step of the staged loader for a level, as the level-loading thread runs them.
    int LoadStaged(int level, bool binary)
    {
        // BeginLevel has to run before the steps: it makes the map and the path finder they fill,
        // and without those they do nothing. After one step for each counted record or section
        // come three more for the grids, the darkness, and the fog with its marker, so a level
        // with a count of 0 still takes steps 0, 1 and 2.
        Map::BeginLevel();
        int count = Map::OpenLevelMap(BinPath(level).c_str(), IniPath(level).c_str(), binary);
        for (int step = 0; step < count + 3; ++step) {
            EXPECT_FALSE(Map::LoadMapStep(step, binary, IniPath(level).c_str()));
        }
        return count;
    }

    // The map's objects that came from the file: everything but the layers and the marker.
    static std::vector<Map::cObject*> FileObjects(const Map::cMap& map)
    {
        std::vector<Map::cObject*> objects;
        for (Map::cObject* object : map.Objects()) {
            // The fog and the darkness are told by their pointers, the marker by its type. A file
            // object of type icon would be left out as well, so the tests write none.
            if (object != Map::Fog && object != Map::Darkness
                && std::string(object->type.c_str()) != "icon") {
                objects.push_back(object);
            }
        }
        return objects;
    }

    static std::string ErrorLog() { return ErrorLogText(); }

    // cwd_ is built from dir_'s path, so dir_ has to be declared first. Destruction runs the other
    // way round, and cwd_ goes before the folder it was given.
    TempDir dir_;
    ScopedCwd cwd_;
    Game::cEventManager bus_;
};

TEST_F(MapFiles, AllZeroFileIsAValidEmptyLevel)
{
    // The first four zeros are a record count of 0, the rest are free path cells and fog values of
    // 0. At 96624 bytes this is the shortest file that loads without a report.
    WriteLevel(60, std::string(4 + kFileGridBytes, '\0'));
    EXPECT_EQ(LoadStaged(60, true), 0);

    ASSERT_NE(Map::MainMap, nullptr);
    // Darkness, fog and the object-hint marker, which comes once and after the fog.
    ASSERT_EQ(Map::MainMap->Count(), 3);
    int fogIndex = Map::MainMap->Objects().IndexOf(Map::Fog);
    int markers = 0;
    for (int i = 0; i < Map::MainMap->Count(); ++i) {
        const Map::cObject* object = Map::MainMap->At(i);
        if (std::string(object->type.c_str()) == "icon"
            && std::string(object->subType.c_str()) == "objectHintMarker") {
            ++markers;
            EXPECT_GT(object->id, 0);
        }
    }
    EXPECT_EQ(markers, 1);
    EXPECT_GE(fogIndex, 0);
    EXPECT_GE(Map::MainMap->Objects().IndexOf(static_cast<Map::cObject*>(Map::Darkness)), 0);

    const Map::PathGrid& grid = Map::MainPathFinder->Grid();
    EXPECT_EQ(grid.Columns(), 103);
    EXPECT_EQ(grid.Rows(), 77);
    for (int y = 0; y < 77; ++y) {
        for (int x = 0; x < 103; ++x) {
            ASSERT_EQ(grid.At(x, y).flags, 0) << x << "," << y;
        }
    }
    EXPECT_EQ(Map::Fog->VertexAlpha(10, 10), 0);
    EXPECT_EQ(ErrorLog().find("map.bin"), std::string::npos);

    // The one-call loader fills the caller's map and adds no layers or marker of its own, hence 0
    // objects here against the 3 of the staged loader.
    Map::cMap menu;
    Map::cPathFinder finder;
    EXPECT_TRUE(Map::cMap::Load(60, &menu, &finder));
    EXPECT_EQ(menu.Count(), 0);
    EXPECT_EQ(finder.Grid().Columns(), 103);
}

TEST_F(MapFiles, RecordsAndGridsLoadIntoTheirFields)
{
    // The low bytes of the three cells are 1, 0 and 1, so the middle one must load as free
    // although its value is not 0. The two fog values share a column and differ only in the bottom
    // flag, which shows that the halves are not swapped.
    MapBytes grids = Grids({{PathIndex(5, 7), 1}, {PathIndex(6, 7), 0x100}, {PathIndex(7, 7), 0x301}},
        {{FogIndex(3, 2, false), 0.5f}, {FogIndex(3, 2, true), 1.0f}});
    RecordFields bush = Named("Bush", 300);
    // With a subtype of its own the bush cannot be what the lookup for "thing" returns.
    bush.subType = "bush";
    WriteLevel(61, MapFile({PlainRecord(Rock()), PlainRecord(bush)}, grids).Text());
    EXPECT_EQ(LoadStaged(61, true), 2);

    std::vector<Map::cObject*> objects = FileObjects(*Map::MainMap);
    ASSERT_EQ(objects.size(), 2u);
    const Map::cObject* rock = Map::MainMap->FindObjectByType("plain", "thing");
    ASSERT_NE(rock, nullptr);
    EXPECT_STREQ(rock->name.c_str(), "Rock");
    EXPECT_EQ(rock->x, 100.0f);
    EXPECT_EQ(rock->y, 200.0f);
    EXPECT_EQ(rock->layer, 3);
    EXPECT_EQ(rock->boundX, 1);
    EXPECT_EQ(rock->boundYS, 40);
    EXPECT_EQ(rock->supportsAmount, 2);
    EXPECT_EQ(rock->GetSupport(2).y, 10);
    EXPECT_TRUE(rock->HasFlag(Map::Obstacle));
    EXPECT_EQ(rock->obstacleY, -10);
    EXPECT_TRUE(rock->HasFlag(Map::FogArea));
    // A second radius of 0 takes the first.
    EXPECT_EQ(rock->fogAreaRadius2, 50);

    const Map::PathGrid& grid = Map::MainPathFinder->Grid();
    // Only the low byte of a file cell counts.
    EXPECT_EQ(grid.At(5, 7).flags & Map::PathCellStatic, Map::PathCellStatic);
    EXPECT_EQ(grid.At(6, 7).flags & Map::PathCellStatic, 0);
    EXPECT_EQ(grid.At(7, 7).flags & Map::PathCellStatic, Map::PathCellStatic);
    // PostLoad marked the rock's obstacle rectangle (x 80..120, y 180..200).
    EXPECT_NE(grid.At(10, 19).flags & Map::PathCellDynamic, 0);
    // Path cells are 10 px wide, so (10, 19) starts at (100, 190), inside the rectangle, while
    // (13, 19) starts at x 130, beyond the right edge at 120. The cell also keeps the id of the
    // object that blocks it.
    EXPECT_EQ(grid.At(10, 19).ownerId, rock->id);
    EXPECT_EQ(grid.At(13, 19).flags & Map::PathCellDynamic, 0);

    // Fog values times 241 to the nearest integer: 0.5 gives 120.5, an even 120.
    EXPECT_EQ(Map::Fog->VertexAlpha(6, 2), 120);
    EXPECT_EQ(Map::Fog->VertexAlpha(7, 2), 241);
    EXPECT_EQ(Map::Fog->VertexAlpha(8, 2), 0);
    EXPECT_EQ(ErrorLog().find("map.bin"), std::string::npos);
}

TEST_F(MapFiles, OneCallLoaderReadsTheSameFile)
{
    // Cell (102, 76) is the last one of the path grid. A read that started one cell off would lose
    // it or set its neighbour (101, 76), which is checked to be free.
    WriteLevel(62,
        MapFile({PlainRecord(Named("A", 10)), PlainRecord(Named("B", 20))}, Grids({{PathIndex(102, 76), 1}}))
            .Text());
    Map::cMap map;
    Map::cPathFinder finder;
    EXPECT_TRUE(Map::cMap::Load(62, &map, &finder));
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(finder.Grid().At(102, 76).flags & Map::PathCellStatic, Map::PathCellStatic);
    EXPECT_EQ(finder.Grid().At(101, 76).flags, 0);

    // Without a path finder only the objects are read.
    Map::cMap world;
    EXPECT_TRUE(Map::cMap::Load(62, &world, nullptr));
    EXPECT_EQ(world.Count(), 2);
}

TEST_F(MapFiles, IniFormTakesObjectsFromIniAndGridsFromTheLastBytes)
{
    // Records that cannot be parsed: the ini form must not look at them.
    MapBytes garbage;
    // The count promises three records, but 400 bytes of filler follow. The start of the grids
    // cannot be found by walking such records, so here it has to be measured back from the end of
    // the file.
    garbage.I32(3);
    for (int i = 0; i < 400; ++i) {
        garbage.U8(0xAB);
    }
    garbage.Append(Grids({{PathIndex(4, 4), 1}}, {{FogIndex(1, 1, false), 1.0f}}));
    WriteLevel(63, garbage.Text());
    // Four sections make two objects, since only Stone and Log name a type. The others are counted
    // and passed over without stopping the load, as Log comes after them.
    WriteWholeFile(IniPath(63),
        "[Stone]\ntype=plain\nsubType=stone\nx=40\ny=60\nlayer=2\n\n[Stone_B1]\nid=none\n\n"
        "[Empty]\ntype=\nx=1\n\n[Log]\ntype=plain\nsubType=log\nx=70\ny=80\n");
    // LoadStaged is told the form by its argument, but cMap::Load has no such parameter. The flag
    // is what makes the call further down read the ini instead of the filler.
    TestFlags[Game_No_Binary_Load] = 1;

    // The count of the ini form is the number of sections, typed or not.
    EXPECT_EQ(LoadStaged(63, false), 4);
    std::vector<Map::cObject*> objects = FileObjects(*Map::MainMap);
    ASSERT_EQ(objects.size(), 2u);
    const Map::cObject* stone = Map::MainMap->FindObjectByType("plain", "stone");
    ASSERT_NE(stone, nullptr);
    EXPECT_STREQ(stone->name.c_str(), "Stone");
    EXPECT_EQ(stone->layer, 2);
    EXPECT_EQ(Map::MainPathFinder->Grid().At(4, 4).flags & Map::PathCellStatic, Map::PathCellStatic);
    // Column 1 of row 1 is vertex (2, 1), and a full 1.0 becomes 241.
    EXPECT_EQ(Map::Fog->VertexAlpha(2, 1), 241);
    // Nothing to say about the records the ini form skipped.
    EXPECT_EQ(ErrorLog().find("records end"), std::string::npos);

    Map::cMap menu;
    Map::cPathFinder finder;
    EXPECT_TRUE(Map::cMap::Load(63, &menu, &finder));
    EXPECT_EQ(menu.Count(), 2);
    EXPECT_EQ(finder.Grid().At(4, 4).flags & Map::PathCellStatic, Map::PathCellStatic);
}

TEST_F(MapFiles, FilesThatCannotHoldTheirCountLoadNothingAndReport)
{
    MapBytes record = PlainRecord(Named("A", 10));
    struct Case {
        const char* what;
        std::string bytes;
        bool gridsUsable;
    };
    // The claimed count and the number of records really written are set apart, so a file can lie
    // about its count while its records and grids are well formed.
    auto withCount = [&](int32_t count, int records) {
        MapBytes b;
        b.I32(count);
        for (int i = 0; i < records; ++i) {
            b.Append(record);
        }
        b.Append(Grids({{PathIndex(1, 1), 1}}));
        return b.Text();
    };
    // The first four files are shorter than the 96624 bytes of count and grids, so no grid can be
    // taken from them. The last three are long enough and fail on the count alone: below zero, the
    // largest int32, and 3 where one record is present.
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"three bytes", std::string(3, '\0'), false},
        {"grids only, no count", std::string(kFileGridBytes, '\0'), false},
        {"one byte short of count and grids", std::string(kFileGridBytes + 3, '\0'), false},
        {"negative count", withCount(-1, 1), true},
        {"absurd count", withCount(0x7FFFFFFF, 1), true},
        {"count larger than the records", withCount(3, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLevel(64, c.bytes);
        // The cases share one path, so a message left from the case before would satisfy the
        // search for that path and hide a missing report.
        ClearErrorLog();
        Map::cMap map;
        Map::cPathFinder finder;
        Map::cMap::Load(64, &map, &finder);
        EXPECT_EQ(map.Count(), 0);
        EXPECT_NE(ErrorLog().find("data/maps/64/map.bin"), std::string::npos);
        // The grid keeps its full size even when nothing could be read into it, so path queries
        // have cells to work on.
        EXPECT_EQ(finder.Grid().Columns(), 103);
        // The grids are the last bytes whatever the records did.
        EXPECT_EQ((finder.Grid().At(1, 1).flags & Map::PathCellStatic) != 0, c.gridsUsable);

        // The staged loader refuses these files when it opens them. A returned 0 instead of the
        // claimed count leaves a caller just the three closing steps to run.
        EXPECT_EQ(Map::OpenLevelMap(BinPath(64).c_str(), IniPath(64).c_str(), true), 0);
    }
}

TEST_F(MapFiles, TruncatedFilesNeverLoadGarbageAndAlwaysReport)
{
    const std::vector<MapBytes> records = {PlainRecord(Rock()), PlainRecord(Named("Bush", 300))};
    const std::string whole = MapFile(records, Grids()).Text();
    // Lengths around the limits: nothing, part of the count, the count alone, somewhere inside,
    // and one byte either side of what the grids and the count with grids need. The loop then
    // takes each length from 96624 up to one byte less than the whole file.
    std::vector<size_t> lengths = {0, 1, 4, 100, 50000, 96619, 96620, 96623};
    for (size_t length = 4 + kFileGridBytes; length < whole.size(); ++length) {
        lengths.push_back(length);
    }
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        WriteLevel(65, whole.substr(0, length));
        ClearErrorLog();
        Map::cMap map;
        Map::cPathFinder finder;
        Map::cMap::Load(65, &map, &finder);
        EXPECT_NE(ErrorLog().find("data/maps/65/map.bin"), std::string::npos);
        // Either nothing or both records as they were written.
        ASSERT_TRUE(map.Count() == 0 || map.Count() == 2) << map.Count();
        // Cutting takes bytes off the end, where the grids are, so the records at the front can
        // still be whole in a file that is too short. Both objects are then acceptable, but a
        // single one or altered fields are not.
        if (map.Count() == 2) {
            EXPECT_NE(map.FindObjectByType("plain", "thing"), nullptr);
            // The sum is 2 for the rock plus the default 1 for the bush, whatever order the map
            // keeps them in.
            EXPECT_EQ(map.At(0)->supportsAmount + map.At(1)->supportsAmount, 3);
        }
    }
}

TEST_F(MapFiles, StagedLoaderDropsEveryObjectAtABadRecordAndGoesOn)
{
    // The barn is written with the fields of a plain record although its type is building, and the
    // loader rejects it. It stands in the middle so that one good record comes before it and one
    // after.
    RecordFields barn = Named("Barn", 200);
    barn.type = "building";
    barn.subType = "barn";
    WriteLevel(66,
        MapFile({PlainRecord(Named("A", 10)), PlainRecord(barn), PlainRecord(Named("C", 30))},
            Grids({{PathIndex(2, 3), 1}}, {{FogIndex(0, 0, false), 1.0f}}))
            .Text());
    // The count is still 3, so opening the file did not notice the bad record; it turns up during
    // the steps, and the object already made from the first record has to be taken back.
    EXPECT_EQ(LoadStaged(66, true), 3);

    EXPECT_TRUE(FileObjects(*Map::MainMap).empty());
    std::string log = ErrorLog();
    // Records are numbered from 0 in the message: A is 0, the barn is 1.
    EXPECT_NE(log.find("data/maps/66/map.bin: record 1 of 3"), std::string::npos) << log;
    // The last three steps still ran: grids, darkness, fog and marker.
    EXPECT_EQ(Map::MainMap->Count(), 3);
    EXPECT_EQ(Map::MainPathFinder->Grid().At(2, 3).flags & Map::PathCellStatic, Map::PathCellStatic);
    EXPECT_EQ(Map::Fog->VertexAlpha(0, 0), 241);
}

TEST_F(MapFiles, PostLoadGivesThePathFinderItsBarnAndWatchedBuildings)
{
    // A ring of static cells around cell (50, 40) keeps the walled building out of reach.
    std::vector<GridCell> ring;
    for (int i = 48; i <= 52; ++i) {
        // The first two pushes draw rows 38 and 42 from x 48 to 52. The next two draw columns 48
        // and 52, where i - 10 runs from y 38 to 42. This closes off the 3 x 3 cells around the
        // middle. The corners are listed twice with the same value, which changes nothing.
        ring.push_back({PathIndex(i, 38), 1});
        ring.push_back({PathIndex(i, 42), 1});
        ring.push_back({PathIndex(48, i - 10), 1});
        ring.push_back({PathIndex(52, i - 10), 1});
    }
    // The bin has no records and supplies just the grids; the objects come from the ini. The
    // building at (505, 405) falls into cell (50, 40), the middle of the ring.
    WriteLevel(71, MapFile({}, Grids(ring)).Text());
    WriteWholeFile(IniPath(71),
        "[Barn]\ntype=building\nsubType=barn\nx=100\ny=100\n\n"
        "[Walled]\ntype=building\nsubType=sawMill\nx=505\ny=405\n\n"
        "[Open]\ntype=building\nsubType=sawMill\nx=800\ny=600\n\n"
        "[Stone]\ntype=plain\nsubType=stone\nx=300\ny=300\n");
    TestFlags[Game_No_Binary_Load] = 1;
    EXPECT_EQ(LoadStaged(71, false), 4);

    const Map::cObject* barn = Map::MainMap->FindObjectByType("building", "barn");
    ASSERT_NE(barn, nullptr);
    EXPECT_EQ(Map::MainPathFinder->BarnId(), barn->id);
    const Map::cObject* walled = nullptr;
    // Both saw mills have the same type and subtype, so a lookup by type could return either one;
    // the name tells them apart.
    for (const Map::cObject* object : Map::MainMap->Objects()) {
        if (std::string(object->name.c_str()) == "Walled") {
            walled = object;
        }
    }
    ASSERT_NE(walled, nullptr);
    // The open building was reached at once and left the list; the walled one waits.
    ASSERT_EQ(Map::MainPathFinder->Watched().Count(), 1);
    EXPECT_EQ(Map::MainPathFinder->Watched().At(0), walled->id);
}

TEST_F(MapFiles, FogCountsTheLevelsTotems)
{
    // The constructor reset the class registry, so the test registers a class for totems itself.
    // The base class will do, because the fog is only asked how many totems there are.
    Map::RegisterObjectClass<Map::cObject>(Map::ObjectClass::Totem);
    RecordFields totem = Named("Totem1", 100);
    totem.type = "totem";
    RecordFields second = totem;
    second.name = "Totem2";
    WriteLevel(
        67, MapFile({PlainRecord(totem), PlainRecord(Named("A", 10)), PlainRecord(second)}, Grids()).Text());
    // Counters of an earlier level do not survive the load.
    Game::EventRecord done(Game::EV_TOTEM_DONE);
    // The event goes straight to the fog and not over the bus, before the level is loaded. The
    // zero in TotemsDone below then shows that loading cleared it.
    Map::Fog->OnEvent(done);
    EXPECT_EQ(LoadStaged(67, true), 3);
    EXPECT_EQ(Map::Fog->TotemCount(), 2);
    EXPECT_EQ(Map::Fog->TotemsDone(), 0);
}

TEST_F(MapFiles, MissingFileGivesAnEmptyMapAndAFreeGrid)
{
    // No folder or file is written for this level. The count is 0, yet the three closing steps run
    // and give the map its darkness, fog and marker over a grid of normal size.
    EXPECT_EQ(LoadStaged(68, true), 0);
    EXPECT_EQ(Map::MainMap->Count(), 3);
    EXPECT_EQ(Map::MainPathFinder->Grid().Rows(), 77);
    EXPECT_EQ(Map::Fog->VertexAlpha(0, 0), 0);
    EXPECT_NE(ErrorLog().find("data/maps/68/map.bin is missing"), std::string::npos);
}

TEST_F(MapFiles, StagedLoaderDoesNothingWithoutItsGlobals)
{
    WriteLevel(69, MapFile({PlainRecord(Named("A", 10))}, Grids()).Text());
    // Opening works without BeginLevel, since it needs no map to read the count. The steps that
    // follow find no map to fill and must return without harm.
    int count = Map::OpenLevelMap(BinPath(69).c_str(), IniPath(69).c_str(), true);
    ASSERT_EQ(count, 1);
    // No level begun: no map, no path finder.
    for (int step = 0; step < count + 3; ++step) {
        EXPECT_FALSE(Map::LoadMapStep(step, true, IniPath(69).c_str()));
    }
    EXPECT_EQ(Map::MainMap, nullptr);
    // Position 4 is just behind the count: the steps returned before reading any of the record.
    EXPECT_EQ(Map::LevelMapReader.Position(), 4);
}

TEST_F(MapFiles, LevelGlobalsLiveFromBeginToEnd)
{
    // Leftovers as an earlier level could leave them. BeginLevel has to set both back, to 0 and to
    // a next id of 1, or walking totals and ids would carry over between levels.
    WorkerWalkTotal = 123.0f;
    Map::Factory->SetNextId(500);
    Map::BeginLevel();
    ASSERT_NE(Map::MainMap, nullptr);
    ASSERT_NE(Map::MainPathFinder, nullptr);
    ASSERT_NE(Map::Darkness, nullptr);
    ASSERT_NE(Map::LevelArena(), nullptr);
    EXPECT_EQ(Map::Factory->Arena(), Map::LevelArena());
    EXPECT_EQ(Map::LevelArena()->BlockSize(), 50000);
    EXPECT_EQ(Map::Factory->NextId(), 1);
    EXPECT_EQ(WorkerWalkTotal, 0.0f);
    // The darkness has 10001 and the fog 10000, fixed ids far above the 1 from which the factory
    // starts counting.
    EXPECT_EQ(Map::Darkness->id, 10001);

    // The fog goes onto the level map and must outlive it.
    Map::MainMap->AddObject(Map::Fog);
    Map::EndLevel();
    EXPECT_EQ(Map::MainMap, nullptr);
    EXPECT_EQ(Map::MainPathFinder, nullptr);
    EXPECT_EQ(Map::Darkness, nullptr);
    EXPECT_EQ(Map::LevelArena(), nullptr);
    EXPECT_EQ(Map::Factory->Arena(), nullptr);
    // Reading the id after EndLevel touches the fog itself, so a level map that had deleted it
    // would show up here.
    EXPECT_EQ(Map::Fog->id, 10000);
}

TEST_F(MapFiles, SectionPoolWalksTheNamesOnce)
{
    WriteWholeFile("pool.ini", "[One]\na=1\n[Two]\nb=2\n");
    // The pool is global and may hold names from elsewhere, so it is emptied first. An empty pool
    // gives null and not an empty name.
    Map::ResetSectionPool();
    EXPECT_EQ(Map::NextSectionName(), nullptr);
    EXPECT_EQ(Map::FillSectionPool("pool.ini"), 2);
    EXPECT_STREQ(Map::NextSectionName(), "One");
    EXPECT_STREQ(Map::NextSectionName(), "Two");
    EXPECT_EQ(Map::NextSectionName(), nullptr);
    // The second null shows that the pool stays at its end and does not start over.
    EXPECT_EQ(Map::NextSectionName(), nullptr);
}

// Start-up stages over a data folder with the three menu maps and the world map.
TEST(MapStartup, StagesMakeTheGameWideMapsAndShutdownReleasesThem)
{
    // This test does without the fixture because InitStep makes the factory and the fog itself.
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    Map::ResetObjectClassRegistry();
    // Levels 50 to 52 are the menu maps and 55 is the world map. Each gets an object named after
    // it and a static cell at x = level - 50, so a map or grid put into the wrong slot is noticed:
    // slot 2 must hold "Level52" and cell (2, 0).
    for (int level : {50, 51, 52, 55}) {
        std::filesystem::create_directories("data/maps/" + std::to_string(level));
        WriteWholeFile("data/maps/" + std::to_string(level) + "/map.bin",
            MapFile({PlainRecord(Named("Level" + std::to_string(level), level))},
                Grids({{PathIndex(level - 50, 0), 1}}))
                .Text());
    }
    for (int stage = 0; stage <= 6; ++stage) {
        Map::InitStep(stage);
    }
    ASSERT_NE(Map::Factory, nullptr);
    ASSERT_NE(Map::Fog, nullptr);
    EXPECT_EQ(Map::Fog->Rows(), 78);
    EXPECT_FALSE(Map::Factory->MenuFlag());
    for (int i = 0; i < 3; ++i) {
        const Map::MenuMap& menu = Map::GetMenuMap(i);
        ASSERT_NE(menu.map, nullptr);
        ASSERT_NE(menu.pathFinder, nullptr);
        ASSERT_EQ(menu.map->Count(), 1);
        EXPECT_EQ(std::string(menu.map->At(0)->name.c_str()), "Level" + std::to_string(50 + i));
        EXPECT_NE(menu.pathFinder->Grid().At(i, 0).flags & Map::PathCellStatic, 0);
    }
    // Slots 0 to 2 exist. An index on either side of them gives an entry with a null map, so
    // callers can test the pointer.
    EXPECT_EQ(Map::GetMenuMap(3).map, nullptr);
    EXPECT_EQ(Map::GetMenuMap(-1).map, nullptr);
    ASSERT_NE(Map::WorldMap, nullptr);
    ASSERT_EQ(Map::WorldMap->Count(), 1);
    EXPECT_STREQ(Map::WorldMap->At(0)->name.c_str(), "Level55");

    // The world map stays to the process's end; here its objects go while the factory exists.
    delete Map::WorldMap;
    Map::WorldMap = nullptr;
    Map::Shutdown();
    EXPECT_EQ(Map::Factory, nullptr);
    EXPECT_EQ(Map::Fog, nullptr);
    EXPECT_EQ(Map::GetMenuMap(0).map, nullptr);
}

} // namespace

namespace {

// What one damage of an otherwise sound file makes gerr.log say: the file named with what is wrong.
struct MessageCase {
    const char* what;
    std::string bytes;
    const char* said;
    const char* notSaid;
};

} // namespace

TEST_F(MapFiles, EachDamageIsNamedForWhatItIs)
{
    const MapBytes record = PlainRecord(Named("A", 10));
    const std::string sound = MapFile({record}, Grids()).Text();
    // Each damaged file departs from a sound one in a single point, so its message can be tied to
    // that point. Here 12 bytes follow complete records and grids, and the message must give that
    // number.
    const std::string appended = sound + std::string(12, '\x01');
    // The low byte of 0x102 is 2, a bit other than the static obstacle's 1. The 0x100 above it
    // plays no part in the report.
    const std::string odd = MapFile({record}, Grids({{PathIndex(2, 3), 0x102}})).Text();
    // Index 7 is the bottom value of column 3 in row 0, and 2.5 is above the full 1.0.
    const std::string foggy = MapFile({record}, Grids({}, {{7, 2.5f}})).Text();
    // The last column names a neighbouring diagnosis that must not appear, such as "is missing"
    // for a file that exists but is empty; null skips that check.
    const std::vector<MessageCase> cases = {
        {"empty file", "", "data/maps/69/map.bin is empty or cannot be read", "is missing"},
        {"appended tail", appended, "12 bytes follow the grids, which start where the records end",
            "wrong fields"},
        {"path cell beyond its bit", odd, "1 path grid cells set flag bits other than the static obstacle",
            nullptr},
        {"fog value beyond full", foggy, "1 fog grid values lie outside 0..1", nullptr},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLevel(69, c.bytes);
        ClearErrorLog();
        LoadStaged(69, true);
        const std::string log = ErrorLog();
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_NE(log.find("data/maps/69/map.bin"), std::string::npos) << log;
        if (c.notSaid) {
            EXPECT_EQ(log.find(c.notSaid), std::string::npos) << log;
        }
        // The level ends and the file is closed before the next case writes the same map.bin and
        // begins a level again.
        Map::EndLevel();
        Map::CloseLevelMap();
    }
}

TEST_F(MapFiles, GridsFollowTheRecordsWhateverIsAppended)
{
    // Read from the file's last bytes, the 4096 zeros would shift both grids by 1024 cells: the
    // static cell and the fog's full corner would read as free and clear.
    WriteLevel(72,
        MapFile({PlainRecord(Named("A", 10))}, Grids({{PathIndex(2, 3), 1}}, {{FogIndex(0, 0, false), 1.0f}}))
                .Text()
            + std::string(4096, '\0'));
    EXPECT_EQ(LoadStaged(72, true), 1);
    EXPECT_EQ(FileObjects(*Map::MainMap).size(), 1u);
    EXPECT_EQ(Map::MainPathFinder->Grid().At(2, 3).flags & Map::PathCellStatic, Map::PathCellStatic);
    // The free neighbour shows that the grid is not one cell off.
    EXPECT_EQ(Map::MainPathFinder->Grid().At(3, 3).flags & Map::PathCellStatic, 0);
    EXPECT_EQ(Map::Fog->VertexAlpha(0, 0), 241);
    EXPECT_NE(ErrorLog().find("data/maps/72/map.bin: 4096 bytes follow the grids"), std::string::npos)
        << ErrorLog();
}

TEST_F(MapFiles, ASoundFileSaysNothingAboutItsGrids)
{
    // Above the low byte a cell may hold anything: the grid never sees it.
    WriteLevel(70,
        MapFile({PlainRecord(Named("A", 10))},
            Grids({{PathIndex(1, 1), 1}, {PathIndex(2, 1), 0x7F00}}, {{3, 1.0f}}))
            .Text());
    LoadStaged(70, true);
    EXPECT_EQ(ErrorLog().find("data/maps/70/map.bin"), std::string::npos);
}
