/*
 * Puts a fade child on each menu screen and turns its end-of-fade command into a call that depends
 * on screenState.
 */
#include "core/ui/MenuWithFade.h"

#include "core/ui/Fade.h"
#include "engine/util/StringUtil.h"

namespace Core {

void UIMenuWithFade::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    auto* fade = new UIFade();
    fade->SetName(kFadeName);
    fade->x = 0;
    fade->y = 0;
    fade->xs = 1024;
    fade->ys = 768;
    fade->start = 255;
    fade->fin = 0;
    fade->period = 1000;
    fade->StartFade(true, true);
    // A refused fade has no owner, so it is deleted here.
    if (!AddChild(fade)) {
        delete fade;
    }
}

int UIMenuWithFade::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (source && strCompareNoCase(source->GetName(), kFadeName) == 0) {
        // One child serves both fades, so the state tells which one ended; in kOpen its command
        // has no effect here.
        if (screenState == kOpening) {
            OnFadeInDone();
        } else if (screenState == kClosing) {
            OnFadeOutDone();
        }
    }
    return UIWnd::OnCommand(source);
}

void UIMenuWithFade::OnFadeInDone()
{
    screenState = kOpen;
}

void UIMenuWithFade::OnFadeOutDone() { }

} // namespace Core
