/*
 * Turns typed text into a listed and selected player, and supplies the name search without letter
 * case that reading the list also uses. OnChar filters single characters, Update compares the
 * whole text with the list to show the OK button or the warning, and OnCommand adds and selects
 * the name. Enter reaches OnCommand even while OK is hidden, so OnCommand makes its own check
 * through Refused.
 */
#include "menu/PlayerName.h"

#include "engine/util/StringUtil.h"
#include "menu/PlayerList.h"

#include <cstring>

namespace Menu {

namespace {

constexpr int kEnter = 13;
// Characters a name may not hold: they would break the profile's keys and sections or the file
// name rules of other tools.
constexpr const char* kRefused = " @#$%^&*()_+=\\|/'\"[]{}:;~`<>.,?";

// Letters outside A to Z pass unchanged, so an accented capital and its small form count as
// different.
char16_t FoldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

bool IsPlayerNameCharacter(int character)
{
    // Control codes such as 8 and 13 stop here, and so does 0, which strchr would match against
    // the terminator of kRefused.
    if (character < 32 || character > 255) {
        return false;
    }
    return std::strchr(kRefused, character) == nullptr;
}

int FindPlayerIgnoringCase(const PlayerList& list, const char16_t* name)
{
    if (!name) {
        return -1;
    }
    // An empty text finds nobody, because Add lists no empty name.
    const size_t length = strLenW(name);
    for (int i = 0; i < list.Count(); ++i) {
        const char16_t* other = list.GetName(i);
        if (strLenW(other) != length) {
            continue;
        }
        size_t k = 0;
        while (k < length && FoldAscii(other[k]) == FoldAscii(name[k])) {
            ++k;
        }
        if (k == length) {
            return i;
        }
    }
    return -1;
}

UIPlayerName* UIPlayerName::Create(PlayerList* list, UIWnd* opener)
{
    auto* dialog = new UIPlayerName();
    dialog->parent = opener;
    dialog->list = list;
    dialog->Load(kIniPath, "Main");
    return dialog;
}

void UIPlayerName::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    for (const char* child : {"EditPlayerOK", "Warning", "Str", "EditPlayer", "EnterPad", "Back"}) {
        UIWnd* window = AddDialogChild(this, file, child);
        if (window && std::strcmp(child, "Warning") == 0) {
            window->SetHidden(true);
        }
    }
    if (UIWnd* edit = FindChild("EditPlayer")) {
        SetFocusChild(IndexOfChild(edit), 1);
    }
    StartOpening();
}

const char16_t* UIPlayerName::TypedName() const
{
    const UIWnd* edit = FindChild("EditPlayer");
    return edit ? edit->text : u"";
}

bool UIPlayerName::Refused() const
{
    const char16_t* name = TypedName();
    if (!list) {
        return false;
    }
    if (name[0] == 0) {
        return list->Count() == 0;
    }
    // With "Max" listed, "MAX" is refused: Find gives -1 but the search without case gives 0.
    // "Max" itself passes, and OnCommand then selects that player.
    return list->Find(name) < 0 && FindPlayerIgnoringCase(*list, name) >= 0;
}

int UIPlayerName::Update(int ms)
{
    UIWndPass pass;
    UIWnd* ok = FindChild("EditPlayerOK");
    UIWnd* edit = FindChild("EditPlayer");
    UIWnd* warning = FindChild("Warning");
    if (ok && edit && warning) {
        const char16_t* name = edit->text;
        // Another player's name, also in other letter case, cannot be made.
        const bool taken = list && FindPlayerIgnoringCase(*list, name) >= 0;
        if (name[0] != 0 && !taken) {
            ok->SetHidden(false);
            // Only the ignored state is lifted; setting normal on every update would wipe out a
            // pressed state.
            if (ok->state == UI_STATE_IGNORE) {
                ok->SetState(UI_STATE_NORMAL);
            }
            warning->SetHidden(true);
        } else {
            ok->SetHidden(true);
            ok->SetState(UI_STATE_IGNORE);
            // Shown for a taken name, or for an empty one that OnCommand has refused; an empty
            // field alone keeps it hidden.
            warning->SetHidden(!taken && !(refusedEmpty_ && name[0] == 0));
        }
        if (name[0] != 0) {
            refusedEmpty_ = false;
        }
    }
    return UIDialog::Update(ms);
}

int UIPlayerName::OnChar(int character, int lparam)
{
    UIWndPass pass;
    if (!IsPlayerNameCharacter(character)) {
        return 0;
    }
    return UIDialog::OnChar(character, lparam);
}

int UIPlayerName::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    if (key == kEnter && dialogState != kClosing) {
        if (UIWnd* ok = FindChild("EditPlayerOK")) {
            ok->SetState(UI_STATE_PRESS);
            OnCommand(ok);
        }
    }
    return UIDialog::OnKeyDown(key, lparam);
}

int UIPlayerName::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (Named(source, "EditPlayerOK")) {
        if (dialogState == kClosing) {
            return 0;
        }
        if (Refused()) {
            // The dialog's own message says why; it stays open for another name.
            refusedEmpty_ = TypedName()[0] == 0;
            if (UIWnd* warning = FindChild("Warning")) {
                warning->SetHidden(false);
            }
            return 0;
        }
        const char16_t* name = TypedName();
        if (list && name[0] != 0) {
            // Add ignores a name already listed, so the same two calls serve new and existing
            // players. Selecting saves the previous player's record before loading this one's.
            list->Add(name);
            list->SelectByName(name);
        }
        StartClosing(source);
        return 0;
    }
    return UIDialog::OnCommand(source);
}

} // namespace Menu
