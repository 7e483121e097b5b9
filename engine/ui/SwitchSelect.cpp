/*
 * Adds two arrow sprites to the switch and keeps the state windows in the space between them. The
 * arrows are members and not entries in the child list, so moving, colouring, state changes and
 * drawing have to be passed on to them here. Loading runs from the frame to the arrows to the
 * state windows, because each stage needs the sizes of the one before.
 */
#include "engine/ui/SwitchSelect.h"

#include "engine/ui/WndButtonCapped.h"
#include "engine/ui/WndServices.h"
#include "platform/Messages.h"

void UISwitchSelect::LoadArrow(UIWndSprite& arrow, const char* file, const char* section, bool atRight)
{
    arrow.Load(file, section);
    // Needs the arrow's loaded width: a switch at x 100 with width 200 puts a right arrow 16 wide
    // at 284, plus the arrow's own x.
    arrow.MoveBy(atRight ? x + xs - arrow.xs : x, y);
    if (!arrow.font) {
        arrow.font = uiAddRefFont(font);
    }
    arrow.SetState(UI_STATE_NORMAL);
    arrow.parent = this;
}

void UISwitchSelect::Load(const char* file, const char* section)
{
    // UISwitch::Load is bypassed because it would add the state windows before the arrow widths
    // are known.
    UIWndButtonPrompt::Load(file, section);
    uiLoadEndCaps(*this, file, section);
    if (!file || !section) {
        return;
    }
    LoadArrow(left, file, "left", false);
    LoadArrow(right, file, "right", true);
    LoadStateWindows(file, section);
}

void UISwitchSelect::AddStateWindow(UIWndSprite* child, const char* file, const char* section)
{
    // Loaded before it is added, the reverse of the base class: AddChild sets the final size and
    // position, which a later Load would overwrite.
    child->Load(file, section);
    if (!AddChild(child)) {
        delete child;
    }
}

UIWnd* UISwitchSelect::AddChild(UIWnd* child)
{
    if (!UIWnd::AddChild(child)) {
        return nullptr;
    }
    child->MoveBy(x + left.xs, y);
    // What the arrows leave over: 200 minus two arrows of 16 gives 168.
    child->xs = static_cast<int16_t>(xs - left.xs - right.xs);
    child->ys = ys;
    child->SetState(UI_STATE_NORMAL);
    return child;
}

void UISwitchSelect::MoveBy(int dx, int dy)
{
    UISwitch::MoveBy(dx, dy);
    left.MoveBy(dx, dy);
    right.MoveBy(dx, dy);
}

void UISwitchSelect::SetState(int newState)
{
    UISwitch::SetState(newState);
    if (UIWnd* current = CurrentState()) {
        current->SetState(newState);
    }
    left.SetState(newState);
    right.SetState(newState);
}

int UISwitchSelect::OnKeyDown(int key, int lparam)
{
    // The arrow is pressed before the base call, since that call moves the switch out of the
    // active state tested here.
    if (!uiEditMode() && state == UI_STATE_ACTIVE) {
        const bool click = key == plat::VK_LBUTTON;
        const int px = uiLparamX(lparam);
        const int py = uiLparamY(lparam);
        if (key == plat::VK_RIGHT || (click && right.HitTest(px, py))) {
            right.SetState(UI_STATE_PRESS);
        } else if (key == plat::VK_LEFT || (click && left.HitTest(px, py))) {
            left.SetState(UI_STATE_PRESS);
        }
    }
    return UISwitch::OnKeyDown(key, lparam);
}

int UISwitchSelect::OnKeyUp(int key, int lparam)
{
    UIWndPass pass;
    if (!uiEditMode() && state == UI_STATE_PRESS) {
        const bool click = key == plat::VK_LBUTTON;
        const int px = uiLparamX(lparam);
        const int py = uiLparamY(lparam);
        // The arrow under the release decides the direction. A release elsewhere on the switch
        // falls through to the base class, which steps forward.
        if (key == plat::VK_RIGHT || (click && right.HitTest(px, py))) {
            right.SetState(UI_STATE_ACTIVE);
            return StepState(+1);
        }
        if (key == plat::VK_LEFT || (click && left.HitTest(px, py))) {
            left.SetState(UI_STATE_ACTIVE);
            return StepState(-1);
        }
    }
    return UISwitch::OnKeyUp(key, lparam);
}

int UISwitchSelect::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    // SetColor reaches the child list only, so the arrows take the current colour at each draw.
    left.color = color;
    right.color = color;
    uiDrawEndCaps(*this, DrawMode());
    DrawText();
    left.Draw();
    right.Draw();
    DrawBounds();
    DrawPrompt();
    UIWnd* current = CurrentState();
    return current && current->Draw() ? 1 : 0;
}
