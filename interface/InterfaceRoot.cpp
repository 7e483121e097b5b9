#include "interface/InterfaceRoot.h"

#include "core/events/EventIds.h"
#include "core/ui/WindowBuilders.h"
#include "engine/util/StringUtil.h"
#include "interface/ChildClasses.h"
#include "interface/CursorSet.h"
#include "interface/GameMessage.h"
#include "interface/GameTimeInterface.h"
#include "interface/Interface.h"
#include "interface/ResourceInterface.h"

namespace Interface {

namespace {

// The widget-built children after the message panel, in the order they are added.
constexpr const char* kWidgetChildren[] = {"Menu", "LeftUpEdge", "LeftEdge", "RightEdge", "UpEdge",
    "DownEdge", "LeftDownEdge", "RightUpEdge", "RightDownEdge"};

// A null window matches no name, and case is ignored.
bool NameIs(const UIWnd* wnd, const char* name)
{
    return wnd && strCompareNoCase(wnd->GetName(), name) == 0;
}

void SaveCursor()
{
    if (Cursor) {
        Cursor->Save();
    }
}

void RestoreCursor()
{
    if (Cursor) {
        Cursor->Restore();
    }
}

} // namespace

UIInterface* UIInterface::Create()
{
    auto* root = new UIInterface();
    root->Load(kLayout, "Interface");
    return root;
}

UIWnd* UIInterface::AddWindow(UIWnd* made, const char* file, const char* fixedName, bool hidden)
{
    UIWnd* wnd = made;
    // A class the factory does not supply is replaced by a plain window, which keeps its place in
    // the child order.
    const bool standIn = wnd == nullptr;
    if (standIn) {
        wnd = new UIWnd();
    }
    // The window joins the tree before it loads. If the root refuses it, it is deleted here, so a
    // caller must not use the pointer it passed in after a null result.
    if (!AddChild(wnd)) {
        delete wnd;
        return nullptr;
    }
    wnd->Load(file, "Main");
    // The classes name themselves in their load; a plain window takes the name in their place so
    // that the lookups find the slot as they would find the window.
    if (standIn && fixedName) {
        wnd->SetName(fixedName);
    }
    // Set after the load, so the caller's choice overrides whatever the load left.
    wnd->SetHidden(hidden);
    return wnd;
}

void UIInterface::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    AddChildren();
}

void UIInterface::AddChildren()
{
    cChildClasses& classes = ChildClasses();

    AddWindow(classes.CreateStatistics(), "data/interface/statistics.ini", "Statistics", true);
    achievements_
        = AddWindow(classes.CreateAchievements(), "data/interface/achievementsInterface.ini", nullptr, false);
    UIWnd* gameMenu = classes.CreateGameMenu();
    gameMenuMissing_ = gameMenu == nullptr;
    AddWindow(gameMenu, "data/menu/gameMenu.ini", "GameMenu", true);
    AddWindow(classes.CreateBuildBuilding(), "data/interface/buildBuilding.ini", "BuildBuilding", true);
    AddWindow(classes.CreateQuestWnd(), "data/interface/questWnd.ini", "QuestWnd", true);

    auto* resources = new UIResourceInterface();
    if (AddChild(resources)) {
        // Two loads with different sources: the qualified call runs the base load on the shared
        // layout file, and the class's own load then reads its own file. The task and time panels
        // are loaded the same way.
        resources->UIWnd::Load(kLayout, "ResourceInterface");
        resources->Load("data/interface/resource.ini", "ResourceInterface");
        AddChildObserver(resources);
    } else {
        delete resources;
    }

    CreateChildWidget(kLayout, "Fade", this, false);

    UIWnd* tasks = classes.CreateTaskInterface();
    const bool tasksStandIn = tasks == nullptr;
    if (tasksStandIn) {
        tasks = new UIWnd();
    }
    if (AddChild(tasks)) {
        tasks->UIWnd::Load(kLayout, "TaskInterface");
        if (!tasksStandIn) {
            tasks->Load("data/interface/taskInterface.ini", "TaskInterface");
        }
        AddChildObserver(dynamic_cast<Game::cObserver*>(tasks));
    } else {
        delete tasks;
    }

    auto* time = new UIGameTimeInterface();
    if (AddChild(time)) {
        time->UIWnd::Load(kLayout, "TimeInterface");
        time->Load("data/interface/gameTime.ini", "TimeInterface");
    } else {
        delete time;
    }

    auto* message = new UIGameMessage();
    if (AddChild(message)) {
        message->Load("data/interface/message.ini", "Main");
    } else {
        delete message;
    }

    for (const char* name : kWidgetChildren) {
        CreateChildWidget(kLayout, name, this, false);
    }
}

int UIInterface::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    FocusChildAt(lparam);
    // The focused child gets the move before the modal test, so an open window under the mouse
    // still follows it while the base handling is held back.
    if (UIWnd* focused = GetChild(focus)) {
        focused->OnMouseMove(keys, lparam);
    }
    if (modal || gameMenuOpen) {
        return 1;
    }
    UIWnd::OnMouseMove(keys, lparam);
    return 0;
}

int UIInterface::HitTest(int px, int py)
{
    // While a window is modal the whole screen counts as hit, whatever the point.
    if (modal || gameMenuOpen) {
        return 1;
    }
    UIWnd* time = FindChild("TimeInterface");
    UIWnd* resources = FindChild("ResourceInterface");
    UIWnd* tasks = FindChild("TaskInterface");
    UIWnd* build = FindChild("BuildBuilding");
    UIWnd* menu = FindChild("Menu");
    // All five must exist before any is tested; if one is missing, the point counts as outside the
    // interface.
    if (!time || !resources || !tasks || !build || !menu) {
        return 0;
    }
    if (!build->IsHidden() && build->HitTest(px, py)) {
        return 1;
    }
    return menu->HitTest(px, py) || time->HitTest(px, py) || resources->HitTest(px, py)
        || tasks->HitTest(px, py);
}

void UIInterface::FadeIn()
{
    if (UIWnd* fade = FindChild("Fade")) {
        fade->Trigger(1, 1, 0);
    }
}

void UIInterface::FadeOut()
{
    if (UIWnd* fade = FindChild("Fade")) {
        fade->Trigger(0, 0, 0);
    }
}

int UIInterface::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (NameIs(source, "GameMenu")) {
        gameMenuOpen = 0;
        modal = 0;
        FadeOut();
        RestoreCursor();
    } else if (NameIs(source, "Menu")) {
        // A press on the menu button is ignored while another window holds the screen.
        if (!modal) {
            OpenGameMenu();
        }
    } else if (NameIs(source, "QuestWnd")) {
        // A quest that came up over the build window (a chest opened by a click under it) hands
        // the screen back to that window: the map stays closed to clicks until it closes too.
        UIWnd* build = FindChild("BuildBuilding");
        if (!build || build->IsHidden()) {
            modal = 0;
            FadeOut();
            RestoreCursor();
        }
    } else if (NameIs(source, "StatisticsOK")) {
        // Lifts the dimming and restores the cursor that ShowStatistics saved.
        SetModal(false);
        statisticsShown = 0;
    }
    return UIWnd::OnCommand(source);
}

void UIInterface::OpenQuest(int questType)
{
    UIWnd* quest = FindChild("QuestWnd");
    // Placing the quest comes before any change of state, so a refusal leaves the flags, the fade
    // and the cursor as they were.
    if (!quest || !ChildClasses().PlaceQuest(quest, questType)) {
        return;
    }
    quest->SetHidden(false);
    // A second quest while one is up keeps the cursor saved by the first.
    if (!modal) {
        SaveCursor();
    }
    modal = 1;
    FadeIn();
}

void UIInterface::OpenGameMenu()
{
    // The menu does not open over itself, a modal window or the statistics, so the cursor saved by
    // one of those is not saved over.
    if (gameMenuOpen || modal || statisticsShown || gameMenuMissing_) {
        return;
    }
    UIWnd* menu = FindChild("GameMenu");
    if (!menu) {
        return;
    }
    menu->Reset();
    gameMenuOpen = 1;
    SetModal(true);
}

void UIInterface::SetModal(bool on)
{
    modal = on ? 1 : 0;
    if (UIWnd* fade = FindChild("Fade")) {
        fade->Trigger(on ? 1 : 0, on ? 1 : 0, 0);
    }
    // Saving and restoring go in pairs: a call with true needs a later restore, here or in
    // OnCommand.
    if (on) {
        SaveCursor();
    } else {
        RestoreCursor();
    }
}

void UIInterface::ShowBuildBuilding(bool show)
{
    // Closing needs no lookup, so the screen is released even if the build window does not exist.
    if (!show) {
        modal = 0;
        FadeOut();
        RestoreCursor();
        return;
    }
    UIWnd* build = FindChild("BuildBuilding");
    if (!build || !ChildClasses().PrepareBuildBuilding(build)) {
        return;
    }
    modal = 1;
    FadeIn();
    SaveCursor();
}

void UIInterface::ShowStatistics(
    int level, const char16_t* playerName, const Game::LevelStatistics& statistics)
{
    UIWnd* window = FindChild("Statistics");
    if (!window || !ChildClasses().ShowStatistics(window, level, playerName, statistics)) {
        return;
    }
    FadeIn();
    SaveCursor();
    // Unlike a quest or the build window, the statistics leave modal at 0. It is statisticsShown
    // that keeps the game menu shut until StatisticsOK clears it.
    modal = 0;
    statisticsShown = 1;
}

void UIInterface::OnEvent(const Game::EventRecord& event)
{
    Game::cObserver::OnEvent(event);
    if (event.type == Game::EV_LEVEL_STARTED) {
        UIWnd* message = FindChild("Message");
        // focus is a child index, as in GetChild(focus), so the message is hidden only while its
        // first child has the focus.
        if (message && message->focus == 0) {
            message->SetHidden(true);
        }
    }
}

} // namespace Interface
