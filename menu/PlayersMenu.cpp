/*
 * Shows the players in up to eight slots and lets the user pick, create, select or delete one. The
 * highlighted name lives in selected, apart from the list's current player, and FillList rebuilds
 * the slots from the list and that name. One sub-dialog at most is open, and while it is, Update
 * goes to it instead of the menu. Deletion takes two commands: "Delete" opens a question and sets
 * confirmation, and "DialogYes" acts on it.
 */
#include "menu/PlayersMenu.h"

#include "engine/util/StringUtil.h"
#include "menu/PlayerName.h"

#include <cstdio>
#include <cstring>

namespace Menu {

namespace {

constexpr PackedColor kWhite = PackedColor::FromArgb(0xFFFFFFFF);

UIWnd* PlayerSlot(const UIWnd* menu, int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "Player%d", number);
    return menu->FindChild(name);
}

} // namespace

UIPlayersMenu* UIPlayersMenu::Create(PlayerList* list, UIWnd* opener)
{
    auto* dialog = new UIPlayersMenu();
    dialog->parent = opener;
    dialog->list = list;
    if (list) {
        // Must precede Load, whose FillList call colours the slot of this name. With no current
        // player GetName(-1) gives an empty name, and no slot is coloured.
        dialog->SetSelected(list->GetName(list->Current()));
    }
    dialog->Load(kIniPath, "Main");
    return dialog;
}

UIPlayersMenu::~UIPlayersMenu()
{
    delete subDialog;
    for (UIWnd* dialog : retired_) {
        delete dialog;
    }
}

void UIPlayersMenu::RetireSubDialog()
{
    // Kept until this dialog goes: the button that closed it may be what this dialog reports.
    if (subDialog) {
        retired_.push_back(subDialog);
        subDialog = nullptr;
    }
}

// Takes ownership of the dialog; one that is already open is retired, not deleted.
void UIPlayersMenu::OpenSubDialog(UIWnd* dialog)
{
    RetireSubDialog();
    subDialog = dialog;
}

void UIPlayersMenu::SetSelected(const char16_t* name)
{
    // Clearing first also supplies the terminator for a copy of up to 9 units; name must therefore
    // not point into selected itself.
    selected = WideName10();
    if (!name) {
        return;
    }
    int length = 0;
    while (length < WideName10::kUnits - 1 && name[length]) {
        selected.text[length] = name[length];
        ++length;
    }
    selected.length = length;
}

void UIPlayersMenu::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    LoadDialogButtons(file);
    for (int i = 1; i <= PlayerList::kMaxPlayers; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Player%d", i);
        AddDialogChild(this, file, name);
    }
    for (const char* child :
        {"Create", "SelectPlayer", "Delete", "Cancel", "Players", "PlayersMat", "Frame"}) {
        AddDialogChild(this, file, child);
    }
    FillList();
    confirmation = kNone;
}

void UIPlayersMenu::FillList()
{
    const int count = list ? list->Count() : 0;
    for (int i = 1; i <= PlayerList::kMaxPlayers; ++i) {
        UIWnd* slot = PlayerSlot(this, i);
        if (!slot) {
            continue;
        }
        // Slot numbers start at 1 and list indexes at 0, so "Player3" shows entry 2. Setting white
        // also removes the highlight of an earlier selection.
        if (i <= count) {
            slot->SetText(list->GetName(i - 1));
            slot->SetHidden(false);
            slot->SetState(UI_STATE_NORMAL);
            slot->SetColor(kWhite);
        } else {
            slot->SetHidden(true);
            slot->SetState(UI_STATE_IGNORE);
        }
    }
    if (count > 0) {
        const int index = list->Find(selected.text);
        if (UIWnd* slot = index >= 0 ? PlayerSlot(this, index + 1) : nullptr) {
            slot->SetColor(PackedColor::FromArgb(kSelectedColor));
        }
    }
}

int UIPlayersMenu::Update(int ms)
{
    UIWndPass pass;
    if (subDialog) {
        return subDialog->Update(ms);
    }
    return UIDialog::Update(ms);
}

int UIPlayersMenu::Draw()
{
    UIWndPass pass;
    UIDialog::Draw();
    // Drawn last so that it lies over the menu.
    if (subDialog) {
        subDialog->Draw();
    }
    return 0;
}

int UIPlayersMenu::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    return RouteToDialog(
        subDialog, &UIWnd::OnKeyDown, key, lparam, [&] { return UIDialog::OnKeyDown(key, lparam); });
}

int UIPlayersMenu::OnKeyUp(int key, int lparam)
{
    UIWndPass pass;
    return RouteToDialog(
        subDialog, &UIWnd::OnKeyUp, key, lparam, [&] { return UIDialog::OnKeyUp(key, lparam); });
}

int UIPlayersMenu::OnChar(int character, int lparam)
{
    UIWndPass pass;
    return RouteToDialog(
        subDialog, &UIWnd::OnChar, character, lparam, [&] { return UIDialog::OnChar(character, lparam); });
}

int UIPlayersMenu::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    return RouteToDialog(
        subDialog, &UIWnd::OnMouseMove, keys, lparam, [&] { return UIDialog::OnMouseMove(keys, lparam); });
}

void UIPlayersMenu::DeleteSelected()
{
    if (!list) {
        return;
    }
    const int index = list->Find(selected.text);
    if (index < 0) {
        return;
    }
    list->Remove(index);
    // Highlights the entry that moved into the gap, or the one before it when the last was
    // removed: taking index 2 of 3 leaves 2 players and gives 1. Removing the sole player gives -1
    // and an empty selection.
    const int now = index < list->Count() ? index : index - 1;
    SetSelected(now >= 0 ? list->GetName(now) : u"");
    FillList();
    if (list->Count() == 0) {
        OpenSubDialog(UIPlayerName::Create(list, this));
    }
    list->Save();
}

int UIPlayersMenu::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (!source) {
        return UIDialog::OnCommand(source);
    }
    const char* name = source->GetName();
    if (std::strncmp(name, "Playe", 5) == 0) {
        SetSelected(source->text);
        FillList();
    } else if (Named(source, "Delete")) {
        // Current() is tested first because Find returns -1 for an unknown name, and with no
        // current player the two -1 values would look like a match.
        const bool current = list && list->Current() >= 0 && list->Find(selected.text) == list->Current();
        if (current) {
            OpenSubDialog(UIWarning::Create("YouCantDelete", this));
        } else {
            OpenSubDialog(UIDialog::Create("DeletePlayer", this));
            confirmation = kDelete;
        }
    } else if (Named(source, "Create")) {
        if (list && list->Count() >= PlayerList::kMaxPlayers) {
            OpenSubDialog(UIWarning::Create("YouCantCreate", this));
        } else {
            OpenSubDialog(UIPlayerName::Create(list, this));
        }
    } else if (Named(source, "SelectPlayer")) {
        if (list) {
            // Selecting stores the outgoing player's record; Save then writes the list with its
            // new current index.
            list->SelectByName(selected.text);
            list->Save();
        }
    } else if (Named(source, "EditPlayerOk")) {
        FillList();
        StartClosing(source);
    } else if (Named(source, "DialogNo")) {
        RetireSubDialog();
        confirmation = kNone;
    } else if (Named(source, "DialogYes")) {
        // Retired before the deletion, because DeleteSelected may open the name dialog; the other
        // order would retire that new dialog at once.
        RetireSubDialog();
        if (confirmation == kDelete) {
            DeleteSelected();
        }
        confirmation = kNone;
        // Ends here, while the other named commands go on to the base handler.
        return 1;
    } else if (Named(source, "WarningOk")) {
        RetireSubDialog();
    }
    return UIDialog::OnCommand(source);
}

} // namespace Menu
