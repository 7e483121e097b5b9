/*
 * Connects an AudioMixer to SDL's default output. Open runs OpenDevice with standard error
 * captured; once the device is unpaused, SDL calls Callback, which has the mixer fill each block.
 * Close undoes a full or a partial opening, so the later failure paths and the destructor share
 * it. The mixer is held by plain pointer and must stay alive until Close.
 */
#include "platform/audio/AudioDevice.h"
#include "platform/gfx/SdlMemory.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/StderrCapture.h"

#include <SDL.h>
#include <cstring>

namespace platform {

AudioDevice::~AudioDevice()
{
    Close();
}

bool AudioDevice::Open(AudioMixer& mixer)
{
    StderrCapture capture;
    const bool opened = OpenDevice(mixer);
    driverMessages_ = capture.Finish();
    return opened;
}

bool AudioDevice::OpenDevice(AudioMixer& mixer)
{
    Close();
    gfx::UseHugePagesForSdl();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    // Notes that one SDL_QuitSubSystem is owed; SDL counts these calls, so Close must not make an
    // extra one.
    subsystem_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        Close();
        return false;
    }
    mixer_ = &mixer;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kMixChannels;
    wanted.samples = 1024;
    wanted.callback = &AudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts if the card wants another format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        Close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close()
{
    // The device goes first: SDL_CloseAudioDevice waits for a running callback, so mixer_ is
    // cleared only when no callback uses it.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    mixer_ = nullptr;
}

void AudioDevice::Callback(void* userdata, uint8_t* stream, int bytes)
{
    auto* self = static_cast<AudioDevice*>(userdata);
    // A frame is 4 bytes, so a block of 1024 frames arrives as 4096 bytes.
    const int frames = bytes / static_cast<int>(sizeof(int16_t) * kMixChannels);
    if (!self->mixer_) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    self->mixer_->Mix(reinterpret_cast<int16_t*>(stream), frames);
}

} // namespace platform

namespace platform {

void AudioRaiseThreadPriority()
{
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
}

} // namespace platform
