#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using testing_support::ReadWholeFile;
using testing_support::SourcePath;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Runs the built tool into a folder; true when it exits with 0.
bool RunDatagen(const fs::path& folder)
{
    std::string command
        = std::string(GAME_BINARY_DIR) + "/tools/datagen '" + folder.string() + "' > /dev/null";
    return std::system(command.c_str()) == 0;
}

// Every generated file below the folder, by relative path.
std::map<std::string, std::string> ReadTree(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = ReadWholeFile(entry.path().string());
        }
    }
    return files;
}

uint32_t Little16(const std::string& b, size_t at)
{
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

uint32_t Big32(const std::string& b, size_t at)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24)
        | (static_cast<uint8_t>(b[at + 1]) << 16) | (static_cast<uint8_t>(b[at + 2]) << 8)
        | static_cast<uint8_t>(b[at + 3]);
}

struct ImageSize {
    int width = 0, height = 0, bits = 0;
};

// The header fields the game's image readers take: PNG IHDR, or the TGA header bytes 12 to 16.
ImageSize SizeOf(const std::string& path, const std::string& bytes)
{
    ImageSize size;
    if (path.ends_with(".png") && bytes.size() > 26 && bytes.compare(1, 3, "PNG") == 0) {
        size.width = static_cast<int>(Big32(bytes, 16));
        size.height = static_cast<int>(Big32(bytes, 20));
        int channels = bytes[25] == 6 ? 4 : (bytes[25] == 2 ? 3 : 1);
        size.bits = bytes[24] * channels;
    } else if (path.ends_with(".tga") && bytes.size() >= 18) {
        size.width = static_cast<int>(Little16(bytes, 12));
        size.height = static_cast<int>(Little16(bytes, 14));
        size.bits = static_cast<uint8_t>(bytes[16]);
        size_t pixels = 18 + static_cast<size_t>(size.width) * size.height * size.bits / 8;
        EXPECT_EQ(bytes.size(), pixels) << path;
    }
    return size;
}

std::string AlphaPath(const std::string& image)
{
    size_t slash = image.find_last_of('/');
    std::string file = image.substr(slash + 1);
    return image.substr(0, slash + 1) + "_" + file.substr(0, file.find_last_of('.')) + ".tga";
}

// The values of one key in every section of a committed ini file (8-bit, no comments).
std::vector<std::string> ValuesOf(const std::string& iniText, const std::string& key)
{
    std::vector<std::string> values;
    std::istringstream lines(iniText);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + "=", 0) == 0) {
            values.push_back(line.substr(key.size() + 1));
        }
    }
    return values;
}

class Datagen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RunDatagen(dir_.Path())); }
    std::string Generated(const std::string& relative) { return ReadWholeFile(dir_.File(relative)); }
    TempDir dir_;
};

} // namespace

TEST_F(Datagen, TwoRunsGiveTheSameBytes)
{
    TempDir second;
    ASSERT_TRUE(RunDatagen(second.Path()));
    auto first = ReadTree(dir_.Path());
    auto again = ReadTree(second.Path());
    ASSERT_GT(first.size(), 10u);
    ASSERT_EQ(first.size(), again.size());
    for (const auto& [name, bytes] : first) {
        ASSERT_TRUE(again.count(name)) << name;
        EXPECT_TRUE(again[name] == bytes) << name << " differs between two runs";
    }
}

TEST_F(Datagen, AnUnchangedRunRewritesNoFile)
{
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Path())) {
        if (entry.is_regular_file() && entry.path().filename() != ".generated") {
            times[entry.path().string()] = entry.last_write_time();
        }
    }
    ASSERT_TRUE(RunDatagen(dir_.Path()));
    for (const auto& [path, time] : times) {
        EXPECT_EQ(fs::last_write_time(path), time) << path;
    }
    EXPECT_TRUE(fs::exists(dir_.File(".generated")));
}

TEST_F(Datagen, FailsWithoutFontsAndWritesNoStamp)
{
    TempDir other;
    std::string command = std::string(GAME_BINARY_DIR) + "/tools/datagen '" + other.Path().string()
        + "' --fonts /nonexistent > /dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(fs::exists(other.File(".generated")));
}

// Every font of the sprite list exists with its glyph table, and the table fits its image the
// way the font loader reads it: three header numbers, then code x y pre width post per line.
TEST_F(Datagen, FontsOfTheSpriteListHaveGlyphTablesThatFitTheirImages)
{
    std::string list = ReadWholeFile(SourcePath("data/fonts/fonts.ini"));
    std::vector<std::string> names = ValuesOf(list, "name");
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        ASSERT_EQ(name.rfind("data/", 0), 0u) << name;
        std::string relative = name.substr(5);
        std::string image = Generated(relative);
        ImageSize size = SizeOf(relative, image);
        ASSERT_GT(size.width, 0) << name;

        std::string alphaFile = AlphaPath(relative);
        if (fs::exists(dir_.File(alphaFile))) {
            ImageSize alpha = SizeOf(alphaFile, Generated(alphaFile));
            EXPECT_EQ(alpha.width, size.width) << alphaFile;
            EXPECT_EQ(alpha.height, size.height) << alphaFile;
            EXPECT_EQ(alpha.bits, 8) << alphaFile;
        } else {
            EXPECT_EQ(size.bits, 32) << name << " has neither its own alpha nor an alpha image";
        }

        std::istringstream table(Generated(relative.substr(0, relative.find_last_of('.')) + ".fh"));
        int unused = -1, lineHeight = 0, count = 0;
        table >> unused >> lineHeight >> count;
        ASSERT_GT(lineHeight, 0) << name;
        ASSERT_GT(count, 90) << name;
        ASSERT_LE(count, 256) << name;
        int largestY = 0;
        std::map<int, int> widths;
        for (int i = 0; i < count; ++i) {
            int code, x, y, pre, width, post;
            ASSERT_TRUE(table >> code >> x >> y >> pre >> width >> post) << name << " line " << i;
            EXPECT_LT(code, 256);
            EXPECT_LE(x + width, size.width) << name << " glyph " << code;
            EXPECT_LE(y + lineHeight, size.height) << name << " glyph " << code;
            EXPECT_GT(pre + width + post, 0) << name << " glyph " << code;
            largestY = std::max(largestY, y);
            widths[code] = width;
        }
        for (int code : {48, 57, 65, 90, 97, 122, 33, 63, 0xE9}) {
            EXPECT_GT(widths[code], 0) << name << " lacks " << code;
        }
        // The loader counts the stacked variants as height / (line height + largest y), rounded; the
        // image must hold a whole number of them, each exactly one block of glyph rows high.
        int block = lineHeight + largestY;
        EXPECT_EQ(size.height % block, 0) << name;
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "data/fonts/shop_Font.tga"), names.end());
    EXPECT_EQ(ValuesOf(list, "font").size(), names.size());
}

TEST_F(Datagen, FlyingFontSectionNamesAGeneratedFont)
{
    std::string list = ReadWholeFile(SourcePath("data/fonts/fonts.ini"));
    size_t section = list.find("[FlyingFont]");
    ASSERT_NE(section, std::string::npos);
    std::vector<std::string> names = ValuesOf(list.substr(section), "name");
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(fs::exists(dir_.File(names.front().substr(5)))) << names.front();
}

TEST_F(Datagen, MapFilesEndWithBothGrids)
{
    for (int level : {1, 50, 51, 52, 55}) {
        std::string map = Generated("maps/" + std::to_string(level) + "/map.bin");
        ASSERT_EQ(map.size(), 4u + 96620u) << level;
        EXPECT_EQ(map.substr(0, 4), std::string(4, '\0')) << level;
    }
}
