// The fog layer: file values to alphas, reveal and cover, animated reveals, the totem counter,
// the fade-out and the noise.
#include "map/Fog.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventIds.h"
#include "core/events/EventRecord.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "effects/Effects.h"
#include "map/MapGlobals.h"
#include "support/MapBinBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using testing_support::FogValue;
using testing_support::Grids;
using testing_support::TempDir;

namespace {

// Names one corner of the fog grid. Each cell is 10 pixels on a side and has two vertices to
// itself, so index runs to twice the column count while row counts cells.
struct Vertex {
    int index;
    int row;
};
// Gives the top vertex of the cell holding a pixel. Integer division drops the remainder, so (305,
// 207) and (300, 200) both give index 60, row 20. Meant for pixels from 0 up, as division rounds
// negatives towards zero.
Vertex Top(int px, int py)
{
    return Vertex{2 * (px / 10), py / 10};
}

// Each test gets a 1024 x 768 fog of its own. The test flag and the effects pointer are globals,
// so the destructor puts them back for the next test.
class FogTest : public ::testing::Test {
protected:
    FogTest()
    {
        // The seed must be set before InitGrid, which draws the noise lattice from the shared
        // generator. After it, the lattice would depend on which tests ran earlier.
        RandomSeed = 1;
        fog.InitGrid(1024, 768);
    }
    ~FogTest() override
    {
        TestFlags[Game_Map_Hide_Fog] = 0;
        // Tests install effects objects that are locals of their bodies. The global pointer must
        // not stay on one of them once the test is over.
        FxManager::SetEffects(nullptr);
    }

    // Brings every vertex to 241, the maximum alpha, so that a later drop can only come from the
    // call under test.
    void CoverAll()
    {
        for (int r = 0; r < fog.Rows(); ++r) {
            for (int v = 0; v < 2 * fog.Columns(); ++v) {
                fog.SetVertexAlpha(v, r, 241);
            }
        }
    }
    int Alpha(Vertex v) const { return fog.VertexAlpha(v.index, v.row); }

    // Packs the values into an in-memory grid file with nothing set in the first grid and loads
    // it. The bytes stay alive until LoadGrid returns, because the reader is opened on their
    // buffer.
    void LoadValues(const std::vector<FogValue>& values)
    {
        std::string bytes = Grids({}, values).Text();
        BinaryReader reader;
        reader.OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
        fog.LoadGrid(&reader);
    }

    Map::cFog fog;
};

TEST_F(FogTest, FileValuesBecomeAlphasOfTheMaximum)
{
    EXPECT_EQ(fog.MaximumAlpha(), 241.0f);
    struct Case {
        float value;
        int alpha;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // value x 241 to the nearest integer (halves to even), kept within a byte. The reader gives 0
    // for a float that is no finite number.
    const std::vector<Case> cases = {{0.0f, 0}, {0.5f, 120}, {1.0f, 241}, {0.25f, 60}, {1.05f, 253},
        {2.0f, 255}, {-1.0f, 0}, {nan, 0}, {inf, 0}, {-inf, 0}, {3e38f, 255}};
    std::vector<FogValue> values;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The cases sit on the even vertices of row 0: 1.05, the fifth case, goes to index 8 and
        // is read back from there. 0.5 shows the tie: 120.5 becomes 120, not 121.
        values.push_back(FogValue{static_cast<int>(i) * 2, cases[i].value});
    }
    LoadValues(values);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(fog.VertexAlpha(2 * static_cast<int>(i), 0), cases[i].alpha) << cases[i].value;
    }
}

// Dirties the alphas, the reveal list and the totem state first, then checks that one load resets
// them all, even with no reader.
TEST_F(FogTest, EveryLoadStartsFromNothing)
{
    CoverAll();
    fog.AddAreaReveal(1000, IntPoint{100, 100}, 50, 50, 0);
    fog.SetTotemCount(1);
    Game::EventRecord done(Game::EV_TOTEM_DONE);
    fog.OnEvent(done);
    // Without this check the later false and zero could pass on totem state that was never set.
    ASSERT_TRUE(fog.AllTotemsDone());

    fog.LoadGrid(nullptr);
    EXPECT_EQ(fog.Reveals().Count(), 0);
    EXPECT_FALSE(fog.AllTotemsDone());
    EXPECT_EQ(fog.TotemsDone(), 0);
    for (int r = 0; r < fog.Rows(); ++r) {
        for (int v = 0; v < 2 * fog.Columns(); ++v) {
            ASSERT_EQ(fog.VertexAlpha(v, r), 0);
        }
    }
    // A file too short for the grids is no grid either.
    CoverAll();
    BinaryReader shortFile;
    // 1000 bytes is far below the 96620 a full file holds. The failed load still has to wipe the
    // cover set just above instead of leaving the old alphas.
    std::string bytes(1000, '\x40');
    shortFile.OpenBuffer(bytes.data(), static_cast<int>(bytes.size()));
    fog.LoadGrid(&shortFile);
    EXPECT_EQ(fog.VertexAlpha(0, 0), 0);
}

// Round trip through a real file into a second fog, so the alphas read can only have come from the
// file.
TEST_F(FogTest, SavedGridReadsBackTheSameAlphas)
{
    TempDir dir;
    fog.LoadGrid(nullptr);
    fog.SetVertexAlpha(6, 2, 120);
    fog.SetVertexAlpha(7, 2, 241);
    // With 104 columns and 78 rows this is the last vertex of the grid; a wrong row length or an
    // early stop would lose it.
    fog.SetVertexAlpha(207, 77, 60);
    std::string path = dir.File("fog.bin");
    {
        // The block ends the writer's life before the file is opened for reading below.
        BinaryWriter out;
        ASSERT_TRUE(out.Open(path.c_str()));
        // SaveBin writes the fog values alone, while LoadGrid expects another grid of 103 x 77
        // four-byte cells ahead of them. The zeros stand in that place.
        for (int i = 0; i < 103 * 77; ++i) {
            out.WriteInt32(0);
        }
        fog.SaveBin(out);
    }
    Map::cFog copy;
    copy.InitGrid(1024, 768);
    BinaryReader in;
    ASSERT_TRUE(in.Open(path.c_str()));
    // 103 x 77 x 4 = 31724 bytes for the first grid, then 104 x 78 cells x 2 vertices x 4 = 64896
    // for the fog.
    EXPECT_EQ(in.Size(), 96620);
    copy.LoadGrid(&in);
    EXPECT_EQ(copy.VertexAlpha(6, 2), 120);
    EXPECT_EQ(copy.VertexAlpha(7, 2), 241);
    EXPECT_EQ(copy.VertexAlpha(207, 77), 60);
    EXPECT_EQ(copy.VertexAlpha(8, 2), 0);
}

TEST_F(FogTest, CoveredWithinTenOfTheMaximum)
{
    // The limit is 241 - 10 = 231 and must be exceeded: 232 counts as covered, 231 does not.
    fog.SetVertexAlpha(Top(300, 200).index, Top(300, 200).row, 232);
    fog.SetVertexAlpha(Top(400, 200).index, Top(400, 200).row, 231);
    EXPECT_TRUE(fog.IsCovered(IntPoint{305, 207}));
    EXPECT_FALSE(fog.IsCovered(IntPoint{400, 200}));
    // Points off the grid on either side count as covered, though there is no vertex to ask.
    EXPECT_TRUE(fog.IsCovered(IntPoint{5000, 10}));
    EXPECT_TRUE(fog.IsCovered(IntPoint{-20, 10}));
    // The flag wins over the alphas: the same point, still at 232, no longer counts as covered.
    TestFlags[Game_Map_Hide_Fog] = 1;
    EXPECT_FALSE(fog.IsCovered(IntPoint{305, 207}));
}

TEST_F(FogTest, RevealClearsACircleAndCoverFillsIt)
{
    CoverAll();
    // A first argument of 0 gives a circle with the last argument as its radius. The alpha of a
    // vertex follows from o, its squared distance from the centre over the squared radius: clear
    // below 0.2, rising from there, untouched from 1 on.
    fog.RevealEllipse(0, IntPoint{500, 300}, Map::cFog::Reveal, 60);
    // Centre (505, 305). o below 0.2 (about 27 pixels) clears.
    EXPECT_EQ(Alpha(Top(500, 300)), 0);
    EXPECT_EQ(Alpha(Top(520, 320)), 0); // o = (225 + 225) / 3600 = 0.125
    // (550, 300): o = (2025 + 25) / 3600 = 0.5694; (o - 0.2) x 1.25 x 0.9 x 241 = 100.2.
    EXPECT_EQ(Alpha(Top(550, 300)), 100);
    // Outside the circle the fog stays.
    EXPECT_EQ(Alpha(Top(570, 300)), 241);
    // Bottom vertex of row 29 is the point (500, 300) as well.
    EXPECT_EQ(fog.VertexAlpha(100, 29), 0);
    // Fog only thins: a second, weaker reveal leaves the clear points clear.
    fog.RevealEllipse(0, IntPoint{560, 300}, Map::cFog::Reveal, 60);
    EXPECT_EQ(Alpha(Top(500, 300)), 0);

    // Cover has no soft edge here: (550, 300), at o = 0.5694, goes to the full 241 just as the
    // middle does.
    fog.RevealEllipse(0, IntPoint{500, 300}, Map::cFog::Cover, 60);
    EXPECT_EQ(Alpha(Top(500, 300)), 241);
    EXPECT_EQ(Alpha(Top(550, 300)), 241);
}

TEST_F(FogTest, EllipseUsesBothRadii)
{
    CoverAll();
    // The first argument is the vertical radius, the last the horizontal one. The product 135.9
    // below is cut to 135, not rounded.
    fog.RevealEllipse(30, IntPoint{500, 300}, Map::cFog::Reveal, 60);
    // (500, 330): o = 625 / 900 + 25 / 3600 = 0.7014; 0.5640 x 241 = 135.9.
    EXPECT_EQ(Alpha(Top(500, 330)), 135);
    // 35 pixels below the centre line, (500, 340) has o = 1225 / 900 + 25 / 3600, above 1, so it
    // lies outside.
    EXPECT_EQ(Alpha(Top(500, 340)), 241);
    // A reveal of no size does nothing.
    fog.RevealEllipse(0, IntPoint{800, 300}, Map::cFog::Reveal, 0);
    EXPECT_EQ(Alpha(Top(800, 300)), 241);
}

// Follows one queued reveal through its life: 500 ms of waiting, an opening at full size, 2000 ms
// of shrinking, then removal from the list.
TEST_F(FogTest, AnimatedRevealWaitsShrinksAndGoes)
{
    CoverAll();
    Game::EventRecord reveal(Game::EV_FOG_REVEAL);
    reveal.x = 500;
    reveal.y = 300;
    // valueA and valueB are the horizontal and vertical radii, valueD the delay in ms. The -2000
    // in valueC makes the ellipse shrink to nothing over 2000 ms.
    reveal.valueA = 100;
    reveal.valueB = 50;
    reveal.valueC = -2000;
    reveal.valueD = 500;
    fog.OnEvent(reveal);
    ASSERT_EQ(fog.Reveals().Count(), 1);
    // 19 updates make 475 ms, one step short of the delay, so the fog must still be whole.
    for (int t = 0; t < 475; t += 25) {
        fog.Update(25);
    }
    EXPECT_EQ(Alpha(Top(500, 300)), 241);
    fog.Update(25);
    // The delay is over: the full 100 x 50 ellipse opens; (580, 300): o = 25/2500 + 5625/10000.
    EXPECT_EQ(Alpha(Top(500, 300)), 0);
    EXPECT_LT(Alpha(Top(580, 300)), 241);
    EXPECT_EQ(Alpha(Top(620, 300)), 241);
    for (int t = 0; t < 1000; t += 25) {
        fog.Update(25);
    }
    ASSERT_EQ(fog.Reveals().Count(), 1);
    // x and y of a listed reveal are its current radii, not a place. Halfway through the 2000 ms
    // they are half of 100 and 50; the tolerance allows for a step more or less.
    EXPECT_NEAR(fog.Reveals().At(0).x, 50.0f, 1.5f);
    EXPECT_NEAR(fog.Reveals().At(0).y, 25.0f, 1.0f);
    // 1100 ms more makes 2100 since the opening, past the end by a few steps.
    for (int t = 0; t < 1100; t += 25) {
        fog.Update(25);
    }
    EXPECT_EQ(fog.Reveals().Count(), 0);
}

TEST_F(FogTest, EventsRevealAndCover)
{
    CoverAll();
    Game::EventRecord reveal(Game::EV_FOG_REVEAL);
    reveal.x = 200;
    reveal.y = 200;
    reveal.valueA = 40;
    fog.OnEvent(reveal);
    // With only valueA set the event acts at once as a circle of radius 40 and queues nothing.
    EXPECT_EQ(fog.Reveals().Count(), 0);
    EXPECT_EQ(Alpha(Top(200, 200)), 0);
    Game::EventRecord cover(Game::EV_FOG_COVER);
    cover.x = 200;
    cover.y = 200;
    cover.valueA = 40;
    fog.OnEvent(cover);
    EXPECT_EQ(Alpha(Top(200, 200)), 241);
}

TEST_F(FogTest, ATotemReportedTwiceCountsOnce)
{
    struct WalkingFireCount : FxManager::cEffects {
        void FireTotemWalkingFire(IntPoint) override { ++fires; }
        int fires = 0;
    } effects;
    FxManager::SetEffects(&effects);
    fog.SetTotemCount(2);
    Game::EventRecord done(Game::EV_TOTEM_DONE);
    // Reports are told apart by this id. The second report of 7 is dropped, and 8 is needed to
    // reach the count of two.
    done.objectId = 7;
    fog.OnEvent(done);
    fog.OnEvent(done);
    EXPECT_EQ(fog.TotemsDone(), 1);
    EXPECT_FALSE(fog.AllTotemsDone());
    EXPECT_EQ(effects.fires, 0);
    done.objectId = 8;
    fog.OnEvent(done);
    EXPECT_TRUE(fog.AllTotemsDone());
    EXPECT_EQ(effects.fires, 1);
    // A new level counts its totems afresh.
    fog.LoadGrid(nullptr);
    fog.SetTotemCount(1);
    done.objectId = 7;
    // Id 7 was already used before the load. It counts again only because LoadGrid also forgets
    // the ids it has seen.
    fog.OnEvent(done);
    EXPECT_TRUE(fog.AllTotemsDone());
}

TEST_F(FogTest, LastTotemFiresTheWalkingFireOnceAndTheFogFades)
{
    struct TotemEffects : FxManager::cEffects {
        bool AllTotemsAtFullFire() override { return fullFire; }
        void FireTotemWalkingFire(IntPoint at) override
        {
            ++fires;
            firedAt = at;
        }
        int fires = 0;
        IntPoint firedAt;
        bool fullFire = false;
    } effects;
    FxManager::SetEffects(&effects);
    int& fires = effects.fires;
    IntPoint& firedAt = effects.firedAt;
    bool& fullFire = effects.fullFire;

    fog.SetTotemCount(2);
    Game::EventRecord done(Game::EV_TOTEM_DONE);
    // The record keeps its default object id, and such reports are not matched against each other:
    // the same record sent twice counts as two totems.
    fog.OnEvent(done);
    EXPECT_EQ(fires, 0);
    fog.OnEvent(done);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(firedAt, (IntPoint{0, -1000}));
    EXPECT_TRUE(fog.AllTotemsDone());
    // A report beyond the count must not fire a second time.
    fog.OnEvent(done);
    EXPECT_EQ(fires, 1);

    fog.UpdateAnimation(25);
    EXPECT_FALSE(fog.FadingOut());
    // Finishing the totems is not enough: the fade starts only once the effects report all of them
    // at full fire.
    fullFire = true;
    for (int r = 0; r < fog.Rows(); ++r) {
        for (int v = 0; v < 2 * fog.Columns(); ++v) {
            fog.SetVertexAlpha(v, r, 200);
        }
    }
    // UpdateAnimation changes the alphas only if the fog was drawn since the last update, so this
    // call has to come first. 200 x 0.95 gives the 190 below.
    fog.Draw(nullptr);
    fog.UpdateAnimation(25);
    EXPECT_TRUE(fog.FadingOut());
    // 5% less per update below the top row, truncated.
    EXPECT_EQ(fog.VertexAlpha(10, 5), 190);
    EXPECT_EQ(fog.VertexAlpha(11, 5), 190);
    EXPECT_EQ(fog.VertexAlpha(10, 0), 200);
    // Undrawn frames leave the alphas alone.
    fog.UpdateAnimation(25);
    EXPECT_EQ(fog.VertexAlpha(10, 5), 190);
}

TEST(FogNoise, LatticeComesFromTheSharedGenerator)
{
    RandomSeed = 1;
    Map::cFog fog;
    fog.InitGrid(1024, 768);
    // seed 1 -> 1 x 214013 + 2531011 = 2745024, bits 16..30: 41; then 2745024 x 214013 + 2531011.
    EXPECT_EQ(fog.Lattice(0, 0, 0), 41.0f / 32768.0f);
    // The second draw lands in the next slot of the last index, which pins the fill order.
    // Unsigned arithmetic wraps at 32 bits.
    uint32_t seed = 2745024u;
    seed = seed * 214013u + 2531011u;
    EXPECT_EQ(fog.Lattice(0, 0, 1), static_cast<float>((seed >> 16) & 0x7FFF) / 32768.0f);

    // Octave 2 (step 4), column 5: 5 / 4 = 1.25.
    const Map::cFog::OctaveEntry& e = fog.ColumnEntry(2, 5);
    // f is the part past the lattice point, g = 1 - f, and index and previous are the two points
    // blended.
    EXPECT_EQ(e.f, 0.25f);
    EXPECT_EQ(e.g, 0.75f);
    EXPECT_EQ(e.index, 1);
    EXPECT_EQ(e.previous, 0);
    // The point before 0 wraps to 63, so the lattice repeats every 64 points. Octave 4 has step
    // 16, and 77 / 16 gives index 4.
    EXPECT_EQ(fog.RowEntry(0, 0).previous, 63);
    EXPECT_EQ(fog.RowEntry(4, 77).index, 4);
}

TEST(FogNoise, SameSeedSameClouds)
{
    // Builds a fog from one seed, runs three drawn frames and gathers the colours, so two runs can
    // be compared whole.
    auto clouds = [](int32_t seed) {
        RandomSeed = seed;
        Map::cFog fog;
        fog.InitGrid(1024, 768);
        std::vector<uint32_t> colours;
        for (int frame = 0; frame < 3; ++frame) {
            // Without a draw before each update the colours would stay black and every seed would
            // match.
            fog.Draw(nullptr);
            fog.UpdateAnimation(40);
        }
        // The top vertices take the noise; the bottom ones of the inner rows copy the row below.
        for (int r = 0; r < fog.Rows(); ++r) {
            for (int c = 0; c < fog.Columns(); ++c) {
                colours.push_back(fog.VertexColor(2 * c, r).Argb());
                // In the first and last rows the bottom vertices are left out of the comparison.
                if (r >= 1 && r <= fog.Rows() - 2) {
                    colours.push_back(fog.VertexColor(2 * c + 1, r).Argb());
                }
            }
        }
        return colours;
    };
    std::vector<uint32_t> first = clouds(77);
    EXPECT_EQ(first, clouds(77));
    // Guards the equality above: colours that ignored the seed would pass it too.
    EXPECT_NE(first, clouds(78));
    // Greys from 125 to 255, the alpha left as it was.
    for (uint32_t argb : first) {
        PackedColor c = PackedColor::FromArgb(argb);
        ASSERT_EQ(c.red, c.green);
        ASSERT_EQ(c.green, c.blue);
        ASSERT_GE(c.red, 125);
        ASSERT_EQ(c.alpha, 255);
    }
}

TEST(FogNoise, CloudsMoveOnlyWhenDrawn)
{
    RandomSeed = 5;
    Map::cFog fog;
    fog.InitGrid(1024, 768);
    // Not drawn yet, so the vertex keeps its opaque black, but the noise time still runs: 1000 ms
    // x 0.0025 = 2.5.
    fog.UpdateAnimation(1000);
    EXPECT_EQ(fog.VertexColor(20, 20).Argb(), 0xFF000000u);
    EXPECT_FLOAT_EQ(fog.NoiseTime(), 2.5f);
    fog.Draw(nullptr);
    EXPECT_TRUE(fog.Drawn());
    // Zero ms is enough: a drawn fog is recoloured for the current noise time, and the drawn mark
    // is cleared.
    fog.UpdateAnimation(0);
    EXPECT_FALSE(fog.Drawn());
    EXPECT_NE(fog.VertexColor(20, 20).Argb(), 0xFF000000u);
}

TEST(FogNoise, HslToRgbInIntegerSteps)
{
    struct Case {
        int h, s, l;
        int r, g, b;
    };
    // Inputs and channels run from 0 to 255. Saturation 0 gives a grey equal to l whatever the
    // hue; 125 and 255 are the limits of the clouds. Hue 128 x 6 = 768 is sextant 3 with no
    // remainder, so green and blue are both at the top and red at m.
    const std::vector<Case> cases = {
        {0, 0, 125, 125, 125, 125},
        {77, 0, 255, 255, 255, 255},
        {0, 255, 0, 0, 0, 0},
        // l 128: v = (128 x 256 + 128 x 255) >> 8 = 255, m = 1.
        {0, 255, 128, 255, 1, 1},
        {128, 255, 128, 1, 255, 255},
        // h 255: sextant 5, rise = 1 + (250 x 254 >> 8) = 249, fall = 255 - 248.
        {255, 255, 128, 255, 1, 7},
        // l 64: v = 64 x 511 >> 8 = 127, m = 1; h 43: h6 258, sextant 1, rise = 1 + (2 x 126 >> 8) = 1.
        {43, 255, 64, 127, 127, 1},
    };
    for (const Case& c : cases) {
        PackedColor color = Map::HslToRgb(c.h, c.s, c.l);
        EXPECT_EQ(color.red, c.r) << c.h << " " << c.s << " " << c.l;
        EXPECT_EQ(color.green, c.g) << c.h << " " << c.s << " " << c.l;
        EXPECT_EQ(color.blue, c.b) << c.h << " " << c.s << " " << c.l;
    }
}

} // namespace
