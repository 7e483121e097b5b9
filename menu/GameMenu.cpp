/*
 * Runs the in-level menu as a small state machine: sliding in, open, sliding out. Load puts the
 * windows past the right edge, Update moves them a step per timer firing, and OnCommand acts on
 * the buttons only while the menu is open. A question or sub-window is held in one dialog slot,
 * outside the child list, and takes the input while it is there. The action chosen with it is
 * remembered until the slide-out ends, when Finish tells the parent and starts the exit or
 * restart.
 */
#include "menu/GameMenu.h"

#include "core/ui/WindowBuilders.h"
#include "engine/util/StringUtil.h"
#include "menu/Dialog.h"
#include "menu/Options.h"
#include "menu/PlayerList.h"
#include "menu/Scores.h"
#include "menu/ScreenFlow.h"

namespace Menu {

UIWnd* UIGameMenu::Create()
{
    auto* menu = new UIGameMenu();
    menu->Load(kIniPath, "Main");
    return menu;
}

UIGameMenu::UIGameMenu()
{
    slideTimer.period = kSlidePeriod;
    slideTimer.Stop();
}

UIGameMenu::~UIGameMenu()
{
    // The dialog is not in the child list, so the base class does not delete it with the children.
    delete dialog;
}

void UIGameMenu::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    slideWindows.clear();
    for (const char* child :
        {"Continue", "Restart", "Options", "Scores", "Exit", "LogoPad", "ButtonsPad", "Logo"}) {
        if (UIWnd* window = CreateChildWidget(file, child, this, false)) {
            slideWindows.push_back(window);
        }
    }
    if (UIWnd* pad = FindChild("ButtonsPad")) {
        // Whole steps of 8 pixels that take the pad's left edge past the screen's right edge.
        distance = (kScreenWidth - pad->x) / kSlideStep * kSlideStep + kSlideStep;
        Slide(distance);
        offset = distance;
        RestartTimer(slideTimer);
    }
    SetName("GameMenu");
}

void UIGameMenu::Slide(int dx)
{
    for (UIWnd* window : slideWindows) {
        window->MoveBy(dx, 0);
    }
}

void UIGameMenu::Reset()
{
    // While sliding in, the windows stand offset pixels right of their places, and an open menu
    // has offset 0, so moving by distance - offset puts them fully outside. After a finished
    // slide-out they are there already and must not be moved again.
    if (menuState == kSlidingIn || menuState == kOpen) {
        Slide(distance - offset);
    }
    offset = distance;
    RestartTimer(slideTimer);
    SetHidden(false);
    menuState = kSlidingIn;
    action = kNone;
}

void UIGameMenu::Close()
{
    offset = distance;
    menuState = kSlidingOut;
    RestartTimer(slideTimer);
}

void UIGameMenu::Finish()
{
    if (parent) {
        parent->OnCommand(this);
    }
    SetHidden(true);
    // The action outlives its dialog: a confirmed question leaves it set, while refusing one or
    // closing the options or scores sets it back to kNone. Exit and abort differ only in the
    // question asked.
    if (action == kExit || action == kAbort) {
        ExitLevelToMainMenu();
    } else if (action == kRestart) {
        RestartLevel();
    }
}

int UIGameMenu::Update(int ms)
{
    UIWndPass pass;
    if (IsHidden()) {
        return 0;
    }
    if (UIWnd* open = dialog) {
        open->Update(ms);
        // The answer can arrive through OnCommand during the dialog's update, which clears the
        // slot and starts the slide-out; the pass then ends here and the slide begins with the
        // next update.
        if (answered) {
            return 1;
        }
    }
    if (slideTimer.Update(ms)) {
        // One step per firing, however long the frame was. A distance of 328 takes 41 firings, and
        // one more, with offset at 0, changes the state or finishes the menu.
        if (offset > 0) {
            Slide(menuState == kSlidingIn ? -kSlideStep : kSlideStep);
            offset -= kSlideStep;
            RestartTimer(slideTimer);
        } else if (menuState == kSlidingOut) {
            Finish();
            return 1;
        } else if (menuState == kSlidingIn) {
            menuState = kOpen;
        }
    }
    return UIWnd::Update(ms);
}

int UIGameMenu::Draw()
{
    UIWndPass pass;
    if (IsHidden()) {
        return 0;
    }
    UIWnd::Draw();
    if (dialog) {
        dialog->Draw();
    }
    return 0;
}

int UIGameMenu::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    RouteToDialog(dialog, &UIWnd::OnKeyDown, key, lparam, [&] { return UIWnd::OnKeyDown(key, lparam); });
    return 0;
}

int UIGameMenu::OnKeyUp(int key, int lparam)
{
    UIWndPass pass;
    RouteToDialog(dialog, &UIWnd::OnKeyUp, key, lparam, [&] { return UIWnd::OnKeyUp(key, lparam); });
    return 0;
}

int UIGameMenu::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    RouteToDialog(dialog, &UIWnd::OnMouseMove, keys, lparam, [&] {
        FocusAndPassMove(*this, keys, lparam);
        return UIWnd::OnMouseMove(keys, lparam);
    });
    return 0;
}

void UIGameMenu::Ask(UIWnd* newDialog, int newAction)
{
    if (newDialog) {
        // The dialog sends its answer to its parent, so this link brings it to the menu's
        // OnCommand.
        newDialog->parent = this;
    }
    OpenDialog(this, dialog, newDialog);
    action = newAction;
    // The answer to an earlier question must not count for this one.
    answered = 0;
}

void UIGameMenu::DropDialog()
{
    CloseDialog(this, dialog);
}

int UIGameMenu::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (menuState != kOpen) {
        return UIWnd::OnCommand(source);
    }
    if (Named(source, "DialogYes")) {
        // Keeps action as Ask set it, since Finish needs it after the slide-out.
        Close();
        DropDialog();
        answered = 1;
        return 1;
    }
    if (Named(source, "Continue")) {
        Close();
    } else if (Named(source, "Exit")) {
        Ask(UIDialog::Create("Exit", this), kExit);
    } else if (Named(source, "Abort")) {
        Ask(UIDialog::Create("Abort", this), kAbort);
    } else if (Named(source, "Restart")) {
        Ask(UIDialog::Create("Restart", this), kRestart);
    } else if (Named(source, "DialogNo") || Named(source, "OptionsOk") || Named(source, "OptionsCancel")
        || Named(source, "ScoresOk")) {
        DropDialog();
        action = kNone;
    } else if (Named(source, "Options")) {
        Ask(UIOptions::Create(&Players().record, this), kOptions);
    } else if (Named(source, "Scores")) {
        const PlayerList& players = Players();
        Ask(UIScores::Create(players.GetName(players.Current()), 0, false, this), kScores);
    }
    return UIWnd::OnCommand(source);
}

} // namespace Menu
