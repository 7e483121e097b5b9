// A small level run headless through the lifecycle: tasks read, the six phases, the start, the
// player's commands, to a won and to a lost result, with the events the bus logged.

#include "core/debug/GameLog.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventIds.h"
#include "core/events/EventManager.h"
#include "engine/ini/Ini.h"
#include "game/GameLifecycle.h"
#include "game/GameModel.h"
#include "game/LevelTaskList.h"
#include "gamedata/ResourceStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

constexpr int kStep = 25;

class LevelFlow {
public:
    explicit LevelFlow(const std::string& balance)
        : cwd(dir.Path())
    {
        // The level files have the same relative names in every test folder.
        iniFreeCache();
        std::filesystem::create_directories(dir.Path() / "data/maps/2");
        WriteWholeFile(dir.File("data/maps/2/balance.ini"), balance);
        WriteWholeFile(dir.File("data/maps/2/task.ini"),
            "[Wood]\ntype=collectResource\norder=2\nresource=Wood\nresourceValue=3\n"
            "[Fires]\ntype=fire\norder=1\nobjectsMax=2\n");
        GetTestFlag(Game_Log_On_Playback) = 1;
        LogOpen(dir.File("log.txt").c_str());
        Game::InitGame(1);
        Game::LoadLevelTasks(2);
        for (int phase = 0; phase <= 5; ++phase) {
            Game::LoadLevelPhase(2, phase);
        }
    }
    ~LevelFlow()
    {
        Game::UnloadLevel();
        Game::DoneGame();
        LogClose();
        GetTestFlag(Game_Log_On_Playback) = 0;
    }

    void Command(int type) { Game::GameModel->ApplyCommand(Game::PlayerCommand(type)); }
    void Post(int type)
    {
        Game::EventRecord event(type);
        Game::EventManager->Post(event);
    }
    // Steps until the model reports the end; the number of steps, or -1 after the limit.
    int RunToEnd(int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            if (Game::GameModel->Update(kStep) == 1) {
                return step;
            }
        }
        return -1;
    }
    std::vector<int> LoggedEvents()
    {
        LogFlush();
        std::vector<int> events;
        std::istringstream lines(ReadWholeFile(dir.File("log.txt")));
        std::string line;
        while (std::getline(lines, line)) {
            int type = 0;
            if (std::sscanf(line.c_str(), "[Event] %d", &type) == 1) {
                events.push_back(type);
            }
        }
        return events;
    }

    TempDir dir;
    ScopedCwd cwd;
};

TEST(LevelFlow, TasksDoneToAWonLevel)
{
    LevelFlow level("[Main]\ntBonusTime=1000\ntLevelTime=1000\ntDarkTime=1000\n"
                    "[Resources]\nWood=1\n[ResourceHarvest]\nWood=1\n");
    Game::StartLevel(2, false);
    level.Command(Game::CMD_START_LEVEL);
    for (int i = 0; i < 4; ++i) {
        Game::GameModel->Update(kStep);
    }
    level.Post(Game::EV_FIRE_LIT);
    level.Post(Game::EV_FIRE_LIT);
    Game::ResourceStore::Instance()->Add(2, 2, true, IntPoint{0, 0});
    int steps = level.RunToEnd(400);
    // All tasks done in the first step after; the lifecycle's all-tasks-completed controller runs
    // no special ending, so the end delay is the plain 5000 ms.
    EXPECT_EQ(steps, 200);
    Game::cGameModel& model = *Game::GameModel;
    EXPECT_EQ(model.state, Game::MODEL_WON);
    EXPECT_EQ(model.statistics.won, 1);
    EXPECT_EQ(model.statistics.perfect, 1);
    EXPECT_EQ(model.statistics.timeUsed, 125);
    EXPECT_EQ(model.TasksCompleted(), 2);
    // The starting stock is posted in phase 1, before anybody listens.
    std::vector<int> expected = {
        Game::EV_RESOURCES_CHANGED,
        Game::EV_RESOURCE_ADDED,
        Game::EV_LEVEL_INIT,
        Game::EV_LEVEL_STARTED,
        Game::EV_FIRE_LIT,
        Game::EV_TASK_PROGRESS,
        Game::EV_FIRE_LIT,
        Game::EV_TASK_COMPLETED,
        Game::EV_RESOURCES_CHANGED,
        Game::EV_TASK_COMPLETED,
        Game::EV_RESOURCE_ADDED,
        Game::EV_ALL_TASKS_COMPLETED,
    };
    EXPECT_EQ(level.LoggedEvents(), expected);
}

TEST(LevelFlow, ExpertDarknessRunsOutToALostLevel)
{
    LevelFlow level("[Main]\ntBonusTime=100\ntLevelTime=100\ntDarkTime=100\n");
    Game::StartLevel(2, true);
    level.Command(Game::CMD_START_LEVEL);
    EXPECT_EQ(level.RunToEnd(100), 12);
    Game::cGameModel& model = *Game::GameModel;
    EXPECT_EQ(model.state, Game::MODEL_LOST);
    EXPECT_EQ(model.statistics.won, 0);
    EXPECT_EQ(model.statistics.timeUsed, 300);
    std::vector<int> expected = {
        Game::EV_LEVEL_INIT,
        Game::EV_LEVEL_STARTED,
        Game::EV_BONUS_TIME_OVER,
        Game::EV_DARKNESS_BEGINS,
        Game::EV_GAME_OVER,
    };
    EXPECT_EQ(level.LoggedEvents(), expected);
    // The cheat after the loss changes nothing.
    level.Command(Game::CMD_CHEAT);
    EXPECT_EQ(level.RunToEnd(100), -1);
    EXPECT_EQ(model.state, Game::MODEL_LOST);
}

} // namespace
