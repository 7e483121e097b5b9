/*
 * Builds the scene for a quest type and supplies the timed parts that scenes animate with.
 * CreateQuestContent takes a layout file and frame style from a table, makes the matching class
 * and loads it; Load creates the children and then calls OnLoaded, where a scene can start its
 * animation. After that a scene's Update feeds elapsed milliseconds to Slide, WalkIn or
 * RevealList, and their return value marks the step in which to go on to the next stage. WalkIn
 * and RevealList hold plain pointers to child windows, which must stay alive while they are used.
 */
#include "interface/quest/QuestContent.h"

#include "core/ui/TypingText.h"
#include "core/ui/WindowBuilders.h"
#include "engine/render/Renderer.h"
#include "gamedata/LifecycleState.h"
#include "interface/quest/QuestScenes.h"

#include <algorithm>
#include <cmath>

namespace QuestGui {

namespace {

constexpr int kKeyLeftButton = 1;
constexpr int kKeyRightButton = 2;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

} // namespace

// --- Slide ----------------------------------------------------------------------------------------

void Slide::Start(int periodMs, float fromValue, float toValue)
{
    from_ = fromValue;
    to_ = toValue;
    period_ = std::max(periodMs, 0);
    elapsed_ = 0;
    running_ = true;
    done_ = false;
}

// The end is reported once: running_ is off afterwards, so later calls return false until the next
// Start.
bool Slide::Update(int ms)
{
    if (!running_) {
        return false;
    }
    elapsed_ += ms;
    if (elapsed_ < period_) {
        return false;
    }
    // An overshoot is cut off so that Value stops exactly at to_: with a period of 750 and steps
    // of 400, the second step reaches 800 and is set back to 750.
    elapsed_ = period_;
    running_ = false;
    done_ = true;
    return true;
}

float Slide::Value() const
{
    // Keeps the division below away from a zero period. A slide that was never started reads
    // from_; one started with no period reads to_ at once, even before its first Update.
    if (period_ <= 0) {
        return done_ || running_ ? to_ : from_;
    }
    return from_ + (to_ - from_) * static_cast<float>(elapsed_) / static_cast<float>(period_);
}

int Slide::Rounded() const
{
    return static_cast<int>(std::lrint(Value()));
}

// --- WalkIn ---------------------------------------------------------------------------------------

void WalkIn::Start(UIWnd* left, UIWnd* right, int widen)
{
    left_ = left;
    right_ = right;
    active_ = false;
    // Set before the null test, so a missing figure leaves an end pending. The next Update then
    // returns true once and the scene can leave its first stage.
    pendingEnd_ = true;
    if (!left || !right) {
        return;
    }
    pendingEnd_ = false;
    // The rectangle has to be taken before the figures are moved below. With widen 0, a left
    // figure at x 100 and 50 wide gives an edge of 100 and starts at 50, so it just touches the
    // clip from outside; a right figure at 400 and 60 wide starts at 460, the other edge.
    clipX1 = left->x - widen;
    clipY1 = left->y;
    clipX2 = right->x + right->xs + widen;
    clipY2 = right->y + right->ys;
    leftX_.Start(kPeriodMs, static_cast<float>(left->x - left->xs), static_cast<float>(left->x));
    rightX_.Start(kPeriodMs, static_cast<float>(right->x + right->xs), static_cast<float>(right->x));
    left->x = static_cast<int16_t>(leftX_.Rounded());
    right->x = static_cast<int16_t>(rightX_.Rounded());
    active_ = true;
}

bool WalkIn::Update(int ms)
{
    if (pendingEnd_) {
        pendingEnd_ = false;
        return true;
    }
    if (!active_) {
        return false;
    }
    leftX_.Update(ms);
    // Both slides start together with the same period, so the end of the right one stands for
    // both.
    const bool ended = rightX_.Update(ms);
    left_->x = static_cast<int16_t>(leftX_.Rounded());
    right_->x = static_cast<int16_t>(rightX_.Rounded());
    if (ended) {
        active_ = false;
    }
    return ended;
}

void WalkIn::BeginClip() const
{
    grSetClipRect(nullptr, clipX1, clipY1, clipX2, clipY2);
}

void WalkIn::EndClip()
{
    // Sets the whole screen, not the rectangle that was active before BeginClip, so these clips
    // cannot be nested.
    grSetClipRect(nullptr, 0, 0, kScreenWidth, kScreenHeight);
}

// --- RevealList -----------------------------------------------------------------------------------

void RevealList::Add(UIWnd* item)
{
    // A child missing from the layout is left out and takes up no period in the sequence.
    if (item) {
        item->SetHidden(true);
        items_.push_back(item);
    }
}

void RevealList::Start()
{
    next_ = 0;
    RestartTimer(timer_);
}

bool RevealList::Update(int ms)
{
    if (!timer_.Update(ms)) {
        return false;
    }
    // Checked only when a period has run out, which gives the pause after the last item: six items
    // appear at about 300 to 1800 ms and the end comes at about 2100.
    if (next_ >= items_.size()) {
        return true;
    }
    items_[next_++]->SetHidden(false);
    RestartTimer(timer_);
    return false;
}

void RevealList::ShowAll()
{
    // The position in the list and the timer stay as they are, so a running reveal still reports
    // its end later.
    for (UIWnd* item : items_) {
        item->SetHidden(false);
    }
}

// --- UIQuestContent -------------------------------------------------------------------------------

void UIQuestContent::Load(const char* file, const char* section)
{
    // The base load may take x and y from the section. They are put back before the children are
    // created, because the children are moved by them.
    const int16_t placedX = x;
    const int16_t placedY = y;
    UIWnd::Load(file, section);
    if (KeepsPlacedPosition()) {
        x = placedX;
        y = placedY;
    }
    for (const char* child : ChildSections()) {
        CreateChildWidget(file, child, this, true);
    }
    OnLoaded();
}

int UIQuestContent::OnKeyDown(int key, int lparam)
{
    if (key == kKeyLeftButton || key == kKeyRightButton || key == kKeyEscape || key == kKeySpace) {
        SkipAnimation();
    }
    // The key still goes to the base class after the skip, so the same click can also reach a
    // child.
    return UIWnd::OnKeyDown(key, lparam);
}

void UIQuestContent::Hide(const char* child) const
{
    if (UIWnd* wnd = FindChild(child)) {
        wnd->SetHidden(true);
    }
}

void UIQuestContent::Show(const char* child) const
{
    if (UIWnd* wnd = FindChild(child)) {
        wnd->SetHidden(false);
    }
}

void UIQuestContent::StartTyping(const char* child) const
{
    if (UIWnd* wnd = FindChild(child)) {
        wnd->Reset();
    }
}

void UIQuestContent::FinishTyping(const char* child) const
{
    if (auto* text = dynamic_cast<Core::UITypingText*>(FindChild(child))) {
        text->ShowAll();
    }
}

// --- the factory ----------------------------------------------------------------------------------

namespace {

struct QuestKind {
    int type;
    const char* file;
    int style;
};

constexpr QuestKind kKinds[] = {
    {1, "data/quest/map.ini", 0},
    {2, "data/quest/map.ini", 0},
    {3, "data/quest/shaman1.ini", 1},
    {4, "data/quest/pick.ini", 2},
    {5, "data/quest/shaman2.ini", 1},
    {6, "data/quest/snake.ini", 1},
    {7, "data/quest/baloon.ini", 0},
    {8, "data/quest/school.ini", 1},
    {9, "data/quest/sledge.ini", 0},
    {10, "data/quest/key.ini", 0},
    {11, "data/quest/key.ini", 0},
    {12, "data/quest/key.ini", 0},
    {13, "data/quest/school2.ini", 1},
    {14, "data/quest/school3.ini", 1},
};

// Every type in kKinds needs a case here, since CreateQuestContent uses the result without a null
// test.
UIQuestContent* MakeContent(int type)
{
    switch (type) {
    case 1:
    case 2:
        return new UIMapQuest(type == 2);
    case 3:
    case 5:
        return new UIShamanQuest1();
    case 4:
        return new UIHarvestOptionQuest();
    case 6:
        return new UISnakeQuest();
    case 7:
    case 9:
        return new UIBaloon();
    case 8:
    case 13:
    case 14:
        return new UISchool();
    case 10:
    case 11:
    case 12:
        // Types 10 to 12 become key indices 0 to 2, the same indices that CreateQuestContent marks
        // in SchoolPageShown.
        return new UIKey(type - 10);
    default:
        return nullptr;
    }
}

} // namespace

std::pair<UIQuestContent*, int> CreateQuestContent(int questType, int x, int y)
{
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
        [questType](const QuestKind& k) { return k.type == questType; });
    if (kind == std::end(kKinds)) {
        return {nullptr, 0};
    }
    if (questType >= 10 && questType <= 12) {
        // The key found now counts among the found ones before the scene copies them.
        Game::SchoolPageShown[questType - 10] = 1;
    }
    UIQuestContent* content = MakeContent(questType);
    if (questType == 1 || questType == 2) {
        // The map's halves are laid out on the window itself.
        content->x = static_cast<int16_t>(x);
        content->y = static_cast<int16_t>(y);
    }
    content->Load(kind->file, "Main");
    return {content, kind->style};
}

} // namespace QuestGui
