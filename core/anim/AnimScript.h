#pragma once

#include "core/anim/Animation.h"
#include "core/containers/FixedString.h"
#include "core/containers/InlineArray.h"
#include "core/util/NameKey.h"
#include "core/util/Timer.h"
#include "engine/render/RenderMode.h"
#include "engine/util/PackedColor.h"
#include "engine/util/Point.h"

#include <cstdint>
#include <vector>

struct SoundInstance;

namespace Core {

// Screen x of sounds that have no position.
constexpr int kNoSoundPosition = static_cast<int>(0x80000000u);

// A sound fired when a layer of a state reaches a frame, at most num times per cycle.
struct SyncSound {
    int layer = 0; // layer index within the state
    int frame = 0;
    int played = 0; // times played in this cycle
    int num = 0; // times allowed per cycle
    int reserved[2] = {0, 0};
    int one = 1;
    int armed = 1;
    SoundInstance* sound = nullptr; // a playable copy owned by the script
};

struct AnimScriptState {
    NameKey key = 0;
    int x = 0;
    int y = 0;
    int period = 0;
    InlineArray<SyncSound, 4> sounds;
};

struct AnimLayer {
    NameKey stateKey = 0;
    // The catalogue's prototype, neither copied nor counted: the catalogue keeps its frames.
    cAnimation* animation = nullptr;
    int x = 0;
    int y = 0;
    float xs = 1.0f;
    float ys = 1.0f;
    int layer = 0; // below 0 behind the object, 0 and above in front
    float timeMin = 0.0f; // fractions of the state's cycle in which the layer shows
    float timeMax = 0.0f;
    bool isCycle = false; // runs on the state's clock instead of being stretched over its window
    FixedString<100> section;
};

// A layered animation: per state a stack of catalogue animations that show within parts of the
// state's cycle, with sounds synchronised to the layers' frames. Read from an ini file per
// object kind, one LoadState per state section.
class cAnimScript {
public:
    static constexpr int kDefaultPeriod = 2000;
    static constexpr int kMaxLayers = 50;
    static constexpr int kMaxSounds = 10;

    cAnimScript();
    ~cAnimScript();
    // The sync sounds are owned copies; a script is never copied.
    cAnimScript(const cAnimScript&) = delete;
    cAnimScript& operator=(const cAnimScript&) = delete;

    // Adds the state of that section (and its layers and sounds); nothing when the file does not
    // exist or a name is empty.
    void LoadState(const char* iniPath, const char* section);
    // Selects the state. Period 0: the state's own period, repeating; any other: once for that time.
    void Play(const char* state, int period);
    // Restarts the clock and the sound sync.
    void Restart();
    // True when the state's time is over (the clock fired).
    bool Update(int ms);
    // The layers -255..-1 and 0..255. With tint, non-additive layers are drawn a second time with
    // the mode and colour.
    void DrawBack(IntPoint position, bool withTint, RenderMode mode, PackedColor color) const;
    void DrawFront(IntPoint position, bool withTint, RenderMode mode, PackedColor color) const;
    void DrawLayers(IntPoint position, int minLayer, int maxLayer, bool withTint, RenderMode mode,
        PackedColor color) const;
    // Stops the clock, drops the layers and every state with its sounds.
    void Clear();

    // The state of the key, or null.
    const AnimScriptState* FindState(NameKey key) const;
    // Whether the layer shows now, and its local time and frame when it does; false without an
    // animation for the frame.
    bool LayerShows(const AnimLayer& layer) const;
    int LayerTime(const AnimLayer& layer) const;
    bool LayerFrame(const AnimLayer& layer, int* frame) const;

    float volume = 1.0f;
    int fading = 0; // while set the volume drops
    int soundX = kNoSoundPosition;
    int reserved = 0;
    FixedString<100> iniPath;
    Timer clock;
    NameKey currentState = 0;
    std::vector<AnimLayer> layers;
    std::vector<AnimScriptState> states;
    uint8_t hidden = 0;
    uint8_t soundsOn = 1;

private:
    void ResetSync();
    void SyncSounds();
    AnimScriptState* StateOf(NameKey key);
};

} // namespace Core
