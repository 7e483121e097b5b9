// Every object of the demo levels in both its stored forms: the record and the ini section each
// kind writes are held in tests/fixtures/records/demo.txt, and every record of the built map.bin
// files reads back and saves to the very same bytes. A field left out of one of a kind's forms, or
// moved, widened or renamed in one of them, shows here.
//
// RECORDS_FIXTURE_WRITE=1 rewrites the fixture from the code under test instead of comparing.

#include "core/anim/AnimationManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceNames.h"
#include "map/Factory.h"
#include "map/MapFile.h"
#include "map/MapGlobals.h"
#include "support/ObjectRecords.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::SourcePath;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

constexpr const char* kFixture = "tests/fixtures/records/demo.txt";

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The levels' folder names under data/maps, in order.
std::vector<std::string> Levels()
{
    std::vector<std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("data/maps"))) {
        if (std::filesystem::exists(entry.path() / "map.ini")) {
            levels.push_back(entry.path().filename().string());
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::vector<std::string> Sections(const std::string& iniPath)
{
    std::vector<char> names(1 << 16);
    iniGetSectionNames(iniPath.c_str(), names.data(), names.size());
    std::vector<std::string> sections;
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1) {
        sections.emplace_back(name);
    }
    return sections;
}

// The "key=value" lines of one section of a file the ini writer made, sorted: the forms are
// compared by their keys and values, not by the order a fresh section lists them in.
std::vector<std::string> SectionLines(const std::string& text, const std::string& section)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + section + "]";
        } else if (inside && !line.empty()) {
            lines.push_back(line);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What the map tool sees: the kinds, the resource names and the animation catalogue, no children.
class DemoRecordsTest : public ::testing::Test {
protected:
    DemoRecordsTest()
        : cwd_(SourcePath(""))
    {
        iniFreeCache();
        Map::RegisterObjectKinds();
        Game::ResourceNames::Create();
        Core::AnimationManager().Load("data/animations.xml");
        factory.SetMenuFlag(true);
        Map::Factory = &factory;
    }
    ~DemoRecordsTest() override
    {
        Map::Factory = nullptr;
        iniFreeCache();
    }

    // The object's record as the map tool writes it.
    std::string Record(Map::cObject& object)
    {
        const std::string path = (temp.Path() / "record.bin").string();
        {
            BinaryWriter out;
            EXPECT_TRUE(out.Open(path.c_str()));
            object.SaveBin(out);
            object.WriteChildScript(out);
        }
        return ReadWholeFile(path);
    }

    // The object's section as its SaveIni writes it into a fresh file (each call a file of its own).
    std::vector<std::string> IniForm(Map::cObject& object, std::string* savedPath = nullptr)
    {
        const std::string path = (temp.Path() / ("saved" + std::to_string(++saves_) + ".ini")).string();
        iniBeginSaveBatch();
        object.SaveIni(path.c_str());
        EXPECT_TRUE(iniEndSaveBatch());
        if (savedPath) {
            *savedPath = path;
        }
        return SectionLines(ReadWholeFile(path), object.name.c_str());
    }

    // Each demo level's objects made from its map.ini sections, one at a time, handed to visit
    // with the level and section names (then destroyed with their children).
    void ForEachDemoObject(
        const std::function<void(const std::string&, const std::string&, Map::cObject&)>& visit)
    {
        for (const std::string& level : Levels()) {
            const std::string iniPath = "data/maps/" + level + "/map.ini";
            for (const std::string& section : Sections(iniPath)) {
                if (!*iniGetString(iniPath.c_str(), section.c_str(), "type", "")) {
                    continue;
                }
                Map::ObjectList created;
                Map::cObject* object
                    = factory.CreateFromIni(iniPath.c_str(), section.c_str(), created, -1, IntPoint{0, 0});
                if (object) {
                    visit(level, section, *object);
                }
                testing_support::DestroyObjects(created);
            }
        }
    }

    // Every section's record and ini form, as the fixture lists them.
    std::string Describe()
    {
        std::string text;
        ForEachDemoObject([&](const std::string& level, const std::string& section, Map::cObject& object) {
            text += "[" + level + "/" + section + "]\n";
            text += "record=" + Hex(Record(object)) + "\n";
            for (const std::string& line : IniForm(object)) {
                text += line + "\n";
            }
        });
        return text;
    }

    ScopedCwd cwd_;
    TempDir temp;
    int saves_ = 0;
    Map::cObjectFactory factory;
};

TEST_F(DemoRecordsTest, EveryKindWritesItsDemoObjectsAsTheFixtureHoldsThem)
{
    const std::string described = Describe();
    ASSERT_FALSE(described.empty());
    if (const char* write = std::getenv("RECORDS_FIXTURE_WRITE"); write && *write == '1') {
        std::filesystem::create_directories(std::filesystem::path(SourcePath(kFixture)).parent_path());
        WriteWholeFile(SourcePath(kFixture), described);
        GTEST_SKIP() << "fixture written";
    }
    const std::string expected = ReadWholeFile(SourcePath(kFixture));
    // Section by section, so that a difference names its object.
    std::istringstream want(expected);
    std::istringstream got(described);
    std::string wantLine;
    std::string gotLine;
    std::string section;
    while (std::getline(want, wantLine)) {
        if (!wantLine.empty() && wantLine.front() == '[') {
            section = wantLine;
        }
        ASSERT_TRUE(std::getline(got, gotLine)) << "missing from " << section << ": " << wantLine;
        ASSERT_EQ(gotLine, wantLine) << "in " << section;
    }
    EXPECT_FALSE(std::getline(got, gotLine)) << "more than the fixture holds: " << gotLine;
}

TEST_F(DemoRecordsTest, EveryMapBinRecordReadsAndSavesBackToItsOwnBytes)
{
    int records = 0;
    for (const std::string& level : Levels()) {
        const std::string binPath = "data/maps/" + level + "/map.bin";
        const std::string bytes = ReadWholeFile(binPath);
        ASSERT_FALSE(bytes.empty()) << binPath << " is built with the demo data";
        BinaryReader in;
        in.OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
        const int count = Map::ReadMapObjectCount(in, binPath.c_str());
        ASSERT_GE(count, 0) << binPath;
        for (int i = 0; i < count; ++i) {
            const int start = in.Position();
            Map::ObjectList created;
            ASSERT_TRUE(factory.CreateFromBin(in, created, IntPoint{0, 0})) << binPath << " record " << i;
            const std::string original = bytes.substr(start, in.Position() - start);
            EXPECT_EQ(Hex(Record(*created.At(0))), Hex(original))
                << binPath << " record " << i << " (" << created.At(0)->name.c_str() << ")";
            testing_support::DestroyObjects(created);
            ++records;
        }
    }
    EXPECT_GT(records, 0);
}

TEST_F(DemoRecordsTest, EveryIniFormReadsBackToTheSameKeysAndRecord)
{
    ForEachDemoObject([&](const std::string& level, const std::string& section, Map::cObject& object) {
        std::string savedPath;
        const std::vector<std::string> first = IniForm(object, &savedPath);
        const std::string record = Record(object);
        Map::ObjectList again;
        Map::cObject* reread
            = factory.CreateFromIni(savedPath.c_str(), section.c_str(), again, -1, IntPoint{0, 0});
        ASSERT_NE(reread, nullptr) << level << "/" << section;
        EXPECT_EQ(IniForm(*reread), first) << level << "/" << section;
        EXPECT_EQ(Hex(Record(*reread)), Hex(record)) << level << "/" << section;
        testing_support::DestroyObjects(again);
    });
}

} // namespace
