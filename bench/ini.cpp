// Reads of a cached layout file and a player record saved key by key.
#include "engine/ini/Ini.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Two benchmarks drive the ini functions through temporary files whose names carry the process id,
// so parallel runs do not share them. The read benchmark writes 200 window sections once, untimed,
// then looks up two keys per iteration. The save benchmark starts each iteration without a file
// and sets 150 keys in one section.
std::string WriteLayout()
{
    std::string path
        = (std::filesystem::temp_directory_path() / ("bench_layout_" + std::to_string(getpid()) + ".ini"))
              .string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (int s = 0; s < 200; ++s) {
        std::fprintf(file,
            "[window%d]\r\ntype=button\r\nx=%d\r\ny=%d\r\nxs=64\r\nys=32\r\ntext=#caption%d\r\n", s, s * 3,
            s * 5, s);
    }
    std::fclose(file);
    return path;
}

void BM_CachedLayoutReads(benchmark::State& state)
{
    std::string path = WriteLayout();
    iniFreeCache();
    int section = 0;
    for (auto _ : state) {
        std::string name = "window" + std::to_string(section);
        benchmark::DoNotOptimize(iniGetInt(path.c_str(), name.c_str(), "y", 0));
        benchmark::DoNotOptimize(iniGetString(path.c_str(), name.c_str(), "type", ""));
        // 37 and 200 share no factor, so all 200 sections are visited before one repeats: 0, 37,
        // 74, 111, 148, 185, then 222 % 200 = 22.
        section = (section + 37) % 200;
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_CachedLayoutReads);

// About 150 keys, each write saving the whole file safely.
void BM_PlayerRecordSave(benchmark::State& state)
{
    std::string path
        = (std::filesystem::temp_directory_path() / ("bench_profile_" + std::to_string(getpid()) + ".ini"))
              .string();
    for (auto _ : state) {
        // Without the removal, later iterations would overwrite existing keys instead of growing
        // the file from nothing.
        std::filesystem::remove(path);
        iniFreeCache();
        for (int key = 0; key < 150; ++key) {
            iniSetInt(path.c_str(), "Player", ("Level_" + std::to_string(key)).c_str(), key);
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PlayerRecordSave)->Unit(benchmark::kMillisecond);

} // namespace
