/*
 * Gives layouts their shared behaviour: input, update and draw do nothing, while a move, an added
 * window or a reset leads to the subclass's Arrange.
 */
#include "core/ui/Layout.h"

#include "engine/ui/WndServices.h"

namespace Core {

UIWnd* AddKeepingFont(UIWnd& layout, UIWnd* child)
{
    if (!child) {
        return nullptr;
    }
    CGraphFont* own = child->font;
    // The font is set aside during the add; whatever font the add left in its place is released
    // before the window's own goes back.
    child->font = nullptr;
    // The qualified call goes past UILayout::AddChild, which calls this function and would recurse
    // without end.
    UIWnd* added = layout.UIWnd::AddChild(child);
    uiReleaseFont(child->font);
    child->font = own;
    return added;
}

UILayout::UILayout()
{
    SetHidden(true);
    state = UI_STATE_IGNORE;
}

UILayout::~UILayout()
{
    ForgetChildren();
}

int UILayout::OnKeyDown(int, int)
{
    return 0;
}

int UILayout::OnKeyUp(int, int)
{
    return 0;
}

int UILayout::OnMouseMove(int, int)
{
    return 0;
}

void UILayout::MoveBy(int dx, int dy)
{
    x = static_cast<int16_t>(x + dx);
    y = static_cast<int16_t>(y + dy);
    Arrange();
}

int UILayout::Update(int)
{
    return 0;
}

int UILayout::Draw()
{
    return 0;
}

UIWnd* UILayout::AddChild(UIWnd* child)
{
    UIWnd* added = AddKeepingFont(*this, child);
    Arrange();
    return added;
}

void UILayout::Reset()
{
    Arrange();
}

} // namespace Core
