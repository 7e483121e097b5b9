#pragma once

#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"
#include "platform/audio/AudioMixer.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

// A sound layer without a device in a fresh working folder, driven by a settable clock; the
// output is pulled by the test.
class SoundLayerTest : public ::testing::Test {
protected:
    static std::atomic<int>& Now()
    {
        static std::atomic<int> now{1000};
        return now;
    }
    static float Clock() { return static_cast<float>(Now().load()); }
    static std::vector<std::string>& Warnings()
    {
        static std::vector<std::string> warnings;
        return warnings;
    }
    static void OnWarning(const char* text, const char* caption)
    {
        Warnings().push_back(std::string(caption) + ": " + text);
    }

    SoundLayerTest()
        : cwd_(dir_.Path())
    {
        // A layer some earlier test left running (the shell's tests start it on the real clock)
        // is shut down first, so every test starts from the layer's first start.
        sndDone();
        std::filesystem::create_directories(dir_.Path() / "data" / "snd");
        sndSetClock(&Clock);
        sndSetWarningHandler(&OnWarning);
        Warnings().clear();
        // Scripts of earlier tests in this process had the same relative names.
        iniFreeCache();
    }
    ~SoundLayerTest() override
    {
        sndDone();
        sndSetClock(nullptr);
        sndSetWarningHandler(nullptr);
        iniFreeCache();
        dbgCloseLog();
    }
    void SetUp() override
    {
        ASSERT_TRUE(sndInitHeadless(false));
        for (int channel = 0; channel < kSoundChannels; ++channel) {
            sndSetChannelVolume(1.0f, channel);
        }
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        testing_support::WriteWholeFile(name, bytes);
    }
    // A 16-bit stereo 44100 Hz ramp of the given frames.
    void WriteRamp(const std::string& name, int frames)
    {
        Write(name, testing_support::WavBytes(2, 44100, 16, testing_support::RampPcm(2, 16, frames)));
    }
    static int16_t RampSample(int64_t index) { return static_cast<int16_t>((index * 37) & 0x7FFF); }

    std::vector<int16_t> Pull(int frames)
    {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        sndGetMixer()->Mix(out.data(), frames);
        return out;
    }
    // 100 ms of output, then the clock moves on by as much and the main loop's update runs.
    std::vector<int16_t> Step(int ms = 100)
    {
        auto out = Pull(44100 * ms / 1000);
        Now() += ms;
        sndUpdate(false);
        return out;
    }
    static int BufferVolume(SoundInstance* sound) { return sound->Current()->buffer->GetVolume(); }

private:
    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
};
