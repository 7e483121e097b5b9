#pragma once

#include "core/ui/MenuWithFade.h"
#include "core/util/Timer.h"
#include "engine/render/RenderMode.h"

#include <cstdint>

namespace Menu {

// What the comics, the win and the last screen share: the closing fade, and the screen flow's next
// step on the update after it has ended.
class UIInterlude : public Core::UIMenuWithFade {
public:
    void StartFadeOut();
    void OnFadeOutDone() override;

    uint8_t closed = 0;

protected:
    // Once the closing fade has ended: the flow's next screen (once). True when it was called now.
    bool ReportClosed();
    virtual void Next() = 0;

private:
    uint8_t reported_ = 0;
};

// One of the six comic strips: its text types, and 3 seconds after the text has ended (or on a
// key) the strip fades out. A first key completes the text, a second closes. Comic 6 has a second
// picture that fades in over its first text, with a second text.
class UIComics : public UIInterlude {
public:
    static constexpr const char* kIniPath = "data/menu/comics.ini";
    static constexpr int kCloseDelay = 3000;
    static constexpr int kPictureFadeTime = 1000;

    explicit UIComics(int number);
    static UIWnd* Create(int number);

    void Load(const char* file, const char* section) override;
    void OnFadeInDone() override;
    int OnCommand(UIWnd* source) override;
    int OnKeyDown(int key, int lparam) override;
    int Update(int ms) override;

    int32_t number = 1;
    uint8_t textDone = 0;
    Timer closeTimer;
    Interpolator pictureFade;

protected:
    void Next() override;

private:
    UIWnd* Text() const;
    void StartPictureFade();
    void UpdatePictureFade(int ms);
};

// After the last comic: shows for 5 seconds whatever is pressed, then the high scores.
class UIWin : public UIInterlude {
public:
    static constexpr const char* kIniPath = "data/menu/win.ini";
    static constexpr int kShowTime = 5000;

    UIWin();
    static UIWnd* Create();

    void Load(const char* file, const char* section) override;
    void OnFadeInDone() override;
    int Update(int ms) override;

    Timer timer;

protected:
    void Next() override;
};

// Before the program ends: 5 seconds, or until the first key.
class UILast : public UIWin {
public:
    static constexpr const char* kIniPath = "data/menu/last.ini";

    static UIWnd* Create();
    int OnKeyDown(int key, int lparam) override;

protected:
    void Next() override;
};

// The flickering fire of the first comic: every 100 ms a new size and brightness.
class UIComicsFire : public UIWnd {
public:
    static constexpr int kPeriod = 100;
    static constexpr RenderMode kMode = 0x1F010204;

    UIComicsFire();
    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;

    float scale = 1.0f;
    float alpha = 0.0f;
    Timer timer;
};

} // namespace Menu
