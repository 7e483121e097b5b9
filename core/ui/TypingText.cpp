/*
 * Types a text out by copying characters from a stored copy into the displayed one as a timer
 * fires. Load fills the copy and leaves both timers stopped, Reset starts the typing, and Update
 * runs it and then the closing timeout.
 */
#include "core/ui/TypingText.h"

#include "engine/ini/Ini.h"
#include "engine/util/StringUtil.h"

namespace Core {

UITypingText::UITypingText()
{
    charTimer.Stop();
    timeout.Stop();
}

void UITypingText::Load(const char* file, const char* section)
{
    UITextStatic::Load(file, section);
    strCopyW(wholeText, text, UI_TEXT_SIZE);
    wholeLength = static_cast<int>(strLenW(wholeText));
    position = 0;
    text[0] = 0;
    charTimer.period = iniGetInt(file, section, "period", 0);
    charTimer.Stop();
    timeout.period = iniGetInt(file, section, "timeout", 0);
    timeout.Stop();
}

void UITypingText::Reset()
{
    RestartTimer(charTimer);
    SetHidden(false);
}

// Moves position to the end too, so the next charTimer step starts the timeout instead of typing
// on.
void UITypingText::ShowAll()
{
    for (; position < wholeLength && position < UI_TEXT_SIZE - 1; ++position) {
        text[position] = wholeText[position];
    }
    text[position] = 0;
}

int UITypingText::Trigger(int, int, int)
{
    ShowAll();
    return 1;
}

int UITypingText::Update(int ms)
{
    UIWndPass pass;
    // Checked before the character step, so a timeout started in this step runs its whole time.
    if (timeout.Update(ms)) {
        if (parent) {
            parent->OnCommand(this);
        }
        return 1;
    }
    if (charTimer.Update(ms)) {
        if (position < wholeLength && position < UI_TEXT_SIZE - 1) {
            text[position] = wholeText[position];
            ++position;
            // Keeps the text terminated after each character; the bound above leaves room for
            // this.
            text[position] = 0;
            RestartTimer(charTimer);
        } else {
            // Reached one period after the last character, so the timeout counts from then.
            RestartTimer(timeout);
        }
    }
    return UITextStatic::Update(ms);
}

} // namespace Core
