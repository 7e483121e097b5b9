#pragma once

#include "core/anim/Animation.h"
#include "engine/ui/Wnd.h"
#include "gamedata/ResourceKind.h"
#include "map/HintPopups.h"

#include <array>
#include <cstdint>

namespace Core {
class UIBoxLayout;
}

namespace Icon {

// The program's one hint popup: the name and state of an object, what its operation costs and
// yields (or, for an exchange, what is paid and received), its running operation with a progress
// bar, or why it cannot be ordered. Every hint icon fills and draws this one window, so it is laid
// out anew at every fill. It belongs to no window tree: the icons draw it, the map updates it.
class cHintInfo : public UIWnd, public Map::cHintWindow {
public:
    static constexpr const char* kHintIni = "data/hint/hint.ini";
    static constexpr const char* kResourcesIni = "data/hint/hintResources.ini";
    static constexpr int kCompactNarrowing = 15;
    static constexpr int kDefaultSizeIncrease = 10;

    cHintInfo();

    void Load(const char* file, const char* section) override;
    int Update(int ms) override;
    int Draw() override;
    void Reset() override;

    int Show(const Map::HintContent& content) override;
    // The children update: the window is in no tree that would update them.
    void Animate(int ms) override { Update(ms); }

    // The steps a fill is made of, in the order Show runs them.
    void ShowRows(const Map::HintContent& content);
    void Fill(const Map::HintContent& content);
    void ApplyShortfallMode(bool shortfall);

    int16_t distanceFromUpperEdgeToName = 0;
    int16_t distanceFromNameToStatus = 0;
    int16_t distanceFromStatusToRest = 0;
    int16_t spendX = 0;
    int16_t spendSignX = 0;
    int16_t shortFallX = 0;
    int16_t sizeIncrease = kDefaultSizeIncrease;
    int16_t getX = 0;
    int16_t getSignX = 0;
    int16_t resourcesBoxX = 0;
    int16_t frame2Offset = 0;
    uint8_t barShown = 0;
    uint8_t barEmpties = 0;
    float barRatio = 0.0f;
    Core::cAnimation barFrame;
    Core::cAnimation barFull;
    Core::cAnimation barGreenFull;
    uint8_t nearTop = 0;

    // The named children; null for one the files do not make.
    struct Parts {
        UIWnd* name = nullptr;
        UIWnd* status = nullptr;
        UIWnd* operationStatus = nullptr;
        UIWnd* spend = nullptr;
        UIWnd* spendSign = nullptr;
        UIWnd* get = nullptr;
        UIWnd* getSign = nullptr;
        UIWnd* line = nullptr;
        UIWnd* shortFall = nullptr;
        Core::UIBoxLayout* resourcesBox = nullptr;
        Core::UIBoxLayout* resourcesBox2 = nullptr;
        Core::UIBoxLayout* exchangeBox = nullptr;
        UIWnd* arrow = nullptr;
        UIWnd* frame = nullptr;
        UIWnd* frame2 = nullptr;
        UIWnd* dot1 = nullptr;
        UIWnd* dot2 = nullptr;
        // Per resource kind: rows 0 and 1, what an exchange pays and what it gives.
        std::array<UIWnd*, Game::kResourceCount> row0{};
        std::array<UIWnd*, Game::kResourceCount> row1{};
        std::array<UIWnd*, Game::kResourceCount> pays{};
        std::array<UIWnd*, Game::kResourceCount> gives{};
    };
    const Parts& GetParts() const { return parts_; }

private:
    void LoadChildren();
    void LoadBarAnimations();
    void ShowRow(int row, const Game::ResourceSet& amounts);
    void HideRow(int row);
    void HideExchange();
    // The popup's left edge and width as the rows see them (widened for the shortfall caption),
    // its top and its middle.
    struct Span {
        int left = 0;
        int width = 0;
        int top = 0;
        int centre = 0;
    };
    // Places the rows from the top down; returns the bottom of what was placed.
    int Layout();
    Span LayoutSpan() const;
    // Each row takes the y of its top and returns that of its end.
    int PlaceTitle(const Span& span);
    int PlaceOperationRow(const Span& span, int top);
    int PlaceExchangeRow(const Span& span, int top);
    int PlaceResourceRows(const Span& span, int top, bool statusShown);
    // Whether the cost row shows a caption.
    bool PlaceCostRow(const Span& span, int top);
    void PlaceGainRow(const Span& span, int top);
    void PlaceLine(const Span& span, int top);
    void PlaceFrames(const Span& span, int bottom);
    void DrawBar() const;

    Parts parts_;
    // Where the last layout put the progress bar's centre, and the bottom of what it placed.
    IntPoint barCentre_{};
    int bottom_ = 0;
};

} // namespace Icon
