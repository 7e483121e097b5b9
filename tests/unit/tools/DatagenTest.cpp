#include "effects/ParticleSystemInfo.h"
#include "engine/image/FileImage.h"
#include "engine/ini/Ini.h"
#include "engine/sound/FileSND.h"
#include "support/IniSections.h"
#include "support/TempDir.h"
#include "tools/datagen/WorldIsland.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using testing_support::IniSectionNames;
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

struct ImageSize {
    int width = 0, height = 0, bits = 0;
};

// Decodes a generated image with the game's own reader for its extension.
ImageSize SizeOf(const std::string& path, const std::string& bytes)
{
    std::unique_ptr<cFileImage> reader(grCreateImage(path.c_str()));
    EXPECT_TRUE(reader) << path;
    if (!reader) {
        return {};
    }
    EXPECT_EQ(reader->LoadFromMemory(bytes.data(), bytes.size()), 0) << path;
    if (path.ends_with(".tga")) {
        size_t pixels
            = 18 + static_cast<size_t>(reader->Width()) * reader->Height() * reader->BitsPerPixel() / 8;
        EXPECT_EQ(bytes.size(), pixels) << path;
    }
    return {reader->Width(), reader->Height(), reader->BitsPerPixel()};
}

std::string AlphaPath(const std::string& image)
{
    size_t slash = image.find_last_of('/');
    std::string file = image.substr(slash + 1);
    return image.substr(0, slash + 1) + "_" + file.substr(0, file.find_last_of('.')) + ".tga";
}

std::string IniString(const std::string& path, const std::string& section, const std::string& key)
{
    return iniGetString(path.c_str(), section.c_str(), key.c_str(), "");
}

// The generated data the format tests read: the build's own output in the source tree when the
// build made it with the current tool, else a fresh run into a temporary folder.
class Datagen : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::path built = SourcePath("data");
        fs::path tool = fs::path(GAME_BINARY_DIR) / "tools" / "datagen";
        std::error_code error;
        if (fs::exists(built / ".generated")
            && fs::last_write_time(built / ".generated", error) >= fs::last_write_time(tool, error)) {
            root_ = built;
        } else {
            ASSERT_TRUE(RunDatagen(dir_.Path()));
            root_ = dir_.Path();
        }
    }
    std::string File(const std::string& relative) const { return (root_ / relative).string(); }
    std::string Generated(const std::string& relative) const { return ReadWholeFile(File(relative)); }
    TempDir dir_;
    fs::path root_;
};

} // namespace

// A second run over a folder holding the first run's files finds every byte equal and rewrites
// nothing, so the build's data keeps its time stamps.
TEST(DatagenRun, TwoRunsGiveTheSameBytesAndTheSecondRewritesNothing)
{
    TempDir first, second;
    ASSERT_TRUE(RunDatagen(first.Path()));
    fs::copy(first.Path(), second.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(second.Path())) {
        if (entry.is_regular_file() && entry.path().filename() != ".generated") {
            times[entry.path().string()] = entry.last_write_time();
        }
    }
    ASSERT_TRUE(RunDatagen(second.Path()));
    for (const auto& [path, time] : times) {
        EXPECT_EQ(fs::last_write_time(path), time) << path << " was rewritten";
    }
    auto a = ReadTree(first.Path());
    auto b = ReadTree(second.Path());
    ASSERT_GT(a.size(), 100u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(b[name] == bytes) << name << " differs between two runs";
    }
}

TEST(DatagenRun, FailsWithoutFontsAndWritesNoStamp)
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
    const std::string list = SourcePath("data/fonts/fonts.ini");
    std::vector<std::string> sections = IniSectionNames(list);
    ASSERT_FALSE(sections.empty());
    std::map<std::string, int> variantsOf;
    for (const std::string& section : sections) {
        std::string name = IniString(list, section, "name");
        EXPECT_NE(iniGetInt(list.c_str(), section.c_str(), "font", 0), 0) << section;
        ASSERT_EQ(name.rfind("data/", 0), 0u) << section;
        std::string relative = name.substr(5);
        ImageSize size = SizeOf(relative, Generated(relative));
        ASSERT_GT(size.width, 0) << name;

        std::string alphaFile = AlphaPath(relative);
        if (fs::exists(File(alphaFile))) {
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
        variantsOf[name] = size.height / block;
    }
    EXPECT_TRUE(variantsOf.count("data/fonts/shop_Font.tga"));
    EXPECT_EQ(variantsOf["data/fonts/main_Font.png"], 1);
    // Normal, highlighted and pressed.
    EXPECT_EQ(variantsOf["data/fonts/button_Font.png"], 3);
}

TEST_F(Datagen, FlyingFontSectionNamesAGeneratedFont)
{
    std::string name = IniString(SourcePath("data/fonts/fonts.ini"), "FlyingFont", "name");
    ASSERT_EQ(name.rfind("data/", 0), 0u) << name;
    EXPECT_TRUE(fs::exists(File(name.substr(5)))) << name;
}

namespace {

} // namespace

// Every animation of the catalogue names a generated image that holds its frames as equal rows.
TEST_F(Datagen, CatalogueAnimationsNameGeneratedStripsOfTheirFrameCount)
{
    TiXmlDocument catalogue;
    ASSERT_TRUE(catalogue.LoadFile(SourcePath("data/animations.xml").c_str()));
    int count = 0;
    std::map<std::string, int> ids;
    for (const TiXmlElement* group = catalogue.RootElement()->FirstChildElement(); group;
         group = group->NextSiblingElement()) {
        for (const TiXmlElement* anim = group->FirstChildElement("Animation"); anim;
             anim = anim->NextSiblingElement("Animation")) {
            std::string id = anim->Attribute("id");
            std::string path = anim->Attribute("path");
            int frames = 1;
            anim->QueryIntAttribute("frames", &frames);
            ++ids[id];
            ++count;
            ASSERT_EQ(path.rfind("data/", 0), 0u) << id;
            EXPECT_LT(path.size(), 100u) << id;
            EXPECT_LT(id.size(), 50u) << id;
            ASSERT_TRUE(fs::exists(File(path.substr(5)))) << id << ": " << path;
            std::string bytes = Generated(path.substr(5));
            if (path.ends_with(".jpg")) {
                EXPECT_EQ(frames, 1) << id;
                continue;
            }
            ImageSize size = SizeOf(path, bytes);
            ASSERT_GT(size.height, 0) << id;
            EXPECT_EQ(size.height % frames, 0) << id << " is not " << frames << " equal frames";
            EXPECT_TRUE(size.bits == 32 || fs::exists(File(AlphaPath(path.substr(5)))))
                << id << " has no transparency";
        }
    }
    EXPECT_GT(count, 60);
    for (const auto& [id, n] : ids) {
        EXPECT_EQ(n, 1) << id << " is declared twice";
    }
    // Names the game's code asks the catalogue for.
    for (const char* id : {"Cursor_Normal", "Dust", "BuildDust", "ObjectHint_Arrow", "Object_Sign_Yes",
             "Object_Sign_No", "OperationBar", "OperationBar_Full", "OperationBarGreen_Full"}) {
        EXPECT_TRUE(ids.count(id)) << id;
    }
    // The worker of skin 0 walks in eight directions with and without a load.
    for (const char* set : {"stay", "move", "moveWithBag", "moveWithWater"}) {
        for (int d = 0; d < 8; ++d) {
            EXPECT_TRUE(ids.count("Worker1_" + std::string(set) + std::to_string(d))) << set << d;
        }
    }
}

// The sound scripts name generated files (16-bit PCM at 44100 Hz through the game's decoders) or
// sections of the same script.
TEST_F(Datagen, SoundScriptsNameGeneratedSoundsThatDecode)
{
    int files = 0;
    for (const char* script : {"data/snd/sounds.ini", "data/snd/music.ini", "data/snd/gameSounds.ini"}) {
        const std::string path = SourcePath(script);
        std::vector<std::string> sections = IniSectionNames(path);
        ASSERT_FALSE(sections.empty()) << script;
        for (const std::string& section : sections) {
            if (section == "main") {
                continue;
            }
            // As the sound layer reads a script: a file under "name", else variant sections under
            // "name0" to "name7" up to the first empty one.
            std::vector<std::string> values;
            std::string file = IniString(path, section, "name");
            if (!file.empty()) {
                values.push_back(file);
            } else {
                for (int v = 0; v < 8; ++v) {
                    std::string variant = IniString(path, section, "name" + std::to_string(v));
                    if (variant.empty()) {
                        break;
                    }
                    EXPECT_NE(std::find(sections.begin(), sections.end(), variant), sections.end())
                        << script << " [" << section << "] names no section " << variant;
                    values.push_back(IniString(path, variant, "name"));
                }
            }
            ASSERT_FALSE(values.empty()) << script << " [" << section << "] has no sound";
            for (const std::string& value : values) {
                ASSERT_EQ(value.rfind("data/", 0), 0u) << script << " [" << section << "]";
                std::string relative = value.substr(5);
                ASSERT_TRUE(fs::exists(File(relative))) << script << " [" << section << "] " << value;
                ++files;
                // Decoded by the game's own decoder for the extension, as the sound layer opens it.
                std::unique_ptr<CFileSND> decoder(sndCreateDecoder(File(relative).c_str()));
                ASSERT_TRUE(decoder) << value;
                ASSERT_EQ(decoder->Open(File(relative).c_str()), 0) << value;
                decoder->Rewind();
                EXPECT_EQ(decoder->format.formatTag, kWaveFormatPcm) << value;
                EXPECT_EQ(decoder->format.samplesPerSec, 44100u) << value;
                EXPECT_EQ(decoder->format.bitsPerSample, 16) << value;
                EXPECT_GT(decoder->dataSize, 4410u) << value;
                if (value.ends_with(".wav")) {
                    EXPECT_EQ(decoder->dataSize + 44, Generated(relative).size()) << value;
                    EXPECT_LE(decoder->dataSize, 1048576u) << value << " would be streamed";
                }
                std::vector<int16_t> samples(8192);
                decoder->Read(samples.data(), static_cast<int>(samples.size() * 2), false);
                EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int16_t v) { return v != 0; }))
                    << value << " starts with silence";
                decoder->Close(0);
            }
        }
    }
    EXPECT_GT(files, 20);
}

TEST_F(Datagen, PngFilesDecodeWithTheirDeclaredSize)
{
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        std::string bytes = ReadWholeFile(entry.path().string());
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << entry.path();
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << entry.path();
        ImageSize size = SizeOf(entry.path().string(), bytes);
        EXPECT_EQ(static_cast<int>(image.width), size.width);
        // Something is drawn in every image.
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()))
            << entry.path();
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

namespace {

// The RGBA pixels of a generated PNG, row by row; empty when it does not decode.
std::vector<uint8_t> RgbaPixels(const std::string& bytes, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

} // namespace

// A building after a strike is the whole building darkened, with cracks and fallen planks: no soot
// lies over the clear sky around its roof and walls, where it would show on the map as a dark
// see-through box behind the roof. Below the walls the planks lie on the ground.
TEST_F(Datagen, BrokenBuildingsDarkenOnlyTheBuilding)
{
    struct Pair {
        const char* whole;
        const char* broken;
        int groundY; // the fallen planks lie below
    };
    const Pair pairs[] = {{"buildings/sawmill.png", "buildings/sawmill_broken.png", 124}};
    for (const Pair& pair : pairs) {
        int w = 0, h = 0, bw = 0, bh = 0;
        const std::vector<uint8_t> whole = RgbaPixels(Generated(pair.whole), w, h);
        const std::vector<uint8_t> broken = RgbaPixels(Generated(pair.broken), bw, bh);
        ASSERT_FALSE(whole.empty()) << pair.whole;
        ASSERT_FALSE(broken.empty()) << pair.broken;
        ASSERT_EQ(bw, w);
        ASSERT_EQ(bh, h);
        int stray = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < std::min(h, pair.groundY); ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t alpha = (static_cast<size_t>(y) * w + x) * 4 + 3;
                if (whole[alpha] == 0 && broken[alpha] != 0) {
                    if (stray++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
        }
        EXPECT_EQ(stray, 0) << pair.broken << ": " << stray << " pixels over the clear sky, the first at "
                            << firstX << "," << firstY;
    }
}

// The loading screens' logo rolls its smoke and cloud bands across its whole width and draws its
// front over them: no band may show a straight edge. A band's picture is at least as wide as the
// logo (the rolling draw lays at most two pieces side by side), its top and bottom rows are clear,
// and the front is opaque at its two sides over every row where a band shows.
TEST_F(Datagen, TheLogoBandsShowNoEdgeWhereverTheyRoll)
{
    const std::string logo = SourcePath("data/menu/gameLogo.ini");
    int fw = 0, fh = 0;
    const std::vector<uint8_t> front = RgbaPixels(Generated("menu/gameLogo_front.png"), fw, fh);
    ASSERT_FALSE(front.empty());
    auto frontAlpha = [&](int x, int y) { return front[(static_cast<size_t>(y) * fw + x) * 4 + 3]; };
    for (const char* band : {"Smoke", "Clouds"}) {
        const std::string image = IniString(logo, band, "ignore");
        ASSERT_TRUE(image.starts_with("data/")) << band;
        int w = 0, h = 0;
        const std::vector<uint8_t> pixels = RgbaPixels(Generated(image.substr(5)), w, h);
        ASSERT_FALSE(pixels.empty()) << image;
        EXPECT_GE(w, fw) << band << " is narrower than the logo";
        int edgeAlpha = 0;
        for (int x = 0; x < w; ++x) {
            edgeAlpha = std::max({edgeAlpha, static_cast<int>(pixels[static_cast<size_t>(x) * 4 + 3]),
                static_cast<int>(pixels[(static_cast<size_t>(h - 1) * w + x) * 4 + 3])});
        }
        EXPECT_EQ(edgeAlpha, 0) << band << "'s top or bottom row is not clear";
        const int top = iniGetInt(logo.c_str(), band, "y", 0);
        const int rows = iniGetInt(logo.c_str(), band, "ys", 0);
        ASSERT_GE(top, 0) << band << " rises above the front";
        ASSERT_LE(top + rows, fh) << band << " reaches below the front";
        // The band's picture is stretched to its rows; a row of the logo shows the picture's row
        // at the same fraction of the height.
        int open = 0;
        for (int y = top; y < top + rows; ++y) {
            const int sy = (y - top) * h / rows;
            bool shows = false;
            for (int x = 0; x < w && !shows; ++x) {
                shows = pixels[(static_cast<size_t>(sy) * w + x) * 4 + 3] != 0;
            }
            open += shows && frontAlpha(0, y) < 255;
            open += shows && frontAlpha(fw - 1, y) < 255;
        }
        EXPECT_EQ(open, 0) << band << ": the front's sides do not cover the band's ends";
    }
}

// The effects file has every named effect; each "path" names a generated particle-info file of
// 128 bytes that emits, each "actor" and "sprite" a generated image.
TEST_F(Datagen, EffectSectionsNameGeneratedParticleFilesAndImages)
{
    const std::string ini = SourcePath("data/fx/effects.ini");
    const std::vector<std::string> sections = IniSectionNames(ini);
    for (const char* named : {"totemFire", "totemWalkingFire", "buildingCreated", "buildingWarmed",
             "bonusAppear", "fireWorks", "taskCompleted", "snow", "Gates", "meteorFall", "meteorBoom",
             "lightning", "shamanBridge", "bookEffect", "medalFly", "rocket"}) {
        EXPECT_NE(std::find(sections.begin(), sections.end(), named), sections.end()) << named;
    }
    int files = 0;
    for (const std::string& section : sections) {
        for (const char* key : {"path", "actor", "sprite"}) {
            const std::string value = IniString(ini, section, key);
            if (value.empty()) {
                continue;
            }
            ASSERT_EQ(value.rfind("data/", 0), 0u) << section << " " << key;
            const std::string relative = value.substr(5);
            ASSERT_TRUE(fs::exists(File(relative))) << "[" << section << "] " << key << "=" << value;
            if (std::string(key) == "path") {
                const std::string bytes = Generated(relative);
                auto info = FxManager::ParseParticleSystemInfo(
                    {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
                ASSERT_TRUE(info) << value << " has " << bytes.size() << " bytes";
                EXPECT_GT(info->emission, 0) << value;
                EXPECT_GT(info->particleLifeMax, 0.0f) << value;
                ++files;
            }
        }
    }
    EXPECT_GT(files, 20);

    // The totems reach full fire only through a finite stage 4 that moves on after its delay.
    EXPECT_GE(iniGetInt(ini.c_str(), "totemFire", "fxCount", 0), 6);
    const std::string four = Generated(IniString(ini, "totemFireFx4", "path").substr(5));
    auto stage4
        = FxManager::ParseParticleSystemInfo({reinterpret_cast<const uint8_t*>(four.data()), four.size()});
    ASSERT_TRUE(stage4);
    const float lifeTime = iniGetFloat(ini.c_str(), "totemFireFx4", "lifeTime", 0.0f);
    EXPECT_GT(lifeTime > 0 ? lifeTime : stage4->lifetime, 0.0f);
    EXPECT_GT(iniGetFloat(ini.c_str(), "totemFireFx4", "delay", 0.0f), 0.0f);
    // The task flights must end their emission, or a flight would never be free again.
    const std::string trail = Generated(IniString(ini, "taskCompleted", "path").substr(5));
    auto flight
        = FxManager::ParseParticleSystemInfo({reinterpret_cast<const uint8_t*>(trail.data()), trail.size()});
    ASSERT_TRUE(flight);
    EXPECT_GT(flight->lifetime, 0.0f);
}

namespace {

struct CataloguePicture {
    std::string path;
    int frames = 1;
};

std::map<std::string, CataloguePicture> CataloguePictures()
{
    std::map<std::string, CataloguePicture> pictures;
    TiXmlDocument catalogue;
    if (!catalogue.LoadFile(SourcePath("data/animations.xml").c_str())) {
        return pictures;
    }
    for (const TiXmlElement* group = catalogue.RootElement()->FirstChildElement(); group;
         group = group->NextSiblingElement()) {
        for (const TiXmlElement* anim = group->FirstChildElement("Animation"); anim;
             anim = anim->NextSiblingElement("Animation")) {
            CataloguePicture picture{anim->Attribute("path"), 1};
            anim->QueryIntAttribute("frames", &picture.frames);
            pictures[anim->Attribute("id")] = picture;
        }
    }
    return pictures;
}

int IniInt(const std::string& path, const std::string& section, const std::string& key)
{
    return iniGetInt(path.c_str(), section.c_str(), key.c_str(), 0);
}

} // namespace

// Each production building kind stands, breaks and burns in pictures of its own (no kind borrows
// another's), and each picture, centred at its slot's delta, covers the building's hit area, so
// that the mouse finds the building wherever its picture shows it. Slot 7, the building site, is
// the one picture they all share.
TEST_F(Datagen, ProductionBuildingsDrawTheirOwnPicturesOverTheirHitAreas)
{
    const std::map<std::string, CataloguePicture> pictures = CataloguePictures();
    ASSERT_FALSE(pictures.empty());
    std::vector<std::string> files{SourcePath("data/buildings/buildings.ini")};
    for (const auto& entry : fs::directory_iterator(SourcePath("data/maps"))) {
        if (fs::exists(entry.path() / "map.ini")) {
            files.push_back((entry.path() / "map.ini").string());
        }
    }
    const std::string buildings = SourcePath("data/buildings/buildings.ini");
    std::map<std::string, std::set<std::string>> kindsOfImage;
    std::set<std::string> kinds;
    for (const std::string& file : files) {
        for (const std::string& section : IniSectionNames(file)) {
            const std::string kind = IniString(file, section, "subType");
            if (IniString(file, section, "type") != "building" || kind == "barn" || kind == "school"
                || kind == "factory" || kind == "hospital") {
                continue;
            }
            SCOPED_TRACE(file + " [" + section + "]");
            kinds.insert(kind);
            EXPECT_FALSE(IniString(buildings, kind, "animScript").empty()) << kind << " has no scenes";
            const int boundX = IniInt(file, section, "boundX"), boundY = IniInt(file, section, "boundY");
            const int halfW = IniInt(file, section, "boundXS"), halfH = IniInt(file, section, "boundYS");
            EXPECT_GT(halfW, 0);
            EXPECT_GT(halfH, 0);
            for (int slot : {0, 6, 8, 9}) {
                const std::string anim = IniString(file, section, "anim" + std::to_string(slot));
                if (anim.empty() && slot == 9) {
                    continue;
                }
                ASSERT_TRUE(pictures.count(anim)) << "anim" << slot << "=" << anim;
                const CataloguePicture& picture = pictures.at(anim);
                kindsOfImage[picture.path].insert(kind);
                const ImageSize size = SizeOf(picture.path, Generated(picture.path.substr(5)));
                const int frameW = size.width, frameH = size.height / picture.frames;
                const int cx = IniInt(file, section, "animDelta" + std::to_string(slot) + "x");
                const int cy = IniInt(file, section, "animDelta" + std::to_string(slot) + "y");
                EXPECT_LE(cx - frameW / 2, boundX - halfW) << anim;
                EXPECT_GE(cx + frameW / 2, boundX + halfW) << anim;
                EXPECT_LE(cy - frameH / 2, boundY - halfH) << anim;
                EXPECT_GE(cy + frameH / 2, boundY + halfH) << anim;
            }
        }
    }
    EXPECT_GE(kinds.size(), 9u);
    for (const auto& [image, users] : kindsOfImage) {
        EXPECT_EQ(users.size(), 1u) << image << " is drawn for " << users.size() << " kinds";
    }
}

namespace {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row by row
};

DecodedImage DecodeJpeg(const std::string& bytes)
{
    std::unique_ptr<cFileImage> reader(grCreateImage("ground.jpg"));
    if (!reader || reader->LoadFromMemory(bytes.data(), bytes.size()) != 0) {
        return {};
    }
    DecodedImage picture{reader->Width(), reader->Height(), {}};
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    ImageTarget target;
    target.pixels = reinterpret_cast<uint8_t*>(picture.pixels.data());
    target.pitch = picture.width * 4;
    target.bytesPerPixel = 4;
    target.rect = {0, 0, picture.width, picture.height};
    target.red = {8, 16};
    target.green = {8, 8};
    target.blue = {8, 0};
    target.alpha = {8, 24};
    if (reader->CopyColor({0, 0, picture.width, picture.height}, target) != 0) {
        return {};
    }
    return picture;
}

} // namespace

// The world map's dotted road leads through every level in turn: each totem stands on it, and from
// the totem of level 5 on it runs straight from each foot to the next level's (the first stretch is
// a curve). A road dot is a dark brown no other part of the ground shows.
TEST_F(Datagen, TheWorldMapRoadRunsFromEachTotemToTheNext)
{
    const std::string map = SourcePath("data/maps/55/map.ini");
    const DecodedImage ground = DecodeJpeg(Generated("maps/55/ground.jpg"));
    ASSERT_GT(ground.width, 0);
    const int width = ground.width, height = ground.height;
    const std::vector<uint32_t>& pixels = ground.pixels;
    auto roadDots = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
            for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                count += r > g + 30 && g > b + 25;
            }
        }
        return count;
    };
    std::map<int, std::pair<int, int>> feet;
    for (const std::string& section : IniSectionNames(map)) {
        if (IniString(map, section, "type") == "globalTotem") {
            feet[IniInt(map, section, "level")] = {IniInt(map, section, "x"), IniInt(map, section, "y")};
        }
    }
    ASSERT_EQ(feet.size(), 30u);
    for (const auto& [level, foot] : feet) {
        const auto [x, y] = foot;
        // The totem picture is 40 x 72 on its foot.
        EXPECT_GT(roadDots(x - 20, y - 72, x + 20, y + 1), 0) << "totem " << level << " is off the road";
        if (level < 5 || level == 30) {
            continue;
        }
        // Dots stand 12 apart, so a window 17 wide anywhere on the way holds one.
        const auto [nx, ny] = feet[level + 1];
        for (int step = 1; step < 8; ++step) {
            const int px = x + (nx - x) * step / 8, py = y + (ny - y) * step / 8;
            EXPECT_GT(roadDots(px - 8, py - 8, px + 9, py + 9), 0)
                << "no road at " << px << "," << py << " from totem " << level << " to " << level + 1;
        }
    }
}

// Every totem of the world map stands on grass: the shadow at its foot lies wholly inside the
// island the picture's generator paints, off the beach and the sea. The shape is checked against
// the picture first, so that the test judges the island the player sees.
TEST_F(Datagen, WorldMapTotemsStandOnTheIsland)
{
    const DecodedImage ground = DecodeJpeg(Generated("maps/55/ground.jpg"));
    ASSERT_EQ(ground.width, 1024);
    ASSERT_EQ(ground.height, 768);
    enum Kind { Grass, Beach, Sea };
    auto painted = [&](int x, int y) {
        const uint32_t p = ground.pixels[static_cast<size_t>(y) * ground.width + x];
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (b > r + 30) {
            return Sea;
        }
        return r > 200 && g > 185 && b > 110 ? Beach : Grass;
    };
    // Away from the borders between them, where the picture's smoothing blurs the colours.
    int seen[3] = {};
    for (int y = 4; y < ground.height - 4; y += 8) {
        for (int x = 4; x < ground.width - 4; x += 8) {
            const float island = datagen::WorldIsland(static_cast<float>(x), static_cast<float>(y));
            const float margin = 0.015f;
            Kind shape = Beach;
            if (island > datagen::kWorldLand + margin) {
                shape = Grass;
            } else if (island < datagen::kWorldBeach - margin) {
                shape = Sea;
            } else if (island < datagen::kWorldBeach + margin || island > datagen::kWorldLand - margin) {
                continue;
            }
            ++seen[shape];
            EXPECT_EQ(painted(x, y), shape) << x << "," << y;
        }
    }
    EXPECT_GT(seen[Grass], 1000);
    EXPECT_GT(seen[Beach], 50);
    EXPECT_GT(seen[Sea], 1000);

    // The totem picture is 40 x 72 on its foot; its shadow is an ellipse 32 x 10 whose middle
    // stands 6 above the foot.
    const std::string map = SourcePath("data/maps/55/map.ini");
    int totems = 0;
    for (const std::string& section : IniSectionNames(map)) {
        if (IniString(map, section, "type") != "globalTotem") {
            continue;
        }
        ++totems;
        const int x = IniInt(map, section, "x"), y = IniInt(map, section, "y");
        int wet = 0;
        for (int sy = y - 11; sy <= y - 1; ++sy) {
            for (int sx = x - 16; sx <= x + 16; ++sx) {
                wet += datagen::WorldIsland(static_cast<float>(sx), static_cast<float>(sy))
                    <= datagen::kWorldLand;
            }
        }
        EXPECT_EQ(wet, 0) << section << " at " << x << "," << y << " stands on the beach or in the sea";
    }
    EXPECT_EQ(totems, 30);
}
