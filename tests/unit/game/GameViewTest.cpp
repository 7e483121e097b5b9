/*
 * Drives the game screen through recorded levels, map clicks, build offers, focus changes and
 * tips, without real windows above it. The links object answers from one global fake that
 * InstallFakes resets, while LevelFixture wires bus, balance, model, view and recording together
 * in a temporary folder. Test switches are global and have to be set before Start, which creates
 * the recording and hands its mode to the view. From there time moves through Update in fixed
 * steps, and a win shows up as a statistics call on the fake. The playback tests compare a live
 * run with replays of its save file, or write that file by hand, record by record.
 */
#include "game/GameView.h"
#include "core/anim/SoundRoutines.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventIds.h"
#include "core/util/Random.h"
#include "engine/shell/TypedWords.h"
#include "game/CommandRecording.h"
#include "game/GameModel.h"
#include "game/GameScreenLinks.h"
#include "game/LevelParts.h"
#include "game/OperationsQueue.h"
#include "game/SoundsController.h"
#include "gamedata/BuildingSettings.h"
#include "gamedata/LevelBalance.h"
#include "map/Fog.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/ObjectFlags.h"
#include "menu/PlayerList.h"
#include "support/TempDir.h"
#include "unit/game/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using model_test::BusFixture;
using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

// Milliseconds passed to each Update. The expected model times below are built from it: four
// unpaused updates give 100, and a limit of 2000 is passed at 2025.
constexpr int kStep = 25;
constexpr int kKeyA = 'A';

// Packs a mouse position into one integer, x in the low 16 bits and y above them, so Point(205,
// 195) is 195 x 65536 + 205 = 12779725. The mask keeps a negative x from spilling into the half
// that holds y.
int Point(int x, int y)
{
    return (x & 0xFFFF) | (y << 16);
}

// What the interface fakes report and record.
struct FakeInterface {
    bool modal = false;
    bool statisticsShown = false;
    int statisticsCalls = 0;
    Game::LevelStatistics statistics;
    int levelWonCalls = 0;
    bool fogged = false;
    std::vector<std::string> offers;
};
// Shared by the links object and the test bodies. It outlives the fixtures, so values from one
// level stay readable until InstallFakes replaces it for the next.
FakeInterface fake;

// The layers above the game screen as the tests see them: the interface's flags and the
// statistics window are the fake's; the player's record is the real one.
class FakeLinks : public Game::cGameScreenLinks {
public:
    UIWnd* InterfaceRoot() override { return nullptr; }
    bool InterfaceModal() override { return fake.modal; }
    bool GameMenuOpen() override { return false; }
    bool StatisticsShown() override { return fake.statisticsShown; }
    void OpenGameMenu() override { }
    void OpenQuest(int) override { }
    void SetBuildOffers(const Game::BuildingSettings*, int, int) override { }
    void ShowBuildBuilding(bool) override { }
    bool BuildChoice(const char**, int*) override { return false; }
    void CloseBuildWindow() override { }
    void ShowStatistics(int, const char16_t*, const Game::LevelStatistics& statistics) override
    {
        // The count serves as the end signal for the playing loops. Setting statisticsShown as
        // well makes StatisticsShown report the window as open from here on, as a real window
        // would.
        ++fake.statisticsCalls;
        fake.statistics = statistics;
        fake.statisticsShown = true;
    }
    bool TaskAnchor(uint32_t, IntPoint*) override { return false; }
    void SetCursorKind(int) override { }
    IntPoint CursorMouse() override { return IntPoint{}; }
    bool PlayerWantsTips() override { return Players().record.tips != 0; }
    void TurnPlayerTipsOff() override { Players().record.tips = 0; }
    // Levels count from 1 and the array from 0, so level must be at least 1.
    bool PlayerTipsShown(int level) override { return Players().record.tipsShown[level - 1] != 0; }
    const char16_t* PlayerName() override { return Players().GetName(Players().Current()); }
    void RecordLevelResult(int level, Game::LevelStatistics& statistics) override
    {
        Players().record.RecordLevelResult(level, statistics);
    }
    void RestartLevel() override { }
    void LevelWon() override { ++fake.levelWonCalls; }
};
FakeLinks links;

// Assigning a fresh value clears every flag and counter left by an earlier level. It has to run
// before a view asks the links for anything.
void InstallFakes()
{
    fake = FakeInterface{};
    Game::SetGameScreenLinks(&links);
}

// Every event the level posts, with the model time it was heard at.
class Timeline : public Game::cObserver {
public:
    // Keeps a reference, not a copy, so the view must outlive the timeline. LevelFixture ensures
    // this by declaring the view first.
    explicit Timeline(const Game::cGameView& view)
        : view_(view)
    {
    }
    void OnEvent(const Game::EventRecord& event) override
    {
        // Storing the time next to the type makes the comparison of two runs strict: the same
        // events in the same order still differ if one comes a single step later.
        heard.emplace_back(event.type, view_.ModelTime());
    }
    std::vector<std::pair<int, int>> heard;

private:
    const Game::cGameView& view_;
};

// A level without a map: a balance with its clock, the model, the game screen with a plain window
// as its interface, a sounds controller with the level's ambient sounds, and the recording part
// opened by the test switches.
class LevelFixture : public BusFixture {
public:
    // The level's folder is the test's own, or one shared by the runs of one recording.
    explicit LevelFixture(const TempDir* shared = nullptr)
        : cwd((shared ? shared : &dir)->Path())
        , timeline(view)
    {
        // The path is relative, so this depends on the working directory already having been
        // switched by the cwd member, which is initialized before the constructor's body runs.
        std::filesystem::create_directories("data/maps/1");
        // Two ambient sounds with wide period ranges make the level draw random numbers while it
        // runs. A replay that skipped their timers would end with another seed than the live game.
        WriteWholeFile("data/maps/1/sounds.ini",
            "[birds]\nsound=birds\nperiodMin=100\nperiodMax=900\n[wind]\nsound=wind\nperiodMin=50\nperiodMax="
            "300\n");
        InstallFakes();
        Game::LevelBalance::Create();
        Game::LevelBalance* balance = Game::LevelBalance::Instance();
        // The three phases add up to 4000 + 4000 + 2000 = 10000 ms. The test of the playback time
        // bound calculates with this sum, so a change here changes its expected value.
        balance->bonusTime = 4000;
        balance->levelTime = 4000;
        balance->darkTime = 2000;
        balance->isFog = 0;
        Game::GameModel = &model;
        bus.Subscribe(Game::EV_ALL_TASKS_COMPLETED, &model);
        // Types start at 1 and end below kEventCount. Listening to the whole range lets a replay
        // be compared on events that no test names.
        for (int type = 1; type < Game::kEventCount; ++type) {
            bus.Subscribe(type, &timeline);
        }
    }
    ~LevelFixture()
    {
        // The bus belongs to the base class and outlives the members here, so both observers must
        // leave it before they are destroyed.
        bus.UnsubscribeEverywhere(&model);
        bus.UnsubscribeEverywhere(&timeline);
        Game::DestroySoundsController();
        Game::DestroyRecording();
        Game::GameModel = nullptr;
        Game::LevelBalance::Destroy();
        Game::SetGameScreenLinks(nullptr);
        // The switches are process-wide. One left on would turn the next test's level into a
        // recording or a playback.
        for (TestFlag flag :
            {Game_Save, Game_Playback, Game_Visible_Playback, Game_Chit, Game_Playback_Time}) {
            GetTestFlag(flag) = 0;
        }
        // Characters left in the typed buffer could otherwise join with what a later test types.
        appClearTypedChars();
    }

    // The level's loading and start as the lifecycle runs them.
    void Start()
    {
        // The recording and the sounds controller come before the view is wired, because
        // SetRecording is given the globals as they stand at that moment. The first recorded
        // command is read last, once the view has its recording and the level has started.
        Game::CreateRecording(1);
        Game::CreateSoundsController(1);
        view.SetModel(&model);
        view.SetInterface(&iface);
        view.SetRecording(Game::Recording, Game::RecordingMode);
        model.StartLevel(1, false);
        view.ReadFirstRecordedCommand();
    }

    // Puts the cheat word into the typed-character buffer and then presses a key, which makes the
    // view look at the buffer. The characters have to be there before the key. Once the level has
    // started, this extra key records no second start command, as the two-record file further down
    // shows.
    void TypeCheat()
    {
        for (const char* c = Game::cGameView::kCheatWord; *c; ++c) {
            appPushTypedChar(static_cast<unsigned char>(*c));
        }
        view.OnKeyDown(kKeyA, 0);
    }

    // The order of these members matters. The folder exists before cwd enters it and is removed
    // after cwd is gone, and the view is built before the timeline that refers to it.
    TempDir dir;
    ScopedCwd cwd;
    UIWnd iface;
    Game::cGameModel model;
    Game::cGameView view;
    Timeline timeline;
};

// What a live run and its replay are compared by. The random seed is the most sensitive part,
// since one draw too many or too few anywhere in the level changes it.
struct Outcome {
    std::vector<std::pair<int, int>> events;
    int timeUsed = 0;
    int state = 0;
    int score = 0;
    int32_t seed = 0;
    int statisticsCalls = 0;
    int modelTime = 0;
};

// Must run while the fixture is alive and before another one is built, because it reads the
// fixture's members and the global fake, which the next fixture resets. The event list is copied,
// so the result outlives both.
Outcome Capture(const LevelFixture& f)
{
    return Outcome{f.timeline.heard, f.model.statistics.timeUsed, f.model.state, f.model.Score(), RandomSeed,
        fake.statisticsCalls, f.view.ModelTime()};
}

void ExpectSame(const Outcome& a, const Outcome& b)
{
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.timeUsed, b.timeUsed);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.seed, b.seed);
    // The counts are checked against 1 rather than against each other, so two runs that both gave
    // up at the step limit cannot pass as equal.
    EXPECT_EQ(a.statisticsCalls, 1);
    EXPECT_EQ(b.statisticsCalls, 1);
}

// Plays a level to a win: starts the clock, opens a modal window for a while (the model pauses),
// then completes it with the cheat word. The recording goes to data/save.bin.
Outcome PlayLive(const TempDir& dir)
{
    // Uses the caller's folder instead of its own, so the recording is still there when Replay
    // opens it.
    LevelFixture f(&dir);
    GetTestFlag(Game_Save) = 1;
    GetTestFlag(Game_Chit) = 1;
    RandomSeed = 20240601;
    f.Start();
    // The limit of 400 steps ends the loop if the level is never won. The win normally comes much
    // earlier, through the fake's statistics count.
    for (int step = 0; step < 400 && fake.statisticsCalls == 0; ++step) {
        if (step == 3) {
            f.view.OnKeyDown(kKeyA, 0);
        }
        // Set before the step's Update, so steps 20 to 49 run with the modal window open: 30
        // updates in which the model stands still.
        fake.modal = step >= 20 && step < 50;
        if (step == 80) {
            f.TypeCheat();
        }
        f.view.Update(kStep);
    }
    return Capture(f);
}

// Plays back the recording in the folder, step by step or in fast mode, until the statistics
// appear. No key is pressed and no cheat typed here, so whatever happens in the level comes from
// the file.
Outcome Replay(const TempDir& dir, bool visible)
{
    LevelFixture f(&dir);
    GetTestFlag(Game_Playback) = 1;
    GetTestFlag(Game_Visible_Playback) = visible ? 1 : 0;
    // Deliberately not the live run's seed. The final seeds can match only if playback takes its
    // starting seed from the recording.
    RandomSeed = 1;
    f.Start();
    for (int step = 0; step < 400 && fake.statisticsCalls == 0; ++step) {
        f.view.Update(kStep);
    }
    // Holds for both kinds of replay: the visible one never enters fast mode, and the fast one
    // must have left it by the time the result is shown.
    EXPECT_NE(f.view.playbackMode, Game::PLAYBACK_FAST);
    return Capture(f);
}

TEST(GameViewPlayback, VisibleAndFastPlaybackReplayTheRecordedWin)
{
    TempDir dir;
    Outcome live = PlayLive(dir);
    ASSERT_EQ(live.state, Game::MODEL_WON);
    // The key at step 3 starts the clock at model time 75; the 30 paused steps do not count, so
    // the cheat of step 80 comes at model time 50 x 25; the clock ran from 75 to 1250.
    auto heardAt = [&](int type) {
        for (const auto& [event, time] : live.events) {
            if (event == type) {
                return time;
            }
        }
        return -1;
    };
    EXPECT_EQ(heardAt(Game::EV_LEVEL_STARTED), 75);
    EXPECT_EQ(heardAt(Game::EV_ALL_TASKS_COMPLETED), 1250);
    EXPECT_EQ(live.timeUsed, 1175);
    Outcome visible = Replay(dir, true);
    ExpectSame(live, visible);
    Outcome fast = Replay(dir, false);
    ExpectSame(live, fast);
}

TEST(GameViewPlayback, CommandsAreStampedWithModelTimeThatStandsStillWhilePaused)
{
    LevelFixture f;
    GetTestFlag(Game_Save) = 1;
    GetTestFlag(Game_Chit) = 1;
    f.Start();
    for (int i = 0; i < 4; ++i) {
        f.view.Update(kStep);
    }
    f.view.OnKeyDown(kKeyA, 0);
    fake.modal = true;
    for (int i = 0; i < 3; ++i) {
        f.view.Update(kStep);
    }
    // Seven updates ran in total, 7 x 25 = 175, but three of them were under the modal window, so
    // the model saw 4 x 25 = 100. The commands below must carry the second number.
    EXPECT_EQ(f.view.clock, 175);
    EXPECT_EQ(f.view.ModelTime(), 100);
    f.TypeCheat();
    // Closes the recording before its file is read back. The fixture's destructor makes the same
    // call again, so it has to accept a recording that is already gone.
    Game::DestroyRecording();

    std::string file = ReadWholeFile("data/save.bin");
    // Four bytes of seed, then two records of 37 bytes: 78 in all. The size also proves that the
    // paused updates and the extra key press recorded nothing.
    ASSERT_EQ(file.size(), 4u + 2u * 37u);
    auto record = [&](int i) {
        return Game::DecodeCommandRecord(reinterpret_cast<const uint8_t*>(file.data()) + 4 + 37 * i);
    };
    EXPECT_EQ(record(0).type, Game::CMD_START_LEVEL);
    EXPECT_EQ(record(0).tick, 100);
    EXPECT_EQ(record(1).type, Game::CMD_CHEAT);
    EXPECT_EQ(record(1).tick, 100);
}

// Builds one record with the game's own encoder, so the handmade files follow the format that
// playback reads.
std::string Record(int type, int tick)
{
    Game::PlayerCommand command(type);
    command.tick = tick;
    uint8_t bytes[Game::kCommandRecordSize];
    Game::EncodeCommandRecord(command, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The four seed bytes that come before the first record. Without them every record would be read
// from the wrong offset.
std::string Seed()
{
    return std::string(4, '\0');
}

TEST(GameViewPlayback, TicksOffTheStepGridOrOutOfOrderAreAppliedAtTheNextStep)
{
    LevelFixture f;
    // 30 is no multiple of 25; 10 lies behind it.
    WriteWholeFile("data/save.bin", Seed() + Record(Game::CMD_START_LEVEL, 30) + Record(Game::CMD_CHEAT, 10));
    GetTestFlag(Game_Playback) = 1;
    GetTestFlag(Game_Visible_Playback) = 1;
    f.Start();
    f.view.Update(kStep);
    f.view.Update(kStep);
    // Two updates have brought the model time to 50, but the commands were checked at the start of
    // those steps, at 0 and 25, and 30 was not yet due. The start command has therefore not run
    // and the clock still stands.
    EXPECT_EQ(f.model.state, Game::MODEL_PLAYING);
    EXPECT_TRUE(f.model.clock.IsStopped());
    f.view.Update(kStep);
    // Both applied before the step at 50, in file order.
    EXPECT_EQ(f.model.state, Game::MODEL_ALL_TASKS_DONE);
    // The file holds no third command, so playback is over as soon as the second one is applied.
    // The cheat works here although Game_Chit is off, since it comes from the file and not from
    // the keyboard.
    EXPECT_EQ(f.view.playbackMode, Game::PLAYBACK_ENDED);
}

TEST(GameViewPlayback, FastPlaybackThatReachesTheLevelEndShowsTheResultAndLeavesFastMode)
{
    LevelFixture f;
    // The last command lies far beyond the end of the level. It keeps playback from running out of
    // commands first, so the level's end is what stops the fast mode.
    WriteWholeFile("data/save.bin",
        Seed() + Record(Game::CMD_START_LEVEL, 0) + Record(Game::CMD_CHEAT, 500)
            + Record(Game::CMD_HOVER_OFF, 99999));
    GetTestFlag(Game_Playback) = 1;
    f.Start();
    ASSERT_EQ(f.view.playbackMode, Game::PLAYBACK_FAST);
    // A single call is enough: in fast mode one Update runs many model steps, here all of them up
    // to the result.
    f.view.Update(kStep);
    EXPECT_EQ(fake.statisticsCalls, 1);
    EXPECT_EQ(f.model.state, Game::MODEL_WON);
    EXPECT_EQ(f.view.playbackMode, Game::PLAYBACK_VISIBLE);
    // Cheat at 500, then the 1000 ms end delay without the all-tasks-completed controller.
    EXPECT_EQ(f.view.ModelTime(), 500 + 1000);
    // Fast mode silences the objects, the model and the sounds controller separately, so each has
    // to be switched back when it ends.
    EXPECT_TRUE(ObjectSoundsOn);
    EXPECT_EQ(f.model.fastPlayback, 0);
    ASSERT_NE(Game::SoundsController, nullptr);
    EXPECT_EQ(Game::SoundsController->enabled, 1);
}

TEST(GameViewPlayback, FastPlaybackStopsAtThePlaybackTimeAndGoesOnVisibly)
{
    LevelFixture f;
    WriteWholeFile(
        "data/save.bin", Seed() + Record(Game::CMD_START_LEVEL, 0) + Record(Game::CMD_CHEAT, 5000));
    GetTestFlag(Game_Playback) = 1;
    // The switch counts in seconds, so 2 stands for 2000 ms. The cheat at 5000 lies behind that
    // point and must still be waiting when fast mode stops.
    GetTestFlag(Game_Playback_Time) = 2;
    f.Start();
    f.view.Update(kStep);
    EXPECT_EQ(f.view.playbackMode, Game::PLAYBACK_VISIBLE);
    // The first step past 2000 ms of model time.
    EXPECT_EQ(f.view.ModelTime(), 2025);
    EXPECT_EQ(f.model.state, Game::MODEL_PLAYING);
}

TEST(GameViewPlayback, FastPlaybackOfACommandBeyondAnyGameStopsAtTheLevelsTimeBoundAndGoesOnVisibly)
{
    // A damaged save.bin: the next command lies two billion milliseconds on, and the level (no
    // expert mode) never ends by itself. The bound: four times the clock (4000 + 4000 + 2000 ms)
    // and a minute.
    LevelFixture f;
    WriteWholeFile(
        "data/save.bin", Seed() + Record(Game::CMD_START_LEVEL, 0) + Record(Game::CMD_HOVER_OFF, 2000000000));
    GetTestFlag(Game_Playback) = 1;
    f.Start();
    ASSERT_EQ(f.view.playbackMode, Game::PLAYBACK_FAST);
    f.view.Update(kStep);
    EXPECT_EQ(f.view.playbackMode, Game::PLAYBACK_VISIBLE);
    // Four times 10000 plus 60000 gives a bound of 100000 ms. Fast mode stops on the first step
    // past it, at 100025.
    EXPECT_EQ(f.view.ModelTime(), 4 * 10000 + 60000 + 25);
    EXPECT_TRUE(ObjectSoundsOn);
    EXPECT_EQ(f.model.fastPlayback, 0);
}

TEST(GameViewPlayback, InputIsIgnoredDuringPlaybackAndWorksAgainAfterIt)
{
    LevelFixture f;
    // A command that does not start the level, so the stopped clock below shows that the key press
    // had no effect and was not stored for later.
    WriteWholeFile("data/save.bin", Seed() + Record(Game::CMD_HOVER_OFF, 50));
    GetTestFlag(Game_Playback) = 1;
    GetTestFlag(Game_Visible_Playback) = 1;
    f.Start();
    f.view.OnKeyDown(kKeyA, 0);
    EXPECT_EQ(f.view.levelStarted, 0);
    EXPECT_TRUE(f.model.clock.IsStopped());
    // The command at 50 is due at the start of the third step, after the times 0 and 25. Two
    // updates would leave playback still running.
    for (int i = 0; i < 3; ++i) {
        f.view.Update(kStep);
    }
    EXPECT_EQ(f.view.playbackMode, Game::PLAYBACK_ENDED);
    f.view.OnKeyDown(kKeyA, 0);
    EXPECT_EQ(f.view.levelStarted, 1);
    EXPECT_FALSE(f.model.clock.IsStopped());
}

// --- clicks on the map
// ------------------------------------------------------------------------------------------------

class Clickable : public Map::cObject {
public:
    Clickable()
    {
        // Without this flag a hit test that asks for operable objects, as the first click test
        // does, would pass the object by.
        SetFlag(Map::Operable, true);
        x = 200.0f;
        y = 200.0f;
        SetBoundSize(IntPoint{20, 20});
    }
    // Accepting each request lets a click reach the queue with no workers or resources set up.
    bool RequestOperation(bool) override { return true; }
    void CancelOperation() override { ++cancelled; }
    int cancelled = 0;
};

class MapLevel : public LevelFixture {
public:
    MapLevel()
    {
        // The map, the queue and the object must be in place before Start, because the level
        // begins inside this constructor. No test switch is set by then, so these levels neither
        // record nor play back.
        Map::MainMap = &map;
        Game::OperationsQueue = &queue;
        object.id = 7;
        map.AddObject(&object);
        Start();
    }
    ~MapLevel()
    {
        // The globals point at members of this class, which are destroyed right after this body
        // and before the base class cleans up, so they are cleared first.
        Game::OperationsQueue = nullptr;
        Map::MainMap = nullptr;
        Map::Fog = nullptr;
    }

    // Declared before the map, so it is destroyed after it and the map never holds a pointer to a
    // dead object.
    Clickable object;
    Map::cMap map;
    Game::cOperationsQueue queue;
};

TEST(GameViewClicks, FirstClickStartsTheLevelAndOrdersTheObjectRightClickCancels)
{
    MapLevel f;
    // Confirms that the object can be hit before clicks are tried, so a failure further down
    // points at the click handling and not at the setup.
    ASSERT_EQ(f.map.HitTest(Map::HitSkipHidden | Map::HitOperableOnly, IntPoint{200, 200}), &f.object);
    f.view.OnKeyDown(1, Point(200, 200));
    EXPECT_EQ(f.view.levelStarted, 1);
    EXPECT_FALSE(f.model.clock.IsStopped());
    EXPECT_TRUE(f.queue.Contains(7));
    // Five units off in both directions, yet still inside the 20 x 20 bounds: the cancel goes by
    // hit test and not by the exact point of the order.
    f.view.OnKeyDown(2, Point(205, 195));
    EXPECT_FALSE(f.queue.Contains(7));
    EXPECT_EQ(f.object.cancelled, 1);
    // The right button on the ground cancels nothing.
    f.view.OnKeyDown(1, Point(200, 200));
    f.view.OnKeyDown(2, Point(600, 600));
    EXPECT_TRUE(f.queue.Contains(7));
}

TEST(GameViewClicks, AFoggedPointSwallowsTheClick)
{
    MapLevel f;
    Game::LevelBalance::Instance()->isFog = 1;
    // A fog without a grid covers every point.
    Map::cFog fog;
    Map::Fog = &fog;
    f.view.OnKeyDown(1, Point(200, 200));
    // The start command still comes first; the order never does.
    EXPECT_EQ(f.view.levelStarted, 1);
    EXPECT_FALSE(f.queue.Contains(7));
    // The fog is a local declared after the fixture and dies before it, so the pointer must be
    // cleared here and not left to the fixture's destructor.
    Map::Fog = nullptr;
}

TEST(GameViewClicks, WhileModalTheModelStandsAndClicksGoToTheInterface)
{
    MapLevel f;
    f.view.OnKeyDown(kKeyA, 0);
    fake.modal = true;
    int value = f.model.clock.value;
    f.view.Update(kStep);
    EXPECT_EQ(f.model.clock.value, value);
    fake.modal = false;
    f.view.Update(kStep);
    // The level clock counts down, so one unpaused step lowers it by 25. This second half shows
    // that the model was only paused and goes on once the window closes.
    EXPECT_EQ(f.model.clock.value, value - kStep);
}

TEST(BuildOffers, SortedEnabledBelowLimitAffordableByPositionOthersKeepTheirOrder)
{
    struct Offer {
        const char* id;
        uint8_t enabled, atLimit, affordable;
    };
    // The groups are interleaved so that an unsorted list cannot pass. The keys rank enabled
    // first, then below the limit, then affordable: poorB can't be paid for but still goes ahead
    // of limitA, which can.
    const Offer input[] = {
        {"disabledA", 0, 0, 1},
        {"poorA", 1, 0, 0},
        {"limitA", 1, 1, 1},
        {"okA", 1, 0, 1},
        {"disabledB", 0, 1, 1},
        {"poorB", 1, 0, 0},
        {"okB", 1, 0, 1},
        {"limitB", 1, 1, 0},
    };
    Game::BuildingSettings offers[8];
    for (int i = 0; i < 8; ++i) {
        offers[i].id.Set(input[i].id);
        offers[i].isEnabled = input[i].enabled;
        offers[i].atLimit = input[i].atLimit;
        offers[i].affordable = input[i].affordable;
        // Positions start at 1 and follow the input order. They decide between offers that are
        // otherwise equal, which puts okA ahead of okB.
        offers[i].listPosition = i + 1;
    }
    Game::SortBuildOffers(offers, 8);
    const char* expected[] = {"okA", "okB", "poorA", "poorB", "limitA", "limitB", "disabledA", "disabledB"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(offers[i].id.c_str(), expected[i]) << i;
    }
}

} // namespace

// --- the focus at the level's end
// ------------------------------------------------------------------------------------------------

namespace {

// Notes each focus loss and then calls the base version, so the object also goes through its
// normal handling and the Focused flag can be checked afterwards.
class FocusWatch : public Map::cObject {
public:
    void OnFocusLeave(IntPoint point) override
    {
        leaves.push_back(point);
        Map::cObject::OnFocusLeave(point);
    }
    std::vector<IntPoint> leaves;
};

} // namespace

// Runs once per ending event with a fresh level, since the first ending already takes the focus
// away. Events go straight to the view's handler because the fixture does not subscribe the view
// to the bus.
TEST(GameViewFocus, AllTasksDoneOrGameOverTakeTheFocusFromEveryObject)
{
    for (int ending : {Game::EV_ALL_TASKS_COMPLETED, Game::EV_GAME_OVER}) {
        MapLevel f;
        FocusWatch focused[2];
        FocusWatch unfocused;
        for (FocusWatch& object : focused) {
            object.SetFlag(Map::Focused, true);
            f.map.AddObject(&object);
        }
        f.map.AddObject(&unfocused);
        // Other events leave the focus where it is.
        for (int other : {Game::EV_TASK_COMPLETED, Game::EV_LEVEL_STARTED, Game::EV_BUILDING_BUILT}) {
            f.view.OnEvent(Game::EventRecord(other));
        }
        EXPECT_TRUE(focused[0].leaves.empty());
        EXPECT_TRUE(focused[0].HasFlag(Map::Focused));

        f.view.OnEvent(Game::EventRecord(ending));
        for (FocusWatch& object : focused) {
            // Exactly one call per focused object, with the point (0, 0) because no mouse move
            // caused it. The unfocused object must get none.
            ASSERT_EQ(object.leaves.size(), 1u) << ending;
            EXPECT_EQ(object.leaves[0].x, 0);
            EXPECT_EQ(object.leaves[0].y, 0);
            EXPECT_FALSE(object.HasFlag(Map::Focused)) << ending;
        }
        EXPECT_TRUE(unfocused.leaves.empty()) << ending;
    }
}

namespace {

// The level's tips run for a player who has tips on and has not won the level with them yet; a tip
// closed with the box ticked switches the player's option off.
TEST(GameViewTips, LevelRunsItsTipsOnlyForAPlayerWhoHasThemOnAndUnseen)
{
    InstallFakes();
    PlayerRecord& record = Players().record;
    // The player's record is shared by the whole process, so it is saved here and put back at the
    // end. The checks are of the non-fatal kind, which lets the test reach that line even when one
    // fails.
    const PlayerRecord before = record;
    struct Row {
        uint8_t tips;
        int32_t shown;
        int level;
        int expected;
    };
    // The expected value is the level's number when the tips run and 0 when they don't. The last
    // row uses level 2 to show that the set follows the level and is not a plain on/off flag.
    for (const Row& row : {Row{1, 0, 1, 1}, Row{1, 1, 1, 0}, Row{0, 0, 1, 0}, Row{1, 0, 2, 2}}) {
        record.tips = row.tips;
        record.tipsShown[row.level - 1] = row.shown;
        Game::cGameView view;
        view.ArmTips(row.level);
        EXPECT_EQ(view.tips.tipSet, row.expected) << "tips " << int(row.tips) << " shown " << row.shown;
        record.tipsShown[row.level - 1] = 0;
    }

    record.tips = 1;
    Game::cGameView view;
    Game::EventRecord kept(Game::EV_TIP_CLOSED);
    // valueB carries the state of the box: 0 leaves the option as it was, 1 turns it off for the
    // player.
    kept.valueB = 0;
    view.OnEvent(kept);
    EXPECT_EQ(record.tips, 1);
    Game::EventRecord off(Game::EV_TIP_CLOSED);
    off.valueB = 1;
    view.OnEvent(off);
    EXPECT_EQ(record.tips, 0);
    record = before;
    Game::SetGameScreenLinks(nullptr);
}

} // namespace
