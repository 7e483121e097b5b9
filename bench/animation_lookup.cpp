// Catalogue lookups by key over a table of 700 entries, the size of the game's catalogue, and the
// reference counting of copies made from the prototypes.
#include "core/anim/AnimationManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kEntries = 700;

std::vector<NameKey> BuildCatalogue()
{
    std::string text = "<Animations>";
    std::vector<NameKey> keys;
    for (int i = 0; i < kEntries; ++i) {
        std::string id = "Anim_" + std::to_string(i);
        text += "<Animation id=\"" + id + "\" frames=\"8\" period=\"800\" isLoop=\"1\"/>";
        keys.push_back(NameKeyOf(id.c_str()));
    }
    text += "</Animations>";
    Core::AnimationManager().LoadFromText(text.c_str());
    return keys;
}

void FindIndex(benchmark::State& state)
{
    static const std::vector<NameKey> keys = BuildCatalogue();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Core::AnimationManager().FindIndex(keys[i]));
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(FindIndex);

void AssignAndRelease(benchmark::State& state)
{
    static const std::vector<NameKey> keys = BuildCatalogue();
    const Core::cAnimation& prototype = Core::AnimationManager().EntryAt(kEntries / 2).prototype;
    for (auto _ : state) {
        Core::cAnimation copy;
        copy.Assign(prototype);
        benchmark::DoNotOptimize(copy.frames);
    }
}
BENCHMARK(AssignAndRelease);

} // namespace
