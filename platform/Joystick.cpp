/*
 * Offers SDL joysticks as devices that are polled rather than followed through events. Counting
 * and opening both start SDL's joystick system when needed, and an opened device owns its SDL
 * handle until it is destroyed. Each Read refreshes SDL's state before it copies axes and buttons.
 */
#include "platform/Joystick.h"
#include "platform/gfx/SdlMemory.h"

#include <SDL.h>

namespace plat {

namespace {

bool EnsureJoystickSystem()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
        return true;
    }
    gfx::UseHugePagesForSdl();
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

uint32_t ToUnsignedRange(Sint16 value)
{
    return static_cast<uint32_t>(static_cast<int>(value) + 32768);
}

class SdlJoystick : public JoystickDevice {
public:
    explicit SdlJoystick(SDL_Joystick* joystick)
        : joystick_(joystick)
    {
    }
    ~SdlJoystick() override { SDL_JoystickClose(joystick_); }

    bool Read(JoystickReading& reading) override
    {
        // SDL's stored axis and button values change only on an update, so without this call a
        // poll could return old ones.
        SDL_JoystickUpdate();
        if (!SDL_JoystickGetAttached(joystick_)) {
            return false;
        }
        int axes = SDL_JoystickNumAxes(joystick_);
        // An axis the device lacks reads as centred, which looks like a stick at rest rather than
        // one pushed to a corner.
        reading.x = axes > 0 ? ToUnsignedRange(SDL_JoystickGetAxis(joystick_, 0)) : 32768;
        reading.y = axes > 1 ? ToUnsignedRange(SDL_JoystickGetAxis(joystick_, 1)) : 32768;
        reading.z = axes > 2 ? ToUnsignedRange(SDL_JoystickGetAxis(joystick_, 2)) : 32768;
        reading.buttons = 0;
        int buttons = SDL_JoystickNumButtons(joystick_);
        // The result has 32 button bits; further buttons are ignored, as a shift by 32 or more is
        // undefined.
        for (int i = 0; i < buttons && i < 32; ++i) {
            if (SDL_JoystickGetButton(joystick_, i)) {
                reading.buttons |= 1u << i;
            }
        }
        return true;
    }

    JoystickCaps Caps() const override { return {0, 65535}; }

private:
    SDL_Joystick* joystick_;
};

} // namespace

int JoystickCount()
{
    if (!EnsureJoystickSystem()) {
        return 0;
    }
    int count = SDL_NumJoysticks();
    return count > 0 ? count : 0;
}

std::unique_ptr<JoystickDevice> OpenJoystick(int index)
{
    if (!EnsureJoystickSystem() || index < 0 || index >= SDL_NumJoysticks()) {
        return nullptr;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        return nullptr;
    }
    // The wrapper owns the handle before the probe, so a device that fails its first Read is
    // closed on the way out.
    auto device = std::make_unique<SdlJoystick>(joystick);
    JoystickReading probe;
    if (!device->Read(probe)) {
        return nullptr;
    }
    return device;
}

} // namespace plat
