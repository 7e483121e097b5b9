/*
 * Moves a sprite window and shows or hides it by key frames from a separate ini file. Load reads
 * the keys after the sprite's own data; Update then wraps the clock to the last key's time and has
 * ApplyKeyFrames set the position. The keys must be in rising time order, and with fewer than two
 * the window is a plain sprite.
 */
#include "engine/ui/AnimWnd.h"

#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/util/StringUtil.h"

#include <cstdint>
#include <cstdio>

void UIAnimWnd::Load(const char* file, const char* section)
{
    UIWndSprite::Load(file, section);
    // Reset before the early returns, so a reload without keys drops the old ones.
    keyCount = 0;
    if (!file || !section) {
        return;
    }
    const char* animKey = iniGetString(file, section, "animkey", "");
    if (!animKey || !*animKey) {
        return;
    }
    char keyFile[UI_PATH_SIZE];
    if (strLen(animKey) >= sizeof keyFile) {
        dbgPrintf("UIAnimWnd %s: key-frame file name longer than %d characters\n", name, UI_PATH_SIZE - 1);
        return;
    }
    strCopyN(keyFile, animKey, sizeof keyFile);
    for (int k = 0; k < UI_ANIM_MAX_KEYS; ++k) {
        char keySection[4];
        snprintf(keySection, sizeof keySection, "%d", k);
        const int time = iniGetInt(keyFile, keySection, "time", 0);
        // Only the first key may have time 0; later a zero or missing time ends the list.
        if (k > 0 && time == 0) {
            break;
        }
        KeyFrame& key = keys[keyCount++];
        key.time = time;
        key.x = static_cast<int16_t>(iniGetInt(keyFile, keySection, "x", 0));
        key.y = static_cast<int16_t>(iniGetInt(keyFile, keySection, "y", 0));
        key.visible = iniGetInt(keyFile, keySection, "visible", 0);
    }
}

void UIAnimWnd::ApplyKeyFrames(int t)
{
    for (int i = 0; i + 1 < keyCount; ++i) {
        const KeyFrame& a = keys[i];
        const KeyFrame& b = keys[i + 1];
        if (t < a.time || t > b.time) {
            continue;
        }
        // Two keys at one time are a jump: the earlier one holds.
        const int64_t fraction
            = b.time > a.time ? (int64_t(t - a.time) * 4096) / (int64_t(b.time) - a.time) : 0;
        // Fixed point in 4096ths: halfway between x 10 and x 50 the fraction is 2048, giving 30.
        // Visibility is not blended but taken from the earlier key.
        x = static_cast<int16_t>(a.x + ((b.x - a.x) * fraction) / 4096);
        y = static_cast<int16_t>(a.y + ((b.y - a.y) * fraction) / 4096);
        SetHidden(a.visible == 0);
        return;
    }
}

int UIAnimWnd::Update(int ms)
{
    if (keyCount >= 2) {
        const int loop = keys[keyCount - 1].time;
        // A loop of no length (or a negative one) has nowhere to run.
        if (loop > 0) {
            ApplyKeyFrames(clock % loop);
        }
    }
    return UIWndSprite::Update(ms);
}
