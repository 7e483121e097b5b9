// The whole game run headless on the demo data through its own entry point, as the program runs it:
// - start-up: from the entry point to the end of the first frame that draws demo level 1;
// - fast playback: the replay fixture's recording of demo level 1 replayed as fast as possible,
//   in model steps (25 ms of game time each) per second of the frame that replays it.
// Each run is a child process of its own (the game's state lives for one run), in a folder of links
// to the demo data with its own switches.

#include "app/AppHooks.h"
#include "app/Wiring.h"
#include "engine/shell/Shell.h"
#include "game/GameView.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = GAME_SOURCE_DIR;

double CpuMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Page faults of the calling thread so far: first touches of memory, which cost the start-up more
// than most of its instructions.
long ThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double WallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The recording of the replay fixture (its hex text) as the bytes of "data/save.bin".
std::string FixtureRecording(const char* name)
{
    std::ifstream in(kSource / "tests/fixtures/replay" / (std::string(name) + ".save.hex"));
    std::string hex, bytes, line;
    while (std::getline(in, line)) {
        for (char c : line) {
            if (std::isxdigit(static_cast<unsigned char>(c))) {
                hex += c;
            }
        }
    }
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// A folder of links to the demo data with its own switches (and recording, when given).
fs::path PrepareFolder(const std::vector<std::string>& switches, const std::string& recording)
{
    char pattern[] = "/tmp/bench_game_XXXXXX";
    fs::path dir = mkdtemp(pattern);
    fs::create_directories(dir / "data");
    for (const fs::directory_entry& e : fs::directory_iterator(kSource / "data")) {
        std::string name = e.path().filename().string();
        if (name != "test.ini" && name != "save.bin") {
            fs::create_symlink(e.path(), dir / "data" / name);
        }
    }
    fs::copy_file(kSource / "game.ini", dir / "game.ini");
    std::ofstream ini(dir / "data/test.ini", std::ios::binary);
    ini << "[main]\r\n";
    for (const std::string& s : switches) {
        ini << s << "\r\n";
    }
    if (!recording.empty()) {
        std::ofstream(dir / "data/save.bin", std::ios::binary) << recording;
    }
    return dir;
}

// What one child run measured.
struct RunResult {
    double startWallMs = -1; // entry point to the end of the first level frame
    double startCpuMs = -1; // the main thread's processor time
    double startProcessCpuMs = -1; // all threads' (the audio and loading threads too)
    double initCpuMs = -1; // the main thread's processor time up to the first frame (the start hook)
    long startFaults = -1; // the main thread's page faults up to the end of the first level frame
    int frames = 0; // frames run up to the first level frame
    double fastSteps = 0; // model steps of the fast-playback frame
    double fastCpuMs = 0;
    double fastWallMs = 0;
};

RunResult g_result;
double g_wall0 = 0, g_cpu0 = 0, g_processCpu0 = 0;
long g_faults0 = 0;
int (*g_frame)() = nullptr;
bool g_untilPlaybackEnds = false;

// The game's frame hook, timed: the first frame with the level on screen ends a start-up run; the
// frame that replays the recording ends a playback run.
int TimedFrame()
{
    if (g_result.initCpuMs < 0) {
        g_result.initCpuMs = CpuMs(CLOCK_THREAD_CPUTIME_ID) - g_cpu0;
    }
    if (g_result.startWallMs < 0) {
        ++g_result.frames;
    }
    const Game::cGameView* before = Game::GameView;
    int32_t t0 = before ? before->ModelTime() : 0;
    double w = WallMs(), c = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    int result = g_frame();
    double dw = WallMs() - w, dc = CpuMs(CLOCK_THREAD_CPUTIME_ID) - c;
    const Game::cGameView* view = Game::GameView;
    if (!view || result != 0) {
        return result;
    }
    if (g_result.startWallMs < 0) {
        g_result.startWallMs = WallMs() - g_wall0;
        g_result.startCpuMs = CpuMs(CLOCK_THREAD_CPUTIME_ID) - g_cpu0;
        g_result.startProcessCpuMs = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - g_processCpu0;
        g_result.startFaults = ThreadFaults() - g_faults0;
        if (!g_untilPlaybackEnds) {
            return 1;
        }
    }
    double steps = double(view->ModelTime() - (view == before ? t0 : 0)) / Game::cGameView::kStepMs;
    if (steps > g_result.fastSteps) {
        g_result.fastSteps = steps;
        g_result.fastCpuMs = dc;
        g_result.fastWallMs = dw;
    }
    return view->playbackMode == Game::PLAYBACK_FAST ? 0 : 1;
}

// One run of the game in a child process; false when it did not get as far as asked.
bool RunChild(const std::vector<std::string>& switches, const std::string& recording, bool untilPlaybackEnds,
    RunResult& out)
{
    fs::path dir = PrepareFolder(switches, recording);
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        fs::current_path(dir);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("GAME_CLOCK_STEP", "275", 1);
        setenv("GAME_SAVE_ROOT", (dir / "save").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        // The game stops itself once it has been measured; this only ends a run gone astray.
        std::ofstream(dir / "input.txt") << "frame 2000 close\n";
        setenv("GAME_INPUT_SCRIPT", (dir / "input.txt").c_str(), 1);
        g_untilPlaybackEnds = untilPlaybackEnds;
        WireModules();
        RegisterAppHooks();
        AppHooks hooks = appGetHooks();
        g_frame = hooks.onFrame;
        hooks.onFrame = TimedFrame;
        appSetHooks(hooks);
        g_wall0 = WallMs();
        g_cpu0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        g_processCpu0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        g_faults0 = ThreadFaults();
        appMain();
        ssize_t n = write(fds[1], &g_result, sizeof g_result);
        _exit(n == static_cast<ssize_t>(sizeof g_result) ? 0 : 1);
    }
    close(fds[1]);
    RunResult r;
    ssize_t n = pid > 0 ? read(fds[0], &r, sizeof r) : -1;
    close(fds[0]);
    int status = 0;
    if (pid > 0) {
        waitpid(pid, &status, 0);
    }
    fs::remove_all(dir);
    if (n != static_cast<ssize_t>(sizeof r) || r.startWallMs < 0) {
        return false;
    }
    out = r;
    return true;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartToFirstLevelFrame(benchmark::State& state)
{
    std::vector<double> wall, cpu, processCpu, init, faults;
    int frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 7; ++i) {
            RunResult r;
            if (!RunChild({"Game_No_Menu=1"}, "", false, r)) {
                state.SkipWithError("the game did not reach the level");
                return;
            }
            wall.push_back(r.startWallMs);
            cpu.push_back(r.startCpuMs);
            processCpu.push_back(r.startProcessCpuMs);
            init.push_back(r.initCpuMs);
            faults.push_back(double(r.startFaults));
            frames = r.frames;
        }
    }
    state.counters["start_wall_ms"] = Median(wall);
    state.counters["start_cpu_ms"] = Median(cpu);
    state.counters["start_process_cpu_ms"] = Median(processCpu);
    state.counters["start_hook_cpu_ms"] = Median(init);
    state.counters["frames"] = frames;
    state.counters["start_page_faults"] = Median(faults);
    std::printf(
        "start to the first frame of demo level 1: median %.1f ms wall, %.1f ms processor time of "
        "the main thread (%.1f ms all threads; %.1f ms of it before the first of %d frames), %.0f page "
        "faults of the main thread\n",
        Median(wall), Median(cpu), Median(processCpu), Median(init), frames, Median(faults));
}
BENCHMARK(BM_StartToFirstLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FastPlayback(benchmark::State& state)
{
    const std::string recording = FixtureRecording("win");
    if (recording.size() <= 4) {
        state.SkipWithError("no recording in tests/fixtures/replay");
        return;
    }
    std::vector<double> rate, steps;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            RunResult r;
            if (!RunChild({"Game_No_Menu=1", "Game_Playback=1"}, recording, true, r) || r.fastCpuMs <= 0) {
                state.SkipWithError("the recording did not replay");
                return;
            }
            rate.push_back(r.fastSteps / r.fastCpuMs * 1e3);
            steps.push_back(r.fastSteps);
        }
    }
    state.counters["steps"] = Median(steps);
    state.counters["steps_per_s"] = Median(rate);
    std::printf("fast playback of the win fixture: %.0f model steps, median %.0f steps per second\n",
        Median(steps), Median(rate));
}
BENCHMARK(BM_FastPlayback)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
