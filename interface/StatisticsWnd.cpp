/*
 * Runs the show at a level's end as a chain of stages driven by Update. Show copies the record,
 * hides the children except the header pieces and starts the fade; whenever a stage is done,
 * NextStage reveals the next caption and number and starts their count, and after the total a won
 * level gets its seal. FinishAtOnce jumps from a running stage past the fade to the last one. One
 * fade interpolator serves twice, first for all children and later for the name pad, so the stage
 * decides what it colours. Load must come before Show, since the children are found by name.
 */
#include "interface/StatisticsWnd.h"

#include "core/anim/SoundRoutines.h"
#include "core/ui/BoxLayout.h"
#include "core/ui/WindowBuilders.h"
#include "core/util/DrawRandom.h"
#include "engine/ini/Ini.h"
#include "engine/sound/Sound.h"
#include "engine/ui/WndServices.h"
#include "engine/util/StringUtil.h"
#include "gamedata/ResourceKind.h"
#include "gamedata/ResourceNames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace Interface {

namespace {

constexpr RenderMode kSealMode = 0x1E010202;
constexpr PackedColor kWhite = PackedColor(255, 255, 255, 255);

// The figures counted in stages 1 to 6, in stage order: the caption and the number shown when the
// stage begins, and the field of the level's record the number shows. This window calls the walk
// score its mileage and the new total its total.
struct Figure {
    const char* caption;
    const char* number;
    int32_t Game::LevelStatistics::*value;
};
// Entry i belongs to stage i + 1: NextStage reads entry i while still in stage i, and Update reads
// entry stage - 1 once there. Reordering the entries means reordering the Stage enum with them.
constexpr Figure kFigures[] = {
    {"TasksScore", "TasksScoreNum", &Game::LevelStatistics::tasksScore},
    {"ResourcesBox", "ResourcesScoreNum", &Game::LevelStatistics::resourcesScore},
    {"MileageScore", "MileageScoreNum", &Game::LevelStatistics::walkScore},
    {"TimeScore", "TimeScoreNum", &Game::LevelStatistics::timeScore},
    {"LevelScore", "LevelScoreNum", &Game::LevelStatistics::levelScore},
    {"TotalScore", "TotalScoreNum", &Game::LevelStatistics::newTotal},
};
constexpr int kFigureCount = static_cast<int>(std::size(kFigures));

// The record's flags of the kinds gathered (the window's "gathered kinds").
bool KindGathered(const Game::LevelStatistics& record, int kind)
{
    return record.kindsShown[kind] > 0;
}

// The children of the window's load: the stars, the box and the kinds stay where their sections
// put them; the rest move with the window.
constexpr const char* kMovedChildren[] = {"ResourcesScoreNum", "MileageScore", "MileageScoreNum",
    "TasksScore", "TasksScoreNum", "TimeScore", "TimeScoreNum", "LevelScore", "LevelScoreNum", "TotalScore",
    "TotalScoreNum", "Level", "LevelNum", "Level2", "LevelNum2", "Completed", "PlayerName", "PlayerNamePad",
    "Title", "StatisticsOK", "NamePad", "Back"};

int RoundAlpha(float value)
{
    // Clamped because the last fade step can pass 255, and the later cast to uint8_t would turn
    // 256 into 0.
    const long rounded = std::lrint(value);
    if (rounded >= 255) {
        return 255;
    }
    return rounded < 0 ? 0 : static_cast<int>(rounded);
}

// One step of a one-shot interpolation; true in the step its timer ends.
bool Advance(Interpolator& value, int ms)
{
    if (value.timer.IsStopped() || value.timer.IsPaused()) {
        return false;
    }
    // The value is not held at its end here: a step that overruns the period carries it past.
    value.current += value.rate * static_cast<float>(ms);
    return value.timer.Update(ms);
}

int DrawRandomRange(int a, int b)
{
    // The arithmetic of the game's RandomRange over the draw generator.
    const float f = static_cast<float>(DrawRandomNext()) / 32767.0f;
    // f = 0 gives b and f = 1 gives a. With (5, -5) a draw of 0 gives -5, 32767 gives 5, and the
    // draws between spread over that range.
    const float sum = static_cast<float>(b) + f * static_cast<float>(a - b);
    return static_cast<int>(std::nearbyintf(sum));
}

} // namespace

// --- the seal
// -----------------------------------------------------------------------------------------------

void StatisticsSeal::Start(int period, int sealIndex)
{
    index = sealIndex;
    // The sign of the period matters to the scale alone. The moves take its absolute value, so a
    // negative period still flies from the start to the landing point.
    moveX.SetInt(std::abs(period), startX, x);
    moveY.SetInt(std::abs(period), startY, y);
    scale.Set(period, 3.0f, 1.0f);
    moveX.Restart();
    moveY.Restart();
    scale.Restart();
    state = kFlying;
}

bool StatisticsSeal::Step(int ms, bool withSound)
{
    if (state == kFlying) {
        // X and scale advance before the landing test, so all three values have made the same step
        // when the seal lands. The timer of moveY can decide for both moves, as Start gives them
        // the same period.
        Advance(moveX, ms);
        Advance(scale, ms);
        if (Advance(moveY, ms)) {
            if (withSound) {
                sndPlay("StatisticsSeal", 0);
            }
            shake.period = kShakeMs;
            // The shake first advances in the next call, so the landing step still returns false.
            RestartTimer(shake);
            state = kShaking;
        }
        return false;
    }
    // True just once: the state is kDone from here on, and later steps return false.
    if (state == kShaking && shake.Update(ms)) {
        state = kDone;
        return true;
    }
    return false;
}

void StatisticsSeal::Draw() const
{
    // The index is tested before it is used on the array, and a missing sprite draws nothing.
    const CSprite* sprite = index == kGold || index == kSilver ? sprites[index] : nullptr;
    if (state == kNone || !sprite) {
        return;
    }
    const int sw = uiSpriteWidth(sprite);
    const int sh = uiSpriteHeight(sprite);
    const int w = static_cast<int>(std::lrint(scale.current * static_cast<float>(sw)));
    const int h = static_cast<int>(std::lrint(scale.current * static_cast<float>(sh)));
    int shakeX = 0;
    int shakeY = 0;
    if (state == kShaking) {
        shakeX = DrawRandomRange(5, -5);
        shakeY = DrawRandomRange(5, -5);
    }
    const int cx = static_cast<int>(std::lrint(moveX.current)) + shakeX;
    const int cy = static_cast<int>(std::lrint(moveY.current)) + shakeY;
    // The moves hold the seal's centre. At scale 3 a sprite 100 wide is drawn 300 wide from cx -
    // 150, so it shrinks round its centre.
    uiDrawSpriteRect(kSealMode, cx - w / 2, cy - h / 2, w, h, sprite, 0, 0, sw, sh, kWhite, 0);
}

// --- the window
// ---------------------------------------------------------------------------------------------

UILevelStatistics* UILevelStatistics::Create()
{
    // The caller gets the new window in kFinished; it has nothing to count until Show is called.
    auto* window = new UILevelStatistics();
    window->Load(kLayout, "Main");
    return window;
}

UILevelStatistics::~UILevelStatistics()
{
    for (CSprite*& sprite : seal.sprites) {
        uiReleaseSprite(sprite);
        sprite = nullptr;
    }
    sndRelease(tick);
}

void UILevelStatistics::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    SetName("Statistics");
    for (const char* star : {"GoldSealStar", "SilverSealStar"}) {
        CreateChildWidget(file, star, this, false);
    }
    UIWnd* box = CreateChildWidget(file, "ResourcesBox", this, false);
    if (Game::ResourceNames::Instance()) {
        for (int kind = 0; kind < Game::kResourceCount; ++kind) {
            // Each kind's child starts hidden and is also handed to the box. ShowGatheredKinds
            // later reveals it by name and has the box arrange itself.
            UIWnd* child = CreateChildWidget(file, Game::ResourceNames::GetName(kind), this, false);
            if (!child) {
                continue;
            }
            child->SetHidden(true);
            if (box) {
                box->AddChild(child);
            }
        }
    }
    for (const char* name : kMovedChildren) {
        CreateChildWidget(file, name, this, true);
    }

    for (int i = 0; i < 2; ++i) {
        // The old sprite is released first so that a second Load does not leak it. Index 0 is gold
        // and 1 silver, as in StatisticsSeal::Index.
        uiReleaseSprite(seal.sprites[i]);
        seal.sprites[i] = uiLoadSprite(iniGetString(file, i == 0 ? "GoldSeal" : "SilverSeal", "ignore", ""));
    }
    seal.startX = iniGetInt(file, "Seal", "startX", 0);
    seal.startY = iniGetInt(file, "Seal", "startY", 0);
    seal.x = iniGetInt(file, "Seal", "x", 0);
    seal.y = iniGetInt(file, "Seal", "y", 0);
    sndRelease(tick);
    tick = sndCreate("StatisticsCount", 0);
}

// A name without a child is passed over, so a layout may leave pieces out. Without full alpha the
// child keeps the colour it last had.
void UILevelStatistics::ShowChild(const char* name, bool withFullAlpha)
{
    if (UIWnd* child = FindChild(name)) {
        child->SetHidden(false);
        if (withFullAlpha) {
            child->SetColor(kWhite);
        }
    }
}

void UILevelStatistics::StartFade()
{
    fade.Set(kFadeMs, 0.0f, 255.0f);
    fade.Restart();
}

int UILevelStatistics::FadeAlpha() const
{
    return RoundAlpha(fade.current);
}

void UILevelStatistics::Show(const Game::LevelStatistics& record, int level, const char16_t* playerName)
{
    SetHidden(false);
    for (const char* name : {"LevelNum", "LevelNum2"}) {
        if (UIWnd* child = FindChild(name)) {
            child->SetTextF("%d", level);
        }
    }
    if (UIWnd* name = FindChild("PlayerName")) {
        name->SetText(playerName);
    }
    // Copied, since the stages go on reading it over many later updates.
    statistics = record;
    StartFade();
    stage = kFadingIn;
    // Hiding everything first clears what an earlier show left visible; the header pieces then
    // come back by name.
    for (int i = 0; i < GetChildCount(); ++i) {
        GetChild(i)->SetHidden(true);
    }
    static constexpr const char* kWonHeader[] = {"Level", "LevelNum", "Completed"};
    static constexpr const char* kLostHeader[] = {"Level2", "LevelNum2"};
    if (statistics.won) {
        for (const char* name : kWonHeader) {
            ShowChild(name, true);
        }
    } else {
        for (const char* name : kLostHeader) {
            ShowChild(name, true);
        }
    }
    for (const char* name : {"PlayerName", "PlayerNamePad", "Title", "StatisticsOK", "Back"}) {
        ShowChild(name, true);
    }
    // Draw skips kNone, so the seal of an earlier level is not seen again.
    seal.state = StatisticsSeal::kNone;
}

void UILevelStatistics::StartCount(int32_t from, int32_t to)
{
    countFrom = from;
    countTo = to;
    countUpdates = 0;
}

bool UILevelStatistics::Count(const char* numberChild)
{
    // The k-th update shows from + (to - from) * k / 40, truncated toward zero: the value the
    // float step |to - from| / 40 reaches, but exact at any size, so the last update lands on the
    // target (and an equal start and target arrive at once).
    countUpdates = std::min(countUpdates + 1, kCountSteps);
    // In 64 bits, since the difference of two int32 totals times 40 can pass the int32 range. From
    // 0 to 100, update 1 shows 2, update 2 shows 5, update 39 shows 97 and update 40 shows 100.
    const int64_t distance = int64_t{countTo} - countFrom;
    const auto shown = static_cast<int32_t>(countFrom + distance * countUpdates / kCountSteps);
    const bool reached = shown == countTo;
    UIWnd* number = FindChild(numberChild);
    if (number) {
        number->SetTextF("%d", shown);
    }
    // Started again only when the last tick has run out, so ticks do not pile up. The pan follows
    // the middle of the number, with 512 used when the child is missing.
    if (tick && !sndIsPlaying(tick)) {
        const int centre = number ? number->x + number->xs / 2 : 512;
        sndSetPan(tick, Core::GetSoundPan(centre));
        sndSetVolume(tick, 1.0f);
        sndStart(tick, -1);
    }
    return reached;
}

void UILevelStatistics::ShowGatheredKinds()
{
    if (Game::ResourceNames::Instance()) {
        // Starts at 1: kind 0 stays hidden, although Load makes a child for it too.
        for (int kind = 1; kind < Game::kResourceCount; ++kind) {
            if (KindGathered(statistics, kind)) {
                ShowChild(Game::ResourceNames::GetName(kind));
            }
        }
    }
    if (auto* box = dynamic_cast<Core::UIBoxLayout*>(FindChild("ResourcesBox"))) {
        // Comes after the kinds are unhidden, so the box arranges the final set.
        box->Arrange();
    }
}

void UILevelStatistics::NextStage()
{
    // Stages 0 to 5 each lead on to a figure. From stage 1, entry 1 is shown, the gathered kinds
    // appear because stage 2 is kResources, the count starts at 0 and the stage becomes 2.
    if (stage >= kFadingIn && stage < kFigureCount) {
        const Figure& figure = kFigures[stage];
        ShowChild(figure.caption);
        ShowChild(figure.number);
        if (stage + 1 == kResources) {
            ShowGatheredKinds();
        }
        // The total counts on from the previous total, the other figures from 0.
        const bool total = stage + 1 == kTotal;
        StartCount(total ? statistics.previousTotal : 0, statistics.*figure.value);
        ++stage;
        return;
    }
    if (stage == kTotal) {
        ShowChild("NamePad");
        // A lost level gets no seal and goes straight to the end. Its fade is not restarted and
        // still holds its end value, which Update then gives the name pad.
        if (statistics.won) {
            seal.Start(kSealMs, statistics.perfect ? StatisticsSeal::kGold : StatisticsSeal::kSilver);
            StartFade();
            stage = kSeal;
        } else {
            stage = kFinished;
        }
    }
}

int UILevelStatistics::Update(int ms)
{
    // A hidden window stands still: neither the stage nor the children advance.
    if (IsHidden()) {
        return 0;
    }
    switch (stage) {
    case kFadingIn: {
        fade.current += fade.rate * static_cast<float>(ms);
        // Hidden children are coloured as well, so captions and numbers revealed in later stages
        // already have the alpha the fade ended on.
        const PackedColor faded(255, 255, 255, static_cast<uint8_t>(FadeAlpha()));
        for (int i = 0; i < GetChildCount(); ++i) {
            GetChild(i)->SetColor(faded);
        }
        if (fade.timer.Update(ms)) {
            NextStage();
        }
        break;
    }
    case kTasks:
    case kResources:
    case kMileage:
    case kTime:
    case kLevelScore:
    case kTotal:
        // Progress goes by calls, not by ms. A figure whose start equals its target is done in its
        // first update, so a score of 0 passes at once.
        if (Count(kFigures[stage - 1].number)) {
            NextStage();
        }
        break;
    case kSeal:
        if (seal.Step(ms, true)) {
            ShowChild(statistics.perfect ? "GoldSealStar" : "SilverSealStar");
            stage = kFinished;
        }
        break;
    default:
        break;
    }
    // Tested after the switch, as the stage may just have changed there. The pad's fade lasts 1000
    // ms and the seal 500 + 200 ms, so the fade has to go on in kFinished.
    if (stage == kSeal || stage == kFinished) {
        Advance(fade, ms);
        if (UIWnd* pad = FindChild("NamePad")) {
            pad->SetColor(PackedColor(255, 255, 255, static_cast<uint8_t>(FadeAlpha())));
        }
    }
    return UIWnd::Update(ms);
}

void UILevelStatistics::FinishAtOnce()
{
    if (stage <= kFadingIn || stage >= kFinished) {
        return;
    }
    ShowChild("TasksScore");
    for (const Figure& figure : kFigures) {
        const int32_t value = statistics.*figure.value;
        // The time figure shows only when there was time to score (below).
        if (figure.value == &Game::LevelStatistics::timeScore) {
            continue;
        }
        ShowChild(figure.number, true);
        if (value != -1) {
            if (UIWnd* number = FindChild(figure.number)) {
                number->SetTextF("%d", value);
            }
        }
    }
    ShowGatheredKinds();
    ShowChild("MileageScore");
    if (statistics.timeScore > 0) {
        ShowChild("TimeScoreNum", true);
        ShowChild("TimeScore");
        // Its own final figure too: before stage 4 the number would still show an earlier level's.
        if (UIWnd* number = FindChild("TimeScoreNum")) {
            number->SetTextF("%d", statistics.timeScore);
        }
    }
    ShowChild("LevelScore");
    ShowChild("TotalScore");
    if (statistics.won) {
        if (seal.state != StatisticsSeal::kDone) {
            // One silent 25 ms step through a 25 ms flight takes the seal to its landing point at
            // scale 1. Step leaves it shaking, so kDone is set afterwards, which skips the shake.
            seal.Start(25, statistics.perfect ? StatisticsSeal::kGold : StatisticsSeal::kSilver);
            seal.Step(25, false);
            seal.state = StatisticsSeal::kDone;
        }
        ShowChild(statistics.perfect ? "GoldSealStar" : "SilverSealStar");
    }
    ShowChild("NamePad", true);
    stage = kFinished;
}

int UILevelStatistics::OnKeyDown(int key, int lparam)
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    // FinishAtOnce ignores the fade-in itself, so a key pressed then leaves the show alone. The
    // key goes on to the base class either way.
    if (stage < kFinished) {
        FinishAtOnce();
    }
    return UIWnd::OnKeyDown(key, lparam);
}

int UILevelStatistics::OnKeyUp(int key, int lparam)
{
    return IsHidden() ? 0 : UIWnd::OnKeyUp(key, lparam);
}

int UILevelStatistics::OnMouseMove(int keys, int lparam)
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    FocusChildAt(lparam);
    return UIWnd::OnMouseMove(keys, lparam);
}

int UILevelStatistics::OnCommand(UIWnd* source)
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    // While the window fades in every command is ignored, as every key is: the click that ended
    // the level must not skip or close results the player has not seen yet.
    if (stage == kFadingIn) {
        return 0;
    }
    const bool ok = source && strCompareNoCase(source->GetName(), "StatisticsOK") == 0;
    // The first OK only completes the show and is reported as handled; an OK in kFinished hides
    // the window and goes on to the base class.
    if (ok && stage < kFinished) {
        FinishAtOnce();
        return 1;
    }
    if (ok) {
        SetHidden(true);
    }
    return UIWnd::OnCommand(source);
}

int UILevelStatistics::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    UIWnd::Draw();
    // Drawn after the children, so the seal lies on top of the page.
    seal.Draw();
    return 0;
}

} // namespace Interface
