/*
 * Keeps the achievements' medal levels, announces newly reached medals and runs the medal book.
 * CreateAchievements loads the art, texts, thresholds and book layout into one global model.
 * BeginAchievementsLevel derives the levels from the player's counters, and AddAchievementProgress
 * compares a changed counter with the next threshold and passes a reached medal to the links. For
 * the book, BuildBookMedals must run before UpdateBookPage, which finds the medal under the mouse,
 * and DrawBookPage, which paints the result.
 */
#include "game/Achievements.h"

#include "core/anim/AnimationManager.h"
#include "core/containers/FixedString.h"
#include "core/ini/Translation.h"
#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "engine/ui/WndServices.h"
#include "game/HintWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Game {

// Owned by CreateAchievements and DestroyAchievements; null outside that span, which the level and
// progress functions below check for.
cAchievements* Achievements = nullptr;

namespace {

// Borrowed and not deleted here. While it is null, levels start from zero and reached medals are
// not announced.
cAchievementLinks* g_links = nullptr;

constexpr const char* kMedalAnimations[kMedalKinds] = {"Medal_Bronze", "Medal_Silver", "Medal_Gold"};
constexpr const char* kMedalKindKeys[kMedalKinds] = {"#MEDAL_BRONZE", "#MEDAL_SILVER", "#MEDAL_GOLD"};
// A page never shows more cells than there are achievements.
constexpr int kMaxGridSide = kAchievementCount;

constexpr int kEarnedAlpha = 255;
constexpr int kUnearnedAlpha = 50;

std::u16string Bounded(const char16_t* text, size_t units)
{
    // Null gives an empty text, and the limit counts UTF-16 units, not characters.
    std::u16string value = text ? std::u16string(text) : std::u16string();
    if (value.size() > units) {
        value.resize(units);
    }
    return value;
}

std::u16string Number(int32_t value)
{
    // The longest value, -2147483648, needs 11 characters and a zero.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

bool ValidAchievement(int achievement)
{
    return achievement >= 0 && achievement < kAchievementCount;
}

bool ValidMedal(int medal)
{
    return medal >= 0 && medal < kMedalKinds;
}

} // namespace

// --- MedalIcon
// ------------------------------------------------------------------------------------------

void MedalIcon::Set(const Core::cAnimation* medalAnimation, const Core::cAnimation* iconAnimation,
    int offsetX, int offsetY, bool isEarned)
{
    // A null animation releases the old one, so an icon that is set again keeps nothing from its
    // earlier use.
    if (medalAnimation) {
        medal.Assign(*medalAnimation);
    } else {
        medal.Release();
    }
    if (iconAnimation) {
        icon.Assign(*iconAnimation);
    } else {
        icon.Release();
    }
    iconOffsetX = offsetX;
    iconOffsetY = offsetY;
    earned = isEarned ? 1 : 0;
    currentScale = normalScale;
    hitRadius = 0.0f;
    // The hover circle fits inside one frame: a frame 60 wide and 48 high gives radius 24. Without
    // a medal sprite the radius stays 0.
    if (medal.sprite) {
        const int w = medal.sprite->width;
        const int h = medal.sprite->frameHeight;
        hitRadius = static_cast<float>(std::min(w, h)) / 2.0f;
    }
}

void MedalIcon::Draw(float alphaFactor, IntPoint point, float scaleFactor) const
{
    if (!medal.sprite || !icon.sprite) {
        return;
    }
    const float base = static_cast<float>(earned ? kEarnedAlpha : kUnearnedAlpha);
    // An unearned medal at factor 0.5 gets alpha 25. The cap matters for factors above 1, which
    // would push an earned medal past 255.
    const int alpha = std::min(static_cast<int>(base * alphaFactor), 255);
    const float scale = currentScale * scaleFactor;
    Core::cAnimation::DrawFaded(point, medal, alpha, scale);
    // The icon takes the medal's scale, but its offset stays in unscaled pixels and the computed
    // alpha is not passed on.
    Core::cAnimation::DrawScaledFrame(
        IntPoint{point.x + iconOffsetX, point.y + iconOffsetY}, icon, scale, scale, -1);
}

// --- cAchievements
// --------------------------------------------------------------------------------------

void SetAchievementLinks(cAchievementLinks* links)
{
    g_links = links;
}

cAchievements::cAchievements() = default;
cAchievements::~cAchievements() = default;

void cAchievements::Load()
{
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    for (int k = 0; k < kMedalKinds; ++k) {
        // A name missing from the catalogue leaves this entry unassigned, and loading goes on.
        if (const Core::cAnimation* animation = catalogue.Get(kMedalAnimations[k])) {
            medals_[static_cast<size_t>(k)].Assign(*animation);
        }
        medalKinds_[static_cast<size_t>(k)] = GetTranslation(kMedalKindKeys[k]);
    }
    for (int a = 0; a < kAchievementCount; ++a) {
        FixedString<16> section;
        section.Assign("Icon%d", a);
        const char* anim = iniGetString(kLayout, section.c_str(), "anim", "");
        if (const Core::cAnimation* animation = anim && *anim ? catalogue.Get(anim) : nullptr) {
            icons_[static_cast<size_t>(a)].Assign(*animation);
        }
        // The "type" key leads to the title and "name" to the description; both hold translation
        // keys, not the text itself.
        FixedString<100> key(iniGetString(kLayout, section.c_str(), "type", ""));
        titles_[static_cast<size_t>(a)] = Bounded(GetTranslation(key.c_str()), kAchievementTextUnits);
        key.Set(iniGetString(kLayout, section.c_str(), "name", ""));
        descriptions_[static_cast<size_t>(a)] = Bounded(GetTranslation(key.c_str()), kAchievementTextUnits);
    }
    bookAlpha = 1.0f;
    LoadBookLayout();
    for (int a = 0; a < kAchievementCount; ++a) {
        FixedString<16> section;
        section.Assign("ach%d", a);
        for (int k = 0; k < kMedalKinds; ++k) {
            FixedString<4> key;
            key.Assign("%d", k);
            // A missing threshold reads as 0, which a counter of 0 already reaches.
            thresholds_[static_cast<size_t>(a)][static_cast<size_t>(k)]
                = iniGetInt(kCounters, section.c_str(), key.c_str(), 0);
        }
    }
    mouse_ = IntPoint{};
    hint_ = std::make_unique<cHintWnd>();
    hint_->Load(kLayout, "HintFrame");
    hint_->ResetAlpha();
    // The hint waits hidden and far from its base position until HoverMedal places it beside a
    // medal.
    hint_->PlaceAt(IntPoint{hint_->baseX + 1000, hint_->baseY + 1000});
    hint_->SetHidden(true);
    hovered_ = -1;
}

void cAchievements::LoadBookLayout()
{
    BookLayout& l = layout_;
    auto read = [](const char* key) { return iniGetInt(kLayout, "Book", key, 0); };
    l.rowsCount = read("rowsCount");
    l.colsCount = read("colsCount");
    l.padX = read("padX");
    l.padY = read("padY");
    l.deltaX = read("deltaX");
    l.deltaY = read("deltaY");
    l.deltaMedal = read("deltaMedal");
    l.medalOffsetX = read("medalOffsetX");
    l.medalOffsetY = read("medalOffsetY");
    // Both sides are limited before they are multiplied into the grid's size, so a negative or
    // huge value cannot reach the allocation.
    for (int32_t* side : {&l.rowsCount, &l.colsCount}) {
        if (*side < 0 || *side > kMaxGridSide) {
            dbgPrintf(
                "[cAchievements] book grid side %d taken as %d\n", *side, std::clamp(*side, 0, kMaxGridSide));
            *side = std::clamp(*side, 0, kMaxGridSide);
        }
    }
    // Points are stored column by column, with a cell's medals side by side. With 3 rows and 3
    // medal kinds, column 1, row 2, medal 1 is entry (1 * 3 + 2) * 3 + 1 = 16. MedalPoint repeats
    // this formula, so the two must change together.
    grid_.assign(static_cast<size_t>(l.colsCount * l.rowsCount * kMedalKinds), IntPoint{});
    for (int c = 0; c < l.colsCount; ++c) {
        for (int r = 0; r < l.rowsCount; ++r) {
            const int x = l.padX + l.medalOffsetX + c * l.deltaX;
            const int y = l.padY + l.medalOffsetY + r * l.deltaY;
            for (int k = 0; k < kMedalKinds; ++k) {
                grid_[static_cast<size_t>((c * l.rowsCount + r) * kMedalKinds + k)]
                    = IntPoint{x + k * l.deltaMedal, y};
            }
        }
    }
}

void cAchievements::ComputeMedalLevels(const int32_t* counters)
{
    for (int a = 0; a < kAchievementCount; ++a) {
        // counters must hold kAchievementCount values; null resets every level to 0.
        levels_[static_cast<size_t>(a)] = counters ? MedalLevel(a, counters[a]) : 0;
    }
}

int cAchievements::MedalLevel(int achievement, int32_t value) const
{
    if (!ValidAchievement(achievement)) {
        return 0;
    }
    const auto& t = thresholds_[static_cast<size_t>(achievement)];
    // The search runs from the highest medal down, so the first threshold met decides. With
    // thresholds 10, 50 and 100, a value of 60 gives level 2 and a value of 9 gives 0.
    for (int k = kMedalKinds - 1; k >= 0; --k) {
        if (value >= t[static_cast<size_t>(k)]) {
            return k + 1;
        }
    }
    return 0;
}

bool cAchievements::IsNextMedalReached(int achievement, int32_t value) const
{
    if (!ValidAchievement(achievement)) {
        return false;
    }
    // A level counts medals, so it is also the index of the next one: level 1 looks at threshold
    // 1, the second medal. At the top level that index would be past the end, hence the check.
    const int level = levels_[static_cast<size_t>(achievement)];
    if (level >= kMedalKinds) {
        return false;
    }
    return value >= thresholds_[static_cast<size_t>(achievement)][static_cast<size_t>(level)];
}

std::u16string cAchievements::MedalText(int achievement, int medal) const
{
    if (!ValidAchievement(achievement) || !ValidMedal(medal)) {
        return {};
    }
    // No space is put between title and number, so the title must bring its own: "Jump ", 50 and
    // "times" give "Jump 50 times".
    return Title(achievement) + Number(Threshold(achievement, medal)) + u" " + Description(achievement);
}

void cAchievements::AddProgress(int32_t value, int achievement, IntPoint position)
{
    if (!IsNextMedalReached(achievement, value)) {
        return;
    }
    ++levels_[static_cast<size_t>(achievement)];
    // The check above proved that one threshold is met, so MedalLevel is at least 1 and this index
    // is not negative.
    const int medal = MedalLevel(achievement, value) - 1;
    MedalIcon icon;
    icon.Set(&medals_[static_cast<size_t>(medal)], &icons_[static_cast<size_t>(achievement)], 0, 0, true);
    const std::u16string text = MedalText(achievement, medal);
    if (g_links) {
        // The text pointer is valid just for this call, so a receiver that shows it later needs
        // its own copy.
        g_links->ShowAchievement(icon, text.c_str(), position);
    }
}

int cAchievements::Level(int achievement) const
{
    return ValidAchievement(achievement) ? levels_[static_cast<size_t>(achievement)] : 0;
}

int32_t cAchievements::Threshold(int achievement, int medal) const
{
    if (!ValidAchievement(achievement) || !ValidMedal(medal)) {
        return 0;
    }
    return thresholds_[static_cast<size_t>(achievement)][static_cast<size_t>(medal)];
}

const std::u16string& cAchievements::Title(int achievement) const
{
    // The result is a reference, so an invalid index needs an empty string that outlives the call.
    static const std::u16string none;
    return ValidAchievement(achievement) ? titles_[static_cast<size_t>(achievement)] : none;
}

const std::u16string& cAchievements::Description(int achievement) const
{
    static const std::u16string none;
    return ValidAchievement(achievement) ? descriptions_[static_cast<size_t>(achievement)] : none;
}

// --- the book
// -----------------------------------------------------------------------------------------------

int cAchievements::CellAchievement(int page, int column, int row) const
{
    const int cols = layout_.colsCount;
    const int rows = layout_.rowsCount;
    if (page < 0 || column < 0 || column >= cols || row < 0 || row >= rows) {
        return -1;
    }
    // Pages fill column by column from the top. With 2 columns and 3 rows, page 1, column 1, row 2
    // is 6 + 3 + 2 = 11. Cells past the last achievement give -1 and stay blank.
    const int achievement = page * cols * rows + column * rows + row;
    return achievement < kAchievementCount ? achievement : -1;
}

IntPoint cAchievements::MedalPoint(int column, int row, int medal) const
{
    if (column < 0 || column >= layout_.colsCount || row < 0 || row >= layout_.rowsCount
        || !ValidMedal(medal)) {
        return IntPoint{};
    }
    return grid_[static_cast<size_t>((column * layout_.rowsCount + row) * kMedalKinds + medal)];
}

void cAchievements::BuildBookMedals(const int32_t* counters)
{
    // Levels come first because the earned flags below are read from them.
    ComputeMedalLevels(counters);
    for (int a = 0; a < kAchievementCount; ++a) {
        for (int k = 0; k < kMedalKinds; ++k) {
            // Level 2 marks medals 0 and 1 as earned. The middle medal's icon is shifted by -4 in
            // y.
            bookMedals_[static_cast<size_t>(a * kMedalKinds + k)].Set(&medals_[static_cast<size_t>(k)],
                &icons_[static_cast<size_t>(a)], 0, k == 1 ? -4 : 0,
                levels_[static_cast<size_t>(a)] >= k + 1);
        }
    }
}

void cAchievements::HoverMedal(int index, int achievement, int medal, IntPoint point)
{
    MedalIcon& icon = bookMedals_[static_cast<size_t>(index)];
    // An unearned medal does not grow, but it still gets the hint, so the player can read what it
    // asks for.
    if (icon.earned) {
        icon.currentScale = icon.hoverScale;
    }
    if (hint_) {
        if (UIWnd* kind = hint_->FindChild("MedalKind")) {
            kind->SetText(medalKinds_[static_cast<size_t>(medal)].c_str());
        }
        if (UIWnd* info = hint_->FindChild("MedalInfo")) {
            info->SetText(MedalText(achievement, medal).c_str());
        }
        hint_->ResetAlpha();
        // The hint's base position serves as its offset from the medal.
        hint_->PlaceAt(IntPoint{hint_->baseX + point.x, hint_->baseY + point.y});
        hint_->SetHidden(false);
    }
    hovered_ = index;
}

void cAchievements::UpdateBookPage(int page, int elapsed)
{
    for (int c = 0; c < layout_.colsCount; ++c) {
        for (int r = 0; r < layout_.rowsCount; ++r) {
            const int a = CellAchievement(page, c, r);
            if (a < 0) {
                continue;
            }
            for (int k = 0; k < kMedalKinds; ++k) {
                const int index = a * kMedalKinds + k;
                MedalIcon& icon = bookMedals_[static_cast<size_t>(index)];
                const IntPoint point = MedalPoint(c, r, k);
                const float dx = static_cast<float>(mouse_.x - point.x);
                const float dy = static_cast<float>(mouse_.y - point.y);
                const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
                // The distance was truncated, so 24.9 still lies within a radius of 24.
                if (static_cast<float>(distance) <= icon.hitRadius) {
                    // Runs on entering a medal, not on every update, so the hint's texts and alpha
                    // are not reset while the mouse rests there.
                    if (hovered_ != index) {
                        HoverMedal(index, a, k, point);
                    }
                } else {
                    icon.currentScale = icon.normalScale;
                    // Just the medal that was hovered may clear the mark; otherwise the others,
                    // visited in the same pass, would hide its hint.
                    if (hovered_ == index) {
                        hovered_ = -1;
                    }
                }
            }
        }
    }
    if (!hint_) {
        return;
    }
    if (hovered_ < 0) {
        hint_->PlaceAt(IntPoint{hint_->baseX, hint_->baseY});
        hint_->ResetAlpha();
        hint_->SetHidden(true);
    } else {
        // The hint advances with time only while a medal is hovered; the other branch puts it back
        // at its base and hides it.
        hint_->Update(elapsed);
    }
}

void cAchievements::DrawBookPage(int page)
{
    for (int c = 0; c < layout_.colsCount; ++c) {
        for (int r = 0; r < layout_.rowsCount; ++r) {
            const int a = CellAchievement(page, c, r);
            if (a < 0) {
                continue;
            }
            int raised = -1;
            for (int k = 0; k < kMedalKinds; ++k) {
                const MedalIcon& icon = bookMedals_[static_cast<size_t>(a * kMedalKinds + k)];
                // An enlarged scale is the sign of hovering, so this relies on hoverScale being
                // above normalScale. An unearned medal is never raised and keeps its place in the
                // order.
                if (icon.currentScale > icon.normalScale) {
                    raised = k;
                    continue;
                }
                icon.Draw(bookAlpha, MedalPoint(c, r, k), 1.0f);
            }
            // The hovered medal lies over its neighbours.
            if (raised >= 0) {
                bookMedals_[static_cast<size_t>(a * kMedalKinds + raised)].Draw(
                    bookAlpha, MedalPoint(c, r, raised), 1.0f);
            }
        }
    }
    if (hint_) {
        // Drawn after every cell so that no medal covers it.
        hint_->Draw();
    }
}

// --- the game-wide model
// ----------------------------------------------------------------------------------------

void CreateAchievements()
{
    // An earlier model is deleted first, so a second call replaces it without a leak.
    DestroyAchievements();
    Achievements = new cAchievements();
    Achievements->Load();
}

void DestroyAchievements()
{
    delete Achievements;
    Achievements = nullptr;
}

void BeginAchievementsLevel(int)
{
    if (Achievements) {
        // Without links the null counters set the levels to 0.
        Achievements->ComputeMedalLevels(g_links ? g_links->PlayerCounters() : nullptr);
    }
}

void AddAchievementProgress(int32_t* counters, int index, IntPoint position)
{
    // The index is checked here because counters[index] is read before AddProgress can test it.
    if (Achievements && counters && index >= 0 && index < kAchievementCount) {
        Achievements->AddProgress(counters[index], index, position);
    }
}

} // namespace Game
