#pragma once

#include "engine/ui/WndSprite.h"

#include <memory>

class UIWndButtonCapped;

// A button with a hover prompt: an end-capped window loaded from the section named by "prompt",
// shown while the button is active or pressed.
class UIWndButtonPrompt : public UIWndSprite {
public:
    UIWndButtonPrompt();
    ~UIWndButtonPrompt() override;

    void Load(const char* file, const char* section) override;
    void OnFocusChanged() override;
    int Draw() override;

    UIWndButtonCapped* Prompt() const { return prompt_.get(); }

protected:
    void LoadPrompt(const char* file, const char* section);
    void DrawPrompt();

private:
    std::unique_ptr<UIWndButtonCapped> prompt_;
    // Set on a window being loaded as another's prompt: its own "prompt" key is not followed, so a
    // section naming a prompt, or itself, cannot recurse.
    bool isPrompt_ = false;
};
