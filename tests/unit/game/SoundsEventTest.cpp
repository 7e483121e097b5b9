// Which game event plays which sound: every sound of the game's script is a steady tone of its own
// level, so what the mixer puts out names the sound that played.
#include "core/events/EventIds.h"
#include "core/events/EventRecord.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"
#include "game/SoundsController.h"
#include "platform/audio/AudioMixer.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// The position in this list fixes each sound's tone, and the names double as the script's section
// names, so they must match those the controller asks for.
const char* const kSounds[] = {"TaskCompleted", "AllTasksCompleted", "LevelClock", "GameOver", "PutOutFire",
    "ObjectPlanUpgrade", "ObjectUpgraded", "ObjectBroken", "Lightning", "MeteorStart", "WorkerWarm",
    "WorkerOut", "LevelStart", "PickBonus", "ShopBuild"};

// Levels are steps of 1000: "TaskCompleted" is 1000, "GameOver" 4000 and "ShopBuild", the last,
// 15000. An unknown name gives 0, the level of silence. The list can't grow past 32 names, since
// 33000 no longer fits the 16-bit samples.
int LevelOf(const std::string& sound)
{
    for (size_t i = 0; i < std::size(kSounds); ++i) {
        if (sound == kSounds[i]) {
            return static_cast<int>(i + 1) * 1000;
        }
    }
    return 0;
}

// Samples are 16 bits with the low byte first, as WAV data needs: level 1000 is 0x03E8 and goes
// out as E8 03.
std::string SteadyPcm(int16_t level, int frames)
{
    std::string pcm;
    for (int i = 0; i < frames; ++i) {
        pcm.push_back(static_cast<char>(level & 0xFF));
        pcm.push_back(static_cast<char>((level >> 8) & 0xFF));
    }
    return pcm;
}

// Writes the tone files and the script that names them before loading that script, so the
// controller under test finds its sounds in the temporary folder. A test then sends an event and
// calls Heard to learn which tone came out.
class SoundsEvents : public ::testing::Test {
protected:
    SoundsEvents()
        : cwd_(dir_.Path())
    {
        std::filesystem::create_directories(dir_.Path() / "data/snd");
        // The script has the same relative path in each test, so a cached copy from another folder
        // must not be used.
        iniFreeCache();
        // These limits and the channel volume are all 1, so that a tone leaves the mixer at its
        // written level and can be compared exactly.
        std::string script = "[main]\nmaxvolume=1\nminvolume=1\n";
        for (const char* name : kSounds) {
            std::string file = std::string(name) + ".wav";
            // 4410 frames at 44100 per second last a tenth of a second, far more than the 10
            // frames Heard takes, so a tone can't run out while it is measured.
            WriteWholeFile(file,
                testing_support::WavBytes(
                    1, 44100, 16, SteadyPcm(static_cast<int16_t>(LevelOf(name)), 4410)));
            script += "[" + std::string(name) + "]\nname=" + file + "\n";
        }
        WriteWholeFile("data/snd/gameSounds.ini", script);
        sndInitHeadless(false);
        sndSetChannelVolume(1.0f, 0);
        sndLoadScript("data/snd/gameSounds.ini");
    }
    ~SoundsEvents() override
    {
        sndDone();
        iniFreeCache();
    }

    // The level the mixer puts out now, louder side of the two; then everything is stopped.
    int Heard()
    {
        // Ten stereo frames need 20 samples.
        std::vector<int16_t> out(20);
        sndGetMixer()->Mix(out.data(), 10);
        // Stopping the channel after mixing keeps this tone out of the next measurement, so tests
        // can call Heard once per event in a loop.
        sndStopChannel(0);
        sndFreeFinished();
        int loudest = 0;
        for (int16_t sample : out) {
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        return loudest;
    }

    // Members are destroyed in reverse order, so the old working folder is restored before the
    // temporary one goes away.
    TempDir dir_;
    ScopedCwd cwd_;
    Game::cSoundsController sounds_;
};

} // namespace

TEST_F(SoundsEvents, EachEventPlaysItsSoundAndOnlyThat)
{
    struct Case {
        int type;
        int valueA;
        const char* sound; // null: silence
    } cases[] = {
        {Game::EV_TASK_COMPLETED, 0, "TaskCompleted"},
        {Game::EV_TASK_PROGRESS, 0, "TaskCompleted"},
        {Game::EV_ALL_TASKS_COMPLETED, 0, "AllTasksCompleted"},
        {Game::EV_DARKNESS_BEGINS, 0, "LevelClock"},
        {Game::EV_BONUS_TIME_OVER, 0, "LevelClock"},
        {Game::EV_GAME_OVER, 0, "GameOver"},
        {Game::EV_FIRE_FIGHT_STARTED, 0, "PutOutFire"},
        {Game::EV_UPGRADE_STARTED, 0, "ObjectPlanUpgrade"},
        {Game::EV_BUILDING_UPGRADED, 0, "ObjectUpgraded"},
        {Game::EV_BUILDING_UPGRADED, 1, nullptr},
        {Game::EV_BUILDING_BROKEN, 0, "ObjectBroken"},
        {Game::EV_BUILDING_BROKEN, 2, nullptr},
        {Game::EV_LIGHTNING, 0, "Lightning"},
        {Game::EV_METEOR_FALLING, 0, "MeteorStart"},
        {Game::EV_WARMING_STARTED, 0, "WorkerWarm"},
        {Game::EV_WORKER_LEFT_BARN, 1, "WorkerOut"},
        {Game::EV_WORKER_LEFT_BARN, 0, nullptr},
        {Game::EV_LEVEL_STARTED, 0, "LevelStart"},
        {Game::EV_BONUS_RESOURCE, 0, "PickBonus"},
        {Game::EV_BONUS_SCORE, 0, "PickBonus"},
        {Game::EV_RESOURCES_EXCHANGED, 0, "ShopBuild"},
        {Game::EV_LEVEL_INIT, 0, nullptr},
        {Game::EV_RAIN_STARTED, 0, nullptr},
        {Game::EV_BUILDING_BUILT, 0, nullptr},
    };
    // Loading the script must not start a sound by itself, or the first case would measure it too.
    ASSERT_EQ(Heard(), 0);
    for (const Case& c : cases) {
        Game::EventRecord event(c.type);
        // The value decides for some types: the upgraded and broken events sound with 0 but not
        // with the 1 and 2 tried here, while a worker leaving the barn sounds with 1 and not with
        // 0.
        event.valueA = c.valueA;
        event.x = 300;
        event.y = 200;
        event.x2 = 700;
        sounds_.OnEvent(event);
        EXPECT_EQ(Heard(), c.sound ? LevelOf(c.sound) : 0) << "event " << c.type << " valueA " << c.valueA;
    }
}

TEST_F(SoundsEvents, ADisabledControllerIsSilent)
{
    sounds_.SetEnabled(false);
    for (int type :
        {Game::EV_TASK_COMPLETED, Game::EV_GAME_OVER, Game::EV_LIGHTNING, Game::EV_LEVEL_STARTED}) {
        Game::EventRecord event(type);
        sounds_.OnEvent(event);
        EXPECT_EQ(Heard(), 0) << type;
    }
    // Events sent while disabled are dropped, not kept for later: after enabling, only the new
    // event's tone of 4000 is heard.
    sounds_.SetEnabled(true);
    Game::EventRecord event(Game::EV_GAME_OVER);
    sounds_.OnEvent(event);
    EXPECT_EQ(Heard(), LevelOf("GameOver"));
}
