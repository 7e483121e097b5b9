#include "menu/LevelLoader.h"

#include "core/debug/TestFlags.h"
#include "core/util/LoaderFlags.h"
#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/render/RenderMutex.h"
#include "engine/ui/WndServices.h"
#include "menu/FlowModules.h"
#include "menu/PlayerList.h"

#include <string>
#include <system_error>
#include <thread>

std::mutex StepMutex;
std::atomic<bool> LoaderAbort{false};
std::atomic<int32_t> LoaderProgress{0};
int32_t LoaderStepTotal = 0;
int32_t LevelObjectCount = 0;
int32_t LevelMapStepCount = 0;

namespace {

// The game core's six phases come after the level's map (step 0); the map's steps follow them.
constexpr int kFirstPhaseStep = 1;
constexpr int kPhaseCount = 6;
constexpr int kFirstMapStep = kFirstPhaseStep + kPhaseCount;
// A count beyond this cannot come from a real map; it would only make the loader spin.
constexpr int32_t kMaxObjectCount = 1 << 20;

std::thread g_loader;
// Asked for before the shutdown waits for the step lock: the lock is not fair, and a thread that
// took it again at once after each step could keep the shutdown waiting for the whole level.
std::atomic<bool> g_abortAsked{false};

// The windows a loading step builds (the level's task pads when it starts) load their sprites and
// fonts through the toolkit's services, which know nothing of the loading thread. On that thread
// each such load and release takes the render lock, as every other resource creation of a step
// does; the main thread already holds the lock around its whole frame, so its own calls pass
// straight through.
thread_local bool t_onLoadingThread = false;
UIWndServices g_plainUi;

template <typename Call> auto UnderRenderLock(Call call)
{
    if (!t_onLoadingThread) {
        return call();
    }
    std::lock_guard<std::mutex> lock(RenderMutex);
    return call();
}

CSprite* LockedLoadSprite(const char* name)
{
    return UnderRenderLock([&] { return g_plainUi.loadSprite(name); });
}
void LockedReleaseSprite(CSprite* sprite)
{
    UnderRenderLock([&] { g_plainUi.releaseSprite(sprite); });
}
CGraphFont* LockedLoadFont(const char* name)
{
    return UnderRenderLock([&] { return g_plainUi.loadFont(name); });
}
void LockedReleaseFont(CGraphFont* font)
{
    UnderRenderLock([&] { g_plainUi.releaseFont(font); });
}
CGraphFont* LockedAddRefFont(CGraphFont* font)
{
    return UnderRenderLock([&] { return g_plainUi.addRefFont(font); });
}

// Wraps whatever the table holds now (a test may have replaced it since the last level).
void LockToolkitLoads()
{
    UIWndServices services = uiServices();
    auto wrap = [](auto& entry, auto& plain, auto locked) {
        if (entry && entry != locked) {
            plain = entry;
            entry = locked;
        }
    };
    wrap(services.loadSprite, g_plainUi.loadSprite, &LockedLoadSprite);
    wrap(services.releaseSprite, g_plainUi.releaseSprite, &LockedReleaseSprite);
    wrap(services.loadFont, g_plainUi.loadFont, &LockedLoadFont);
    wrap(services.releaseFont, g_plainUi.releaseFont, &LockedReleaseFont);
    wrap(services.addRefFont, g_plainUi.addRefFont, &LockedAddRefFont);
    uiSetServices(services);
}

// A copy: the hook hands out one buffer for both forms, so two calls in one argument list would
// give the second path twice.
std::string LevelPath(int level, bool binary)
{
    const char* path = FlowModules().LevelMapPath(level, binary);
    return path ? std::string(path) : std::string();
}

} // namespace

void OpenLevelFile()
{
    cFlowModules& modules = FlowModules();
    const int level = Players().record.level;
    const char* testIni = modules.LevelTestIniPath(level);
    if (testIni && *testIni && fileExists(testIni)) {
        LoadTestFlags(testIni);
    }
    const bool binaryForm = GetTestFlag(Game_No_Binary_Load) == 0;
    const std::string binaryPath = LevelPath(level, true);
    const std::string iniPath = LevelPath(level, false);
    int32_t count = modules.OpenLevelMap(binaryPath.c_str(), iniPath.c_str(), binaryForm);
    if (count < 0 || count > kMaxObjectCount) {
        dbgPrintf("Level loading: level %d gives %d objects; loading none\n", level, count);
        count = 0;
    }
    LevelObjectCount = count;
    LevelMapStepCount = count + 3;
    LoaderStepTotal = LevelMapStepCount + 8;
}

void LoadLevelStep(int step)
{
    cFlowModules& modules = FlowModules();
    PlayerRecord& record = Players().record;
    const int level = record.level;
    const int lastStep = LevelMapStepCount + kFirstMapStep;
    if (step == 0) {
        modules.BeginLevel();
    } else if (step < kFirstMapStep) {
        modules.LoadLevelPhase(level, step - kFirstPhaseStep);
    } else if (step < lastStep) {
        const bool binaryForm = GetTestFlag(Game_No_Binary_Load) == 0;
        modules.LoadMapStep(step - kFirstMapStep, binaryForm, LevelPath(level, false).c_str());
    } else if (step == lastStep) {
        const bool expert = GetTestFlag(Game_Expert) != 0 || record.expert != 0;
        modules.StartLevel(level, expert);
        modules.SetAchievementCounters(record.achievements);
        modules.CloseLevelMap();
    }
}

void LevelLoadingThreadProc(const int32_t* total)
{
    const int32_t steps = *total;
    // Also when run in place (no thread could be made): the main thread runs it inside an update
    // step, outside the render lock.
    struct LoadingThreadMark {
        bool wasSet = t_onLoadingThread;
        LoadingThreadMark() { t_onLoadingThread = true; }
        ~LoadingThreadMark() { t_onLoadingThread = wasSet; }
    } mark;
    for (int32_t i = 0; i < steps; ++i) {
        if (g_abortAsked.load()) {
            break;
        }
        {
            std::lock_guard<std::mutex> lock(StepMutex);
            // Tested under the lock: the shutdown raises it under the same lock, so no step starts
            // once the shutdown has gone past that point.
            if (LoaderAbort.load()) {
                break;
            }
            LoadLevelStep(i);
            LoaderProgress.store(i + 1);
        }
    }
    std::lock_guard<std::mutex> lock(RenderMutex);
    LoaderRunning.store(false);
}

bool LoaderAbortAsked()
{
    return g_abortAsked.load();
}

void RaiseLoaderAbort()
{
    g_abortAsked.store(true);
    std::lock_guard<std::mutex> lock(StepMutex);
    LoaderAbort.store(true);
}

bool StartLevelLoader()
{
    if (LoaderRunning.load()) {
        return false;
    }
    JoinLevelLoader();
    LoaderAbort.store(false);
    g_abortAsked.store(false);
    LoaderProgress.store(0);
    LockToolkitLoads();
    LoaderRunning.store(true);
    try {
        g_loader = std::thread(LevelLoadingThreadProc, &LoaderStepTotal);
    } catch (const std::system_error& error) {
        dbgPrintf("Level loading: no loading thread (%s); loading on the main thread\n", error.what());
        LevelLoadingThreadProc(&LoaderStepTotal);
    }
    return true;
}

void JoinLevelLoader()
{
    if (g_loader.joinable()) {
        g_loader.join();
    }
}

bool LevelLoaderJoinable()
{
    return g_loader.joinable();
}
