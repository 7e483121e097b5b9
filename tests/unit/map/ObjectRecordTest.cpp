/*
 * Checks how a map object is saved, loaded and cloned, and the small rules of its geometry,
 * removal, support points, animation slots and highlight. The record tests either send filled
 * objects through SaveBin or SaveIni and back, or feed LoadBin and LoadIni hand-made input with
 * odd values. They share a fixture that installs a small animation catalogue and moves the working
 * directory and the error log into a temporary directory. The plain object tests need no catalogue
 * and set up what they use themselves.
 */
#include "MapFixtures.h"

#include "core/anim/AnimationManager.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Map::cObject;
using testing_support::ErrorLogText;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// The records refer to animations by the key of these ids, so the catalogue must be loaded before
// an object is filled or read. No image is written for the paths; the tests compare names and
// clocks only.
constexpr const char* kCatalogue
    = "<Animations>"
      "<Animation id=\"tree_idle\" path=\"none/tree.png\" frames=\"4\" isLoop=\"1\"/>"
      "<Animation id=\"tree_fall\" path=\"none/fall.png\" period=\"500\"/>"
      "</Animations>";

// Little-endian writer of hand-made records.
class Bytes {
public:
    Bytes& I32(int32_t v)
    {
        // The lowest byte goes first, so 0x12345 becomes 45 23 01 00. The cast to unsigned comes
        // before the shift so that a negative value gives its two's complement bytes.
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        }
        return *this;
    }
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& Str(const std::string& s)
    {
        // The length byte leaves out the terminating zero that follows the text: "rock" is 04,
        // four letters, 00. An empty string is the length byte alone, without a terminator. One
        // byte of length limits the text to 255 characters.
        data.push_back(static_cast<uint8_t>(s.size()));
        if (!s.empty()) {
            data.insert(data.end(), s.begin(), s.end());
            data.push_back(0);
        }
        return *this;
    }
    std::vector<uint8_t> data;
};

// The base part with the given supportsAmount, isObstacle and radii, no animations.
Bytes BaseRecord(const std::string& name, int8_t supports, uint8_t isObstacle, int32_t r1, int32_t r2)
{
    // The record begins at the name: type and subtype stand before it in a saved file and are read
    // by the caller, so they are left out here. The values after the name are x, y, layer, bound
    // offset and bound size.
    Bytes b;
    b.Str(name).I32(100).I32(200).I32(3).I32(1).I32(2).I32(30).I32(40);
    b.U8(static_cast<uint8_t>(supports));
    // Three support points are always present, whatever the amount says: (1, 2), (3, 4) and (5,
    // 6). Writing fewer would shift every field behind them.
    for (int i = 0; i < 6; ++i) {
        b.I32(i + 1);
    }
    b.U8(isObstacle).I32(5).I32(6).I32(7).I32(8);
    b.U8(1).I32(-9).I32(10).I32(r1).I32(r2).I32(0);
    // Each of the 12 animation slots takes 12 bytes: a name key and the x and y of its offset. The
    // last byte of the record is the current slot.
    for (int i = 0; i < 12; ++i) {
        b.I32(0).I32(0).I32(0);
    }
    b.U8(0);
    return b;
}

// Loads a complete record and requires that it is used up exactly. A field read with the wrong
// width shows here as bytes left over or as a failed reader, even if the fields a test compares
// happen to match.
void Load(cObject& object, const Bytes& bytes)
{
    BinaryReader reader;
    reader.OpenBuffer(bytes.data.data(), static_cast<int>(bytes.data.size()));
    object.LoadBin(reader);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Remaining(), 0);
}

// A record of every base field, to compare after a round trip.
struct Sample {
    // The name is also the ini section of the sample, so the names must differ for the samples to
    // share one file.
    const char* name;
    float x, y;
    int layer;
    int boundX, boundY, boundXS, boundYS;
    int supportsAmount;
    bool obstacle, fog;
    int r1, r2;
    const char* parentName;
    const char* anim3;
    int delta3x;
};

// Between them the samples cover each support amount from 1 to 3, both values of the obstacle and
// fog flags, negative coordinates and layer, the largest 16-bit radius 65535, and a name of
// exactly 51 characters that must survive uncut.
const Sample kSamples[] = {
    {"tree01", 120.0f, 340.0f, 2, 0, -20, 15, 25, 1, true, false, 0, 0, "", "tree_idle", 4},
    {"barn", 512.0f, 300.0f, 10, 5, 6, 80, 60, 3, true, true, 120, 90, "village", "tree_fall", -7},
    {"x", -4.0f, 768.0f, -1, -3, -3, 0, 0, 2, false, true, 65535, 1, "", "", 0},
    {"a_name_of_fifty_one_characters_is_the_longest_kept_", 0.0f, 0.0f, 0, 0, 0, 0, 0, 1, false, false, 7, 7,
        "p", "", 0},
};

void Fill(cObject& object, const Sample& s)
{
    object.SetType("simple");
    object.SetSubType("tree");
    object.SetName(s.name);
    object.x = s.x;
    object.y = s.y;
    object.layer = s.layer;
    object.boundX = s.boundX;
    object.boundY = s.boundY;
    object.boundXS = s.boundXS;
    object.boundYS = s.boundYS;
    object.supportsAmount = s.supportsAmount;
    // All three points are set even if the amount is lower, because the comparison looks at all
    // three.
    object.supports[0] = {1, 2};
    object.supports[1] = {-3, 4};
    object.supports[2] = {5, -6};
    object.obstacleX = 11;
    object.obstacleY = -12;
    object.obstacleXS = 13;
    object.obstacleYS = 14;
    object.SetFlag(Map::Obstacle, s.obstacle);
    object.SetFlag(Map::FogArea, s.fog);
    object.fogAreaDeltaX = -15;
    object.fogAreaDeltaY = 16;
    object.fogAreaRadius = static_cast<uint16_t>(s.r1);
    object.fogAreaRadius2 = static_cast<uint16_t>(s.r2);
    object.parentTag = NameKeyOf(s.parentName);
    // The ini form keeps the deltas of slots with an animation only.
    if (*s.anim3) {
        // Get is dereferenced without a check, so the id has to be in the catalogue that SetUp
        // loads.
        object.anims[3].Assign(*Core::AnimationManager().Get(s.anim3));
        object.animDelta[3] = {s.delta3x, 9};
    }
    // A slot other than 0, so that a loaded 0 shows that the value was not carried over.
    object.currentAnimation = 3;
}

// The order of the arguments matters: a is the saved object and b the loaded one, since the second
// radius is allowed to change on the way. currentAnimation is left out because neither round trip
// keeps it; the tests check it themselves.
void ExpectSameBase(const cObject& a, const cObject& b)
{
    EXPECT_STREQ(a.name.c_str(), b.name.c_str());
    EXPECT_EQ(a.tag, b.tag);
    // Exact comparison works here because the sample coordinates are whole numbers that a float
    // holds without loss.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(a.boundX, b.boundX);
    EXPECT_EQ(a.boundY, b.boundY);
    EXPECT_EQ(a.boundXS, b.boundXS);
    EXPECT_EQ(a.boundYS, b.boundYS);
    EXPECT_EQ(a.supportsAmount, b.supportsAmount);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.supports[i], b.supports[i]) << i;
    }
    EXPECT_EQ(a.obstacleX, b.obstacleX);
    EXPECT_EQ(a.obstacleY, b.obstacleY);
    EXPECT_EQ(a.obstacleXS, b.obstacleXS);
    EXPECT_EQ(a.obstacleYS, b.obstacleYS);
    EXPECT_EQ(a.HasFlag(Map::Obstacle), b.HasFlag(Map::Obstacle));
    EXPECT_EQ(a.HasFlag(Map::FogArea), b.HasFlag(Map::FogArea));
    EXPECT_EQ(a.fogAreaDeltaX, b.fogAreaDeltaX);
    EXPECT_EQ(a.fogAreaDeltaY, b.fogAreaDeltaY);
    EXPECT_EQ(a.fogAreaRadius, b.fogAreaRadius);
    // A second radius of 0 is read as the first.
    EXPECT_EQ(a.fogAreaRadius2 ? a.fogAreaRadius2 : a.fogAreaRadius, b.fogAreaRadius2);
    EXPECT_EQ(a.parentTag, b.parentTag);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a.anims[i].name, b.anims[i].name) << i;
        EXPECT_EQ(a.animDelta[i], b.animDelta[i]) << i;
    }
}

class ObjectRecordTest : public ::testing::Test {
protected:
    // The log opens where the first message of the process is written: each test starts its own.
    void SetUp() override
    {
        // The working directory has already changed when SetUp runs, as cwd is a member, so the
        // next message opens its log inside the temporary directory.
        dbgCloseLog();
        Core::AnimationManager().LoadFromText(kCatalogue);
    }
    // The catalogue is the program's: the next test finds it empty.
    void TearDown() override
    {
        Core::AnimationManager().LoadFromText("<Animations></Animations>");
        // Closed while the temporary directory still exists: the members that leave and remove it
        // are destroyed after TearDown.
        dbgCloseLog();
    }
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
};

// SaveBin writes type and subtype ahead of the part that LoadBin reads. A reader of a map needs
// them first to choose the class, so the test consumes both strings before it hands the reader to
// the object.
TEST_F(ObjectRecordTest, BinaryRoundTripKeepsEveryBaseFieldButCurrentAnimation)
{
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        cObject saved;
        Fill(saved, sample);
        {
            // The inner scope ends the writer's life, so the file is finished before the reader
            // opens it.
            BinaryWriter writer;
            ASSERT_TRUE(writer.Open("record.bin"));
            saved.SaveBin(writer);
        }
        BinaryReader reader;
        ASSERT_TRUE(reader.Open("record.bin"));
        char type[128];
        char subType[128];
        reader.ReadString(type, sizeof type);
        reader.ReadString(subType, sizeof subType);
        EXPECT_STREQ(type, "simple");
        EXPECT_STREQ(subType, "tree");
        cObject loaded;
        EXPECT_TRUE(loaded.LoadBin(reader));
        EXPECT_FALSE(reader.Failed());
        EXPECT_EQ(reader.Remaining(), 0);
        ExpectSameBase(saved, loaded);
        // LoadBin does take the slot from the record's last byte when one is given, as the
        // animation block test shows with 5. The 0 here therefore comes from what SaveBin stores,
        // not from the loader.
        EXPECT_EQ(loaded.currentAnimation, 0);
    }
}

// SaveIni takes no section: it writes under the object's own name. The type and subtype are read
// straight from the file because LoadIni is called on an object whose class is already chosen.
TEST_F(ObjectRecordTest, IniRoundTripKeepsEveryBaseField)
{
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        cObject saved;
        Fill(saved, sample);
        saved.SaveIni("map.ini");
        EXPECT_STREQ(iniGetString("map.ini", sample.name, "type", ""), "simple");
        EXPECT_STREQ(iniGetString("map.ini", sample.name, "subType", ""), "tree");
        cObject loaded;
        EXPECT_TRUE(loaded.LoadIni("map.ini", sample.name));
        ExpectSameBase(saved, loaded);
        // Not written: the ini form starts at slot 0.
        EXPECT_EQ(loaded.currentAnimation, 0);
    }
}

TEST_F(ObjectRecordTest, BinaryFieldReadingRules)
{
    // The first four values go into the record, the want fields are what the object must hold
    // afterwards.
    struct Row {
        int8_t supports;
        uint8_t isObstacle;
        int32_t r1, r2;
        int wantSupports;
        bool wantObstacle;
        uint16_t wantR1, wantR2;
    };
    const Row rows[] = {
        {0, 1, 50, 0, 1, true, 50, 50}, // 0 supports means 1; radius2 0 is radius
        {2, 2, 50, 30, 2, false, 50, 30}, // bit 0 of isObstacle alone counts
        {3, 3, 0x12345, 0x10007, 3, true, 0x2345, 7}, // radii keep their low 16 bits
        {5, 0, 1, 2, 3, false, 1, 2}, // more than three supports: the array has three
        {-1, 0, 1, 2, 1, false, 1, 2}, // a negative amount: one
    };
    for (const Row& row : rows) {
        // Each row has its own amount, which makes it a usable label. The cast makes it print as a
        // number, since int8_t would print as a character.
        SCOPED_TRACE(static_cast<int>(row.supports));
        cObject object;
        Load(object, BaseRecord("rock", row.supports, row.isObstacle, row.r1, row.r2));
        EXPECT_EQ(object.supportsAmount, row.wantSupports);
        EXPECT_EQ(object.HasFlag(Map::Obstacle), row.wantObstacle);
        EXPECT_EQ(object.fogAreaRadius, row.wantR1);
        EXPECT_EQ(object.fogAreaRadius2, row.wantR2);
        EXPECT_TRUE(object.HasFlag(Map::FogArea));
        EXPECT_STREQ(object.name.c_str(), "rock");
        EXPECT_EQ(object.tag, NameKeyOf("rock"));
        EXPECT_EQ(object.x, 100.0f);
        EXPECT_EQ(object.y, 200.0f);
        EXPECT_EQ(object.layer, 3);
        EXPECT_EQ(object.boundYS, 40);
        // The third point is read even in rows whose amount is 1.
        EXPECT_EQ(object.supports[2], (IntPoint{5, 6}));
        EXPECT_EQ(object.fogAreaDeltaX, -9);
    }
}

TEST_F(ObjectRecordTest, IniFieldReadingRules)
{
    // The first section leaves keys out and uses low values, the second goes over the limits. An
    // amount of 0 becomes 1 and 9 becomes 3; isObstacle 2 has bit 0 clear and 3 has it set. A
    // missing fogAreaRadius2 takes the first radius, 40.
    WriteWholeFile("o.ini",
        "[zero]\nsupportsAmount=0\nisObstacle=2\nfogAreaRadius=40\nparentTagStr=barn\n"
        "[many]\nsupportsAmount=9\nisObstacle=3\nfogAreaRadius=40\nfogAreaRadius2=20\nparentTag=77\n"
        "parentTagStr=barn\n");
    cObject zero;
    ASSERT_TRUE(zero.LoadIni("o.ini", "zero"));
    EXPECT_EQ(zero.supportsAmount, 1);
    EXPECT_FALSE(zero.HasFlag(Map::Obstacle));
    EXPECT_EQ(zero.fogAreaRadius2, 40);
    EXPECT_EQ(zero.parentTag, NameKeyOf("barn"));
    cObject many;
    ASSERT_TRUE(many.LoadIni("o.ini", "many"));
    EXPECT_EQ(many.supportsAmount, 3);
    EXPECT_TRUE(many.HasFlag(Map::Obstacle));
    EXPECT_EQ(many.fogAreaRadius2, 20);
    // When both forms of the parent are present the number wins; the name is used only where there
    // is no number, as in the first section.
    EXPECT_EQ(many.parentTag, 77u);

    cObject none;
    // An empty file name or section is refused with false.
    EXPECT_FALSE(none.LoadIni("", "zero"));
    EXPECT_FALSE(none.LoadIni("o.ini", ""));
}

TEST_F(ObjectRecordTest, AnimationBlockKeysAndNullLeaveSlotsAlone)
{
    Bytes b = BaseRecord("r", 1, 0, 0, 0);
    // Cuts off the tail that BaseRecord wrote, 12 slots of 12 bytes and the current slot, 145
    // bytes in all, so that this test can write its own.
    b.data.resize(b.data.size() - (12 * 12 + 1));
    b.I32(static_cast<int32_t>(NameKeyOf("tree_idle"))).I32(3).I32(-4);
    b.I32(static_cast<int32_t>(NameKeyOf("null"))).I32(1).I32(1);
    b.I32(static_cast<int32_t>(NameKeyOf("not_in_catalogue"))).I32(0).I32(0);
    for (int i = 3; i < 12; ++i) {
        b.I32(i == 5 ? static_cast<int32_t>(NameKeyOf("tree_fall")) : 0).I32(0).I32(i);
    }
    b.U8(5);
    cObject object;
    // Slot 1 is filled beforehand so that keeping an animation can be told from never having had
    // one.
    object.anims[1].Assign(*Core::AnimationManager().Get("tree_fall"));
    Load(object, b);
    EXPECT_EQ(object.anims[0].name, NameKeyOf("tree_idle"));
    EXPECT_EQ(object.anims[1].name, NameKeyOf("tree_fall")); // "null" keeps what was there
    // A key that the catalogue does not know leaves the empty slot empty, and loading still goes
    // on with the slots behind it.
    EXPECT_EQ(object.anims[2].name, 0u);
    EXPECT_EQ(object.anims[5].name, NameKeyOf("tree_fall"));
    EXPECT_EQ(object.animDelta[0], (IntPoint{3, -4}));
    // The offset is stored even where the key changes nothing: slot 1 keeps its old animation but
    // takes (1, 1), and slot 11 takes (0, 11) without one.
    EXPECT_EQ(object.animDelta[1], (IntPoint{1, 1}));
    EXPECT_EQ(object.animDelta[11], (IntPoint{0, 11}));
    EXPECT_EQ(object.currentAnimation, 5);
    // Loading also starts the clock of the slot that becomes current.
    EXPECT_FALSE(object.anims[5].clock.IsStopped());
}

TEST_F(ObjectRecordTest, IniAnimationNamesIgnoreNullInAnyCase)
{
    // Each offset axis is a key of its own and a missing one counts as 0, so slot 0 gets (6, 0)
    // and slot 11 gets (0, -2).
    WriteWholeFile("a.ini",
        "[o]\nanim0=tree_idle\nanim1=NULL\nanim2=missing\nanim11=tree_fall\nanimDelta0x=6\n"
        "animDelta11y=-2\ncurrentAnimation=11\n");
    cObject object;
    object.anims[1].Assign(*Core::AnimationManager().Get("tree_fall"));
    ASSERT_TRUE(object.LoadIni("a.ini", "o"));
    EXPECT_EQ(object.anims[0].name, NameKeyOf("tree_idle"));
    EXPECT_EQ(object.anims[1].name, NameKeyOf("tree_fall"));
    EXPECT_EQ(object.anims[2].name, 0u);
    EXPECT_EQ(object.anims[11].name, NameKeyOf("tree_fall"));
    EXPECT_EQ(object.animDelta[0], (IntPoint{6, 0}));
    EXPECT_EQ(object.animDelta[11], (IntPoint{0, -2}));
    // Slot 11 is the last valid one. The ini reader honours currentAnimation when the key is
    // there, although SaveIni does not write it.
    EXPECT_EQ(object.currentAnimation, Map::kAnimSlotCount - 1);
}

TEST_F(ObjectRecordTest, LongNamesAreCutAndLogged)
{
    std::string longName(100, 'n');
    cObject object;
    // Load also checks that nothing remains, so the 49 dropped characters are still consumed and
    // the fields after the name stay aligned.
    Load(object, BaseRecord(longName, 1, 0, 0, 0));
    EXPECT_EQ(std::strlen(object.name.c_str()), 51u);
    // The tag is the key of the shortened name. A lookup with the key of the full 100 characters
    // would not find this object.
    EXPECT_EQ(object.tag, NameKeyOf(std::string(51, 'n').c_str()));
    EXPECT_NE(ErrorLogText().find("cut"), std::string::npos);
}

TEST_F(ObjectRecordTest, ShortRecordReadsZerosWithoutOverrun)
{
    Bytes whole = BaseRecord("short", 2, 1, 5, 5);
    // The cuts fall before the first byte, inside the name, one byte into boundX (7 bytes of name,
    // then x, y and layer make 19) and just before the last byte. The load helper is not used
    // because it demands a reader that did not fail.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{20}, whole.data.size() - 1}) {
        BinaryReader reader;
        reader.OpenBuffer(whole.data.data(), static_cast<int>(cut));
        cObject object;
        object.LoadBin(reader);
        EXPECT_TRUE(reader.Failed()) << cut;
        // Even a failed load must leave an amount that fits the array of three, since later code
        // may use the object.
        EXPECT_GE(object.supportsAmount, 1);
        EXPECT_LE(object.supportsAmount, 3);
    }
}

// What ties the source to its place in the map is reset: name, tag, parent, ids and the removed,
// focused and highlighted states. Position, shape, looks and the remaining flags are kept, so the
// copy can be added as a new object.
TEST_F(ObjectRecordTest, CloneCopiesPlaceAndLooksButNotIdentity)
{
    cObject source;
    // The second sample has three supports, both area flags and a parent, so each of these has
    // something to copy or to clear.
    Fill(source, kSamples[1]);
    source.id = 17;
    source.parentId = 4;
    source.flags |= Map::Removed | Map::Focused | Map::Operable | Map::Hidden;
    source.SetHighlight(true);
    source.debugBits = 5;
    source.highlightColor = PackedColor::FromArgb(0x11223344);
    source.anims[0].Assign(*Core::AnimationManager().Get("tree_idle"));

    cObject* copy = source.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->name.Empty());
    EXPECT_EQ(copy->tag, 0u);
    EXPECT_EQ(copy->parentTag, 0u);
    EXPECT_EQ(copy->id, -1);
    EXPECT_EQ(copy->parentId, -1);
    EXPECT_FALSE(copy->HasFlag(Map::Removed));
    EXPECT_FALSE(copy->HasFlag(Map::Focused));
    EXPECT_FALSE(copy->HasFlag(Map::Highlighted));
    EXPECT_TRUE(copy->HasFlag(Map::Operable));
    EXPECT_TRUE(copy->HasFlag(Map::Hidden));
    EXPECT_TRUE(copy->HasFlag(Map::Obstacle));
    EXPECT_TRUE(copy->HasFlag(Map::FogArea));
    EXPECT_TRUE(copy->HasFlag(Map::DeleteOnRemove));
    EXPECT_EQ(copy->supportsAmount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->supports[i], source.supports[i]);
    }
    EXPECT_EQ(copy->x, source.x);
    EXPECT_EQ(copy->fogAreaRadius2, source.fogAreaRadius2);
    EXPECT_EQ(copy->debugBits, 5);
    EXPECT_EQ(copy->highlightColor, source.highlightColor);
    EXPECT_EQ(copy->anims[0].name, NameKeyOf("tree_idle"));
    EXPECT_EQ(copy->anims[3].name, source.anims[3].name);
    EXPECT_EQ(copy->animDelta[3], source.animDelta[3]);
    // The source stands on slot 3; a copy starts again at slot 0.
    EXPECT_EQ(copy->currentAnimation, 0);
    EXPECT_EQ(copy->typeKey, NameKeyOf("simple"));
    EXPECT_STREQ(copy->subType.c_str(), "tree");
    // The highlight colour is copied but a running pulse is not, in line with the cleared
    // Highlighted flag.
    EXPECT_TRUE(copy->highlightPulse.run.IsStopped());
    // The caller owns the clone and has to delete it.
    delete copy;
}

// The bound offset moves the centre away from the position, and the bound sizes are half extents:
// 100 + 10 gives 110, and 20 to each side gives the edges 90 and 130. A point on an edge is
// outside.
TEST(ObjectTest, ContainsPointIsStrictOnAllSides)
{
    cObject object;
    object.x = 100.0f;
    object.y = 50.0f;
    object.boundX = 10;
    object.boundY = -10;
    object.boundXS = 20;
    object.boundYS = 5;
    // Centre (110, 40); inside is 90 < x < 130, 35 < y < 45.
    struct Row {
        IntPoint p;
        bool inside;
    };
    const Row rows[] = {
        {{110, 40}, true},
        {{91, 36}, true},
        {{129, 44}, true},
        {{90, 40}, false},
        {{130, 40}, false},
        {{110, 35}, false},
        {{110, 45}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(object.ContainsPoint(row.p, false), row.inside) << row.p.x << "," << row.p.y;
    }
    object.SetHidden(true);
    // The second argument makes a hidden object miss; without it, hiding has no effect on the hit
    // test.
    EXPECT_TRUE(object.ContainsPoint({110, 40}, false));
    EXPECT_FALSE(object.ContainsPoint({110, 40}, true));
}

TEST(ObjectTest, CentreIsRoundedHalvesToEven)
{
    cObject object;
    // With half extents of 1 and strict edges only the rounded centre itself is inside. Had 2.5
    // been rounded up to 3, the range 2 < x < 4 would leave out the point 2.
    object.boundXS = 1;
    object.boundYS = 1;
    // x + boundX = 2.5 rounds to 2; 3.5 rounds to 4.
    object.x = 2.5f;
    EXPECT_TRUE(object.ContainsPoint({2, 0}, false));
    object.x = 3.5f;
    EXPECT_TRUE(object.ContainsPoint({4, 0}, false));
    EXPECT_EQ(Map::RoundPoint({-0.5f, 1.5f}), (IntPoint{0, 2}));
}

TEST(ObjectTest, RemoveRevealsTheFogAreaOnce)
{
    Game::cEventManager bus;
    // Remove posts through the global pointer, so it has to be set before the first removal and
    // cleared again before the local bus goes out of scope.
    Game::EventManager = &bus;
    map_test::EventLog log;
    bus.Subscribe(Game::EV_FOG_REVEAL, &log);

    cObject plain;
    plain.Remove();
    EXPECT_TRUE(plain.HasFlag(Map::Removed));
    EXPECT_TRUE(log.events.empty());

    cObject fogged;
    fogged.id = 8;
    fogged.x = 100.5f;
    fogged.y = 20.0f;
    fogged.SetFlag(Map::FogArea, true);
    fogged.fogAreaDeltaX = 10;
    fogged.fogAreaDeltaY = -5;
    fogged.fogAreaRadius = 70;
    fogged.fogAreaRadius2 = 40;
    fogged.Remove();
    // The first call clears FogArea, so the second finds nothing to reveal and posts no second
    // event.
    fogged.Remove();
    ASSERT_EQ(log.events.size(), 1u);
    const Game::EventRecord& e = log.events[0];
    EXPECT_EQ(e.objectId, 8);
    EXPECT_EQ(e.otherId, -1);
    EXPECT_EQ(e.resource, 12);
    EXPECT_EQ(e.x, 110); // round(100.5) = 100
    // The y of the reveal is the rounded position plus the fog offset, 20 - 5 = 15. Both radii
    // travel with it as valueA and valueB.
    EXPECT_EQ(e.y, 15);
    EXPECT_EQ(e.valueA, 70);
    EXPECT_EQ(e.valueB, 40);
    EXPECT_EQ(e.valueC, 0);
    EXPECT_EQ(e.valueD, 0);
    EXPECT_FALSE(fogged.HasFlag(Map::FogArea));
    Game::EventManager = nullptr;
}

TEST(ObjectTest, SupportPointKeysRaiseTheAmount)
{
    cObject object;
    object.x = 10.4f;
    object.y = 20.6f;
    // The key picks the point, 'p' the second and 'q' the third, and the map position is stored
    // relative to the rounded object position (10, 21): 50 - 10 = 40, 60 - 21 = 39.
    object.SetSupportPoint({50, 60}, 'q');
    EXPECT_EQ(object.supports[2], (IntPoint{40, 39}));
    EXPECT_EQ(object.supportsAmount, 3);
    object.SetSupportPoint({11, 21}, 'p');
    EXPECT_EQ(object.supports[1], (IntPoint{1, 0}));
    // Setting a lower point leaves the amount at 3: it only rises.
    EXPECT_EQ(object.supportsAmount, 3);
    object.SetSupportPoint({0, 0}, 'x');
    // An unknown key changes nothing. Had the point been stored, it would be (-10, -21).
    EXPECT_EQ(object.supports[0], (IntPoint{0, 0}));
    // An index outside the array gives (0, 0).
    EXPECT_EQ(object.GetSupport(7), (IntPoint{0, 0}));
    EXPECT_EQ(object.GetSupportPosition(2), (IntPoint{50, 60}));
}

// Code that creates objects relies on these values: ids of -1 mean none, one support exists from
// the start, and an object that sets nothing up offers no operation.
TEST(ObjectTest, NewObjectDefaults)
{
    cObject object;
    EXPECT_EQ(object.flags, Map::Selectable | Map::DeleteOnRemove | Map::DestroyOnRemove);
    EXPECT_EQ(object.supportsAmount, 1);
    EXPECT_EQ(object.id, -1);
    EXPECT_EQ(object.parentId, -1);
    EXPECT_EQ(object.highlightColor.Argb(), 0x321E1E10u);
    EXPECT_EQ(object.highlightMode, 0x1E010702u);
    EXPECT_EQ(object.GetOperationStatus(), Map::kOperationImpossible);
    EXPECT_EQ(&object.GetAnimSlot(11), &object.anims[11]);
    EXPECT_EQ(object.FindAnimSlot(0), &object.anims[0]);
}

TEST(ObjectTest, StrayAnimationSlotsAreRefusedAndLoggedOnce)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    dbgCloseLog();
    cObject object;
    const cObject& view = object;
    // Indices no other test of this binary looks up: the log keeps one line per index per run.
    for (int index : {13, -2, 13}) {
        // The const and the plain lookup share one record of reported indices, so 13 asked for
        // several times over still gives one line.
        EXPECT_EQ(object.FindAnimSlot(index), nullptr) << index;
        EXPECT_EQ(view.FindAnimSlot(index), nullptr) << index;
    }
    EXPECT_EQ(object.FindAnimDelta(40), nullptr);
    // CurrentSlot goes through the same checked lookup, so a stray current slot gives null instead
    // of reading past the array.
    object.currentAnimation = 13;
    EXPECT_EQ(object.CurrentSlot(), nullptr);
    const std::string log = ErrorLogText();
    for (const char* line : {"cObject::FindAnimSlot: index 13 is out of range\n",
             "cObject::FindAnimSlot: index -2 is out of range\n",
             "cObject::FindAnimDelta: index 40 is out of range\n"}) {
        const size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << line << log;
        // A second search from just behind the first hit proves that the line was not written
        // again.
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line << log;
    }
}

TEST(ObjectTest, HighlightPulsesThreeTimesThenClears)
{
    cObject object;
    object.SetHighlight(true);
    ASSERT_TRUE(object.HasFlag(Map::Highlighted));
    // Halfway through a run the curve is at 1: the full tint.
    object.UpdateAnimation(500);
    // A step of 0 ms takes the tint at the 500 ms mark without moving the clock on.
    object.UpdateAnimation(0);
    EXPECT_EQ(object.highlightColor.Argb(), 0x32646432u);
    int steps = 0;
    // The limit of 100 steps ends the loop if the highlight never clears; the check after it then
    // fails.
    while (object.HasFlag(Map::Highlighted) && steps < 100) {
        object.UpdateAnimation(100);
        ++steps;
    }
    EXPECT_FALSE(object.HasFlag(Map::Highlighted));
    EXPECT_EQ(object.highlightColor.Argb(), 0x321E1E10u);
    // About three seconds in all.
    EXPECT_GE(steps * 100 + 500, 2900);
    EXPECT_LE(steps * 100 + 500, 3200);
}

} // namespace
