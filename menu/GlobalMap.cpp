/*
 * Shows the world map between levels, joining three things: the shared Map::WorldMap with its
 * totems, the current player's record, and the windows drawn over them. RefreshTotems copies the
 * record's progress into the totems and the marker, and runs at load and again after a click
 * chooses a level. Mouse moves find the totem under the cursor, give it the focus and drive the
 * info panel, which fades by its own timer. The map may be null, in which case the windows still
 * work alone. The totem pointers kept here refer to objects of the map and are not owned.
 */
#include "menu/GlobalMap.h"

#include "core/debug/NotBuilt.h"
#include "core/ui/WindowBuilders.h"
#include "engine/ui/WndSprite.h"
#include "engine/util/StringUtil.h"
#include "map/Map.h"
#include "map/MapGlobals.h"
#include "map/Object.h"
#include "map/objects/TotemForWorldMap.h"
#include "menu/PlayerList.h"
#include "menu/ScreenFlow.h"

#include <cmath>

namespace Menu {

namespace {

constexpr int kLeftButton = 1;
// Skip hidden objects, take only operable ones: the hidden totems of closed levels never answer.
constexpr int kTotemHitOptions = Map::HitSkipHidden | Map::HitOperableOnly;
// Alpha per millisecond: 255 / 500 = 0.51, so a full fade takes exactly kFadeTime.
constexpr float kFadeRate = 255.0f / UIGlobalMapTotemInfo::kFadeTime;
constexpr int kPanelLift = 50;

int Nearest(float value)
{
    // Rounds to the nearest whole number, halves to the even one in the default rounding mode: 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyintf(value));
}

PlayerRecord& Record()
{
    return Players().record;
}

Map::cTotemForWorldMap* TotemAt(IntPoint point)
{
    if (!Map::WorldMap) {
        return nullptr;
    }
    // The cast gives null both for a miss and for a map object that is not a totem, so callers
    // need a single check.
    return dynamic_cast<Map::cTotemForWorldMap*>(Map::WorldMap->HitTest(kTotemHitOptions, point));
}

} // namespace

int WorldTotemState(int level, const PlayerRecord& record)
{
    using Totem = Map::cTotemForWorldMap;
    if (level > record.levelMax) {
        return Totem::kStateHidden;
    }
    if (level == record.levelMax) {
        return Totem::kStateToPlay;
    }
    // Levels count from 1 and the array from 0. With levelMax 5, level 6 is hidden, 5 is to play,
    // and 4 is won or won perfectly by perfect[3]. The range check keeps a totem with level 0 from
    // reading before the array.
    const bool perfect = level >= 1 && level <= PlayerRecord::kLevels && record.perfect[level - 1] != 0;
    return perfect ? Totem::kStateWonPerfectly : Totem::kStateWon;
}

UIGlobalMapTotemInfo::UIGlobalMapTotemInfo()
{
    alpha.timer.Stop();
}

void UIGlobalMapTotemInfo::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    for (const char* child : {"Level", "LevelNum", "Time", "TimeNum", "Scores", "ScoresNum"}) {
        CreateChildWidget(file, child, this, true);
    }
    // The frame gives the panel its size, which ShowAt needs to centre it over the totem.
    if (UIWnd* frame = CreateChildWidget(file, "Frame", this, false)) {
        xs = frame->xs;
        ys = frame->ys;
    }
}

void UIGlobalMapTotemInfo::FillTexts()
{
    if (UIWnd* number = FindChild("LevelNum")) {
        number->SetTextF("%d", level);
    }
    if (UIWnd* time = FindChild("TimeNum")) {
        time->SetTextF("%02d:%02d", seconds / 60, seconds % 60);
    }
    if (UIWnd* scores = FindChild("ScoresNum")) {
        scores->SetTextF("%d", score);
    }
}

void UIGlobalMapTotemInfo::ShowAt(FloatPoint totem, int newLevel, int newScore, int newSeconds)
{
    level = newLevel;
    score = newScore;
    seconds = newSeconds;
    // A panel of 200 by 100 for a totem at (500, 400) gets its top-left corner at (400, 250), so
    // its bottom edge lies at 350.
    MoveWindowTo(this,
        IntPoint{Nearest(totem.x - static_cast<float>(xs) / 2.0f),
            Nearest(totem.y - static_cast<float>(ys) - static_cast<float>(kPanelLift))});
    alpha.Set(kFadeTime, 0.0f, 255.0f);
    alpha.rate = kFadeRate;
    alpha.Restart();
    SetHidden(false);
}

void UIGlobalMapTotemInfo::FadeOut()
{
    alpha.Set(kFadeTime, 255.0f, 0.0f);
    alpha.rate = -kFadeRate;
    alpha.Restart();
}

int UIGlobalMapTotemInfo::DrawAlpha() const
{
    // A stopped timer means opaque, even after a fade-out. Update therefore has to hide the panel
    // in the same pass in which the fade-out's timer stops, or it would be drawn at full alpha.
    if (alpha.timer.IsStopped()) {
        return 255;
    }
    const int value = Nearest(alpha.current);
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

int UIGlobalMapTotemInfo::Update(int ms)
{
    UIWndPass pass;
    if (!alpha.timer.IsStopped()) {
        alpha.current += alpha.rate * static_cast<float>(ms);
        alpha.timer.Update(ms);
    }
    // Tells the two finished fades apart: a fade-in ends near 255 and stays visible, a fade-out
    // ends near 0 and is hidden. The margin of 10 absorbs rounding in the summed steps.
    if (alpha.timer.IsStopped() && alpha.current < kHiddenAlpha && !IsHidden()) {
        SetHidden(true);
    }
    return UIWnd::Update(ms);
}

int UIGlobalMapTotemInfo::Draw()
{
    UIWndPass pass;
    if (IsHidden()) {
        return 0;
    }
    FillTexts();
    const auto a = static_cast<uint8_t>(DrawAlpha());
    for (int i = 0; i < GetChildCount(); ++i) {
        UIWnd* child = GetChild(i);
        // Changes the alpha alone, so each child keeps the colour it was loaded with.
        PackedColor tint = child->color;
        tint.alpha = a;
        child->SetColor(tint);
    }
    return UIWnd::Draw();
}

void UIGlobalMapInterface::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    for (const char* child :
        {"Menu", "Play", "Book", "MenuCorner", "BookCorner", "LeftEdge", "RightEdge", "UpEdge", "DownEdge"}) {
        CreateChildWidget(file, child, this, true);
    }
}

int UIGlobalMapInterface::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    FocusChildAt(lparam);
    if (UIWnd* focused = GetChild(focus)) {
        focused->OnMouseMove(keys, lparam);
    }
    return UIWnd::OnMouseMove(keys, lparam);
}

UIWnd* UIGlobalMap::Create()
{
    auto* screen = new UIGlobalMap();
    screen->Load(kIniPath, "Main");
    return screen;
}

void UIGlobalMap::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    auto* panel = new UIGlobalMapInterface();
    // The panel joins the parent before it loads its children. If it is refused, nobody owns it
    // and it must be deleted here.
    if (AddChild(panel)) {
        panel->Load(file, section);
    } else {
        delete panel;
    }
    info = new UIGlobalMapTotemInfo();
    if (AddChild(info)) {
        info->Load(UIGlobalMapTotemInfo::kIniPath, "Main");
        info->SetHidden(true);
    } else {
        delete info;
        // The mouse handling tests info for null, so the map goes on working without the panel.
        info = nullptr;
    }
    RefreshTotems();
}

void UIGlobalMap::RefreshTotems()
{
    // Both are cleared first: if no totem carries the record's level, current stays null and the
    // marker point stays at its default.
    current = nullptr;
    markerPoint = IntPoint{};
    Map::cMap* map = Map::WorldMap;
    if (!map) {
        return;
    }
    const PlayerRecord& record = Record();
    for (int i = 0; i < map->Count(); ++i) {
        auto* totem = dynamic_cast<Map::cTotemForWorldMap*>(map->At(i));
        if (!totem) {
            continue;
        }
        totem->SetState(WorldTotemState(totem->level, record));
        // record.level is the level chosen to play, which may be lower than levelMax, the newest
        // open one.
        if (totem->level == record.level) {
            current = totem;
            markerPoint = IntPoint{Nearest(totem->x), Nearest(totem->y + static_cast<float>(kMarkerDrop))};
        }
    }
    Map::cObject* marker = map->FindObjectByType("icon", "focusMarker");
    if (!marker) {
        // The marker is a focus-marker icon of the world map's own file; without its class the
        // map cannot hold one.
        LogNotBuilt("The world map's level marker");
        return;
    }
    marker->x = static_cast<float>(markerPoint.x);
    marker->y = static_cast<float>(markerPoint.y);
    marker->SetHidden(false);
}

int UIGlobalMap::Update(int ms)
{
    UIWndPass pass;
    if (Map::WorldMap) {
        Map::WorldMap->UpdateAnimations(ms);
        Map::WorldMap->MarkAllObstacles();
    }
    return UIWnd::Update(ms);
}

int UIGlobalMap::Draw()
{
    UIWndPass pass;
    if (Map::WorldMap) {
        Map::WorldMap->Draw();
    }
    return UIWnd::Draw();
}

int UIGlobalMap::OnKeyDown(int key, int lparam)
{
    UIWndPass pass;
    if (key == kLeftButton && Map::WorldMap) {
        Map::cTotemForWorldMap* totem = TotemAt(PointOf(lparam));
        // Won levels can be chosen again. With levelMax 5, a click on totem 3 sets level to 3; the
        // totem states stay as they were, and only current and the marker move.
        if (totem && totem->level <= Record().levelMax) {
            Record().level = totem->level;
            RefreshTotems();
        }
    }
    return UIWnd::OnKeyDown(key, lparam);
}

void UIGlobalMap::ShowInfo(Map::cTotemForWorldMap* totem)
{
    // Mouse moves over the same totem stop here; otherwise each one would restart the fade-in and
    // the panel would never become opaque.
    if (!info || totem == hovered) {
        return;
    }
    hovered = totem;
    const PlayerRecord& record = Record();
    const int level = totem->level;
    // Level 3 reads index 2; a level outside 1..kLevels shows zeros instead of reading past the
    // arrays.
    const int score = level >= 1 && level <= PlayerRecord::kLevels ? record.scores[level - 1] : 0;
    const int seconds = level >= 1 && level <= PlayerRecord::kLevels ? record.times[level - 1] : 0;
    info->ShowAt(FloatPoint{totem->x, totem->y}, level, score, seconds);
}

int UIGlobalMap::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    if (Map::cMap* map = Map::WorldMap) {
        const IntPoint point = PointOf(lparam);
        Map::cTotemForWorldMap* totem = TotemAt(point);
        // A hidden totem counts as no totem, so it gets neither focus nor panel.
        if (totem && totem->state == 0) {
            totem = nullptr;
        }
        if (totem) {
            Map::UpdateFocus(point, totem);
            ShowInfo(totem);
        }
        // Takes the focus from every object but the totem under the mouse. ShowInfo has run by
        // now, so on a direct move from totem A to B hovered is already B when the loop reaches A,
        // and the panel goes on fading in over B instead of fading out.
        for (int i = 0; i < map->Count(); ++i) {
            Map::cObject* object = map->At(i);
            if (object == totem || !object->HasFlag(Map::Focused)) {
                continue;
            }
            object->OnFocusLeave(point);
            object->SetFlag(Map::Focused, false);
            if (object == hovered) {
                if (info) {
                    info->FadeOut();
                }
                // Forgetting the totem lets ShowInfo open the panel again when the mouse comes
                // back to it.
                hovered = nullptr;
            }
        }
    }
    FocusChildAt(lparam);
    if (UIWnd* focused = GetChild(focus)) {
        focused->OnMouseMove(keys, lparam);
    }
    return UIWnd::OnMouseMove(keys, lparam);
}

int UIGlobalMap::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    // The three buttons are children of the UIGlobalMapInterface panel, which has no command
    // handling of its own; the screen answers them by name and passes other commands to the base
    // class.
    if (Named(source, "Menu")) {
        ShowMainMenu();
        return 1;
    }
    if (Named(source, "Play")) {
        PlayLevel();
        return 1;
    }
    if (Named(source, "Book")) {
        ShowBookFromMap();
        return 1;
    }
    return UIWnd::OnCommand(source);
}

} // namespace Menu
