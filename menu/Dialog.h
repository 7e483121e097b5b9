#pragma once

#include "core/util/Timer.h"
#include "engine/ui/Wnd.h"

#include <cstdint>

namespace Menu {

// The base of the modal dialogs: a dark backdrop fades in behind the dialog's windows; once
// answered, everything fades out and only then does the answer reach the opener.
//
// The opener owns the dialog without listing it as a child: it routes input to it, updates and
// draws it on top of itself, and removes it (RemoveChild, so a dialog closed from inside its own
// handlers is deleted once the pass ends). The dialog's parent pointer is its opener.
class UIDialog : public UIWnd {
public:
    enum State { kOpening = 0, kOpen = 1, kClosing = 2 };

    static constexpr const char* kIniPath = "data/menu/dialog.ini";
    static constexpr int kFadeTime = 400;
    static constexpr float kBackdropAlpha = 150.0f;

    // The yes/no question: the window of "Main", the question's own section ("Exit", "Abort",
    // "Restart", "DeletePlayer") as a child when the name is not empty, then the buttons.
    static UIDialog* Create(const char* question, UIWnd* opener);

    UIDialog();

    int Update(int ms) override;
    int Draw() override;
    int OnCommand(UIWnd* source) override;
    int OnMouseMove(int keys, int lparam) override;

    // The children every dialog file gives: "DialogYes", "DialogNo", "Back"; then the opening fade.
    void LoadDialogButtons(const char* file);
    void StartOpening();
    void StartClosing(UIWnd* source);
    // The backdrop alpha as drawn (0..255).
    int BackdropAlpha() const;

    int32_t dialogState = kOpening;
    UIWnd* closedBy = nullptr;
    Interpolator contentFade;
    Interpolator backdropFade;
};

// A message with one button, "WarningOk": "YouCantDelete", "YouCantCreate".
class UIWarning : public UIDialog {
public:
    static UIWarning* Create(const char* warning, UIWnd* opener);
    int OnCommand(UIWnd* source) override;
};

// Builds a child from a section of the file at its place relative to the parent's top-left corner.
UIWnd* AddDialogChild(UIWnd* parent, const char* file, const char* section);
// The opener's reference to its one open dialog.
void OpenDialog(UIWnd* opener, UIWnd*& slot, UIWnd* dialog);
// Forgets and removes the open dialog (deleted at once, or when the running pass ends).
void CloseDialog(UIWnd* opener, UIWnd*& slot);

// An opener's input goes to its open dialog alone; without one, to the opener's own handling
// (own). Gives back what the receiver returned.
template <class Own> int RouteToDialog(UIWnd* dialog, int (UIWnd::*input)(int, int), int a, int b, Own own)
{
    return dialog ? (dialog->*input)(a, b) : own();
}

// A menu's own part of a mouse move: the child under the mouse takes the focus and the move.
void FocusAndPassMove(UIWnd& menu, int keys, int lparam);

} // namespace Menu
