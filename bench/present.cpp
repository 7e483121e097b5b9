// Showing a 1024 x 768 frame through the presenter the game uses, on SDL's dummy video driver with
// the software renderer (what a headless run does), against a plain copy of the frame's bytes.
#include "platform/gfx/Presenter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Times the presenter showing one constant frame, times a memcpy of the same bytes, and then
// measures both in alternation to give their ratio. A small guard type sets up SDL's video
// subsystem and the window for the presenter. The ratio uses the thread's processor time and
// medians, so waiting for a core and single slow rounds weigh little.
constexpr int kW = 1024, kH = 768;

// Declare it before the presenter that uses its window: locals are destroyed in reverse order, so
// the window then outlives the presenter. After a failed start the window stays null.
struct DummyWindow {
    SDL_Window* window = nullptr;

    DummyWindow()
    {
        // SDL reads the driver hint while starting video, so it has to be set before the call
        // below.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        window = SDL_CreateWindow("present", 0, 0, kW, kH, 0);
    }
    ~DummyWindow()
    {
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::vector<uint32_t> Frame()
{
    std::vector<uint32_t> px(size_t(kW) * kH);
    for (size_t i = 0; i < px.size(); ++i) {
        // Scatters the colours while keeping alpha at 255: pixel 1 becomes 0xFF9E3779.
        px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    }
    return px;
}

double ThreadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double Median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    // The list is a copy, so sorting leaves the caller's order alone. With 201 samples this is
    // index 100, the exact middle; an even count gives the upper of the two middle values.
    return t.empty() ? 0 : t[t.size() / 2];
}

void BM_PresentDummySoftware(benchmark::State& state)
{
    DummyWindow w;
    gfx::Presenter p(w.window, kW, kH);
    if (!p.Ok()) {
        state.SkipWithError("no software renderer on the dummy driver");
        return;
    }
    std::vector<uint32_t> frame = Frame();
    for (auto _ : state) {
        p.Show(frame.data(), kW * 4);
    }
}
BENCHMARK(BM_PresentDummySoftware)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<uint32_t> frame = Frame(), copy(frame.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), frame.size() * 4);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

// Both interleaved in one run, and the ratio the target is stated in.
void BM_PresentOverMemcpy(benchmark::State& state)
{
    DummyWindow w;
    gfx::Presenter p(w.window, kW, kH);
    if (!p.Ok()) {
        state.SkipWithError("no software renderer on the dummy driver");
        return;
    }
    std::vector<uint32_t> frame = Frame(), copy(frame.size());
    double present = 0, memcpyMs = 0;
    for (auto _ : state) {
        std::vector<double> tp, tm;
        for (int i = 0; i < 201; ++i) {
            double a = ThreadMs();
            p.Show(frame.data(), kW * 4);
            // One reading both ends the present and starts the copy, so nothing falls between the
            // two spans.
            double b = ThreadMs();
            std::memcpy(copy.data(), frame.data(), frame.size() * 4);
            benchmark::DoNotOptimize(copy.data());
            double c = ThreadMs();
            tp.push_back(b - a);
            tm.push_back(c - b);
        }
        present = Median(tp);
        memcpyMs = Median(tm);
    }
    state.counters["present_ms"] = present;
    state.counters["memcpy_ms"] = memcpyMs;
    state.counters["present_over_memcpy"] = memcpyMs > 0 ? present / memcpyMs : 0;
    std::printf("median: present %.3f ms, memcpy of the frame %.3f ms (present %.2fx memcpy)\n", present,
        memcpyMs, memcpyMs > 0 ? present / memcpyMs : 0.0);
}
// One iteration is enough, as its body already takes 201 samples of each; further ones would only
// replace the medians.
BENCHMARK(BM_PresentOverMemcpy)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
