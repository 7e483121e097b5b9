/*
 * Plays the quest scenes as small stage machines. OnLoaded hides or fades out what comes later and
 * starts the first movement; Update advances it by the elapsed milliseconds and raises the stage
 * when it ends, while in the talking scenes OnCommand goes on when a text child sends its command.
 * The names in ChildSections tie this together: the same strings are used to find, show and hide
 * the children, so a renamed section must be changed in each place. A missing child is mostly
 * skipped, with its stage passed over where waiting for it would stop the scene.
 */
#include "interface/quest/QuestScenes.h"

#include "engine/ui/WndSprite.h"
#include "engine/util/StringUtil.h"
#include "gamedata/LifecycleState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace QuestGui {

namespace {

// The alpha goes into the top byte over full white, so 128 gives 0x80FFFFFF. Values outside 0 to
// 255 are clamped first, as they would otherwise wrap into a wrong opacity.
void SetAlpha(UIWnd* wnd, int alpha)
{
    if (wnd) {
        const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
        wnd->SetColor(PackedColor::FromArgb((a << 24) | 0x00FFFFFFu));
    }
}

} // namespace

// --- UIMapQuest -----------------------------------------------------------------------------------

UIMapQuest::UIMapQuest(bool second)
    : secondForm(second)
    , stage(second ? 2 : 0)
{
}

// The first form has no Right and no Seam, so looking them up gives null there and the code that
// handles them is skipped.
std::vector<const char*> UIMapQuest::ChildSections() const
{
    if (secondForm) {
        return {"Fx2", "Right", "Left", "Seam"};
    }
    return {"Fx1", "Left"};
}

void UIMapQuest::OnLoaded()
{
    SetName("MapQuest");
    Hide("Fx1");
    Hide("Fx2");
    Hide("Seam");
    fade_.Start(kFadeMs, 0.0f, 255.0f);
    SetAlpha(FindChild("Left"), 0);
    SetAlpha(FindChild("Right"), 0);
}

int UIMapQuest::Update(int ms)
{
    UIWnd* left = FindChild("Left");
    UIWnd* right = FindChild("Right");
    // The first form runs through stages 0 and 1: fade in, then the effect. The second runs
    // through 2 to 4: fade in, slide the halves, then the seam and the effect.
    if (stage == 0 || stage == 2) {
        const bool ended = fade_.Update(ms);
        SetAlpha(left, fade_.Rounded());
        if (stage == 2) {
            SetAlpha(right, fade_.Rounded());
        }
        if (ended && stage == 0) {
            Show("Fx1");
            if (UIWnd* fx = FindChild("Fx1")) {
                fx->Reset();
            }
            stage = 1;
        } else if (ended) {
            if (left) {
                // The slides start from where the layout put the halves and move them in opposite
                // directions, so the layout has to place each one kSlidePixels away from its final
                // position.
                leftX_.Start(kSlideMs, left->x, left->x + kSlidePixels);
            }
            if (right) {
                rightX_.Start(kSlideMs, right->x, right->x - kSlidePixels);
            }
            stage = 3;
        }
    } else if (stage == 3) {
        const bool ended = leftX_.Update(ms);
        rightX_.Update(ms);
        // A slide that was never started reads 0 and would throw the half to the left edge, so
        // only one that runs or has ended is used.
        if (left && (leftX_.Running() || leftX_.Done())) {
            left->x = static_cast<int16_t>(leftX_.Rounded());
        }
        if (right && (rightX_.Running() || rightX_.Done())) {
            right->x = static_cast<int16_t>(rightX_.Rounded());
        }
        // Without a left half its slide never starts and never reports an end, so the stage is
        // passed at once.
        if (ended || !left) {
            Show("Seam");
            Show("Fx2");
            if (UIWnd* fx = FindChild("Fx2")) {
                fx->Reset();
            }
            stage = 4;
        }
    }
    return UIQuestContent::Update(ms);
}

void UIMapQuest::DrawBody()
{
    if (IsHidden()) {
        return;
    }
    // Runs backwards so that the first section is drawn last and lies on top. The effects are left
    // out because DrawOverlay draws them above the frame; here they would appear twice.
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        UIWnd* child = GetChild(i);
        if (child && !Named(child, "Fx1") && !Named(child, "Fx2")) {
            child->Draw();
        }
    }
}

void UIMapQuest::DrawOverlay()
{
    if (IsHidden()) {
        return;
    }
    for (const char* name : {"Fx1", "Fx2"}) {
        if (UIWnd* fx = FindChild(name); fx && !fx->IsHidden()) {
            fx->Draw();
        }
    }
}

// --- UITalkScene ---------------------------------------------------------------------------------

UITalkScene::UITalkScene(Cast cast)
    : cast_(std::move(cast))
{
}

std::vector<const char*> UITalkScene::ChildSections() const
{
    return cast_.sections;
}

void UITalkScene::OnLoaded()
{
    Hide("Cloud1");
    Hide("Cloud2");
    // The order of cast_.items is the order in which the children appear later. Adding them also
    // hides them.
    for (const char* item : cast_.items) {
        reveal_.Add(FindChild(item));
    }
    walkIn_.Start(FindChild(cast_.leftFigure), FindChild(cast_.rightFigure), 0);
}

int UITalkScene::Update(int ms)
{
    // Only the walk-in and the end of the reveal are handled here. The stages between them are set
    // by OnCommand of the derived class, which must also start reveal_ when it enters revealStage.
    if (stage == 0 && walkIn_.Update(ms)) {
        Show("Cloud1");
        StartTyping("Text1");
        stage = 1;
    } else if (stage == cast_.revealStage && reveal_.Update(ms)) {
        stage = cast_.revealStage + 1;
    }
    return UIQuestContent::Update(ms);
}

int UITalkScene::Draw()
{
    if (!walkIn_.Active()) {
        return UIQuestContent::Draw();
    }
    // The clip holds for the whole scene while the figures move and has to be undone before
    // returning, or whatever is drawn next would be cut to it.
    walkIn_.BeginClip();
    const int result = UIQuestContent::Draw();
    WalkIn::EndClip();
    return result;
}

// --- UIShamanQuest1 -------------------------------------------------------------------------------

UIShamanQuest1::UIShamanQuest1()
    : UITalkScene({{"Milk", "Plus", "Honey", "Equal", "Text1", "Text2", "Cloud1", "Cloud2", "Man1", "Man2",
                       "Bridge", "Goal"},
        "Man1", "Man2", {"Milk", "Plus", "Honey", "Equal", "Bridge", "Goal"}, 3})
{
}

int UIShamanQuest1::OnCommand(UIWnd* source)
{
    if (Named(source, "Text1") && stage == 1) {
        StartTyping("Text2");
        Show("Cloud2");
        stage = 2;
        return 1;
    }
    if (Named(source, "Text2") && stage == 2) {
        reveal_.Start();
        stage = 3;
        return 1;
    }
    // A text's command that comes at another stage is used up here and does not reach the base
    // class.
    if (Named(source, "Text1") || Named(source, "Text2")) {
        return 1;
    }
    return UIQuestContent::OnCommand(source);
}

void UIShamanQuest1::SkipAnimation()
{
    // The walk-in cannot be skipped: its Update runs only at stage 0, so leaving that stage early
    // would stop the figures half way and keep the clip on.
    if (stage == 0) {
        return;
    }
    reveal_.ShowAll();
    FinishTyping("Text1");
    FinishTyping("Text2");
    // One past the reveal stage, so Update no longer runs the reveal and the texts' commands no
    // longer start anything.
    stage = 4;
}

// --- UISchool -------------------------------------------------------------------------------------

UISchool::UISchool()
    : UITalkScene({{"Text1", "Text2", "Cloud1", "Cloud2", "Man", "Shaman", "GrainText1", "GrainText2",
                       "Grain", "GrainPad"},
        "Man", "Shaman", {"GrainPad", "Grain", "GrainText1", "GrainText2"}, 2})
{
}

// Both texts are answered at stage 1. Text1 leaves the stage alone, and it is Text2 that starts
// the reveal and moves on to 2, the revealStage given in the constructor.
int UISchool::OnCommand(UIWnd* source)
{
    if (Named(source, "Text1")) {
        if (stage == 1) {
            StartTyping("Text2");
            Show("Cloud2");
        }
        return 1;
    }
    if (Named(source, "Text2")) {
        if (stage == 1) {
            reveal_.Start();
            stage = 2;
        }
        return 1;
    }
    return UIQuestContent::OnCommand(source);
}

void UISchool::SkipAnimation()
{
    if (stage == 0) {
        return;
    }
    Show("Cloud1");
    Show("Cloud2");
    // The stage is not changed here, so a later Text2 command can still start the reveal, which
    // then runs over items that are already visible.
    reveal_.ShowAll();
    FinishTyping("Text1");
    FinishTyping("Text2");
}

// --- UISnakeQuest ---------------------------------------------------------------------------------

std::vector<const char*> UISnakeQuest::ChildSections() const
{
    return {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "SnakeCloud", "ManCloud", "Shaman",
        "ManMarvel", "Man", "Snake", "Snake2", "SnakeGrass"};
}

void UISnakeQuest::OnLoaded()
{
    for (const char* hidden : {"SnakeCloud", "ManCloud", "Shaman", "ManMarvel", "Snake2"}) {
        Hide(hidden);
    }
    // The full size is kept because each step of the shrinking multiplies it by the current
    // factor; scaling the last result again would compound.
    if (const UIWnd* snake = FindChild("Snake")) {
        snakeW_ = snake->xs;
        snakeH_ = snake->ys;
    }
    walkIn_.Start(FindChild("Man"), FindChild("Snake"), kClipWiden);
}

// The three slides share one period, and Update takes the end of snakeScale_ as the end of them
// all. It is started even without a snake, so the scene goes on. A snake at 600, 300 and 200 wide
// ends at 710, 370 and is drawn 80 wide.
void UISnakeQuest::StartLeaving()
{
    if (UIWnd* snake = FindChild("Snake")) {
        snakeX_.Start(kLeaveMs, snake->x, snake->x + 110);
        snakeY_.Start(kLeaveMs, snake->y, snake->y + 70);
    }
    snakeScale_.Start(kLeaveMs, 1.0f, 0.4f);
    Hide("SnakeCloud");
    Hide("Text1");
    stage = 3;
}

void UISnakeQuest::StartShaman()
{
    Hide("Snake");
    if (UIWnd* shaman = FindChild("Shaman")) {
        // The start lies to the right by the figure's width less 40 pixels: at x 500 and 120 wide
        // it starts at 580. It is moved there before it is unhidden, so it is never drawn at its
        // final place first.
        shamanX_.Start(
            kShamanMs, static_cast<float>(shaman->x + shaman->xs - 40), static_cast<float>(shaman->x));
        shaman->x = static_cast<int16_t>(shamanX_.Rounded());
        shaman->SetHidden(false);
    }
    stage = 4;
}

int UISnakeQuest::Update(int ms)
{
    UIWnd* snake = FindChild("Snake");
    if (stage == 0 && walkIn_.Update(ms)) {
        Show("SnakeCloud");
        StartTyping("Text1");
        RestartTimer(blink_);
        stage = 1;
    } else if (stage == 1 && blink_.Update(ms)) {
        UIWnd* other = FindChild("Snake2");
        if (snake && other) {
            // Both pictures are set from the one flag, so exactly one of them is visible after
            // each blink.
            const bool first = !snake->IsHidden();
            snake->SetHidden(first);
            other->SetHidden(!first);
        }
        RestartTimer(blink_);
    } else if (stage == 3) {
        snakeX_.Update(ms);
        snakeY_.Update(ms);
        const bool ended = snakeScale_.Update(ms);
        if (snake) {
            snake->x = static_cast<int16_t>(snakeX_.Rounded());
            snake->y = static_cast<int16_t>(snakeY_.Rounded());
            // Only a sprite has a separate drawn size to shrink; another kind of window would just
            // be moved.
            if (auto* sprite = dynamic_cast<UIWndSprite*>(snake)) {
                sprite->xsSpr = static_cast<int16_t>(std::lrint(snakeW_ * snakeScale_.Value()));
                sprite->ysSpr = static_cast<int16_t>(std::lrint(snakeH_ * snakeScale_.Value()));
            }
        }
        if (ended) {
            StartShaman();
        }
    } else if (stage == 4) {
        UIWnd* shaman = FindChild("Shaman");
        const bool ended = shamanX_.Update(ms);
        if (shaman) {
            shaman->x = static_cast<int16_t>(shamanX_.Rounded());
        }
        // A missing shaman never had its slide started, so no end would come and the stage is
        // passed at once.
        if (ended || !shaman) {
            Show("SnakeCloud");
            StartTyping("Text3");
            Hide("Text2");
            stage = 5;
        }
    }
    return UIQuestContent::Update(ms);
}

int UISnakeQuest::OnCommand(UIWnd* source)
{
    const char* texts[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"};
    // Holds the text's number from 1 to 6; 0 means the command came from something else and
    // belongs to the base class.
    int which = 0;
    for (int i = 0; i < 6; ++i) {
        if (Named(source, texts[i])) {
            which = i + 1;
        }
    }
    if (which == 0) {
        return UIQuestContent::OnCommand(source);
    }
    if (which == 1 && stage == 1) {
        // The blinking stops with stage 1 and may have left Snake2 visible, so the picture is put
        // back to Snake, the one that StartLeaving moves and shrinks.
        Hide("Man");
        Show("Snake");
        Hide("Snake2");
        Show("ManMarvel");
        StartTyping("Text2");
        Show("ManCloud");
        stage = 2;
    } else if (which == 2 && stage == 2) {
        StartLeaving();
    } else if (which == 3 && stage == 5) {
        // Stage 5 covers both Text3 and Text4, and stage 6 both Text5 and Text6. Nothing follows
        // Text6, so its command is only used up by the return below.
        Hide("Text3");
        StartTyping("Text4");
    } else if (which == 4 && stage == 5) {
        Hide("Text4");
        StartTyping("Text5");
        stage = 6;
    } else if (which == 5 && stage == 6) {
        Hide("Text5");
        StartTyping("Text6");
    }
    return 1;
}

int UISnakeQuest::Draw()
{
    // The walk-in's rectangle keeps its values after the walk, so at stage 4 the shaman comes out
    // from behind the same edge as the snake did.
    if (walkIn_.Active() || stage == 4) {
        walkIn_.BeginClip();
        const int result = UIQuestContent::Draw();
        WalkIn::EndClip();
        return result;
    }
    return UIQuestContent::Draw();
}

void UISnakeQuest::SkipAnimation()
{
    // Only the texts that belong to the current stage are completed. The movements in stages 0, 3
    // and 4 run to their end, since the later stages depend on it.
    if (stage == 1 || stage == 2) {
        FinishTyping("Text1");
        FinishTyping("Text2");
    } else if (stage == 5) {
        FinishTyping("Text3");
        FinishTyping("Text4");
    } else if (stage == 6) {
        FinishTyping("Text5");
        FinishTyping("Text6");
    }
}

// --- UIBaloon -------------------------------------------------------------------------------------

std::vector<const char*> UIBaloon::ChildSections() const
{
    return {"Scheme"};
}

void UIBaloon::OnLoaded()
{
    fade_.Start(kFadeMs, 0.0f, 255.0f);
    SetAlpha(FindChild("Scheme"), 0);
}

int UIBaloon::Update(int ms)
{
    fade_.Update(ms);
    // Once the fade has ended its value stays at 255, so setting it again in every step changes
    // nothing.
    SetAlpha(FindChild("Scheme"), fade_.Rounded());
    return UIQuestContent::Update(ms);
}

// --- UIKey ----------------------------------------------------------------------------------------

UIKey::UIKey(int current)
    : currentKey(current)
{
    // The scene works on its own copy, so later changes to the found keys do not affect it. The
    // current key must be marked before construction, or it would get no section.
    std::copy(std::begin(Game::SchoolPageShown), std::end(Game::SchoolPageShown), keys);
}

std::vector<const char*> UIKey::ChildSections() const
{
    std::vector<const char*> sections;
    static constexpr const char* kNames[] = {"Key1", "Key2", "Key3"};
    // Counting down lists the higher keys first, so they lie on top: with the first and third
    // found the result is Key3, Key1.
    for (int i = 2; i >= 0; --i) {
        if (keys[i]) {
            sections.push_back(kNames[i]);
        }
    }
    return sections;
}

void UIKey::OnLoaded()
{
    char name[16];
    // The index counts from 0 and the section names from 1, so index 0 is Key1.
    std::snprintf(name, sizeof name, "Key%d", currentKey + 1);
    Hide(name);
    fade_.Start(kFadeMs, 0.0f, 255.0f);
}

int UIKey::Update(int ms)
{
    if (fade_.Running()) {
        fade_.Update(ms);
        char name[16];
        std::snprintf(name, sizeof name, "Key%d", currentKey + 1);
        if (UIWnd* key = FindChild(name)) {
            // The key is unhidden in the same step that sets its low alpha, so it does not flash
            // at full strength before the fade. The keys found earlier are left as they were
            // loaded.
            key->SetHidden(false);
            SetAlpha(key, std::min(255, fade_.Rounded()));
        }
    }
    return UIQuestContent::Update(ms);
}

// --- UIHarvestOptionQuest -------------------------------------------------------------------------

std::vector<const char*> UIHarvestOptionQuest::ChildSections() const
{
    return {"Pick", "Name", "Text", "Close"};
}

} // namespace QuestGui
