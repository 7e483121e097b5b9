// The map tool run as the build runs it: map.ini to map.bin through the objects' own binary
// save, grids from text and image sources, and the records printed back as ini.
#include "core/stream/BinaryReader.h"
#include "engine/ini/Ini.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/MapFile.h"
#include "map/Object.h"
#include "map/ObjectClass.h"
#include "map/path/PathFinder.h"
#include "support/IniSections.h"
#include "support/PngWrite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using testing_support::IniSectionNames;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::SourcePath;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

namespace fs = std::filesystem;

// Runs the built tool in the folder; its exit code.
int RunMapTool(const fs::path& folder, const std::string& arguments)
{
    // The cd makes relative names in the arguments resolve inside the folder, and puts tool.out
    // and tool.err there too, so a later run in the same folder overwrites both.
    std::string command = "cd '" + folder.string() + "' && " + std::string(GAME_BINARY_DIR)
        + "/tools/maptool " + arguments + " > tool.out 2> tool.err";
    // std::system returns a wait status, not the exit code itself. WEXITSTATUS takes the code out,
    // so an exit with 2 comes back as 2, and a command that did not exit normally gives -1.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The keys the round trip compares for both objects. A key added here must print as 0 when the ini
// leaves it out, or get its own default in that test, as supportsAmount has.
const char* const kBaseKeys[] = {"type", "subType", "x", "y", "layer", "boundX", "boundY", "boundXS",
    "boundYS", "supportsAmount", "supportX", "supportY", "support1X", "support1Y", "support2X", "support2Y",
    "isObstacle", "obstacleX", "obstacleY", "obstacleXS", "obstacleYS", "isFogArea", "fogAreaDeltaX",
    "fogAreaDeltaY", "fogAreaRadius", "fogAreaRadius2", "parentTag"};

// Rock sets every base key but support2X and support2Y, with some negative values among them. Log
// sets just type, subType, x and y, so nearly all its keys test the defaults. Rock_B1 has no type
// and must be dropped without disturbing the object after it.
constexpr const char* kMapIni
    = "[Rock]\ntype=plain\nsubType=rock\nx=120\ny=340\nlayer=4\nboundX=1\nboundY=-8\n"
      "boundXS=30\nboundYS=20\nsupportsAmount=2\nsupportX=3\nsupportY=4\nsupport1X=-5\n"
      "support1Y=6\nisObstacle=1\nobstacleX=2\nobstacleY=-3\nobstacleXS=25\n"
      "obstacleYS=9\nisFogArea=1\nfogAreaDeltaX=7\nfogAreaDeltaY=8\nfogAreaRadius=60\n"
      "fogAreaRadius2=40\nparentTag=12345\n\n"
      "[Rock_B1]\nid=option\n\n"
      "[Log]\ntype=plain\nsubType=log\nx=600\ny=500\n";

// GoogleTest builds a new fixture for each test, so each starts in its own folder with the same
// map.ini and no map.bin. The test for bad input relies on that when it checks that no file
// appeared.
class MapTool : public ::testing::Test {
protected:
    MapTool()
    {
        fs::create_directories(dir_.Path() / "data");
        WriteWholeFile(dir_.File("data/animations.xml"), "<Animations/>");
        WriteWholeFile(dir_.File("map.ini"), kMapIni);
    }
    TempDir dir_;
};

TEST_F(MapTool, IniToBinToIniKeepsEveryBaseKey)
{
    ASSERT_EQ(RunMapTool(dir_.Path(), "build map.ini map.bin"), 0) << ReadWholeFile(dir_.File("tool.err"));
    std::string bin = ReadWholeFile(dir_.File("map.bin"));
    // The file is a 4-byte count, the object records, then 96620 bytes of grids: 103 * 77 path
    // cells of 4 bytes (31724) and 104 * 78 fog points of two floats (64896). The check must stop
    // the test on a short file, because the subtraction in the substr below would wrap around.
    ASSERT_GT(bin.size(), 4u + 96620u);
    int32_t count;
    std::memcpy(&count, bin.data(), 4);
    // The section without a type is no object.
    EXPECT_EQ(count, 2);
    // No grid source was named in this build, so both grids are written as zeros.
    EXPECT_EQ(bin.substr(bin.size() - 96620), std::string(96620, '\0'));

    ASSERT_EQ(RunMapTool(dir_.Path(), "print map.bin back.ini"), 0) << ReadWholeFile(dir_.File("tool.err"));
    const std::string in = dir_.File("map.ini");
    const std::string back = dir_.File("back.ini");
    // The printed sections must keep the order of the ini, with Rock_B1 gone.
    EXPECT_EQ(IniSectionNames(back), (std::vector<std::string>{"Rock", "Log"}));
    for (const std::string section : {"Rock", "Log"}) {
        for (const char* key : kBaseKeys) {
            // Values are compared as text, so the format counts as well: x=120 has to come back as
            // "120", not as "120.0".
            std::string expected = iniGetString(in.c_str(), section.c_str(), key, "");
            std::string actual = iniGetString(back.c_str(), section.c_str(), key, "");
            if (expected.empty()) {
                // Keys the ini left out read as 0 (supportsAmount as its floor of 1).
                expected = std::strcmp(key, "supportsAmount") == 0 ? "1" : "0";
            }
            EXPECT_EQ(actual, expected) << section << " " << key;
        }
    }

    // Without a file name the ini goes to standard output.
    ASSERT_EQ(RunMapTool(dir_.Path(), "print map.bin"), 0);
    std::string printed = ReadWholeFile(dir_.File("tool.out"));
    EXPECT_NE(printed.find("[Rock]"), std::string::npos);
    EXPECT_NE(printed.find("x=600"), std::string::npos);
}

TEST_F(MapTool, GameLoaderReadsWhatTheToolWrote)
{
    // Both rows are shorter than the 103 cells of the grid and there are two instead of 77. Cells
    // the text does not reach are free, as the printed grid shows further down.
    WriteWholeFile(dir_.File("path.txt"), "#..#\n.2\n");
    // Row 0 has full fog at points 3 and 4, written once as '#' and once as '9'; row 1 is fog
    // along all its 104 points.
    std::string fogText(104, '.');
    fogText[3] = '#';
    fogText[4] = '9';
    WriteWholeFile(dir_.File("fog.txt"), fogText + "\n" + std::string(104, '#') + "\n");
    fs::create_directories(dir_.Path() / "data/maps/70");
    ASSERT_EQ(RunMapTool(dir_.Path(), "build map.ini data/maps/70/map.bin --path path.txt --fog fog.txt"), 0)
        << ReadWholeFile(dir_.File("tool.err"));

    // The loader gets just the level number 70, and the reader below a relative path, so the
    // working directory has to be the folder that holds data/maps/70.
    ScopedCwd cwd(dir_.Path());
    Map::ResetObjectClassRegistry();
    Map::cObjectFactory factory;
    Map::Factory = &factory;
    {
        // The inner block destroys the map and the finder while Map::Factory still points to a
        // living factory; the pointer is cleared after that.
        Map::cMap map;
        Map::cPathFinder finder;
        EXPECT_TRUE(Map::cMap::Load(70, &map, &finder));
        ASSERT_EQ(map.Count(), 2);
        const Map::cObject* rock = map.FindObjectByType("plain", "rock");
        ASSERT_NE(rock, nullptr);
        EXPECT_STREQ(rock->name.c_str(), "Rock");
        EXPECT_EQ(rock->x, 120.0f);
        EXPECT_EQ(rock->supportsAmount, 2);
        EXPECT_EQ(rock->GetSupport(1).x, -5);
        EXPECT_EQ(rock->fogAreaRadius2, 40);
        EXPECT_EQ(rock->parentTag, 12345u);
        // At takes the column first, then the row: the second '#' of "#..#" is At(3, 0). The masks
        // let a cell carry other bits, while the free cell must have none.
        EXPECT_EQ(finder.Grid().At(0, 0).flags & Map::PathCellStatic, Map::PathCellStatic);
        EXPECT_EQ(finder.Grid().At(1, 0).flags, 0);
        EXPECT_EQ(finder.Grid().At(3, 0).flags & Map::PathCellStatic, Map::PathCellStatic);
        // A digit is the cell's low byte as it stands.
        EXPECT_EQ(finder.Grid().At(1, 1).flags & 2, 2);
    }
    Map::Factory = nullptr;

    BinaryReader reader;
    ASSERT_TRUE(reader.Open("data/maps/70/map.bin"));
    Map::MapGrids grids;
    ASSERT_TRUE(Map::ReadMapGrids(reader, grids));
    // Point (3, 0) is full fog; each cell's bottom vertex is the point below it, all fog in row 1.
    EXPECT_EQ(grids.fog[3 * 2], 1.0f);
    EXPECT_EQ(grids.fog[4 * 2], 1.0f);
    // A point has two floats, its own fog and that of its bottom vertex, at (row * 104 + column) *
    // 2 and the index after it. Point (2, 0) is clear itself, but the point below it lies in row
    // 1, so its pair is 0 and 1.
    EXPECT_EQ(grids.fog[2 * 2], 0.0f);
    EXPECT_EQ(grids.fog[2 * 2 + 1], 1.0f);
    // Point (0, 2) lies below the two rows of the text and stays clear.
    EXPECT_EQ(grids.fog[(2 * 104) * 2], 0.0f);

    // The grids print back as the text they came from.
    ASSERT_EQ(RunMapTool(dir_.Path(), "print data/maps/70/map.bin out.ini --path p.txt --fog f.txt"), 0);
    std::string pathBack = ReadWholeFile(dir_.File("p.txt"));
    // A printed path row is 103 characters and a newline, so row 1 starts at 104; a fog row is one
    // longer, so its row 1 starts at 105. The '9' comes back as '#', since both stand for 1.0.
    EXPECT_EQ(pathBack.substr(0, 5), "#..#.");
    EXPECT_EQ(pathBack.substr(104, 3), ".2.");
    std::string fogBack = ReadWholeFile(dir_.File("f.txt"));
    EXPECT_EQ(fogBack.substr(0, 6), "...##.");
    EXPECT_EQ(fogBack.substr(105, 104), std::string(104, '#'));
}

TEST_F(MapTool, ImageGridSources)
{
    // 103 x 77 path image: black top-left pixel, everything else white.
    std::vector<uint32_t> path(103 * 77, 0xFFFFFFFFu);
    // Black must become a blocked cell, 1, and white a free one, 0. The fog image is one larger
    // each way because fog belongs to the corners of cells.
    path[0] = 0xFF000000u;
    ASSERT_TRUE(testing_support::WritePngArgb(dir_.File("path.png"), path.data(), 103, 77, 103 * 4));
    // 104 x 78 fog image: mid grey at point (1, 0).
    std::vector<uint32_t> fog(104 * 78, 0xFF000000u);
    fog[1] = 0xFF333333u;
    ASSERT_TRUE(testing_support::WritePngArgb(dir_.File("fog.png"), fog.data(), 104, 78, 104 * 4));
    ASSERT_EQ(RunMapTool(dir_.Path(), "build map.ini map.bin --path path.png --fog fog.png"), 0)
        << ReadWholeFile(dir_.File("tool.err"));
    BinaryReader reader;
    std::string bytes = ReadWholeFile(dir_.File("map.bin"));
    reader.OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    Map::MapGrids grids;
    ASSERT_TRUE(Map::ReadMapGrids(reader, grids));
    EXPECT_EQ(grids.path[0], 1);
    EXPECT_EQ(grids.path[1], 0);
    // Index 2 is the first float of point (1, 0). Its grey 0x33 is 51, and 51 / 255 gives a fog of
    // 0.2.
    EXPECT_FLOAT_EQ(grids.fog[2], 0x33 / 255.0f);
    EXPECT_EQ(grids.fog[0], 0.0f);
}

TEST_F(MapTool, BadInputFailsAndLeavesNoFile)
{
    EXPECT_NE(RunMapTool(dir_.Path(), "build missing.ini map.bin"), 0);
    // Here the ini is good and just the grid source is absent, so this would leave a map.bin if
    // the tool wrote its output before reading the grids.
    EXPECT_NE(RunMapTool(dir_.Path(), "build map.ini map.bin --path missing.txt"), 0);
    EXPECT_FALSE(fs::exists(dir_.Path() / "map.bin"));
    // An unknown command has its own exit code, 2, apart from the 1 of a failed build.
    EXPECT_EQ(RunMapTool(dir_.Path(), "frobnicate"), 2);

    // The first four bytes read as a count of no objects, but the 4996 left cannot hold the 96620
    // bytes of grids.
    WriteWholeFile(dir_.File("short.bin"), std::string(5000, '\0'));
    EXPECT_NE(RunMapTool(dir_.Path(), "print short.bin"), 0);
}

// More sections than the game's list of section names holds (10000 characters): a map.bin built
// from the part that fits would pass for the whole level.
TEST_F(MapTool, SectionsBeyondTheGamesListFailTheBuildAndSaySo)
{
    // The names alone take 16890 characters: 14 for "Object_number_" a thousand times, plus 2890
    // digits. That is well past the limit of 10000.
    std::string ini;
    for (int i = 0; i < 1000; ++i) {
        ini += "[Object_number_" + std::to_string(i) + "]\ntype=plain\nsubType=rock\nx=" + std::to_string(i)
            + "\n";
    }
    WriteWholeFile(dir_.File("many.ini"), ini);
    EXPECT_EQ(RunMapTool(dir_.Path(), "build many.ini many.bin"), 1);
    EXPECT_FALSE(fs::exists(dir_.Path() / "many.bin"));
    const std::string said = ReadWholeFile(dir_.File("tool.err"));
    EXPECT_NE(said.find("many.ini"), std::string::npos) << said;
    EXPECT_NE(said.find("of its 1000 sections"), std::string::npos) << said;
}

// The build turns each committed level's map.ini into its map.bin.
TEST(DemoMapFiles, BuiltFromTheirIni)
{
    for (int level : {1, 50, 51, 52, 55}) {
        SCOPED_TRACE(level);
        std::string ini = SourcePath("data/maps/" + std::to_string(level) + "/map.ini");
        std::string bin = ReadWholeFile(SourcePath("data/maps/" + std::to_string(level) + "/map.bin"));
        int typed = 0;
        // Counts the sections that should have become objects, by the same rule as the build: a
        // section without a type is none.
        for (const std::string& section : IniSectionNames(ini)) {
            if (*iniGetString(ini.c_str(), section.c_str(), "type", "")) {
                ++typed;
            }
        }
        // A record takes at least 95 bytes, so two objects need 96814 bytes or more in all. As an
        // ASSERT it also protects the substr below from a file shorter than the grids.
        ASSERT_GE(bin.size(), 4u + 96620u + static_cast<size_t>(typed) * 95u);
        int32_t count;
        std::memcpy(&count, bin.data(), 4);
        EXPECT_EQ(count, typed);
        // The demo levels have free grids and no fog.
        EXPECT_EQ(bin.substr(bin.size() - 96620), std::string(96620, '\0'));
    }
}

} // namespace
