/*
 * Gives a button a second window that appears with its active and pressed states. The prompt is
 * owned here and never added to the child list, so this class must load, hide and draw it itself.
 * Loading runs the base first, because the prompt then shares the button's font.
 */
#include "engine/ui/WndButtonPrompt.h"

#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/ui/WndButtonCapped.h"
#include "engine/ui/WndServices.h"
#include "engine/util/StringUtil.h"

UIWndButtonPrompt::UIWndButtonPrompt() = default;

// Defined here, where UIWndButtonCapped is a complete type, as unique_ptr needs to delete it.
UIWndButtonPrompt::~UIWndButtonPrompt() = default;

void UIWndButtonPrompt::Load(const char* file, const char* section)
{
    UIWndSprite::Load(file, section);
    LoadPrompt(file, section);
}

void UIWndButtonPrompt::LoadPrompt(const char* file, const char* section)
{
    if (!file || !section) {
        return;
    }
    const char* promptSection = iniGetString(file, section, "prompt", "");
    if (!promptSection || !*promptSection) {
        return;
    }
    if (isPrompt_) {
        dbgPrintf("UIWndButtonPrompt %s: a prompt has no prompt of its own; \"%s\" not loaded\n", name,
            promptSection);
        return;
    }
    // The ini layer's string may not outlive the next read.
    char promptName[UI_PATH_SIZE];
    if (strLen(promptSection) >= sizeof promptName) {
        dbgPrintf("UIWndButtonPrompt %s: prompt section name too long, not loaded\n", name);
        return;
    }
    strCopyN(promptName, promptSection, sizeof promptName);

    prompt_ = std::make_unique<UIWndButtonCapped>();
    // Must precede Load, which comes back into LoadPrompt for the new window and tests this flag
    // there.
    prompt_->isPrompt_ = true;
    prompt_->Load(file, promptName);
    prompt_->SetState(UI_STATE_IGNORE);
    // The prompt drops the font of its own section and takes a counted reference to the button's,
    // so each window releases its own.
    uiReleaseFont(prompt_->font);
    prompt_->font = uiAddRefFont(font);
}

void UIWndButtonPrompt::OnFocusChanged()
{
    if (prompt_) {
        prompt_->SetHidden(state != UI_STATE_ACTIVE && state != UI_STATE_PRESS);
    }
    UIWnd::OnFocusChanged();
}

void UIWndButtonPrompt::DrawPrompt()
{
    if (prompt_) {
        prompt_->Draw();
    }
}

int UIWndButtonPrompt::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    // Drawn before the button's sprite, so the button covers it where they overlap.
    DrawPrompt();
    return UIWndSprite::Draw();
}
