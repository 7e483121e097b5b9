// Cost of mixing one second of output (44100 frames) with 32 voices of mixed formats and rates.
#include "platform/audio/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Fills looping voices with a byte pattern, gives them differing formats, volumes, pans and
// frequencies, and times the mixer producing stereo blocks from them. The setup is untimed, and
// the vector owns the voices until the run ends.
void MixOneSecond(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    platform::AudioMixer mixer;
    std::vector<std::unique_ptr<platform::AudioBuffer>> buffers;
    const platform::AudioFormat formats[] = {{2, 44100, 16}, {1, 22050, 16}, {1, 11025, 8}, {2, 48000, 16}};
    for (int i = 0; i < voices; ++i) {
        const platform::AudioFormat& format = formats[i % 4];
        auto buffer = mixer.CreateBuffer(format, 131072);
        void* p1 = nullptr;
        uint32_t n1 = 0;
        buffer->Lock(0, buffer->Size(), &p1, &n1, nullptr, nullptr);
        auto* bytes = static_cast<uint8_t*>(p1);
        for (uint32_t b = 0; b < n1; ++b) {
            bytes[b] = static_cast<uint8_t>(b * 7 + i);
        }
        buffer->Unlock();
        // The minus applies before the remainder, so the result stays within -1999 to 0: voice 31
        // gets -1147. The pan below likewise stays within -2000 to 1999.
        buffer->SetVolume(-(i * 37) % 2000);
        buffer->SetPan((i * 613) % 4000 - 2000);
        buffer->SetFrequency(i % 3 == 0 ? 0 : 30000 + i * 500);
        buffer->Play(true);
        buffers.push_back(std::move(buffer));
    }
    // The device asks for 1024 frames at a time.
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        // Whole blocks only: 44 calls make 45056 frames, the first multiple of 1024 to reach
        // 44100.
        for (int done = 0; done < 44100; done += 1024) {
            mixer.Mix(out.data(), 1024);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("per second of audio");
}

} // namespace

BENCHMARK(MixOneSecond)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
