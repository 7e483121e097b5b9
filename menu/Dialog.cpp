/*
 * Shows a question or a warning over a darkening backdrop and reports the answer only after the
 * closing fade. A button's command starts that fade and the button is kept as closedBy; when the
 * backdrop's timer ends, Update hands it to the opener's OnCommand. The opener keeps the dialog in
 * a slot, which OpenDialog fills and CloseDialog empties.
 */
#include "menu/Dialog.h"

#include "core/ui/WindowBuilders.h"
#include "engine/render/Renderer.h"
#include "engine/util/StringUtil.h"

#include <cmath>

namespace Menu {

namespace {

constexpr float kContentAlpha = 255.0f;

int NearestAlpha(float alpha)
{
    const int rounded = static_cast<int>(std::nearbyintf(alpha));
    return rounded < 0 ? 0 : (rounded > 255 ? 255 : rounded);
}

} // namespace

UIWnd* AddDialogChild(UIWnd* parent, const char* file, const char* section)
{
    return CreateChildWidget(file, section, parent, true);
}

void OpenDialog(UIWnd* opener, UIWnd*& slot, UIWnd* dialog)
{
    // The slot holds one dialog at a time. The new dialog must not be the one already in it, since
    // that one is removed here.
    CloseDialog(opener, slot);
    slot = dialog;
}

void CloseDialog(UIWnd* opener, UIWnd*& slot)
{
    UIWnd* dialog = slot;
    // Cleared before the removal, so code that runs during it finds no dialog to close again. An
    // empty slot ends in a delete of null, which does nothing.
    slot = nullptr;
    if (dialog && opener) {
        // The dialog may be on the stack (its own button closed it): RemoveChild defers the delete.
        opener->RemoveChild(dialog);
    } else {
        delete dialog;
    }
}

void FocusAndPassMove(UIWnd& menu, int keys, int lparam)
{
    menu.FocusChildAt(lparam);
    if (UIWnd* focused = menu.GetChild(menu.focus)) {
        focused->OnMouseMove(keys, lparam);
    }
}

UIDialog::UIDialog()
{
    contentFade.timer.Stop();
    backdropFade.timer.Stop();
}

UIDialog* UIDialog::Create(const char* question, UIWnd* opener)
{
    auto* dialog = new UIDialog();
    dialog->parent = opener;
    dialog->UIWnd::Load(kIniPath, "Main");
    if (question && *question) {
        AddDialogChild(dialog, kIniPath, question);
    }
    dialog->LoadDialogButtons(kIniPath);
    return dialog;
}

void UIDialog::LoadDialogButtons(const char* file)
{
    for (const char* child : {"DialogYes", "DialogNo", "Back"}) {
        AddDialogChild(this, file, child);
    }
    StartOpening();
}

void UIDialog::StartOpening()
{
    // Only the backdrop fades in; contentFade is not used until the dialog closes.
    backdropFade.Set(kFadeTime, 0.0f, kBackdropAlpha);
    backdropFade.Restart();
    dialogState = kOpening;
}

void UIDialog::StartClosing(UIWnd* source)
{
    // Both fades take kFadeTime, so contents and backdrop vanish together and the backdrop's timer
    // alone can mark the end.
    contentFade.Set(kFadeTime, kContentAlpha, 0.0f);
    contentFade.Restart();
    backdropFade.Set(kFadeTime, kBackdropAlpha, 0.0f);
    backdropFade.Restart();
    dialogState = kClosing;
    closedBy = source;
}

int UIDialog::BackdropAlpha() const
{
    // A step past the end of closing, such as -3.2, counts as 0.
    const int rounded = static_cast<int>(std::nearbyintf(backdropFade.current));
    return rounded < 0 ? 0 : (rounded > 255 ? 255 : rounded);
}

int UIDialog::Update(int ms)
{
    UIWndPass pass;
    if (!backdropFade.timer.IsStopped()) {
        backdropFade.current += backdropFade.rate * static_cast<float>(ms);
    }
    if (backdropFade.timer.Update(ms)) {
        if (dialogState == kOpening) {
            dialogState = kOpen;
        } else if (dialogState == kClosing && parent) {
            // The opener usually removes the dialog here.
            parent->OnCommand(closedBy);
            // Returning at once keeps a dialog that its opener has just removed from going on to
            // colour and update its children.
            return 1;
        }
    }
    if (dialogState == kClosing) {
        if (!contentFade.timer.IsStopped()) {
            contentFade.current += contentFade.rate * static_cast<float>(ms);
            contentFade.timer.Update(ms);
        }
        const PackedColor white(255, 255, 255, static_cast<uint8_t>(NearestAlpha(contentFade.current)));
        for (int i = 0; i < GetChildCount(); ++i) {
            GetChild(i)->SetColor(white);
        }
    }
    return UIWnd::Update(ms);
}

int UIDialog::Draw()
{
    UIWndPass pass;
    // Filled before the base class draws the window, so it darkens what lies behind the dialog and
    // not its buttons.
    grFillRect(x, y, x + xs, y + ys, PackedColor(0, 0, 0, static_cast<uint8_t>(BackdropAlpha())));
    return UIWnd::Draw();
}

int UIDialog::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (source
        && (strCompareNoCase(source->GetName(), "DialogYes") == 0
            || strCompareNoCase(source->GetName(), "DialogNo") == 0)) {
        // The opener hears of the answer from Update once the fade is over, so the command is not
        // passed on here.
        StartClosing(source);
        return 0;
    }
    return UIWnd::OnCommand(source);
}

int UIDialog::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    FocusChildAt(lparam);
    if (UIWnd* focused = GetChild(focus)) {
        focused->OnMouseMove(keys, lparam);
    }
    return UIWnd::OnMouseMove(keys, lparam);
}

UIWarning* UIWarning::Create(const char* warning, UIWnd* opener)
{
    auto* dialog = new UIWarning();
    dialog->parent = opener;
    dialog->UIWnd::Load(kIniPath, "Main");
    if (warning && *warning) {
        AddDialogChild(dialog, kIniPath, warning);
    }
    for (const char* child : {"WarningOk", "Back"}) {
        AddDialogChild(dialog, kIniPath, child);
    }
    // A question gets this call from LoadDialogButtons, which is not used here because a warning
    // has other buttons.
    dialog->StartOpening();
    return dialog;
}

int UIWarning::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    // The opener later receives this button as the source of the command.
    if (source && strCompareNoCase(source->GetName(), "WarningOk") == 0) {
        StartClosing(source);
        return 0;
    }
    return UIDialog::OnCommand(source);
}

} // namespace Menu
