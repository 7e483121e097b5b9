#pragma once

#include <cstdint>
#include <string>

namespace platform {

class AudioMixer;

// The sound card: SDL's audio subsystem and default output device at 44100 Hz, 16-bit stereo,
// whose callback pulls from a mixer. Only the audio subsystem is touched here.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False when there is no real output: the audio subsystem does not start, the driver is SDL's
    // "dummy" (nothing would be heard), or the device does not open. What the driver libraries
    // print to standard error meanwhile (ALSA without a card prints eight lines) is kept for
    // DriverMessages() instead.
    bool Open(AudioMixer& mixer);
    const std::string& DriverMessages() const { return driverMessages_; }
    void Close();
    bool IsOpen() const { return device_ != 0; }

private:
    bool OpenDevice(AudioMixer& mixer);
    static void Callback(void* userdata, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    bool subsystem_ = false;
    AudioMixer* mixer_ = nullptr;
    std::string driverMessages_;
};

} // namespace platform

namespace platform {
// Gives the calling thread the highest scheduling priority the system allows it.
void AudioRaiseThreadPriority();
} // namespace platform
