#pragma once

#include "core/containers/FixedString.h"
#include "core/containers/InlineArray.h"
#include "core/ui/WndWithMouseTest.h"
#include "gamedata/BuildingSettings.h"

#include <cstdint>
#include <vector>

class CSprite;

namespace Interface {

inline constexpr const char* kBuildBuildingIni = "data/interface/buildBuilding.ini";

// The list of building kinds an empty building place offers, three rows at a time: picture,
// description, yielded resource, price and a buy button per row, refused rows greyed with their
// reason, and a marker on the recommended row. A child of the interface root, built once and
// reused: the game screen fills the offers and the place id, the root prepares and shows it.
class UIBuildBuildingWnd : public Core::UIWndWithMouseTest {
public:
    static constexpr int kVisibleRows = 3;

    UIBuildBuildingWnd() = default;
    ~UIBuildBuildingWnd() override;

    // The window's keys, then its children: the marker, the arrows, the rows of the eleven
    // buildable kinds (only with the resource names), the close button, the frame.
    void Load(const char* file, const char* section) override;
    // ArrowUp, ArrowDown, BuyButton and Close, each then passed on to the parent.
    int OnCommand(UIWnd* source) override;
    // The hover of the rows; a buy button left behind in another row goes back to normal.
    int OnMouseMove(int keys, int lparam) override;
    // The children, then the additive highlight over a hovered or pressed buy button.
    int Draw() override;

    // Fills the offered rows from the offers (greyed or buyable, costs, refusal notes), shows the
    // first three and the window. Nothing without the resource names.
    void Prepare();
    // Shows the offers first .. first + 2, places the marker and the arrows.
    void ShowRows(int first);
    // Hides every row and the window and forgets the offers.
    void Close();

    // The row window of an offered kind; null for a kind without a row.
    UIWnd* FindRow(const char* kind) const;

    int32_t placeId = -1;
    InlineArray<Game::BuildingSettings, 20> offers;
    int32_t firstRow = 0;
    FixedString<100> chosenKind;
    CSprite* highlight = nullptr;

private:
    void LoadRow(const char* file, const char* kind);
    void PrepareRow(UIWnd* row, const Game::BuildingSettings& offer);

    std::vector<UIWnd*> rows_;
};

// Told the kind and the building place when a buy button is pressed, before the command goes on
// to the game screen; null by default.
using BuildChoiceHook = void (*)(const char* kind, int placeId);
void SetBuildChoiceHook(BuildChoiceHook hook);

} // namespace Interface
