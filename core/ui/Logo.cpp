/*
 * Plays the start-up logos one after another, each from its own section of the ini file. The
 * constructor finds the section by index and loads its settings and first image. Update replaces
 * the logo with the next index once its time is over, and Draw picks the sequence frame and lays
 * the fades on top. The chain ends by itself: an index past the last section loads no image, and
 * Draw then asks for the loading screen. The handlers open a UIWndPass, so a logo can remove
 * itself while its own code is running.
 */
#include "core/ui/Logo.h"

#include "core/ui/ScreenHooks.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/ui/WndServices.h"
#include "engine/util/StringUtil.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kSectionNamesSize = 4096;

bool IsIntegerConversion(char c)
{
    return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o';
}

// True when the value is present in the section (whatever it holds).
bool HasKey(const char* file, const char* section, const char* key)
{
    // One read cannot tell a missing key from a value equal to its default, so two defaults are
    // tried: a stored -1 fails the first test but passes the second.
    return iniGetInt(file, section, key, -1) != -1 || iniGetInt(file, section, key, 0) != 0;
}

} // namespace

bool IsSingleIntegerPattern(const char* pattern)
{
    if (!pattern) {
        return false;
    }
    int conversions = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        if (*p == '%') {
            continue;
        }
        // strchr also finds the terminator, so the end of the text is tested first.
        while (*p && std::strchr("-+ #0", *p)) {
            ++p;
        }
        while (*p >= '0' && *p <= '9') {
            ++p;
        }
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') {
                ++p;
            }
        }
        // Also refuses a lone % at the end, a * width and length modifiers such as %ld, since the
        // one argument passed is an int.
        if (!IsIntegerConversion(*p)) {
            return false;
        }
        ++conversions;
    }
    return conversions == 1;
}

UILogo::UILogo(int index)
    : logoIndex(index)
{
    std::vector<char> names(kSectionNamesSize, '\0');
    const int count = iniGetSectionNames(kIniPath, names.data(), names.size());
    const char* name = names.data();
    for (int i = 0; i < count && i < index; ++i) {
        // The names lie back to back, each with its own terminator, so this steps to the next one.
        name += std::strlen(name) + 1;
    }
    if (index >= 0 && index < count) {
        LoadSection(name);
    }
}

UILogo::~UILogo()
{
    uiReleaseSprite(image);
    image = nullptr;
}

void UILogo::LoadSection(const char* sectionName)
{
    if (strLen(sectionName) >= kSectionSize) {
        dbgPrintf("UILogo: section name cut to %d characters: %s\n", kSectionSize - 1, sectionName);
    }
    strCopyN(section, sectionName, kSectionSize);

    // The keys are read under the full name, so a long section still finds its own keys.
    const char* file = kIniPath;
    if (strLen(iniGetString(file, sectionName, "name", "")) >= UI_PATH_SIZE) {
        dbgPrintf("UILogo %s: image name cut to %d characters\n", section, UI_PATH_SIZE - 1);
    }
    strCopyN(pattern_, iniGetString(file, sectionName, "name", ""), UI_PATH_SIZE);
    frameCount = iniGetInt(file, sectionName, "lenght", 0);
    sequenceTime = iniGetInt(file, sectionName, "video_time", 0);
    const char* show = iniGetString(file, sectionName, "show_time", "");
    showTime = show && *show ? iniGetInt(file, sectionName, "show_time", kDefaultShowTime) : kDefaultShowTime;
    fadeInTime = iniGetInt(file, sectionName, "unhide_time", 0);
    // Without the key the fade-out would start at showTime, just when Update moves on, so none is
    // seen. showTime must be read first.
    fadeOutStart = iniGetInt(file, sectionName, "hide_start", showTime);

    hasBackground = HasKey(file, sectionName, "bg_r") || HasKey(file, sectionName, "bg_g")
        || HasKey(file, sectionName, "bg_b");
    background = PackedColor(iniGetInt(file, sectionName, "bg_r", 0), iniGetInt(file, sectionName, "bg_g", 0),
        iniGetInt(file, sectionName, "bg_b", 0), 255);

    // The name comes from data and serves as a snprintf format only after this check; otherwise it
    // is copied as plain text.
    patternTakesFrame_ = frameCount > 1 && IsSingleIntegerPattern(pattern_);
    if (frameCount > 1 && !patternTakesFrame_) {
        dbgPrintf(
            "UILogo %s: \"%s\" is not a pattern of one frame number; used as it stands\n", section, pattern_);
    }
    LoadImage(1);
}

void UILogo::ImageNameOf(int frame, char* out, int size) const
{
    if (size <= 0) {
        return;
    }
    if (!patternTakesFrame_) {
        strCopyN(out, pattern_, static_cast<size_t>(size));
        return;
    }
    const int written = std::snprintf(out, static_cast<size_t>(size), pattern_, frame);
    // snprintf returns the length the whole name needed, so size or more means it was cut.
    if (written >= size) {
        dbgPrintf("UILogo %s: image name of frame %d cut to %d characters\n", section, frame, size - 1);
    }
}

int UILogo::FrameAt(int ms) const
{
    if (frameCount <= 1) {
        return 1;
    }
    // A sequence shorter in ms than in frames would give 0 ms per frame; each frame lasts 1 ms then.
    int perFrame = sequenceTime / frameCount;
    if (perFrame < 1) {
        perFrame = 1;
    }
    // A sequence time that is no multiple of the frame count would reach one frame past the last.
    const int frame = ms / perFrame + 1;
    // 1000 ms over 30 frames give 33 ms each; at 999 ms the line above yields 31, which is held at
    // 30.
    return frame > frameCount ? frameCount : frame;
}

void UILogo::LoadImage(int frame)
{
    char next[UI_PATH_SIZE];
    ImageNameOf(frame, next, UI_PATH_SIZE);
    // Draw asks for a frame on each call while a sequence runs; the sprite is loaded again only
    // when the name changes or there is none.
    if (image && std::strcmp(next, imageName) == 0) {
        return;
    }
    uiReleaseSprite(image);
    strCopyN(imageName, next, UI_PATH_SIZE);
    image = uiLoadSprite(imageName);
}

int UILogo::OnKeyDown(int, int)
{
    UIWndPass pass;
    ShowGameLoadingScreenHook();
    return 1;
}

void UILogo::ShowNextLogo()
{
    UIWnd* root = RootWindow;
    if (!root) {
        root = parent;
    }
    UILogo* next = new UILogo(logoIndex + 1);
    if (!root) {
        delete next;
        return;
    }
    // Removed windows (this one among them) are deleted when the pass ends, not under our feet.
    while (root->GetChildCount() > 0) {
        root->RemoveChild(root->GetChild(0));
    }
    root->AddChild(next);
}

int UILogo::Update(int ms)
{
    UIWndPass pass;
    UIWnd::Update(ms);
    if (clock > showTime) {
        ShowNextLogo();
        return 1;
    }
    return 0;
}

int UILogo::Draw()
{
    UIWndPass pass;
    if (!image) {
        ShowGameLoadingScreenHook();
        return 1;
    }
    if (frameCount > 1 && clock < sequenceTime) {
        LoadImage(FrameAt(clock));
        // The frame's image did not load; the next Draw then opens the loading screen.
        if (!image) {
            return 0;
        }
    }
    const int w = uiSpriteWidth(image);
    const int h = uiSpriteHeight(image);
    if (hasBackground) {
        grFillRect(0, 0, w, h, background);
    }
    uiDrawSpriteRect(
        RenderModes::Texture, imageX, imageY, w, h, image, 0, 0, w, h, PackedColor::FromArgb(0xFFFFFFFF), 0);
    if (clock < fadeInTime) {
        // Black thins out over the image: with 500 ms to fade, 100 ms in gives an alpha of 255 -
        // 51 = 204.
        grFillRect(0, 0, w, h, PackedColor(0, 0, 0, 255 - clock * 255 / fadeInTime));
    }
    if (clock > fadeOutStart) {
        const int span = showTime - fadeOutStart;
        // With a fade from 6000 to 7000 ms, a clock of 6500 gives 127. A span of zero or less goes
        // straight to full black, which also avoids a division by zero.
        const int alpha = span > 0 ? (clock - fadeOutStart) * 255 / span : 255;
        grFillRect(0, 0, w, h, PackedColor(0, 0, 0, alpha));
    }
    return 0;
}

UIWnd* CreateLogoScreen()
{
    return new UILogo(0);
}
