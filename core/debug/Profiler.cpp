/*
 * Builds a tree of timed samples and draws it as boxes. Begin steps from the current sample into a
 * child and starts it; End stops it and steps back to the parent, so the calls must nest like
 * brackets. The current sample is shared state without a lock, so Begin and End must not run on
 * several threads at once.
 */
#include "core/debug/Profiler.h"

#include <chrono>
#include <cstdio>

ProfileSample::ProfileSample(const char* sampleName, ProfileSample* parentSample)
    : name(sampleName)
    , parent(parentSample)
{
}

ProfileSample::~ProfileSample()
{
    // Each child deletes its own children in turn, so deleting a sample frees its whole subtree.
    for (ProfileSample* child : children) {
        delete child;
    }
}

ProfileSample* ProfileSample::GetChild(const char* childName)
{
    for (ProfileSample* child : children) {
        if (child->name == childName) {
            return child;
        }
    }
    ProfileSample* child = new ProfileSample(childName, this);
    children.PushBack(child);
    return child;
}

void ProfileSample::Start()
{
    ++count;
    startTicks = cProfiler::Ticks();
}

void ProfileSample::Stop()
{
    double elapsed = static_cast<double>(cProfiler::Ticks() - startTicks) * cProfiler::kMsPerTick;
    if (count > 0) {
        // A running mean without a stored sum; Start has already counted this call. Times of 2 and
        // 4 ms give 2, then 2 + (4 - 2) / 2 = 3.
        averageMs += (elapsed - averageMs) / count;
    }
    if (elapsed > maxMs) {
        maxMs = elapsed;
    }
}

cProfiler& cProfiler::Get()
{
    static cProfiler profiler;
    return profiler;
}

cProfiler::cProfiler()
    : root_("Main", nullptr)
    , current_(&root_)
{
}

int64_t cProfiler::Ticks()
{
    // Ticks are nanoseconds and must stay in step with kMsPerTick: 2500000 ticks times 1e-6 are
    // 2.5 ms.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ProfileSample* cProfiler::Begin(const char* name)
{
    // A name begun again inside itself gets a new child, so recursion does not overwrite the outer
    // start time.
    ProfileSample* sample = current_->GetChild(name);
    current_ = sample;
    sample->Start();
    return sample;
}

void cProfiler::End()
{
    if (current_ == &root_) {
        return; // an End without its Begin
    }
    current_->Stop();
    current_ = current_->parent;
}

void cProfiler::DrawNode(ProfileSample* sample, IntPoint& position, ProfilerCanvas& canvas)
{
    const PackedColor black = PackedColor::FromArgb(0xFF000000u);
    const PackedColor white = PackedColor::FromArgb(0xFFFFFFFFu);
    canvas.FillRect(position.x, position.y, 300, 40, black);
    char text[64];
    int textY = position.y + 10;
    canvas.DrawText(position.x + 10, textY, sample->name ? sample->name : "", white);
    std::snprintf(text, sizeof(text), "%.3f", sample->averageMs);
    canvas.DrawText(position.x + 100, textY, text, white);
    std::snprintf(text, sizeof(text), "%.3f", sample->maxMs);
    canvas.DrawText(position.x + 180, textY, text, white);
    std::snprintf(text, sizeof(text), "%d", sample->count);
    canvas.DrawText(position.x + 250, textY, text, white);
    // Never undone on return: from (0, 0), a sample with two leaf children draws them at (40, 40)
    // and (80, 80).
    position.x += 40;
    for (ProfileSample* child : sample->children) {
        position.y += 40;
        DrawNode(child, position, canvas);
    }
}

void cProfiler::DrawSample(ProfileSample* sample, IntPoint& position, ProfilerCanvas& canvas)
{
    if (!sample) {
        return;
    }
    // The boxes follow one another 40 pixels apart, and the position ends below the last: a
    // sample with two children takes 120 pixels.
    DrawNode(sample, position, canvas);
    position.y += 40;
}
