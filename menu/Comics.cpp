/*
 * Runs the full-screen comics, win and last screens through the same course: fade in, open,
 * closing fade, next screen. A timer or a key ends the open state, and both lead to StartFadeOut;
 * the end of that fade only sets a flag, and the following Update calls Next once and skips its
 * other work. The fire is a separate widget whose own timer picks a random size and alpha for Draw
 * to use.
 */
#include "menu/Comics.h"

#include "core/ui/WindowBuilders.h"
#include "core/util/Random.h"
#include "engine/sound/Sound.h"
#include "engine/ui/WndServices.h"
#include "engine/util/StringUtil.h"
#include "menu/ScreenFlow.h"

#include <cmath>
#include <cstdio>

namespace Menu {

namespace {

constexpr int kPictureComic = 6; // the comic with a second picture and text
constexpr int kFireComic = 1;

UIWnd* AddPart(UIWnd* parent, const char* file, const char* section)
{
    return CreateChildWidget(file, section, parent, true);
}

int NearestByte(float value)
{
    // The last step of a fade can overshoot: 256.6 rounds to 257 and is capped at 255.
    const int rounded = static_cast<int>(std::nearbyintf(value));
    return rounded < 0 ? 0 : (rounded > 255 ? 255 : rounded);
}

} // namespace

void UIInterlude::StartFadeOut()
{
    if (UIWnd* fade = FindChild(kFadeName)) {
        fade->Trigger(0, 1, 0);
    }
    // From here on the close timers and the comics' own key handling do nothing, because they act
    // only in kOpen.
    screenState = kClosing;
}

void UIInterlude::OnFadeOutDone()
{
    closed = 1;
}

bool UIInterlude::ReportClosed()
{
    if (!closed) {
        return false;
    }
    if (!reported_) {
        // Set before Next, so an update that runs inside or after it cannot ask for the next
        // screen twice. The result stays true on later calls too.
        reported_ = 1;
        Next();
    }
    return true;
}

UIComics::UIComics(int comicNumber)
    : number(comicNumber)
{
    closeTimer.Stop();
    pictureFade.timer.Stop();
}

UIWnd* UIComics::Create(int number)
{
    auto* screen = new UIComics(number);
    screen->Load(kIniPath, "Main");
    return screen;
}

UIWnd* UIComics::Text() const
{
    char name[16];
    std::snprintf(name, sizeof name, "Text%d", number);
    return FindChild(name);
}

void UIComics::Load(const char* file, const char* section)
{
    Core::UIMenuWithFade::Load(file, section);
    char name[16];
    if (number == kFireComic) {
        AddPart(this, file, "Fire");
    }
    // Comic 6 gets Text7, Text6, Back7 and Back6, while comic 3 gets just Text3 and Back3.
    if (number == kPictureComic) {
        AddPart(this, file, "Text7");
    }
    std::snprintf(name, sizeof name, "Text%d", number);
    AddPart(this, file, name);
    if (number == kPictureComic) {
        AddPart(this, file, "Back7");
    }
    std::snprintf(name, sizeof name, "Back%d", number);
    AddPart(this, file, name);
    closeTimer.period = kCloseDelay;
    closeTimer.Stop();
}

void UIComics::OnFadeInDone()
{
    screenState = kOpen;
    if (UIWnd* text = Text()) {
        text->Reset();
    }
}

void UIComics::StartPictureFade()
{
    pictureFade.Set(kPictureFadeTime, 0.0f, 255.0f);
    pictureFade.Restart();
}

void UIComics::UpdatePictureFade(int ms)
{
    if (pictureFade.timer.IsStopped()) {
        return;
    }
    pictureFade.current += pictureFade.rate * static_cast<float>(ms);
    const bool fired = pictureFade.timer.Update(ms);
    if (UIWnd* back = FindChild("Back7")) {
        // Once shown, Back7 also tells OnKeyDown and OnCommand that the second picture has begun.
        back->SetHidden(false);
        back->SetColor(PackedColor(255, 255, 255, NearestByte(pictureFade.current)));
    }
    if (fired) {
        if (UIWnd* text = FindChild("Text7")) {
            text->Reset();
        }
    }
}

int UIComics::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    // Without the null test, a null source would match a comic whose text widget was not found.
    if (source && source == Text()) {
        if (number == kPictureComic) {
            // The first text also reports after a key completed it; by then the picture is fading
            // in or shown, and starting its fade again would make it flash.
            const UIWnd* back = FindChild("Back7");
            if (pictureFade.timer.IsStopped() && (!back || back->IsHidden())) {
                StartPictureFade();
            }
        } else {
            // textDone is set by keys alone, so when the text ends by itself, a key during the
            // delay still counts as the first one.
            RestartTimer(closeTimer);
        }
    } else if (number == kPictureComic && Named(source, "Text7")) {
        RestartTimer(closeTimer);
    }
    return Core::UIMenuWithFade::OnCommand(source);
}

// Comic 6 can take three keys: the first completes Text6 and starts the picture, the second shows
// the picture and Text7 in full, the third closes. The other comics take two. Before the screen is
// open and while it closes, keys only reach the base class.
int UIComics::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    if (screenState == kOpen) {
        if (textDone) {
            StartFadeOut();
        } else if (number == kPictureComic) {
            UIWnd* back = FindChild("Back7");
            if (!back || back->IsHidden()) {
                if (UIWnd* text = Text()) {
                    text->Trigger(0, 0, 0);
                }
                StartPictureFade();
            } else {
                // If the fade ran on, its end would reset Text7 after this key had completed it. A
                // picture stopped halfway also needs its full colour set by hand.
                pictureFade.timer.Stop();
                back->SetColor(PackedColor::FromArgb(0xFFFFFFFF));
                if (UIWnd* text = FindChild("Text7")) {
                    text->Reset();
                    text->Trigger(0, 0, 0);
                }
                textDone = 1;
            }
        } else {
            if (UIWnd* text = Text()) {
                text->Trigger(0, 0, 0);
            }
            textDone = 1;
        }
        sndPlay("menu_click", 0);
    }
    return Core::UIMenuWithFade::OnKeyDown(key, lparam);
}

int UIComics::Update(int ms)
{
    UIWndPass pass;
    if (ReportClosed()) {
        return 1;
    }
    // closeTimer is not advanced once a key has begun the closing, so it cannot trigger the fade a
    // second time.
    if (screenState == kOpen && closeTimer.Update(ms)) {
        StartFadeOut();
    }
    UpdatePictureFade(ms);
    return Core::UIMenuWithFade::Update(ms);
}

void UIComics::Next()
{
    OnComicsEnd(number);
}

UIWin::UIWin()
{
    timer.Stop();
}

UIWnd* UIWin::Create()
{
    auto* screen = new UIWin();
    screen->Load(kIniPath, "Main");
    return screen;
}

void UIWin::Load(const char* file, const char* section)
{
    Core::UIMenuWithFade::Load(file, section);
    CreateChildWidget(file, "Back", this, false);
    timer.period = kShowTime;
    timer.Stop();
}

void UIWin::OnFadeInDone()
{
    screenState = kOpen;
    // The 5 seconds count from the end of the fade-in, not from the creation of the screen.
    RestartTimer(timer);
}

int UIWin::Update(int ms)
{
    UIWndPass pass;
    if (ReportClosed()) {
        return 1;
    }
    if (screenState == kOpen && timer.Update(ms)) {
        StartFadeOut();
    }
    return Core::UIMenuWithFade::Update(ms);
}

void UIWin::Next()
{
    ShowWinScores();
}

UIWnd* UILast::Create()
{
    auto* screen = new UILast();
    // kIniPath is UILast's own here and hides UIWin's; the inherited Load works on the file it is
    // given.
    screen->Load(kIniPath, "Main");
    return screen;
}

int UILast::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    // The timer is stopped until the fade-in ends, so earlier keys do not close the screen;
    // stopping it here keeps a second key from starting the fade again.
    if (!timer.IsStopped()) {
        timer.Stop();
        StartFadeOut();
    }
    return UIWin::OnKeyDown(key, lparam);
}

void UILast::Next()
{
    QuitApplication();
}

UIComicsFire::UIComicsFire()
{
    timer.Stop();
}

void UIComicsFire::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    timer.period = kPeriod;
    RestartTimer(timer);
}

int UIComicsFire::Update(int ms)
{
    UIWndPass pass;
    if (timer.Update(ms)) {
        const int r1 = RandomNext();
        const int r2 = RandomNext();
        // A draw of 16384 gives scale 1.0 and alpha 28.05; draws from 0 to 32767 span 0.9 to just
        // under 1.1 and 15.3 to just under 40.8.
        scale = 0.9f + 0.2f * static_cast<float>(r1) / 32768.0f;
        alpha = 15.3f + 25.5f * static_cast<float>(r2) / 32768.0f;
        RestartTimer(timer);
    }
    return UIWnd::Update(ms);
}

int UIComicsFire::Draw()
{
    const CSprite* sprite = state < 4 ? sprites[state] : nullptr;
    if (IsHidden() || !sprite) {
        return 0;
    }
    const int w = uiSpriteWidth(sprite);
    const int h = uiSpriteHeight(sprite);
    const int dw = static_cast<int>(std::nearbyintf(static_cast<float>(w) * scale));
    const int dh = static_cast<int>(std::nearbyintf(static_cast<float>(h) * scale));
    const int a = NearestByte(alpha);
    // The size changes around (x, y): a width of 100 at scale 1.05 becomes 105, drawn from x - 52.
    // Alpha fills all four channels and is 0 until the first period has ended.
    uiDrawSpriteRect(
        UIComicsFire::kMode, x - dw / 2, y - dh / 2, dw, dh, sprite, 0, 0, w, h, PackedColor(a, a, a, a), 0);
    return 0;
}

} // namespace Menu
