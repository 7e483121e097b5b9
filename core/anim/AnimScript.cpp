/*
 * Plays layered animations described in an ini file. Loading fills two flat tables, states and
 * layers, joined by the state's key; playing only picks a key and starts the one clock. Which
 * layers show, their frames and the sounds tied to those frames are all worked out from that clock
 * when asked for. States are loaded first, then one is played, then Update and the two draws
 * follow each tick.
 */
#include "core/anim/AnimScript.h"

#include "core/anim/AnimationManager.h"
#include "core/anim/SoundRoutines.h"
#include "core/util/Geometry.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"

#include <cmath>
#include <cstdio>

namespace Core {

cAnimScript::cAnimScript()
{
    clock.flags = Timer::kStopped;
    layers.reserve(10);
    states.reserve(10);
}

cAnimScript::~cAnimScript()
{
    Clear();
}

void cAnimScript::LoadState(const char* path, const char* section)
{
    if (!path || !*path || !section || !*section || !fileExists(path)) {
        return;
    }
    iniPath.Set(path);
    AnimScriptState state;
    state.key = NameKeyOf(section);
    state.period = iniGetInt(path, section, "period", kDefaultPeriod);
    if (state.period <= 0) {
        state.period = kDefaultPeriod;
    }
    state.x = iniGetInt(path, section, "x", 0);
    state.y = iniGetInt(path, section, "y", 0);

    // Layer names sit under the keys 1, 2, 3 and so on, and the first gap ends the list: with 1, 2
    // and 4 present, two layers are loaded.
    for (int i = 1; i <= kMaxLayers; ++i) {
        char key[8];
        std::snprintf(key, sizeof(key), "%d", i);
        FixedString<100> name(iniGetString(path, section, key, ""));
        if (name.Empty()) {
            break;
        }
        const char* layerSection = name.c_str();
        AnimLayer layer;
        layer.stateKey = state.key;
        layer.section = name;
        FixedString<100> anim(iniGetString(path, layerSection, "anim", ""));
        // Null for an unknown name, yet the layer is still added: sounds address layers by
        // position, so dropping one would shift the rest. The pointer holds only until the
        // catalogue is cleared or loaded again.
        layer.animation = AnimationManager().Get(anim.c_str());
        layer.x = iniGetInt(path, layerSection, "x", 0);
        layer.y = iniGetInt(path, layerSection, "y", 0);
        layer.xs = iniGetFloat(path, layerSection, "xs", 0.0f);
        layer.ys = iniGetFloat(path, layerSection, "ys", 0.0f);
        if (layer.xs == 0.0f && layer.ys == 0.0f) {
            layer.xs = 1.0f;
            layer.ys = 1.0f;
        }
        // A layer with neither time given gets the empty window 0 to 0 and never shows.
        layer.timeMin = iniGetFloat(path, layerSection, "timeMin", 0.0f);
        layer.timeMax = iniGetFloat(path, layerSection, "timeMax", 0.0f);
        layer.layer = iniGetInt(path, layerSection, "layer", 0);
        layer.isCycle = iniGetInt(path, layerSection, "isCycle", 0) != 0;
        layers.push_back(layer);
    }

    FixedString<100> soundSection(iniGetString(path, section, "sounds", ""));
    if (!soundSection.Empty()) {
        const char* s = soundSection.c_str();
        // Sound keys count from 0, unlike the layer keys. The anim value counts from 0 too, so
        // anim0=0 means the layer under key 1.
        for (int j = 0; j < kMaxSounds; ++j) {
            char key[16];
            std::snprintf(key, sizeof(key), "sound%d", j);
            FixedString<100> soundName(iniGetString(path, s, key, ""));
            if (soundName.Empty()) {
                break;
            }
            SyncSound sync;
            sync.sound = sndCreate(soundName.c_str(), 0);
            std::snprintf(key, sizeof(key), "anim%d", j);
            sync.layer = iniGetInt(path, s, key, 0);
            std::snprintf(key, sizeof(key), "frame%d", j);
            sync.frame = iniGetInt(path, s, key, 0);
            std::snprintf(key, sizeof(key), "num%d", j);
            sync.num = iniGetInt(path, s, key, 0);
            sync.played = 0;
            sync.armed = 1;
            state.sounds.PushBack(sync);
        }
    }
    // The vector may move its states when it grows, so a pointer from FindState must not be kept
    // across a LoadState.
    states.push_back(std::move(state));
}

AnimScriptState* cAnimScript::StateOf(NameKey key)
{
    for (AnimScriptState& state : states) {
        if (state.key == key) {
            return &state;
        }
    }
    return nullptr;
}

const AnimScriptState* cAnimScript::FindState(NameKey key) const
{
    for (const AnimScriptState& state : states) {
        if (state.key == key) {
            return &state;
        }
    }
    return nullptr;
}

void cAnimScript::Play(const char* state, int period)
{
    if (!state || !*state) {
        return;
    }
    currentState = NameKeyOf(state);
    if (period != 0) {
        clock.period = period;
        clock.SetFlag(Timer::kRepeat, false);
    } else {
        if (const AnimScriptState* found = FindState(currentState)) {
            clock.period = found->period;
        }
        clock.SetFlag(Timer::kRepeat, true);
    }
    RestartTimer(clock);
    ResetSync();
}

void cAnimScript::Restart()
{
    RestartTimer(clock);
    ResetSync();
}

void cAnimScript::ResetSync()
{
    AnimScriptState* state = StateOf(currentState);
    if (!state) {
        return;
    }
    for (SyncSound& sync : state->sounds) {
        sync.played = 0;
        sync.armed = 1;
    }
}

bool cAnimScript::Update(int ms)
{
    if (fading) {
        // The drop is per call, not per millisecond: from 1.0 it takes about 100 updates to reach
        // silence, whatever ms is.
        volume = volume > 0.01f ? volume - 0.01f : 0.0f;
    }
    // Sounds are checked before the clock moves, or a large first step could skip a sound on the
    // opening frame. While hidden, the clock below still runs.
    if (!clock.IsStopped() && !hidden && soundsOn && volume != 0.0f) {
        SyncSounds();
    }
    bool fired = clock.Update(ms);
    if (fired) {
        // "Times played" counts per cycle: a repeating state starts its next cycle afresh.
        ResetSync();
    }
    return fired;
}

bool cAnimScript::LayerShows(const AnimLayer& layer) const
{
    float progress = clock.GetProgress();
    // Half-open, so windows 0 to 0.5 and 0.5 to 1 hand over at 0.5 without showing both layers.
    return layer.timeMin <= progress && progress < layer.timeMax;
}

int cAnimScript::LayerTime(const AnimLayer& layer) const
{
    // A cycling layer counts milliseconds from the opening of its window: with period 2000,
    // timeMin 0.25 and the clock at 800 this gives 800 - 500 = 300. FrameAt wraps longer times
    // round the animation's own period.
    if (layer.isCycle) {
        return RoundToInt(static_cast<float>(clock.value) - static_cast<float>(clock.period) * layer.timeMin);
    }
    float window = layer.timeMax - layer.timeMin;
    if (window == 0.0f || !layer.animation) {
        return 0;
    }
    float progress = clock.GetProgress();
    // The window is stretched over one run of the animation: at progress 0.4 in a window from 0.25
    // to 0.75 the share is 0.3, so 300 ms of a 1000 ms animation.
    return RoundToInt((progress - layer.timeMin) / window * static_cast<float>(layer.animation->Period()));
}

bool cAnimScript::LayerFrame(const AnimLayer& layer, int* frame) const
{
    if (!layer.animation) {
        return false;
    }
    *frame = layer.animation->FrameAt(LayerTime(layer));
    return true;
}

void cAnimScript::SyncSounds()
{
    AnimScriptState* state = StateOf(currentState);
    if (!state) {
        return;
    }
    int index = -1;
    for (const AnimLayer& layer : layers) {
        if (layer.stateKey != currentState) {
            continue;
        }
        // Counted before the visibility test: the number is the layer's place in the state, not
        // among the layers showing now.
        ++index;
        int frame = 0;
        // A layer whose animation is not in the catalogue has no frame: its sounds never fire.
        if (!LayerShows(layer) || !LayerFrame(layer, &frame)) {
            continue;
        }
        for (SyncSound& sync : state->sounds) {
            if (sync.layer != index) {
                continue;
            }
            // A frame can last several updates, so a started sound stays disarmed until another
            // frame is seen. With num 2 and a layer passing the frame three times in a cycle, the
            // third pass is refused by the count.
            if (sync.frame != frame) {
                sync.armed = 1;
                continue;
            }
            if (sync.armed && sync.played < sync.num) {
                if (sync.sound) {
                    if (soundX != kNoSoundPosition) {
                        sndSetPan(sync.sound, GetSoundPan(soundX));
                    }
                    sndSetVolume(sync.sound, volume);
                    sndStart(sync.sound, 0);
                }
                ++sync.played;
                sync.armed = 0;
            }
        }
    }
    for (SyncSound& sync : state->sounds) {
        if (sync.sound && sndIsPlaying(sync.sound)) {
            sndSetVolume(sync.sound, volume);
        }
    }
}

void cAnimScript::DrawBack(IntPoint position, bool withTint, RenderMode mode, PackedColor color) const
{
    DrawLayers(position, -255, -1, withTint, mode, color);
}

void cAnimScript::DrawFront(IntPoint position, bool withTint, RenderMode mode, PackedColor color) const
{
    DrawLayers(position, 0, 255, withTint, mode, color);
}

void cAnimScript::DrawLayers(
    IntPoint position, int minLayer, int maxLayer, bool withTint, RenderMode mode, PackedColor color) const
{
    if (clock.IsStopped() || hidden) {
        return;
    }
    const AnimScriptState* state = FindState(currentState);
    int stateX = state ? state->x : 0;
    int stateY = state ? state->y : 0;
    // Layers are painted in load order, not sorted by number: within one call a layer 5 loaded
    // first lies under a layer 1 loaded after it.
    for (const AnimLayer& layer : layers) {
        if (layer.stateKey != currentState || layer.layer < minLayer || layer.layer > maxLayer) {
            continue;
        }
        int frame = 0;
        if (!LayerShows(layer) || !LayerFrame(layer, &frame)) {
            continue;
        }
        IntPoint at{position.x + layer.x + stateX, position.y + layer.y + stateY};
        const cAnimation& animation = *layer.animation;
        cAnimation::DrawScaledFrame(at, animation, layer.xs, layer.ys, frame);
        if (withTint && !animation.HasFlag(cAnimation::kAdditive)) {
            cAnimation::DrawScaledEx(at, layer.xs, layer.ys, animation, mode, color, frame);
        }
    }
}

void cAnimScript::Clear()
{
    clock.Stop();
    layers.clear();
    for (AnimScriptState& state : states) {
        for (SyncSound& sync : state.sounds) {
            if (sync.sound) {
                // SyncSound has no destructor, so the sounds must be given back before
                // states.clear() drops the pointers to them.
                sndStop(sync.sound);
                sndRelease(sync.sound);
                sync.sound = nullptr;
            }
        }
    }
    states.clear();
}

} // namespace Core
