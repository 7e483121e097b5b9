#pragma once

#include "core/anim/Animation.h"
#include "engine/util/Point.h"
#include "gamedata/ResourceKind.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game {

class cHintWnd;

constexpr int kAchievementCount = 23;

// The achievements, each counted by the player's counter of the same index. The eleven harvests sit
// at the index of their resource kind.
enum Achievement : int {
    ACH_BARN_UPGRADES = 0,
    ACH_WATER_HARVESTED = RES_WATER,
    ACH_WOOD_HARVESTED = RES_WOOD,
    ACH_STONE_HARVESTED = RES_STONE,
    ACH_GRAIN_HARVESTED = RES_GRAIN,
    ACH_COTTON_HARVESTED = RES_COTTON,
    ACH_COW_MILK_HARVESTED = RES_COW_MILK,
    ACH_HONEY_HARVESTED = RES_HONEY,
    ACH_MAGIC_CRYSTALS_HARVESTED = RES_MAGIC_CRYSTALS,
    ACH_HERBS_HARVESTED = RES_HERBS,
    ACH_CLOTHES_HARVESTED = RES_CLOTHES,
    ACH_FUR_HARVESTED = RES_FUR,
    ACH_WASPS_REMOVED = 12,
    ACH_SNAKES_REMOVED = 13,
    ACH_BOARS_REMOVED = 14,
    ACH_GOATS_REMOVED = 15,
    ACH_BEARS_REMOVED = 16,
    ACH_SNOW_LEOPARDS_REMOVED = 17,
    ACH_FIRES_PUT_OUT = 18,
    ACH_BUILDINGS_REPAIRED = 19,
    ACH_BUILDINGS_UPGRADED = 20,
    ACH_RESOURCES_EXCHANGED = 21,
    ACH_TOTEMS_DONE = 22,
};
static_assert(ACH_TOTEMS_DONE + 1 == kAchievementCount);
constexpr int kMedalKinds = 3; // bronze, silver, gold
// Titles and descriptions keep at most this many UTF-16 units (a 32-unit buffer with its end).
constexpr int kAchievementTextUnits = 31;

// One medal as the book and the achievements panel draw it: the medal with the achievement's icon
// on it, faint while not earned.
struct MedalIcon {
    Core::cAnimation medal;
    Core::cAnimation icon;
    int32_t iconOffsetX = 0;
    int32_t iconOffsetY = 0;
    float hoverScale = 1.1f;
    float normalScale = 1.0f;
    float currentScale = 1.0f;
    uint8_t earned = 0;
    // Half the smaller side of the medal's first frame.
    float hitRadius = 0.0f;

    // Either animation may be null (nothing is drawn then).
    void Set(const Core::cAnimation* medalAnimation, const Core::cAnimation* iconAnimation, int offsetX,
        int offsetY, bool isEarned);
    // Alpha (255 earned, 50 not) times the factor, at most 255; both at the current scale times the
    // scale factor.
    void Draw(float alphaFactor, IntPoint point, float scaleFactor) const;
};

// What the achievements ask of the layers above them: the current player's counters and the
// in-level achievements panel. app/ hands one down (SetAchievementLinks).
class cAchievementLinks {
public:
    virtual ~cAchievementLinks() = default;
    // The current player's 23 counters; null without a current player.
    virtual const int32_t* PlayerCounters() = 0;
    // A pad slides in with the medal and its text while the medal flies in from the start point
    // (screen pixels).
    virtual void ShowAchievement(const MedalIcon& medal, const char16_t* text, IntPoint start) = 0;
};

// Null takes them back: medals are then counted but never shown.
void SetAchievementLinks(cAchievementLinks* links);

// The model of the medals: 23 achievements counted over the whole play-through, each with a bronze,
// a silver and a gold threshold; the popup of a medal earned in a level; the pages of the medals
// book with their hover hint.
class cAchievements {
public:
    static constexpr const char* kLayout = "data/interface/achievements.ini";
    static constexpr const char* kCounters = "data/interface/ach_counters.ini";

    cAchievements();
    ~cAchievements();
    cAchievements(const cAchievements&) = delete;
    cAchievements& operator=(const cAchievements&) = delete;

    void Load();

    // The medal levels from the counters (all 0 for null).
    void ComputeMedalLevels(const int32_t* counters);
    // 3 at or above gold, else 2 at or above silver, else 1 at or above bronze, else 0.
    int MedalLevel(int achievement, int32_t value) const;
    // Whether the value reached the threshold of the achievement's next medal (never past gold).
    bool IsNextMedalReached(int achievement, int32_t value) const;
    // After a counter grew: a new medal raises the level by one and is shown on the panel. A value
    // that jumped past two thresholds shows the higher medal; the next step raises the level again.
    void AddProgress(int32_t value, int achievement, IntPoint position);

    // The book: medals built from the counters, one page hovered and drawn.
    void BuildBookMedals(const int32_t* counters);
    void UpdateBookPage(int page, int elapsed);
    void DrawBookPage(int page);
    void SetMousePosition(IntPoint point) { mouse_ = point; }

    // The achievement a page's cell shows, -1 for a cell past the last one.
    int CellAchievement(int page, int column, int row) const;
    IntPoint MedalPoint(int column, int row, int medal) const;
    // The text of a medal: the title, the threshold as a number, a space and the description.
    std::u16string MedalText(int achievement, int medal) const;

    int Level(int achievement) const;
    int32_t Threshold(int achievement, int medal) const;
    const std::u16string& Title(int achievement) const;
    const std::u16string& Description(int achievement) const;
    const MedalIcon& BookMedal(int index) const { return bookMedals_[static_cast<size_t>(index)]; }
    int HoveredMedal() const { return hovered_; }
    const cHintWnd* Hint() const { return hint_.get(); }

    struct BookLayout {
        int32_t rowsCount = 0, colsCount = 0, padX = 0, padY = 0, deltaX = 0, deltaY = 0, deltaMedal = 0,
                medalOffsetX = 0, medalOffsetY = 0;
    };
    const BookLayout& Layout() const { return layout_; }

    // Set by the book while it turns a page.
    float bookAlpha = 1.0f;

private:
    void LoadBookLayout();
    void HoverMedal(int index, int achievement, int medal, IntPoint point);

    std::array<MedalIcon, kAchievementCount * kMedalKinds> bookMedals_;
    std::array<Core::cAnimation, kMedalKinds> medals_;
    std::array<std::u16string, kMedalKinds> medalKinds_;
    std::array<std::u16string, kAchievementCount> titles_;
    std::array<std::u16string, kAchievementCount> descriptions_;
    std::vector<IntPoint> grid_; // (column x rows + row) x 3 + medal
    std::array<int, kAchievementCount> levels_{};
    std::array<Core::cAnimation, kAchievementCount> icons_;
    std::array<std::array<int32_t, kMedalKinds>, kAchievementCount> thresholds_{};
    BookLayout layout_;
    IntPoint mouse_{};
    std::unique_ptr<cHintWnd> hint_;
    int hovered_ = -1;
};

// Game-wide from start-up to shutdown; null outside.
extern cAchievements* Achievements;

// Start-up and shutdown.
void CreateAchievements();
void DestroyAchievements();
// The level's loading begins: the medal levels from the current player's counters.
void BeginAchievementsLevel(int level);
// The game model advanced counters[index] at the position.
void AddAchievementProgress(int32_t* counters, int index, IntPoint position);

} // namespace Game
