#pragma once

#include "core/util/Timer.h"
#include "engine/ui/Wnd.h"
#include "engine/util/Point.h"

#include <cstdint>

struct PlayerRecord;

namespace Map {
class cMap;
class cTotemForWorldMap;
} // namespace Map

namespace Menu {

// The state a level's totem shows for the player's progress: 0 hidden (not open yet), 1 the
// newest open level, 2 won, 3 won within its bonus time.
int WorldTotemState(int level, const PlayerRecord& record);

// The panel over a totem: the level, the player's time of its last win and the score the player
// had before it. It fades in when shown and hides itself once faded out.
class UIGlobalMapTotemInfo : public UIWnd {
public:
    static constexpr const char* kIniPath = "data/menu/globalTotemInfo.ini";
    static constexpr int kFadeTime = 500;
    // Below this alpha a panel that faded out is hidden.
    static constexpr float kHiddenAlpha = 10.0f;

    UIGlobalMapTotemInfo();

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;

    // The panel's texts for its level, score and time.
    void FillTexts();
    // Centred above the point, its bottom 50 pixels over it.
    void ShowAt(FloatPoint totem, int newLevel, int newScore, int newSeconds);
    void FadeOut();
    // The alpha the children are drawn with: the fade's while it runs, else opaque.
    int DrawAlpha() const;

    int32_t level = 0;
    int32_t score = 0;
    int32_t seconds = 0;
    Interpolator alpha;
};

// The buttons and frame pieces of the world map.
class UIGlobalMapInterface : public UIWnd {
public:
    void Load(const char* file, const char* section) override;
    int OnMouseMove(int keys, int lparam) override;
};

// Between levels: the world map with one totem per level in the state of the player's progress,
// the marker on the level to play, the panel of the totem under the mouse, and the buttons to the
// main menu, to play and to the medals book. A click on an open totem chooses its level.
class UIGlobalMap : public UIWnd {
public:
    static constexpr const char* kIniPath = "data/menu/globalMap.ini";
    // The marker stands this far below the totem's foot.
    static constexpr int kMarkerDrop = 10;

    static UIWnd* Create();

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;
    int OnKeyDown(int key, int lparam) override;
    int OnMouseMove(int keys, int lparam) override;
    int OnCommand(UIWnd* source) override;

    // The totems' states and the marker from the current player's record.
    void RefreshTotems();

    UIGlobalMapTotemInfo* info = nullptr;
    Map::cTotemForWorldMap* hovered = nullptr;
    Map::cTotemForWorldMap* current = nullptr;
    IntPoint markerPoint{};

private:
    void ShowInfo(Map::cTotemForWorldMap* totem);
};

} // namespace Menu
