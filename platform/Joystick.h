#pragma once

#include <cstdint>
#include <memory>

namespace plat {

// One reading of a joystick: axes 0..65535 (centre 32768, SDL's -32768..32767 shifted up), buttons as bits
// (button 1 is bit value 1, button 2 is 2, button 3 is 4, ...).
struct JoystickReading {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t buttons = 0;
};

struct JoystickCaps {
    uint32_t xMin = 0;
    uint32_t xMax = 0;
};

class JoystickDevice {
public:
    virtual ~JoystickDevice() = default;
    // False when the device does not answer (unplugged).
    virtual bool Read(JoystickReading& reading) = 0;
    virtual JoystickCaps Caps() const = 0;
};

// Number of joystick devices attached (starts SDL's joystick system on first use).
int JoystickCount();
// Opens joystick `index` (0 or 1); null when it is not there or does not answer.
std::unique_ptr<JoystickDevice> OpenJoystick(int index);

} // namespace plat
