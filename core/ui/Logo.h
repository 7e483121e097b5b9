#pragma once

#include "engine/ui/Wnd.h"

// One start-up logo: the image (or image sequence) of one section of "data/logo/logo.ini", faded
// in from black and out to black, shown for its time; then the next section's logo takes the root
// window. A key or click, or a section without image, opens the application-loading screen
// (through the screen hooks).
class UILogo : public UIWnd {
public:
    static constexpr const char* kIniPath = "data/logo/logo.ini";
    static constexpr int kDefaultShowTime = 7000;
    static constexpr int kSectionSize = 20; // 19 characters and the terminator

    explicit UILogo(int index);
    ~UILogo() override;

    int OnKeyDown(int key, int lparam) override;
    int Update(int ms) override;
    int Draw() override;

    // The image file of frame n (from 1): the "name" pattern formatted with n for a sequence,
    // else "name" itself.
    void ImageNameOf(int frame, char* out, int size) const;
    // The frame shown at the logo's clock (1 for a single image).
    int FrameAt(int ms) const;

    int logoIndex = 0;
    CSprite* image = nullptr;
    char imageName[UI_PATH_SIZE] = {};
    int frameCount = 0; // "lenght"
    int sequenceTime = 0; // "video_time"
    int showTime = kDefaultShowTime;
    int fadeInTime = 0; // "unhide_time"
    int fadeOutStart = kDefaultShowTime; // "hide_start"
    int imageX = 0;
    int imageY = 0;
    PackedColor background = PackedColor(0, 0, 0, 255);
    bool hasBackground = false;
    char section[kSectionSize] = {};

private:
    void LoadSection(const char* sectionName);
    void LoadImage(int frame);
    void ShowNextLogo();

    char pattern_[UI_PATH_SIZE] = {};
    bool patternTakesFrame_ = false;
};

// The logo of the first section.
UIWnd* CreateLogoScreen();

// True when the text is a printf pattern with exactly one integer conversion ("%d", "%03i",
// "%u"...) and nothing else but literal text and "%%".
bool IsSingleIntegerPattern(const char* pattern);
