/*
 * Turns game events into sounds and keeps a list of ambient sounds, each with its own timer.
 * Loading reads the list from an ini file and starts the timers; the step update then plays a
 * sound when its timer expires and draws its next period. Event sounds are either plain or placed
 * by a map x. The enabled flag mutes both kinds without stopping the timers.
 */
#include "game/SoundsController.h"

#include "core/anim/SoundRoutines.h"
#include "core/events/EventManager.h"
#include "core/ini/SectionList.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"
#include "game/RandomPeriod.h"

#include <memory>

namespace Game {

cSoundsController* SoundsController = nullptr;

namespace {

void PlayPlain(const char* name)
{
    sndPlay(name, 0);
}

void PlayAt(int x, const char* name)
{
    Core::PlaySoundAt(x, name, 1.0f);
}

// Draws a new period and starts the timer over. With periods of 5000 and 15000, a draw of 0 gives
// 5000 and a draw of 32767 gives 15000.
void Arm(cSoundsController::AmbientSound& sound)
{
    sound.timer.flags = 0;
    sound.timer.period = RandomPeriod(sound.periodMin, sound.periodMax);
    RestartTimer(sound.timer);
}

} // namespace

cSoundsController::~cSoundsController()
{
    // The event manager may already be gone when the controller is destroyed.
    if (EventManager) {
        EventManager->UnsubscribeEverywhere(this);
    }
}

void cSoundsController::OnEvent(const EventRecord& event)
{
    cObserver::OnEvent(event);
    if (!enabled) {
        return;
    }
    switch (event.type) {
    case EV_TASK_COMPLETED:
    case EV_TASK_PROGRESS:
        PlayPlain("TaskCompleted");
        break;
    case EV_ALL_TASKS_COMPLETED:
        PlayPlain("AllTasksCompleted");
        break;
    case EV_DARKNESS_BEGINS:
    case EV_BONUS_TIME_OVER:
        PlayPlain("LevelClock");
        break;
    case EV_GAME_OVER:
        PlayPlain("GameOver");
        break;
    case EV_FIRE_FIGHT_STARTED:
        PlayAt(event.x, "PutOutFire");
        break;
    case EV_UPGRADE_STARTED:
        PlayAt(event.x, "ObjectPlanUpgrade");
        break;
    case EV_BUILDING_UPGRADED:
        // Upgrade and break events with a nonzero valueA stay silent.
        if (event.valueA == 0) {
            PlayAt(event.x, "ObjectUpgraded");
        }
        break;
    case EV_BUILDING_BROKEN:
        if (event.valueA == 0) {
            PlayAt(event.x, "ObjectBroken");
        }
        break;
    case EV_LIGHTNING:
        PlayAt(event.x, "Lightning");
        break;
    case EV_METEOR_FALLING:
        // This event's sound is placed by x2, unlike the other placed sounds, which use x.
        PlayAt(event.x2, "MeteorStart");
        break;
    case EV_WARMING_STARTED:
        PlayAt(event.x, "WorkerWarm");
        break;
    case EV_WORKER_LEFT_BARN:
        if (event.valueA != 0) {
            PlayAt(event.x, "WorkerOut");
        }
        break;
    case EV_LEVEL_STARTED:
        PlayPlain("LevelStart");
        break;
    case EV_BONUS_RESOURCE:
    case EV_BONUS_SCORE:
        PlayAt(event.x, "PickBonus");
        break;
    case EV_RESOURCES_EXCHANGED:
        PlayPlain("ShopBuild");
        break;
    default:
        break;
    }
}

void cSoundsController::LoadLevelSounds(const char* path)
{
    // About 10 KB: kept off the stack of the loading thread.
    auto sections = std::make_unique<SectionList>();
    sections->Load(path);
    for (int i = 0; i < sections->Count(); ++i) {
        const char* name = sections->Name(i);
        AmbientSound sound;
        sound.section.Set(name);
        sound.sound.Set(iniGetString(path, name, "sound", ""));
        sound.periodMin = iniGetInt(path, name, "periodMin", 0);
        sound.periodMax = iniGetInt(path, name, "periodMax", 0);
        // Armed before it is added, so the list receives an entry whose timer is already set up.
        Arm(sound);
        ambient.PushBack(sound);
    }
}

void cSoundsController::Update(int ms)
{
    for (int i = 0; i < ambient.Count(); ++i) {
        AmbientSound& sound = ambient[i];
        if (!sound.timer.Update(ms)) {
            continue;
        }
        if (enabled) {
            PlayPlain(sound.sound.c_str());
        }
        // Outside the enabled test on purpose: moving it inside would change the number of draws
        // while muted and shift later random results.
        Arm(sound);
    }
}

} // namespace Game
