/*
 * Shows the best scores as rows of a dialog and, after the last level, doubles as the screen that
 * leads on to the book. Create does the table work around Load: the entries are read and the new
 * score put in first, because Load builds its rows from them. Insert mode then changes how the
 * dialog draws and where its OK button leads.
 */
#include "menu/Scores.h"

#include "core/ui/WindowBuilders.h"
#include "engine/ini/Ini.h"
#include "engine/util/StringUtil.h"
#include "menu/ScreenFlow.h"

namespace Menu {

UIScores* UIScores::Create(const char16_t* name, int score, bool insertMode, UIWnd* opener)
{
    auto* dialog = new UIScores();
    dialog->parent = opener;
    dialog->insertMode = insertMode ? 1 : 0;
    dialog->entries = ReadScoreTable();
    // Relies on InsertScore ignoring a score below 1 or an empty name, so the table can also be
    // opened just for viewing.
    InsertScore(dialog->entries, name, score);
    dialog->Load(kIniPath, "Main");
    WriteScoreTable(dialog->entries);
    return dialog;
}

// Row i is shifted down by i * deltaY from the dialog's own position: with deltaY 20, the third
// row stands 40 below the first. A free place gets no name text but still shows its value.
void UIScores::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    LoadDialogButtons(file);
    const int deltaY = iniGetInt(file, section, "deltaY", 0);
    const int nameY = iniGetInt(file, section, "playerStrY", 0);
    const int nameX = iniGetInt(file, section, "playerStrX", 0);
    const int valueY = iniGetInt(file, section, "playerScoresY", 0);
    const int valueX = iniGetInt(file, section, "playerScoresX", 0);
    for (int i = 0; i < static_cast<int>(entries.size()) && i < kScorePlaces; ++i) {
        const ScoreEntry& entry = entries[static_cast<size_t>(i)];
        if (UIWnd* name = AddDialogChild(this, file, "PlayerScores")) {
            MoveWindowTo(name, {x + nameX, y + i * deltaY + nameY});
            if (!entry.IsFree()) {
                name->SetText(entry.name.text);
            }
        }
        if (UIWnd* value = AddDialogChild(this, file, "PlayerStr")) {
            MoveWindowTo(value, {x + valueX, y + i * deltaY + valueY});
            value->SetTextF("%d", entry.value);
            value->SetColor(kValueColor);
        }
    }
    for (const char* child : {"Scores", "ScoresOk", "ScoresMat", "Frame"}) {
        AddDialogChild(this, file, child);
    }
    SetName("MenuScores");
}

int UIScores::Draw()
{
    UIWndPass pass;
    UIWnd* back = FindChild("Back");
    if (insertMode && back) {
        // A screen of its own after the last level: its picture stands in for the backdrop.
        back->SetHidden(false);
        back->Draw();
        back->SetHidden(true);
        return UIWnd::Draw();
    }
    return UIDialog::Draw();
}

int UIScores::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    // The queued switch lets this handler finish before the dialog it belongs to is removed.
    if (insertMode && source && strCompareNoCase(source->GetName(), "ScoresOk") == 0) {
        ShowBookAfterWin();
        return 1;
    }
    return UIDialog::OnCommand(source);
}

} // namespace Menu
