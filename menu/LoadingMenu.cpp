/*
 * Drives the two progress screens, one for the start-up stages and one for a level. While the
 * screen is open and loading, each Update takes one Step, sets the bar from progress and total,
 * and on completion shows the key prompt or closes at once. Close triggers the fade, and the
 * fade's command then leads to OnFinished, which moves on to the next screen. The level screen
 * leaves the loading to LevelLoader: it starts the loader on its first step and then polls
 * LoaderProgress.
 */
#include "menu/LoadingMenu.h"

#include "core/ini/SectionList.h"
#include "core/ui/WindowBuilders.h"
#include "engine/debug/ErrorLog.h"
#include "engine/sound/Sound.h"
#include "engine/util/StringUtil.h"
#include "menu/FlowModules.h"
#include "menu/LevelLoader.h"
#include "menu/ScreenFlow.h"
#include "platform/Clock.h"

#include <cstdio>

namespace Menu {

namespace {

// A child widget from a section of the file; offset 1 places it from the parent's top-left corner.
UIWnd* AddChildWidget(UIWnd* parent, const char* file, const char* section, int offset)
{
    return CreateChildWidget(file, section, parent, offset != 0);
}

void ShowBar(UIWnd* screen, int progress, int total)
{
    UIWnd* bar = screen->FindChild("Bar");
    // With a total of 0 the division has no meaning, so the bar is left alone; 3 steps of 12 set
    // it to 0.25.
    if (bar && total > 0) {
        bar->SetValue(static_cast<float>(progress) / static_cast<float>(total));
    }
}

} // namespace

int UILoadingMenu::Update(int ms)
{
    UIWndPass pass;
    // No work is done until the screen has reached kOpen, nor after Close has moved it to
    // kClosing.
    if (screenState == kOpen && loadState == kLoading) {
        const bool done = Step();
        ShowBar(this, progress, total);
        if (done) {
            OnLoaded();
        }
    }
    return Core::UIMenuWithFade::Update(ms);
}

void UILoadingMenu::OnLoaded()
{
    // Both branches leave kLoading, which keeps Update from stepping again; one more start-up step
    // would ask for a stage past the last.
    UIWnd* pressAnyKey = FindChild("PressAnyKey");
    if (pressAnyKey) {
        pressAnyKey->SetHidden(false);
        loadState = kWaitingForKey;
    } else {
        Close();
    }
}

int UILoadingMenu::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    // A key pressed during loading goes to the base alone, and a second one during the fade cannot
    // close the screen twice.
    if (loadState == kWaitingForKey) {
        sndPlay("menu_click", 0);
        Close();
    }
    return Core::UIMenuWithFade::OnKeyDown(key, lparam);
}

void UILoadingMenu::Close()
{
    UIWnd* fade = FindChild(kFadeName);
    if (fade) {
        fade->Trigger(0, 1, 0);
    }
    // OnCommand accepts the fade's command in this state alone, so one sent at another time does
    // not finish the screen.
    loadState = kFadingOut;
    screenState = kClosing;
}

int UILoadingMenu::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    if (source && strCompareNoCase(source->GetName(), kFadeName) == 0 && loadState == kFadingOut) {
        OnFinished();
        return 1;
    }
    return Core::UIMenuWithFade::OnCommand(source);
}

int UILoadingMenu::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    FocusChildAt(lparam);
    UIWnd* focused = GetChild(focus);
    if (focused) {
        focused->OnMouseMove(keys, lparam);
    }
    return Core::UIMenuWithFade::OnMouseMove(keys, lparam);
}

UIWnd* UIGameLoading::Create()
{
    auto* screen = new UIGameLoading();
    screen->Load(kIniPath, "Main");
    return screen;
}

void UIGameLoading::Load(const char* file, const char* section)
{
    Core::UIMenuWithFade::Load(file, section);
    AddChildWidget(this, file, "PressAnyKey", 0);
    AddChildWidget(this, file, "Bar", 0);
    AddChildWidget(this, file, "Back", 0);
    total = kAppInitStageCount;
}

bool UIGameLoading::Step()
{
    // The stage number is the progress before it is raised: stage 0 runs first, stage total - 1
    // last.
    OnAppInitStage(progress);
    ++progress;
    return progress == total;
}

void UIGameLoading::OnFinished()
{
    ShowMainMenuFromLoading();
}

UIWnd* UILevelLoading::Create(int hint)
{
    auto* screen = new UILevelLoading(hint);
    screen->Load(kIniPath, "Main");
    return screen;
}

void UILevelLoading::Load(const char* file, const char* section)
{
    Core::UIMenuWithFade::Load(file, section);
    auto* hint = new UILoadingHint(hint_);
    hint->Load(UILoadingHint::kIniPath, "Main");
    // A refused child has no owner, so it is freed here.
    if (!AddChild(hint)) {
        delete hint;
    }
    auto* tasks = new UILoadingTasks();
    tasks->Load(UILoadingTasks::kIniPath, "Main");
    if (!AddChild(tasks)) {
        delete tasks;
    }
    for (const char* child : {"LogoFrame", "Logo", "BarPad", "PressAnyKey", "Bar", "Back"}) {
        AddChildWidget(this, file, child, 0);
    }
    // Must precede the total, since it sets LevelMapStepCount. With 20 objects there are 23 map
    // steps and 31 in all: the map, six phases, the 23 and the start.
    OpenLevelFile();
    total = LevelMapStepCount + 8;
    LoaderStepTotal = total;
    LoaderProgress.store(0);
}

bool UILevelLoading::Step()
{
    if (firstStep) {
        firstStep = 0;
        StartLevelLoader();
        // On the settable clock of a headless run a frame takes no set time, so the frame at which
        // the thread's loading ended would follow the machine's speed and its load: the screen
        // waits for the thread here, and every machine has the level by the same frame.
        if (plat::ClockIsManual()) {
            JoinLevelLoader();
        }
    }
    progress = LoaderProgress.load();
    // An aborted loader stays below the total, so the screen then never reports completion. The
    // thread takes RenderMutex once more before it ends; the caller must not hold that mutex
    // during the join.
    if (progress >= total) {
        // The thread has run its last step; it ends at once.
        JoinLevelLoader();
    }
    return progress == total;
}

void UILevelLoading::OnFinished()
{
    ShowGameScreen();
}

void UILoadingHint::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    // Number 0 means no page: just the frame is added. Number 3 reads hint3.ini, where each
    // section except "Main" becomes a widget.
    if (number_ != 0) {
        char pageFile[64];
        std::snprintf(pageFile, sizeof pageFile, "data/menu/LoadingHints/hint%d.ini", number_);
        SectionList sections;
        sections.Load(pageFile);
        for (int i = 0; i < sections.Count(); ++i) {
            const char* name = sections.Name(i);
            if (name && strCompareNoCase(name, "Main") != 0) {
                AddChildWidget(this, pageFile, name, 1);
            }
        }
    }
    AddChildWidget(this, file, "Frame", 0);
    SetName("Hint");
}

void UILoadingTasks::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    UIWnd* box = AddChildWidget(this, file, "Box", 1);
    cFlowModules& modules = FlowModules();
    if (box && modules.InterfaceExists()) {
        modules.AddLoadingTaskPads(this, box);
    }
}

} // namespace Menu
