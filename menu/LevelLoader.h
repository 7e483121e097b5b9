#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// Loading a level in numbered steps: step 0 the level's map, 1 to 6 the game core's phases, then
// one step per map object and three more (path grid, darkness, fog grid), last the start. The
// level-loading screen runs the steps on a second thread; without it they run in a row on the
// main thread.

// Held by the loading thread around each step; the shutdown takes it to raise the abort flag, so
// the flag never changes while a step runs. Never destroyed while the program runs.
extern std::mutex StepMutex;
// Raised by the shutdown; the thread stops before its next step.
extern std::atomic<bool> LoaderAbort;
// Steps finished, written by the thread after each step.
extern std::atomic<int32_t> LoaderProgress;
// Steps of the current level (map step count + 8).
extern int32_t LoaderStepTotal;
extern int32_t LevelObjectCount;
// Object count + 3.
extern int32_t LevelMapStepCount;

// Prepares the current player's level: the level's test switches, the map file, the object count.
void OpenLevelFile();
// One loading step of the current player's level.
void LoadLevelStep(int step);
// The thread body: every step from 0 to total - 1 unless the abort flag is raised first.
void LevelLoadingThreadProc(const int32_t* total);

// The shutdown's abort: raises LoaderAbort under StepMutex, waiting for a running step to end. The
// thread takes no further step once the abort is asked for, so the wait is never longer than the
// step in progress.
void RaiseLoaderAbort();
// Whether an abort has been asked for, possibly still waiting for the running step to end.
bool LoaderAbortAsked();

// Starts the thread over LoaderStepTotal (LoaderRunning is raised first). When no thread can be
// made the steps run here on the main thread instead. False when a loader is already running.
bool StartLevelLoader();
// Waits for the loading thread to end (nothing when there is none). The thread never outlives the
// shutdown: OnAppDone raises the abort flag and joins before the game is torn down.
void JoinLevelLoader();
bool LevelLoaderJoinable();
