#pragma once

#include "core/containers/InlineArray.h"
#include "engine/util/PackedColor.h"
#include "engine/util/Point.h"

#include <cstdint>

// A named stretch of code measured under its parent. Names are compared by address, so callers
// pass string literals.
class ProfileSample {
public:
    ProfileSample(const char* sampleName, ProfileSample* parentSample);
    ~ProfileSample();
    ProfileSample(const ProfileSample&) = delete;
    ProfileSample& operator=(const ProfileSample&) = delete;

    // The first child with this very name pointer, else a new one (count 0) appended.
    ProfileSample* GetChild(const char* childName);
    // Counts one call and takes the start time.
    void Start();
    // Folds the time since Start into the average and the maximum.
    void Stop();

    int count = 0;
    double maxMs = 0.0;
    double averageMs = 0.0;
    int64_t startTicks = 0;
    const char* name;
    ProfileSample* parent;
    InlineArray<ProfileSample*, 5> children; // owned
};

// Where the profiler tree is drawn; the frame hook passes one over the renderer and a font.
class ProfilerCanvas {
public:
    virtual ~ProfilerCanvas() = default;
    virtual void FillRect(int x, int y, int width, int height, PackedColor color) = 0;
    virtual void DrawText(int x, int y, const char* text, PackedColor color) = 0;
};

class cProfiler {
public:
    // The one profiler, created on first use; its root sample is "Main".
    static cProfiler& Get();

    ProfileSample* Current() const { return current_; }
    ProfileSample* Root() { return &root_; }

    // Makes the current sample's child of that name current and starts it.
    ProfileSample* Begin(const char* name);
    // Stops the current sample and makes its parent current.
    void End();

    // A black 300 x 40 box with name, average, maximum and calls at y + 10; then each child 40
    // further down, the tree stepping 40 right per box. The position is shared by the whole
    // tree: it ends 40 below the last box drawn, and x is not moved back, so later siblings
    // stand further right.
    void DrawSample(ProfileSample* sample, IntPoint& position, ProfilerCanvas& canvas);

    // The monotonic clock in ticks, and the factor that turns ticks into ms.
    static int64_t Ticks();
    static constexpr double kMsPerTick = 1e-6;

private:
    cProfiler();
    void DrawNode(ProfileSample* sample, IntPoint& position, ProfilerCanvas& canvas);

    ProfileSample root_;
    ProfileSample* current_;
};

// Profiles the enclosing scope under the current sample.
class ProfileScope {
public:
    explicit ProfileScope(const char* name) { cProfiler::Get().Begin(name); }
    ~ProfileScope() { cProfiler::Get().End(); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};
