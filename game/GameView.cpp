#include "game/GameView.h"

#include "core/anim/SoundRoutines.h"
#include "core/debug/NotBuilt.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventManager.h"
#include "effects/Effects.h"
#include "engine/debug/ErrorLog.h"
#include "engine/render/Renderer.h"
#include "engine/shell/TypedWords.h"
#include "engine/ui/WndSprite.h"
#include "game/GameModel.h"
#include "game/GameScreenLinks.h"
#include "game/SoundsController.h"
#include "gamedata/BuildingSettings.h"
#include "gamedata/LevelBalance.h"
#include "map/Dark.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/objects/KindQueries.h"
#include "map/path/PathFinder.h"
#include "platform/Termination.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <strings.h>

namespace Game {

cGameView* GameView = nullptr;

namespace {

cGameScreenLinks* screenLinks = nullptr;

cGameScreenLinks* Links()
{
    if (!screenLinks) {
        LogNotBuilt("The game screen's links (not handed down)");
    }
    return screenLinks;
}

constexpr int kKeyLeftButton = 1;
constexpr int kKeyRightButton = 2;
constexpr int kKeyEscape = 27;
constexpr int kHitVisibleOperable = Map::HitSkipHidden | Map::HitOperableOnly;

void SetCursorKind(int kind)
{
    if (cGameScreenLinks* links = Links()) {
        links->SetCursorKind(kind);
    }
}

bool InterfaceModal()
{
    cGameScreenLinks* links = Links();
    return links && links->InterfaceModal();
}

IntPoint CursorMouse(IntPoint fallback)
{
    cGameScreenLinks* links = Links();
    return links ? links->CursorMouse() : fallback;
}

} // namespace

void SetGameScreenLinks(cGameScreenLinks* links)
{
    screenLinks = links;
}

bool CompareBuildingSettings(const BuildingSettings& a, const BuildingSettings& b)
{
    if (a.isEnabled != b.isEnabled) {
        return a.isEnabled != 0;
    }
    if (!a.isEnabled) {
        return false;
    }
    if (a.atLimit != b.atLimit) {
        return a.atLimit == 0;
    }
    if (a.atLimit) {
        return false;
    }
    if (a.affordable != b.affordable) {
        return a.affordable != 0;
    }
    if (!a.affordable) {
        return false;
    }
    return a.listPosition < b.listPosition;
}

void SortBuildOffers(BuildingSettings* offers, int count)
{
    if (offers && count > 1) {
        std::stable_sort(offers, offers + count, CompareBuildingSettings);
    }
}

cGameView::cGameView() = default;

cGameView::~cGameView()
{
    if (EventManager) {
        EventManager->UnsubscribeEverywhere(this);
    }
    DetachInterface();
}

void cGameView::SetInterface(UIWnd* root)
{
    DetachInterface();
    if (root && AddChild(root)) {
        interface = root;
    }
}

void cGameView::DetachInterface()
{
    if (interface) {
        DetachChild(interface);
        interface = nullptr;
    }
}

bool cGameView::ModelPaused() const
{
    cGameScreenLinks* links = Links();
    return links && (links->InterfaceModal() || links->GameMenuOpen());
}

int cGameView::StepModel(int ms)
{
    int result = model->Update(ms);
    modelTime += ms;
    return result;
}

// --- commands and playback
// ---------------------------------------------------------------------------

void cGameView::IssueCommand(PlayerCommand command)
{
    if (!model) {
        return;
    }
    command.tick = modelTime;
    model->ApplyCommand(command);
    if (playbackMode == PLAYBACK_LIVE && GetTestFlag(Game_Save) != 0 && recording) {
        recording->Write(command);
    }
}

void cGameView::IssueBuildCommand(const char* kindName, int placeId)
{
    PlayerCommand command(CMD_BUILD_AT_PLACE);
    command.objectId = placeId;
    command.buildingKey = kindName && *kindName ? NameKeyOf(kindName) : 0;
    IssueCommand(command);
}

void cGameView::ReadFirstRecordedCommand()
{
    if (!InPlayback()) {
        return;
    }
    hasPending = recording && recording->Read(&pending) ? 1 : 0;
    if (!hasPending) {
        playbackMode = PLAYBACK_ENDED;
    }
}

void cGameView::PlayRecordedCommands()
{
    // At or before, not equal: a tick that is no step boundary or lies behind an earlier one must
    // still be applied rather than wait for a time that never comes.
    while (hasPending && pending.tick <= modelTime) {
        if (model) {
            model->ApplyCommand(pending);
        }
        if (!recording || !recording->Read(&pending)) {
            hasPending = 0;
            playbackMode = PLAYBACK_ENDED;
        }
    }
}

namespace {

// Fast playback ends with the recording, with the level, or at this much game time, after which the
// rest plays visibly: a recording whose next command lies beyond any game (a damaged save.bin)
// would otherwise step the model inside one frame for good. Outside expert mode the darkness lasts
// until the tasks are done, so a real game may run past its clock: the bound leaves it room.
int32_t FastPlaybackLimitMs()
{
    const LevelBalance* balance = LevelBalance::Instance();
    const int64_t clock = balance
        ? int64_t(balance->bonusTime) + int64_t(balance->levelTime) + int64_t(balance->darkTime)
        : 0;
    return static_cast<int32_t>(std::clamp<int64_t>(4 * clock + 60000, 0, INT32_MAX));
}

} // namespace

void cGameView::RunFastPlayback()
{
    if (SoundsController) {
        SoundsController->SetEnabled(false);
    }
    ObjectSoundsOn = false;
    model->fastPlayback = 1;
    const int playbackSeconds = GetTestFlag(Game_Playback_Time);
    const int32_t limit = FastPlaybackLimitMs();
    while (playbackMode == PLAYBACK_FAST) {
        PlayRecordedCommands();
        if (ModelPaused()) {
            // The model cannot advance inside this frame: go on visibly instead of spinning.
            if (playbackMode == PLAYBACK_FAST) {
                playbackMode = PLAYBACK_VISIBLE;
            }
            break;
        }
        int result = StepModel(kStepMs);
        if (result != 0) {
            // The level ended inside the fast run: its result is shown and the rest plays visibly.
            if (result == 1) {
                ShowLevelResult();
            }
            if (playbackMode == PLAYBACK_FAST) {
                playbackMode = PLAYBACK_VISIBLE;
            }
            break;
        }
        UIWnd::Update(kStepMs);
        if (playbackSeconds >= 1 && playbackSeconds * 1000 < modelTime && playbackMode == PLAYBACK_FAST) {
            playbackMode = PLAYBACK_VISIBLE;
        }
        if (playbackMode == PLAYBACK_FAST && limit < modelTime) {
            dbgPrintf(
                "Fast playback: no level end after %d ms of game time; the rest plays visibly\n", limit);
            playbackMode = PLAYBACK_VISIBLE;
        }
        // SIGTERM or SIGINT: the frame ends, so the main loop can close the window.
        if (playbackMode == PLAYBACK_FAST && plat::TerminationRequested() != 0) {
            playbackMode = PLAYBACK_VISIBLE;
        }
    }
    if (SoundsController) {
        SoundsController->SetEnabled(true);
    }
    ObjectSoundsOn = true;
    model->fastPlayback = 0;
}

// --- update and draw
// ---------------------------------------------------------------------------------

int cGameView::Update(int ms)
{
    if (!model || !interface) {
        return UIWnd::Update(ms);
    }
    if (playbackMode == PLAYBACK_FAST) {
        RunFastPlayback();
        return 0;
    }
    // Before the step in every mode, as in live play, where a command arrives between two steps.
    if (playbackMode == PLAYBACK_VISIBLE) {
        PlayRecordedCommands();
    }
    cGameScreenLinks* links = Links();
    tips.Update(ms);
    if (!ModelPaused()) {
        int result = StepModel(ms);
        if (result == 1) {
            ShowLevelResult();
        } else if (resultShown && !(links && links->StatisticsShown())) {
            if (links && model->state == MODEL_LOST) {
                links->RestartLevel();
            } else if (links) {
                links->LevelWon();
            }
            return 1;
        }
    }
    return UIWnd::Update(ms);
}

int cGameView::Draw()
{
    if (model) {
        if (Map::MainMap) {
            Map::MainMap->Draw();
        }
        if (GetTestFlag(Game_Map_Show_Path_Find_Grid) != 0 && Map::MainPathFinder) {
            IntPoint mouse = CursorMouse(IntPoint{});
            Map::MainPathFinder->DrawGridDebug(mouse.x, mouse.y);
        }
        if (GetTestFlag(Game_Hide_Interface) != 0) {
            return 0;
        }
    }
    FxManager::Effects().Draw();
    tips.Draw();
    UIWnd::Draw();
    FxManager::Effects().DrawTaskFlights();
    if (GetTestFlag(Game_Map_Show_Path_Cache) != 0 && Map::MainPathFinder) {
        Map::MainPathFinder->DrawCacheDebug();
    }
    if (GetTestFlag(Game_Show_Level) != 0 && model) {
        grFillRect(190, 5, 270, 30, PackedColor::FromArgb(0xFF000000));
        char text[32];
        std::snprintf(text, sizeof text, "Level:%d", model->level);
        grDrawDebugText(200, 10, text, PackedColor::FromArgb(0xFFFFFFFF));
    }
    return 0;
}

// --- input
// -------------------------------------------------------------------------------------------

int cGameView::ClickAt(int key, int lparam)
{
    IntPoint point = PointOf(lparam);
    if (interface && interface->HitTest(point.x, point.y)) {
        return UIWnd::OnKeyDown(key, lparam);
    }
    Map::cMap* map = Map::MainMap;
    if (!model || !model->IsAcceptingInput() || !map) {
        return UIWnd::OnKeyDown(key, lparam);
    }
    if (model->IsCoveredByFog(point)) {
        return 0;
    }
    Map::cObject* object = map->HitTest(kHitVisibleOperable, point);
    PlayerCommand command(object ? CMD_CLICK_OBJECT : CMD_CLICK_GROUND);
    command.x = point.x;
    command.y = point.y;
    command.objectId = object ? object->id : -1;
    command.button = key == kKeyLeftButton ? 1 : 0;
    IssueCommand(command);
    return 0;
}

int cGameView::OnKeyDown(int key, int lparam)
{
    if (InPlayback()) {
        return 0;
    }
    if (model && model->state == MODEL_PLAYING && !levelStarted) {
        IssueCommand(PlayerCommand(CMD_START_LEVEL));
        levelStarted = 1;
    }
    cGameScreenLinks* links = Links();
    if (links) {
        tips.enabled = links->PlayerWantsTips() ? 1 : 0;
    }
    if (tips.TipShown() && ModelPaused()) {
        UIWnd::OnKeyDown(key, lparam);
        return 0;
    }
    if (tips.OnKeyDown(key, lparam) != 0) {
        return 0;
    }
    if (key == kKeyLeftButton || key == kKeyRightButton) {
        return ClickAt(key, lparam);
    }
    if (key == kKeyEscape) {
        if (links) {
            links->OpenGameMenu();
        }
        return UIWnd::OnKeyDown(key, lparam);
    }
    if (GetTestFlag(Game_Chit) != 0 && appTypedWord(kCheatWord)) {
        IssueCommand(PlayerCommand(CMD_CHEAT));
    }
    return 1;
}

int cGameView::OnKeyUp(int key, int lparam)
{
    if (InPlayback()) {
        return 0;
    }
    if (tips.TipShown() && !ModelPaused()) {
        tips.OnKeyUp(key, lparam);
    }
    return UIWnd::OnKeyUp(key, lparam);
}

int cGameView::OnMouseMove(int keys, int lparam)
{
    if (InPlayback()) {
        return 0;
    }
    if (tips.TipShown() && !InterfaceModal()) {
        tips.OnMouseMove(keys, lparam);
    }
    if ((interface && interface->OnMouseMove(keys, lparam)) || !model) {
        return 0;
    }
    Map::cMap* map = Map::MainMap;
    if (model->state != MODEL_PLAYING || !model->inputEnabled || !map) {
        return 0;
    }
    IntPoint point = PointOf(lparam);
    Map::cObject* object = model->IsCoveredByFog(point) ? nullptr : map->HitTest(kHitVisibleOperable, point);
    if (object && object->id != hoveredId) {
        PlayerCommand command(CMD_HOVER_OBJECT);
        command.x = point.x;
        command.y = point.y;
        command.objectId = object->id;
        IssueCommand(command);
        hoveredId = object->id;
        SetCursorKind(object->GetCursor());
    } else if (object) {
        SetCursorKind(object->GetCursor());
    } else {
        if (hoveredId != -1) {
            PlayerCommand command(CMD_HOVER_OFF);
            command.x = point.x;
            command.y = point.y;
            IssueCommand(command);
        }
        hoveredId = -1;
        SetCursorKind(0);
    }
    if (model->clockPhase == CLOCK_DARKNESS && Map::Darkness) {
        IntPoint mouse = CursorMouse(point);
        Map::Darkness->MoveCursorLight(mouse);
    }
    return 0;
}

void cGameView::CloseBuildWindow()
{
    if (cGameScreenLinks* links = Links()) {
        links->CloseBuildWindow();
    }
    if (Map::MainMap) {
        Map::MainMap->shakeEnabled = 1;
    }
}

int cGameView::OnCommand(UIWnd* source)
{
    if (Named(source, "BuyButton")) {
        const char* kind = nullptr;
        int placeId = -1;
        cGameScreenLinks* links = Links();
        if (links && links->BuildChoice(&kind, &placeId)) {
            IssueBuildCommand(kind, placeId);
        }
        CloseBuildWindow();
    } else if (Named(source, "Close")) {
        CloseBuildWindow();
    }
    return UIWnd::OnCommand(source);
}

// --- events
// ------------------------------------------------------------------------------------------

void cGameView::OnEvent(const EventRecord& event)
{
    tips.OnEvent(event);
    cGameScreenLinks* links = Links();
    cObserver::OnEvent(event);
    switch (event.type) {
    case EV_TASK_COMPLETED:
    case EV_TASK_PROGRESS: {
        IntPoint anchor;
        if (links && links->TaskAnchor(static_cast<uint32_t>(event.valueA), &anchor)) {
            FxManager::Effects().LaunchTaskFlight(IntPoint{event.x, event.y}, anchor);
        }
        break;
    }
    case EV_ALL_TASKS_COMPLETED:
    case EV_GAME_OVER:
        if (Map::cMap* map = Map::MainMap) {
            for (int i = 0; i < map->Count(); ++i) {
                Map::cObject* object = map->At(i);
                if (object && object->HasFlag(Map::Focused)) {
                    object->OnFocusLeave(IntPoint{0, 0});
                    object->SetFlag(Map::Focused, false);
                }
            }
        }
        break;
    case EV_SHOW_QUEST:
        if (!InPlayback() && links) {
            links->OpenQuest(event.valueA);
        }
        break;
    case EV_TIP_CLOSED:
        if (event.valueB != 0 && links) {
            links->TurnPlayerTipsOff();
        }
        break;
    case EV_BUILD_MENU_REQUESTED:
        OpenBuildWindow(event.objectId);
        break;
    default:
        break;
    }
}

void cGameView::OpenBuildWindow(int placeId)
{
    static BuildingSettings offers[kMaxOffers];
    int count = 0;
    Map::cObject* place = Map::MainMap ? Map::MainMap->FindObjectById(placeId) : nullptr;
    if (!Map::PlaceOffers(place, offers, kMaxOffers, &count)) {
        return;
    }
    count = std::clamp(count, 0, static_cast<int>(kMaxOffers));
    for (int i = 0; i < count; ++i) {
        offers[i].listPosition = i + 1;
    }
    SortBuildOffers(offers, count);
    cGameScreenLinks* links = Links();
    if (links) {
        links->SetBuildOffers(offers, count, placeId);
    }
    if (InPlayback()) {
        return;
    }
    if (links) {
        links->ShowBuildBuilding(true);
    }
    if (Map::MainMap) {
        Map::MainMap->shakeEnabled = 0;
    }
}

void cGameView::ArmTips(int level)
{
    cGameScreenLinks* links = Links();
    if (links && links->PlayerWantsTips() && !links->PlayerTipsShown(level)) {
        tips.tipSet = level;
    }
}

void cGameView::ShowLevelResult()
{
    if (!model || !interface) {
        return;
    }
    LevelStatistics statistics = model->statistics;
    statistics.levelScore = statistics.timeScore + statistics.levelScore + statistics.walkScore
        + statistics.resourcesScore + statistics.tasksScore;
    const int n = model->level;
    if (cGameScreenLinks* links = Links()) {
        links->RecordLevelResult(n, statistics);
        links->ShowStatistics(n, links->PlayerName(), statistics);
    }
    resultShown = 1;
}

// --- the level part
// -------------------------------------------------------------------------------------------------

void CreateGameView()
{
    DestroyGameView();
    GameView = new cGameView();
    GameView->xs = 1024;
    GameView->ys = 768;
    if (cGameScreenLinks* links = Links()) {
        GameView->SetInterface(links->InterfaceRoot());
    }
    GameView->SetModel(GameModel);
    GameView->SetRecording(Recording, RecordingMode);
}

void DestroyGameView()
{
    delete GameView;
    GameView = nullptr;
}

} // namespace Game
