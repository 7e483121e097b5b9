/*
 * Shows one child window at a time and steps through the children on key or mouse release. The
 * focus index picks the child that is updated and drawn. A press is accepted only while the switch
 * is active, and the release only while it is pressed, after which StepState moves the index,
 * returns to active and tells the parent. Load creates the children from numbered keys, passing
 * each through the virtual AddStateWindow so that a derived switch can place them its own way.
 */
#include "engine/ui/Switch.h"

#include "engine/ini/Ini.h"
#include "engine/ui/WndServices.h"
#include "engine/util/StringUtil.h"
#include "platform/Messages.h"

#include <cstdio>

void UISwitch::Load(const char* file, const char* section)
{
    UIWndButtonPrompt::Load(file, section);
    LoadStateWindows(file, section);
}

void UISwitch::LoadStateWindows(const char* file, const char* section)
{
    if (!file || !section) {
        return;
    }
    for (int k = 0; k <= 9; ++k) {
        const char key[2] = {static_cast<char>('0' + k), 0};
        const char* childSection = iniGetString(file, section, key, "");
        if (!childSection || !*childSection) {
            break;
        }
        // The ini layer's strings do not outlive the next reads.
        char childName[UI_PATH_SIZE];
        strCopyN(childName, childSection, sizeof childName);
        // Ownership of the new window goes to AddStateWindow, which deletes it if the child list
        // refuses it.
        AddStateWindow(new UIWndSprite, file, childName);
    }
}

void UISwitch::AddStateWindow(UIWndSprite* child, const char* file, const char* section)
{
    if (!AddChild(child)) {
        delete child;
        return;
    }
    child->Load(file, section);
    // Sizes are filled in both directions: a child without one takes the switch's, and a switch
    // without one takes that of the first child that has it.
    if (child->xs == 0) {
        child->xs = xs;
    }
    if (child->ys == 0) {
        child->ys = ys;
    }
    if (xs == 0) {
        xs = child->xs;
    }
    if (ys == 0) {
        ys = child->ys;
    }
    // The child's loaded position is relative to the switch, while windows keep absolute
    // positions.
    child->MoveBy(x, y);
    if (!child->font) {
        child->font = uiAddRefFont(font);
    }
    child->SetState(UI_STATE_NORMAL);
}

int UISwitch::Update(int ms)
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    // The base Update is not called, so the clock is advanced here; it stands still while the
    // switch is hidden.
    clock += ms;
    UIWnd* current = CurrentState();
    return current && current->Update(ms) ? 1 : 0;
}

int UISwitch::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    DrawBounds();
    UIWnd* current = CurrentState();
    return current && current->Draw() ? 1 : 0;
}

bool UISwitch::HitsMouse(int key, int lparam)
{
    return key == plat::VK_LBUTTON && HitsLparam(lparam);
}

void UISwitch::Press()
{
    // The window itself only: a switch with arrows presses the arrow that was hit on its own.
    UIWnd::SetState(UI_STATE_PRESS);
    if (UIWnd* current = CurrentState()) {
        current->SetState(UI_STATE_PRESS);
    }
}

int UISwitch::StepState(int step)
{
    const int n = GetChildCount();
    if (n > 0) {
        // The added n keeps the remainder from going negative: with three states, 2 stepped by +1
        // gives 0 and 0 stepped by -1 gives 2. Without a current state, a step forward starts at
        // the first and a step back at the last.
        const int next = focus < 0 ? (step > 0 ? 0 : n - 1) : ((focus + step) % n + n) % n;
        focus = static_cast<int8_t>(next);
    }
    UIWnd::SetState(UI_STATE_ACTIVE);
    if (UIWnd* current = CurrentState()) {
        current->SetState(UI_STATE_ACTIVE);
    }
    return parent ? parent->OnCommand(this) : 0;
}

int UISwitch::OnKeyDown(int key, int lparam)
{
    if (uiEditMode() || state != UI_STATE_ACTIVE) {
        return 0;
    }
    if (key == plat::VK_RETURN || key == plat::VK_LEFT || key == plat::VK_RIGHT || HitsMouse(key, lparam)) {
        Press();
        return 1;
    }
    return 0;
}

int UISwitch::OnKeyUp(int key, int lparam)
{
    // StepState calls the parent, which may delete this switch during the call.
    UIWndPass pass;
    if (uiEditMode()) {
        return EditKeyUp(key, lparam);
    }
    if (state != UI_STATE_PRESS) {
        return 0;
    }
    if (key == plat::VK_RETURN || key == plat::VK_RIGHT || HitsMouse(key, lparam)) {
        return StepState(+1);
    }
    if (key == plat::VK_LEFT) {
        return StepState(-1);
    }
    // Another key, or a mouse release outside the switch, cancels the press without a step.
    UIWnd::SetState(UI_STATE_ACTIVE);
    return 0;
}
