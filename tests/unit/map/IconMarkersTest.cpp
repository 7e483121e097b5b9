// The markers and bars drawn over map objects on a small running level: the operation bar, the
// barn's free workers, the focus marker, the level's hint arrow and a building's upgrade display.

#include "core/events/EventIds.h"
#include "core/util/NameKey.h"
#include "core/util/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "map/Building.h"
#include "map/objects/Fire.h"
#include "map/objects/IconBarnWorkers.h"
#include "map/objects/IconFocusMarker.h"
#include "map/objects/IconObjectHintMarker.h"
#include "map/objects/IconOperationBar.h"
#include "map/objects/IconUpgradeLevel.h"
#include "map/objects/KindQueries.h"
#include "support/ImageFixtures.h"
#include "support/ObjectRecords.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"
#include "unit/map/LevelScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using gfx::RecordedCall;
using map_test::As;
using map_test::LevelScenario;
using testing_support::ExpectIniForm;
using testing_support::ExpectRecordReadsBack;

constexpr const char* kMap = "map.ini";
// The fire's childScript key spells out icons.ini, so this name and that text have to change
// together.
constexpr const char* kIcons = "icons.ini";

// Packs the coordinates into one pixel: x = 3, y = 2 gives 0xFF030200. Both must stay below 256,
// or x would spill into the top byte and y into the byte of x. The largest sprite made here is 48
// wide.
uint32_t Opaque(int x, int y)
{
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
}

// A headless renderer that records every quad, and plain sprites of chosen sizes written into the
// level's folder.
class Screen {
public:
    Screen()
        : harness_(std::make_unique<testing_support::RenderHarness>(true))
    {
        // The scene stays open for the whole life of the object, so a test can draw several times
        // and compare the recorded calls.
        grBeginScene();
    }
    // The destructor body runs before harness_ is destroyed, so the renderer is still there when
    // the scene is closed and the sprites are released.
    ~Screen()
    {
        grEndScene();
        // A Screen is declared after its level and so goes first. Objects on the level would be
        // left with pointers to released sprites, which is why the tests call Forget on them.
        for (CSprite* sprite : sprites_) {
            grReleaseSprite(sprite);
        }
    }

    // Writes a picture of the given size and loads it from the same relative path. The count of
    // sprites so far goes into the file name (s0, s1 and so on), so a second sprite does not
    // overwrite the first. This object keeps the sprite and releases it; the caller only borrows
    // it.
    CSprite* Sprite(LevelScenario& level, int w, int h)
    {
        std::string path = "data/s" + std::to_string(sprites_.size()) + ".tga";
        level.Write(path, testing_support::AsString(testing_support::PatternTga(w, h, 32, &Opaque)));
        CSprite* sprite = grLoadSprite(path.c_str(), nullptr, 0);
        sprites_.push_back(sprite);
        return sprite;
    }

    // The quads one draw sends to the device, as (left, top, right) of each.
    struct Quad {
        float left;
        float top;
        float right;
        // Set when either the corner positions or the texture coordinates run from right to left,
        // since a picture can be flipped through both.
        bool mirrored;
    };
    // Notes how long the call log is, runs the draw and then reads only the calls added since.
    // Earlier draws of the same test therefore do not show up, and an empty result means that this
    // draw sent no quad.
    template <typename F> std::vector<Quad> Quads(F draw)
    {
        size_t mark = harness_->log->calls.size();
        draw();
        std::vector<Quad> quads;
        for (size_t i = mark; i < harness_->log->calls.size(); ++i) {
            const RecordedCall& call = harness_->log->calls[i];
            if (call.kind != RecordedCall::DrawPrimitive) {
                continue;
            }
            // Strip order: top-left, bottom-left, top-right, bottom-right.
            float x0 = call.vertices[0].x;
            // Vertices 0 and 2 are the two top corners. A mirrored quad may have them swapped, so
            // min and max below give the true left and right edges in either case.
            float x2 = call.vertices[2].x;
            quads.push_back(Quad{std::min(x0, x2), call.vertices[0].y, std::max(x0, x2),
                x0 > x2 || call.vertices[0].uv[0][0] > call.vertices[2].uv[0][0]});
        }
        return quads;
    }

private:
    std::unique_ptr<testing_support::RenderHarness> harness_;
    std::vector<CSprite*> sprites_;
};

// Sprites the test made outside the catalogue are taken off the object before it goes.
void Forget(Map::cObject* object)
{
    // A sprite assigned straight to a slot carries no reference, so the slot must not be left
    // pointing at it. Slots that do hold a reference keep theirs.
    for (Core::cAnimation& slot : object->anims) {
        if (!slot.HoldsReference()) {
            slot.sprite = nullptr;
        }
    }
}

// With the default offset of 0, map coordinates and screen coordinates are the same, so expected
// edges can be written from object positions.
Map::DrawContext ContextOf(const LevelScenario& level, int offsetX = 0)
{
    Map::DrawContext context;
    context.map = level.map.get();
    context.offsetX = offsetX;
    return context;
}

// A fed camp fire carries an operation bar; its worker's work takes 500 ms.
const char* kFireWithBar = "[Fire]\ntype=fire\nsubType=camp\nx=300\ny=640\nperiod=30000\n0Wood=1\n"
                           "Person_Get_Resource_Time=500\nchildScript=icons.ini\n";
// The camp section lists the two children by section name. The bar's y of -40 counts from the fire
// at y = 640, which puts the bar at y = 600 in the drawing test.
const char* kFireIcons = "[camp]\nisList=1\n1=bar\n2=marker\n"
                         "[bar]\ntype=icon\nsubType=operation\ny=-40\n"
                         "[marker]\ntype=icon\nsubType=focusMarker\nisSmall=1\n";

TEST(OperationBarTest, RunsOverEachOperationOnItsParentAndHidesAtTheEnd)
{
    LevelScenario level({{kMap, kFireWithBar}, {kIcons, kFireIcons}}, {Game::EV_OPERATION_STARTED});
    // The icon templates are loaded before the fire, whose children are made from them; FindChild
    // below relies on that.
    level.factory->LoadIconTemplates(kIcons);
    level.Store().Add(2, 5, false, IntPoint{});
    auto* fire = As<Map::cFire>(level.Load(kMap, "Fire"));
    ASSERT_NE(fire, nullptr);
    auto* bar = As<Icon::cOperationBar>(fire->FindChild("operation"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentId, fire->id);
    EXPECT_FALSE(bar->HasFlag(Map::Operable | Map::Selectable));

    // The operation of another object leaves the bar alone.
    Game::EventRecord other(Game::EV_OPERATION_STARTED);
    // The bar compares the event's otherId with its parent. An id that is not the fire's must
    // leave the timer stopped, whatever length valueA carries.
    other.otherId = fire->id + 100;
    other.valueA = 4000;
    bar->OnEvent(other);
    EXPECT_TRUE(bar->barTimer.IsStopped());

    ASSERT_TRUE(level.Order(fire));
    // The order only sends a worker. The bar starts when the work itself begins, so the test steps
    // the level until that event has been posted.
    ASSERT_GT(level.StepUntil(Game::EV_OPERATION_STARTED, 400), 0);
    EXPECT_EQ(level.Find(Game::EV_OPERATION_STARTED)->valueA, 500);
    EXPECT_FALSE(bar->HasFlag(Map::Hidden));
    // The length of the run comes from the event's valueA, here the 500 ms of
    // Person_Get_Resource_Time.
    EXPECT_EQ(bar->barTimer.period, 500);
    // The step that posted the start may already have advanced it once.
    EXPECT_LE(bar->barTimer.value, LevelScenario::kStep);
    // The limit of 100 steps ends the loop if the bar does not hide; the upper bound on steps then
    // fails instead of the test hanging.
    int steps = 0;
    while (!bar->HasFlag(Map::Hidden) && steps < 100) {
        level.Step();
        ++steps;
    }
    // One step fewer is accepted, because the step that posted the start may already count towards
    // the 500 ms.
    EXPECT_GE(steps, 500 / LevelScenario::kStep - 1);
    EXPECT_LE(steps, 500 / LevelScenario::kStep);
    EXPECT_TRUE(bar->barTimer.IsStopped());
}

TEST(OperationBarTest, FillsFromTheLeftAndASecondStartBeginsEmpty)
{
    LevelScenario level({{kMap, kFireWithBar}, {kIcons, kFireIcons}}, {});
    level.factory->LoadIconTemplates(kIcons);
    auto* fire = As<Map::cFire>(level.Load(kMap, "Fire"));
    auto* bar = As<Icon::cOperationBar>(fire->FindChild("operation"));
    ASSERT_NE(bar, nullptr);
    Screen screen;
    // Slot 0 is the frame and slot 1 the filling. Their different widths, 48 and 40, tell the two
    // quads apart: centred at x = 300, they begin at 276 and 280.
    bar->anims[0].sprite = screen.Sprite(level, 48, 12);
    bar->anims[1].sprite = screen.Sprite(level, 40, 8);
    Map::DrawContext context = ContextOf(level);
    // Nothing before a run.
    EXPECT_TRUE(screen.Quads([&] { bar->Draw(&context); }).empty());

    // The start event is handed to the bar directly, without a worker, so the times below are
    // exact and do not depend on level steps.
    Game::EventRecord started(Game::EV_OPERATION_STARTED);
    started.otherId = fire->id;
    started.valueA = 4000;
    bar->OnEvent(started);
    bar->Update(1000);
    std::vector<Screen::Quad> quads = screen.Quads([&] { bar->Draw(&context); });
    ASSERT_EQ(quads.size(), 2u);
    // The frame centred on the bar's point (300, 600); a quarter of the filling from its left edge.
    EXPECT_FLOAT_EQ(quads[0].left + 0.5f, 300.0f - 24.0f);
    // The recorded vertices lie half a pixel to the left of and above the wanted point, so 0.5 is
    // added back before comparing. The other drawing tests do the same.
    EXPECT_FLOAT_EQ(quads[1].left + 0.5f, 300.0f - 20.0f);
    // After 1000 of 4000 ms a quarter of the 40 pixels shows, which is 10. The left edge stays
    // where the full filling would have it, so the bar grows to the right only.
    EXPECT_FLOAT_EQ(quads[1].right - quads[1].left, 10.0f);
    // The filling is 8 high and centred, so its top is 600 - 4 = 596.
    EXPECT_FLOAT_EQ(quads[1].top + 0.5f, 600.0f - 4.0f);

    // The first run is now at 2000 of 4000 ms. The second start has to put it back to 0; otherwise
    // the bar would hide after 2000 ms more, and the check at 3999 would fail.
    bar->Update(1000);
    bar->OnEvent(started);
    EXPECT_EQ(bar->barTimer.value, 0);
    bar->Update(3999);
    EXPECT_FALSE(bar->HasFlag(Map::Hidden));
    bar->Update(1);
    EXPECT_TRUE(bar->HasFlag(Map::Hidden));
    EXPECT_TRUE(screen.Quads([&] { bar->Draw(&context); }).empty());
    Forget(bar);
}

TEST(IconRecordTest, EachMarkerKindReadsItsRecordBackWhole)
{
    LevelScenario level({{kMap,
                            "[Bar]\ntype=icon\nsubType=operation\nx=5\ny=-40\n"
                            "[Row]\ntype=icon\nsubType=barnWorkers\nx=24\ny=-6\n"
                            "[Arrow]\ntype=icon\nsubType=objectHintMarker\n"
                            "[Up]\ntype=icon\nsubType=upgradeLevel\ny=-170\n"
                            "[Mark]\ntype=icon\nsubType=focusMarker\nisSmall=1\nscale=1.5\nisGreen=1\n"}},
        {});
    // Pairs a section with a test for the class it must produce, so a record that comes back as
    // another kind of icon fails even if its name is right.
    struct Case {
        const char* section;
        std::function<bool(Map::cObject*)> isKind;
    } cases[] = {
        {"Bar", [](Map::cObject* o) { return As<Icon::cOperationBar>(o) != nullptr; }},
        {"Row", [](Map::cObject* o) { return As<Icon::cBarnWorkers>(o) != nullptr; }},
        {"Arrow", [](Map::cObject* o) { return As<Icon::cObjectHintMarker>(o) != nullptr; }},
        {"Up", [](Map::cObject* o) { return As<Icon::cUpgradeLevel>(o) != nullptr; }},
        {"Mark", [](Map::cObject* o) { return As<Icon::cFocusMarker>(o) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        ExpectRecordReadsBack(*level.factory, kMap, c.section, [&](Map::cObject* object) {
            // ASSERT_NE leaves only this lambda, so a null object skips the checks that would use
            // it while the loop still goes on to the next section.
            ASSERT_NE(object, nullptr);
            EXPECT_TRUE(c.isKind(object));
            EXPECT_STREQ(object->name.c_str(), c.section);
        });
    }
}

// ---- barn workers ----------------------------------------------------------------------------

TEST(BarnWorkersTest, TheRowFollowsTheFreeWorkersAtHomeAndEndsAtTheIconsPoint)
{
    // The last argument gives the level three workers, the number the row must show before one is
    // sent out.
    LevelScenario level({{kMap, kFireWithBar}, {kIcons, kFireIcons}}, {Game::EV_OPERATION_STARTED}, 3);
    level.factory->LoadIconTemplates(kIcons);
    level.Store().Add(2, 5, false, IntPoint{});
    auto* row = As<Icon::cBarnWorkers>(level.factory->Create("icon", "barnWorkers"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->HasFlag(Map::Hidden | Map::Operable | Map::Selectable));
    // The row is made by hand, so position, map and PostLoad follow in that order. PostLoad takes
    // the first count of free workers, which is 3 right after it.
    row->SetPosition(IntPoint{200, 500});
    level.map->AddObject(row);
    row->PostLoad();
    EXPECT_EQ(row->freeWorkers, 3);

    Screen screen;
    // At 16 pixels a copy, three copies take 48, so the left edges are 152, 168 and 184 and the
    // last copy ends at 200.
    row->anims[0].sprite = screen.Sprite(level, 16, 16);
    Map::DrawContext context = ContextOf(level);
    std::vector<Screen::Quad> quads = screen.Quads([&] { row->Draw(&context); });
    ASSERT_EQ(quads.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Not centred: each copy's left edge W further right, the last one ending at x = 200.
        EXPECT_FLOAT_EQ(quads[i].left + 0.5f, 200.0f - 48.0f + 16.0f * i);
        EXPECT_FLOAT_EQ(quads[i].top + 0.5f, 500.0f);
    }

    // A quarter of the bob's cycle lifts the row by its amplitude.
    row->UpdateAnimation(500);
    quads = screen.Quads([&] { row->Draw(&context); });
    ASSERT_EQ(quads.size(), 3u);
    // The offset is added to y, giving a top of 502. The comparison allows 0.01 because the offset
    // is a computed float.
    EXPECT_NEAR(quads[0].top + 0.5f, 500.0f + 2.0f, 0.01f);

    // A worker sent out leaves two at home.
    auto* fire = As<Map::cFire>(level.Load(kMap, "Fire"));
    // The fire is loaded only now, so that the row is first seen with everyone at home. By the
    // time the operation starts the ordered worker has left, and the row has taken over the new
    // count while the level stepped.
    ASSERT_TRUE(level.Order(fire));
    ASSERT_GT(level.StepUntil(Game::EV_OPERATION_STARTED, 400), 0);
    EXPECT_EQ(row->freeWorkers, 2);

    // None at all draws nothing.
    row->freeWorkers = 0;
    EXPECT_TRUE(screen.Quads([&] { row->Draw(&context); }).empty());
    Forget(row);
}

// ---- focus marker ----------------------------------------------------------------------------

const char* kMarkers = "[Plain]\ntype=icon\nsubType=focusMarker\n"
                       "[Set]\ntype=icon\nsubType=focusMarker\nisSmall=1\nscale=0.5\nisGreen=1\nisSaveble=1\n"
                       "[Red]\ntype=icon\nsubType=focusMarker\nisGreen=0\nscale=2\n";

TEST(FocusMarkerTest, KeysAndDefaultsReadTheSameFromBothForms)
{
    LevelScenario level({{kMap, kMarkers}}, {});
    struct Case {
        const char* section;
        int isSmall;
        float scale;
        // The isGreen key decides the starting frame: 1 gives frame 0, while 0 gives the same
        // kNoFrame as leaving the key out.
        int frame;
        bool saveble;
    } cases[] = {
        {"Plain", 0, 1.0f, Icon::cFocusMarker::kNoFrame, false},
        {"Set", 1, 0.5f, 0, true},
        {"Red", 0, 2.0f, Icon::cFocusMarker::kNoFrame, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // One check serves both the object read from the ini text and the one read back from its
        // record, so the two forms cannot drift apart in keys or defaults.
        auto check = [&](Map::cObject* object) {
            auto* marker = As<Icon::cFocusMarker>(object);
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->isSmall, c.isSmall);
            EXPECT_FLOAT_EQ(marker->scale, c.scale);
            EXPECT_EQ(marker->frame, c.frame);
            EXPECT_EQ(marker->HasFlag(Icon::cFocusMarker::kSavebleFlag), c.saveble);
            // A freshly read marker is hidden in all three cases; something else has to show it.
            EXPECT_TRUE(marker->HasFlag(Map::Hidden));
            EXPECT_FALSE(marker->HasFlag(Map::Operable));
        };
        ExpectIniForm(*level.factory, kMap, c.section, check);
        ExpectRecordReadsBack(*level.factory, kMap, c.section, check);
    }
}

TEST(FocusMarkerTest, TheIniFormIsWrittenBackInTheSameKeys)
{
    LevelScenario level({{kMap, kMarkers}}, {});
    // Collects what CreateFromIni makes. This marker is not put on the map, so the test itself
    // destroys the list at the end.
    Map::ObjectList created;
    auto* marker = As<Icon::cFocusMarker>(level.factory->CreateFromIni(kMap, "Set", created, -1, IntPoint{}));
    ASSERT_NE(marker, nullptr);
    marker->SaveIni("out.ini");
    // The default of -1 differs from the expected values here and below, so a key that was not
    // written fails the test instead of passing by its default.
    EXPECT_EQ(iniGetInt("out.ini", "Set", "isSmall", -1), 1);
    EXPECT_FLOAT_EQ(iniGetFloat("out.ini", "Set", "scale", -1.0f), 0.5f);
    // isGreen is written from the marker's frame 0, so the key survives although it is read into
    // another field.
    EXPECT_EQ(iniGetInt("out.ini", "Set", "isGreen", -1), 1);
    EXPECT_EQ(iniGetInt("out.ini", "Set", "isSaveble", -1), 1);
    testing_support::DestroyObjects(created);
}

// The world map keeps one marker for the level to play: a small one in its first frame, hidden
// until the world-map screen moves it to a totem, and drawn under the totems it stands around.
TEST(FocusMarkerTest, TheWorldMapsLevelMarkerIsASmallShownFrameUnderTheTotems)
{
    // Reads the game's own map from the source tree, not text written for the test, so an edit to
    // that map can make this test fail.
    const std::string worldMap
        = testing_support::ReadWholeFile(testing_support::SourcePath("data/maps/55/map.ini"));
    ASSERT_FALSE(worldMap.empty());
    LevelScenario level({{kMap, worldMap}}, {});
    Map::ObjectList created;
    auto* marker
        = As<Icon::cFocusMarker>(level.factory->CreateFromIni(kMap, "LevelMarker", created, -1, IntPoint{}));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->typeKey, NameKeyOf("icon"));
    EXPECT_EQ(marker->subTypeKey, NameKeyOf("focusMarker"));
    EXPECT_EQ(marker->isSmall, 1);
    EXPECT_FLOAT_EQ(marker->scale, 1.0f);
    EXPECT_EQ(marker->frame, 0);
    EXPECT_TRUE(marker->HasFlag(Map::Hidden));
    EXPECT_FALSE(marker->HasFlag(Map::Operable));
    // A lower layer is drawn first. A totem without a layer key counts as 0 here, so the marker
    // would then need a negative layer.
    for (const char* totem : {"Totem1", "Totem2", "Totem3", "Totem4", "Totem5"}) {
        EXPECT_LT(marker->layer, iniGetInt(kMap, totem, "layer", 0)) << totem;
    }
    testing_support::DestroyObjects(created);
}

// A parent whose order status the test chooses.
class StatusParent : public Map::cObject {
public:
    // The marker asks its parent through this virtual call, so setting the field below is enough
    // to play any status without workers or stock.
    int GetOperationStatus() override { return status; }
    int status = 0;
};

TEST(FocusMarkerTest, TheFrameFollowsTheParentsOrderStatusWhileShown)
{
    LevelScenario level({{kMap, kMarkers}}, {});
    auto* parent = new StatusParent();
    // The marker finds its parent on the map by this id, not through a pointer, so the parent must
    // be added to the map and parentId must match.
    parent->id = 500;
    parent->flags |= Map::DeleteOnRemove;
    level.map->AddObject(parent);
    Map::ObjectList created;
    auto* marker
        = As<Icon::cFocusMarker>(level.factory->CreateFromIni(kMap, "Plain", created, -1, IntPoint{}));
    ASSERT_NE(marker, nullptr);
    marker->parentId = parent->id;
    // The map is to delete the marker, as it is the parent. That is why the created list is not
    // destroyed at the end of this test: the marker would be deleted twice.
    marker->flags |= Map::DeleteOnRemove;
    level.map->AddObject(marker);

    // The rows build on each other, as the frame carries over. In the last row the status is 0
    // again, but the hidden marker keeps frame 4, which shows that the status is not read while it
    // is hidden.
    struct Step {
        bool hidden;
        int status;
        int frame;
    } steps[] = {
        {true, 0, Icon::cFocusMarker::kNoFrame}, // hidden: not looked at
        {false, 0, 0}, // can be ordered now
        {false, 1, 1}, // no free worker
        {false, 3, 3}, // requirements missing
        {false, 4, 4}, // not operable
        {true, 0, 4},
    };
    for (const Step& s : steps) {
        marker->SetFlag(Map::Hidden, s.hidden);
        parent->status = s.status;
        marker->Update(LevelScenario::kStep);
        EXPECT_EQ(marker->frame, s.frame) << "status " << s.status << " hidden " << s.hidden;
    }
    // A parent that left keeps the last frame.
    marker->SetFlag(Map::Hidden, false);
    // The parent's status is still 0, so a marker that could find it would go to frame 0. Staying
    // at 1 shows that the lookup failed and nothing was changed; 9999 belongs to no object here.
    marker->frame = 1;
    marker->parentId = 9999;
    marker->Update(LevelScenario::kStep);
    EXPECT_EQ(marker->frame, 1);
}

TEST(FocusMarkerTest, TheLargeFormIsTwoMirroredHalvesThatSwingApart)
{
    LevelScenario level({{kMap, kMarkers}}, {});
    Map::ObjectList created;
    auto* marker
        = As<Icon::cFocusMarker>(level.factory->CreateFromIni(kMap, "Plain", created, -1, IntPoint{}));
    ASSERT_NE(marker, nullptr);
    marker->SetPosition(IntPoint{400, 300});
    // boundXS is the distance from the marker's point to each half: centres at 370 and 430. With a
    // sprite 10 wide, the left edges are 365 and 425.
    marker->boundXS = 30;
    marker->PostLoad();
    Screen screen;
    marker->anims[0].sprite = screen.Sprite(level, 10, 10);
    Map::DrawContext context = ContextOf(level);
    // Frame 4 (not orderable, or never updated) draws nothing.
    EXPECT_TRUE(screen.Quads([&] { marker->Draw(&context); }).empty());

    // This marker has no parent to take a status from, so the frame is set by hand.
    marker->frame = 0;
    std::vector<Screen::Quad> quads = screen.Quads([&] { marker->Draw(&context); });
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].left + 0.5f, 400.0f - 30.0f - 5.0f);
    EXPECT_FALSE(quads[0].mirrored);
    EXPECT_FLOAT_EQ(quads[1].left + 0.5f, 400.0f + 30.0f - 5.0f);
    EXPECT_TRUE(quads[1].mirrored);

    // A quarter second in, sin = 1: each half 5 pixels further out.
    marker->UpdateAnimation(250);
    quads = screen.Quads([&] { marker->Draw(&context); });
    ASSERT_EQ(quads.size(), 2u);
    // The swing is added outwards on both sides: the left half moves from 365 to 360, the right
    // half from 425 to 430.
    EXPECT_FLOAT_EQ(quads[0].left + 0.5f, 400.0f - 35.0f - 5.0f);
    EXPECT_FLOAT_EQ(quads[1].left + 0.5f, 400.0f + 35.0f - 5.0f);
    // The marker must still exist when its slot is cleared, so this comes before the list is
    // destroyed.
    Forget(marker);
    testing_support::DestroyObjects(created);
}

// ---- object-hint marker ----------------------------------------------------------------------

class HintMarkerTest : public ::testing::Test {
protected:
    HintMarkerTest()
        : level({{kMap,
                    "[Tree]\ntype=simple\nsubType=tree\nx=700\ny=300\n"
                    "[Rock]\ntype=simple\nsubType=rock\nx=100\ny=200\n"}},
            {})
    {
        // The marker is on the map before a test asks for a hint, because ShowHintMarker is given
        // no marker and has to find it on the level.
        marker = As<Icon::cObjectHintMarker>(level.factory->Create("icon", "objectHintMarker"));
        level.map->AddObject(marker);
        tree = level.Load(kMap, "Tree");
        rock = level.Load(kMap, "Rock");
    }

    // Being in the list is not the same as being lit: a target still counting its requests has a
    // stopped timer. False therefore means either not asked for or not asked for often enough.
    bool Lit(int objectId) const
    {
        for (const Icon::HintTarget& target : marker->targets) {
            if (target.objectId == objectId) {
                return !target.timer.IsStopped();
            }
        }
        return false;
    }

    LevelScenario level;
    // The three pointers only borrow; the objects belong to the level and go with it.
    Icon::cObjectHintMarker* marker = nullptr;
    Map::cObject* tree = nullptr;
    Map::cObject* rock = nullptr;
};

TEST_F(HintMarkerTest, AnUnforcedRequestLightsOnTheThirdCallAndAForcedOneAtOnce)
{
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->layer, 100);
    EXPECT_FALSE(marker->HasFlag(Map::Hidden | Map::Operable | Map::Selectable));
    // The first two calls return false but are counted, which is what lets the third one light the
    // arrow.
    EXPECT_FALSE(Map::ShowHintMarker(tree->id, false));
    EXPECT_FALSE(Map::ShowHintMarker(tree->id, false));
    EXPECT_FALSE(Lit(tree->id));
    EXPECT_TRUE(Map::ShowHintMarker(tree->id, false));
    EXPECT_TRUE(Lit(tree->id));
    EXPECT_EQ(marker->targets[0].position, (IntPoint{700, 300}));

    EXPECT_TRUE(marker->AddTarget(rock->id, true));
    EXPECT_TRUE(Lit(rock->id));
    // An object that is not on the map is never lit.
    EXPECT_FALSE(marker->AddTarget(4242, true));
    // Asked a second time in case the first call had left an entry behind that a repeat could
    // light.
    EXPECT_FALSE(marker->AddTarget(4242, true));
}

TEST_F(HintMarkerTest, TheArrowGoes3000MsAfterItsLastRestart)
{
    ASSERT_TRUE(marker->AddTarget(tree->id, true));
    marker->UpdateAnimation(2000);
    // Asked again while lit: the first unforced repeat only counts; the next starts it over.
    EXPECT_FALSE(marker->AddTarget(tree->id, false));
    EXPECT_EQ(marker->targets[0].timer.value, 2000);
    ASSERT_TRUE(marker->AddTarget(tree->id, false));
    // The restart put the timer back to 0, so 2999 ms keep the arrow lit and one more ends it.
    // Without the restart it would have gone 1000 ms after the first update.
    marker->UpdateAnimation(2999);
    EXPECT_TRUE(Lit(tree->id));
    marker->UpdateAnimation(1);
    // The finished target is taken out of the list, not just stopped, so later requests for it
    // count from the beginning.
    EXPECT_EQ(marker->targets.Count(), 0);
}

TEST_F(HintMarkerTest, ATargetWhoseObjectLeftTheMapIsDropped)
{
    ASSERT_TRUE(marker->AddTarget(tree->id, true));
    ASSERT_TRUE(marker->AddTarget(rock->id, true));
    // The id is copied first, because the rock may be deleted once it leaves the map; its pointer
    // is not used after this.
    int rockId = rock->id;
    level.map->RemoveObject(rockId);
    // The map is updated after the removal and before the marker looks for its objects again.
    level.map->Update(LevelScenario::kStep);
    marker->UpdateAnimation(LevelScenario::kStep);
    ASSERT_EQ(marker->targets.Count(), 1);
    EXPECT_EQ(marker->targets[0].objectId, tree->id);
    EXPECT_FALSE(marker->AddTarget(rockId, true));
}

TEST_F(HintMarkerTest, ManyTargetsGrowTheListAndEachStaysLit)
{
    std::vector<Map::cObject*> objects;
    for (int i = 0; i < 12; ++i) {
        auto* object = new Map::cObject();
        object->id = 1000 + i;
        object->flags |= Map::DeleteOnRemove;
        // Different positions make a mix-up visible when the list grows: target 7 must still hold
        // (70, 20) and id 1007 at index 7.
        object->SetPosition(IntPoint{10 * i, 20});
        level.map->AddObject(object);
        ASSERT_TRUE(marker->AddTarget(object->id, true));
    }
    ASSERT_EQ(marker->targets.Count(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(marker->targets[i].objectId, 1000 + i);
        EXPECT_EQ(marker->targets[i].position, (IntPoint{10 * i, 20}));
    }
}

TEST_F(HintMarkerTest, TheArrowStandsOnTheSideFacingTheMiddleOfTheScreen)
{
    Screen screen;
    marker->anims[0].sprite = screen.Sprite(level, 20, 10);
    // The tree's arrow goes to its left, 700 - 20, and the rock's to its right, 100 + 20, so both
    // stand on the inner side. Less half the sprite's width of 20, the left edges are 670 and 110.
    ASSERT_TRUE(marker->AddTarget(tree->id, true)); // x 700: right of the middle
    ASSERT_TRUE(marker->AddTarget(rock->id, true)); // x 100
    Map::DrawContext context = ContextOf(level);
    std::vector<Screen::Quad> quads = screen.Quads([&] { marker->Draw(&context); });
    ASSERT_EQ(quads.size(), 2u);
    // The base draw counts the offset twice; here it is 0. Centred: left = point - 10.
    EXPECT_FLOAT_EQ(quads[0].left + 0.5f, 700.0f - 20.0f - 10.0f);
    EXPECT_TRUE(quads[0].mirrored);
    EXPECT_FLOAT_EQ(quads[1].left + 0.5f, 100.0f + 20.0f - 10.0f);
    EXPECT_FALSE(quads[1].mirrored);
    // Scrolled so that the tree stands left of the middle: unmirrored on its right (the rock's
    // arrow is off the screen then).
    context.offsetX = -300;
    quads = screen.Quads([&] { marker->Draw(&context); });
    // Only the side is checked for the scrolled view. The number of quads is left open, and the
    // tree was added first, so its arrow is quad 0.
    ASSERT_FALSE(quads.empty());
    EXPECT_FALSE(quads[0].mirrored);
    Forget(marker);
}

// ---- upgrade level ---------------------------------------------------------------------------

// A building whose upgrade the test allows or not, with and without the cost.
class UpgradableBuilding : public Map::cBuilding {
public:
    // The icon asks twice over: without the cost to decide whether an upgrade exists, with it to
    // decide whether it can be paid for. The two answers are set separately.
    bool CanUpgrade(bool withCost) override { return withCost ? affordable : upgradable; }
    bool upgradable = true;
    bool affordable = true;
};

class UpgradeLevelTest : public ::testing::Test {
protected:
    UpgradeLevelTest()
        : level({{kMap, "[U]\ntype=icon\nsubType=upgradeLevel\nisForBarn=1\n"}}, {Game::EV_ICON_ACTION})
    {
        building = new UpgradableBuilding();
        // The building is not made by the factory, so it takes the next id and moves the counter
        // on. Otherwise the icon created below would get the same id as its parent.
        building->id = level.factory->NextId();
        level.factory->SetNextId(building->id + 1);
        building->flags |= Map::DeleteOnRemove;
        building->SetPosition(IntPoint{300, 300});
        level.map->AddObject(building);
        icon = As<Icon::cUpgradeLevel>(level.factory->Create("icon", "upgradeLevel"));
        icon->parentId = building->id;
        icon->SetPosition(IntPoint{300, 250});
        level.map->AddObject(icon);
        // Bare sprites with nothing but a width are enough for the layout, which needs no
        // renderer. The test that draws puts loaded ones in their place.
        star.width = 10;
        sign.width = 20;
        icon->anims[0].sprite = &star;
        icon->anims[1].sprite = &sign;
    }
    // The star and sign members are destroyed before the level, which was declared first. The icon
    // lives on the level, so its slots are cleared here while the sprites still exist.
    ~UpgradeLevelTest() override { Forget(icon); }

    LevelScenario level;
    UpgradableBuilding* building = nullptr;
    Icon::cUpgradeLevel* icon = nullptr;
    CSprite star;
    CSprite sign;
};

TEST_F(UpgradeLevelTest, StarsAndSignAreLaidOutAroundThePointByLevel)
{
    struct Case {
        int level;
        bool upgradable;
        // The star is 10 wide and the sign 20. At level 2 the sign sits 15 to the right of the
        // last star, from -2 to 13, which is half of each width, so they touch. When no upgrade is
        // possible, the items listed for levels 2 and 3 move right by 10, half the sign's width:
        // -12 becomes -2.
        std::vector<int> offsets; // the stars, then the sign at index level
    } cases[] = {
        {0, true, {10}},
        {1, true, {-5, 5}},
        {2, true, {-12, -2, 13}},
        {3, true, {-20, -10, 5, 20}},
        {2, false, {-2, 8, 23}},
        {3, false, {-10, 0, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " upgradable " << c.upgradable);
        icon->level = c.level;
        building->upgradable = c.upgradable;
        // Checks as many indexes as the row lists. The row for level 3 without an upgrade names
        // only the stars.
        for (int i = 0; i < static_cast<int>(c.offsets.size()); ++i) {
            EXPECT_EQ(icon->LayoutOffsetX(i), c.offsets[i]) << "index " << i;
        }
    }
}

TEST_F(UpgradeLevelTest, PostLoadTakesTheLevelShowsTheIconAndDrawsThePauseFromTheGameGenerator)
{
    building->upgradeLevel = 2;
    RandomSeed = 1234;
    int32_t seed = RandomSeed;
    // Draws the number PostLoad should get, then the seed is put back so that PostLoad draws the
    // same one. An extra draw before it would change the pause and fail the test.
    int expected = RandomRange(30000, 10000);
    RandomSeed = seed;
    icon->PostLoad();
    EXPECT_EQ(icon->level, 2);
    EXPECT_FALSE(icon->HasFlag(Map::Hidden));
    EXPECT_EQ(icon->pauseTimer.period, expected);
    // The seed has moved on, so the pause came from the shared generator and not from a source of
    // its own.
    EXPECT_NE(RandomSeed, seed);

    // An upgrade of the parent raises the level; another building's does not.
    building->upgradeLevel = 3;
    Game::EventRecord upgraded(Game::EV_BUILDING_UPGRADED);
    // The building already says 3, so an icon that reacted to a stranger's event would read 3
    // here. Staying at 2 proves that the objectId is compared before the level is taken.
    upgraded.objectId = building->id + 1;
    icon->OnEvent(upgraded);
    EXPECT_EQ(icon->level, 2);
    upgraded.objectId = building->id;
    icon->OnEvent(upgraded);
    EXPECT_EQ(icon->level, 3);
}

TEST_F(UpgradeLevelTest, TheSignSwellsThreeTimesThenRestsForANewPause)
{
    icon->PostLoad();
    // The pause is random, so the test reads the drawn length and measures from it.
    int pause = icon->pauseTimer.period;
    ASSERT_GE(pause, 10000);
    ASSERT_LE(pause, 30000);
    icon->UpdateAnimation(pause - 1);
    EXPECT_TRUE(icon->pulse.angle.timer.IsStopped());
    icon->UpdateAnimation(1);
    EXPECT_FALSE(icon->pulse.angle.timer.IsStopped());
    EXPECT_EQ(icon->pulseCount, 0);
    // Half-way through a swell: sin(pi/2) of amplitude 0.3.
    icon->UpdateAnimation(150);
    EXPECT_NEAR(icon->pulse.Sample(), 0.3f, 0.001f);
    // One swell lasts 300 ms; this second half completes it and raises the count. The timer keeps
    // running for the next swell without a new pause.
    icon->UpdateAnimation(150);
    EXPECT_EQ(icon->pulseCount, 1);
    icon->UpdateAnimation(300);
    EXPECT_EQ(icon->pulseCount, 2);
    EXPECT_FALSE(icon->pulse.angle.timer.IsStopped());
    // The next pause is drawn when the third swell ends, so its value is worked out just before
    // that, again with the seed put back.
    int32_t seed = RandomSeed;
    int next = RandomRange(30000, 10000);
    RandomSeed = seed;
    icon->UpdateAnimation(300);
    EXPECT_EQ(icon->pulseCount, 3);
    EXPECT_TRUE(icon->pulse.angle.timer.IsStopped());
    EXPECT_EQ(icon->pauseTimer.period, next);
    // The rest starts from the beginning, so the whole new pause passes before the sign swells
    // again.
    EXPECT_EQ(icon->pauseTimer.value, 0);
}

TEST_F(UpgradeLevelTest, AClickOrdersTheUpgradeOnlyWhileItIsPossible)
{
    icon->PostLoad();
    building->upgradable = false;
    // With no upgrade possible the click posts no event and does not mark the icon as clicked.
    EXPECT_FALSE(icon->RequestOperation(true));
    EXPECT_EQ(level.CountOf(Game::EV_ICON_ACTION), 0);
    EXPECT_EQ(icon->clicked, 0);

    building->upgradable = true;
    // The argument must be true for the request to act; with false nothing is posted even though
    // the upgrade is possible.
    EXPECT_FALSE(icon->RequestOperation(false));
    EXPECT_EQ(level.CountOf(Game::EV_ICON_ACTION), 0);
    // The result is false although the order went out. Callers cannot tell success from it; the
    // posted event is the sign.
    EXPECT_FALSE(icon->RequestOperation(true));
    ASSERT_EQ(level.CountOf(Game::EV_ICON_ACTION), 1);
    const Game::EventRecord* action = level.Find(Game::EV_ICON_ACTION);
    EXPECT_EQ(action->objectId, icon->id);
    // The event carries both ids: the icon as its object and the building to upgrade as the other
    // one.
    EXPECT_EQ(action->otherId, building->id);
    EXPECT_EQ(action->typeKey, NameKeyOf("upgradeLevel"));
    EXPECT_EQ(icon->clicked, 1);
    // The clicked mark lasts 200 ms: it is still set after 199 and cleared by one more.
    icon->Update(199);
    EXPECT_EQ(icon->clicked, 1);
    icon->Update(1);
    EXPECT_EQ(icon->clicked, 0);
}

TEST_F(UpgradeLevelTest, TheClickAreaStartsAtTheSign)
{
    icon->PostLoad();
    icon->level = 2;
    // The bound is worked out in Update, so a change of level or form takes effect only after one.
    // At level 2 it is the sign's offset of 13, as in the layout test.
    icon->Update(LevelScenario::kStep);
    EXPECT_EQ(icon->boundX, 13);
    icon->isForBarn = 1;
    icon->Update(LevelScenario::kStep);
    // In the barn form the area is not moved to the sign but starts at the icon's own point.
    EXPECT_EQ(icon->boundX, 0);
}

TEST_F(UpgradeLevelTest, TheBarnFormIsReadFromItsKeyAndKeptByItsClone)
{
    ExpectIniForm(*level.factory, kMap, "U", [](Map::cObject* object) {
        auto* read = As<Icon::cUpgradeLevel>(object);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->isForBarn, 1);
        EXPECT_TRUE(read->HasFlag(Map::Hidden | Map::Operable));
        EXPECT_FALSE(read->HasFlag(Map::Selectable));
        // The clone belongs to the caller, so it is held in a unique_ptr; it is not on any map
        // that would delete it.
        std::unique_ptr<Map::cObject> copy(read->Clone());
        ASSERT_NE(As<Icon::cUpgradeLevel>(copy.get()), nullptr);
        EXPECT_EQ(As<Icon::cUpgradeLevel>(copy.get())->isForBarn, 1);
    });
}

TEST_F(UpgradeLevelTest, StarsShowTheLevelAndTheSignOnlyWhileUpgradable)
{
    Screen screen;
    // Drawing needs loaded sprites, so these replace the bare ones, with the same widths to keep
    // the offsets. The fixture's destructor clears the slots afterwards.
    icon->anims[0].sprite = screen.Sprite(level, 10, 10);
    icon->anims[1].sprite = screen.Sprite(level, 20, 20);
    icon->level = 2;
    Map::DrawContext context = ContextOf(level);
    std::vector<Screen::Quad> quads = screen.Quads([&] { icon->Draw(&context); });
    ASSERT_EQ(quads.size(), 3u);
    // Centred sprites: left = point - half width. Stars at -12 and -2, the sign at 13, 2 pixels up.
    EXPECT_FLOAT_EQ(quads[0].left + 0.5f, 300.0f - 12.0f - 5.0f);
    EXPECT_FLOAT_EQ(quads[1].left + 0.5f, 300.0f - 2.0f - 5.0f);
    // The left edges are 283, 293 and 303, so the two stars and the sign stand side by side
    // without a gap.
    EXPECT_FLOAT_EQ(quads[2].left + 0.5f, 300.0f + 13.0f - 10.0f);
    EXPECT_FLOAT_EQ(quads[2].top + 0.5f, 250.0f - 10.0f);
    building->upgradable = false;
    // Only the sign goes; the two stars for level 2 are still drawn.
    EXPECT_EQ(screen.Quads([&] { icon->Draw(&context); }).size(), 2u);
}

} // namespace
