/*
 * Runs the window that offers buildings for an empty place. Load creates one hidden row per
 * buildable kind and names it after the kind; that name later links an offer to its row and a
 * pressed buy button to its kind. With the offers and place id filled in, Prepare puts the
 * matching rows into the vertical box in offer order, sets their look and calls ShowRows, which
 * the arrows call again to scroll. Buying or closing goes through Close, which empties the offers
 * and the box but keeps the rows for the next Prepare.
 */
#include "interface/BuildBuildingWnd.h"

#include "core/ui/WindowBuilders.h"
#include "engine/ini/Ini.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/WndServices.h"
#include "engine/util/StringUtil.h"
#include "gamedata/BuildingRegistry.h"
#include "gamedata/LevelBalance.h"
#include "gamedata/ResourceKind.h"
#include "gamedata/ResourceNames.h"
#include "gamedata/WorkerOperationKind.h"

#include <string>

namespace Interface {

namespace {

constexpr PackedColor kBuyableTint = PackedColor::FromArgb(0xFFFFFFFFu);
constexpr PackedColor kRefusedTint = PackedColor::FromArgb(0xFF969696u);

// One hook for the whole program: setting another replaces it, and null turns the notification
// off.
BuildChoiceHook g_buildChoiceHook = nullptr;

// Kinds a building place never offers a row for: they are placed by the level itself.
bool HasNoRow(const char* kind)
{
    return strCompareNoCase(kind, "barn") == 0 || strCompareNoCase(kind, "hospital") == 0
        || strCompareNoCase(kind, "school") == 0;
}

// Builds the ini section name of a row's part, which also serves to find that part again: "barn"
// with "Img" gives "barnImg".
std::string Section(const char* kind, const char* suffix)
{
    return std::string(kind) + suffix;
}

// Tests all three conditions together; PrepareRow looks at them separately to tell the reasons for
// a refusal apart.
bool CanBuy(const Game::BuildingSettings& offer)
{
    return offer.affordable && offer.isEnabled && !offer.atLimit;
}

void ShowChild(UIWnd* parent, const char* name, bool shown)
{
    if (UIWnd* child = parent->FindChild(name)) {
        child->SetHidden(!shown);
    }
}

// Hidden and ignored go together here, so a row scrolled out of view does not stay in the normal
// state. Null is accepted, which lets callers pass a lookup result straight in.
void SetShownAndState(UIWnd* wnd, bool on)
{
    if (wnd) {
        wnd->SetHidden(!on);
        wnd->state = on ? UI_STATE_NORMAL : UI_STATE_IGNORE;
    }
}

} // namespace

void SetBuildChoiceHook(BuildChoiceHook hook)
{
    g_buildChoiceHook = hook;
}

UIBuildBuildingWnd::~UIBuildBuildingWnd()
{
    uiReleaseSprite(highlight);
    highlight = nullptr;
}

void UIBuildBuildingWnd::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    CreateChildWidget(file, "Marker", this, false);
    CreateChildWidget(file, "ArrowUp", this, false);
    CreateChildWidget(file, "ArrowDown", this, false);
    // Prepare makes the same check, so without the resource names there are no rows and Prepare
    // does not show the window.
    if (Game::ResourceNames::Instance()) {
        CreateChildWidget(file, "VerticalBox", this, false);
        for (const char* kind : Game::LevelBalance::kBuildingKinds) {
            if (!HasNoRow(kind)) {
                LoadRow(file, kind);
            }
        }
    }
    CreateChildWidget(file, "Close", this, false);
    CreateChildWidget(file, "Frame", this, false);
    // The window owns this sprite, so the old one is released before it is replaced. Without a
    // name the pointer stays null and Draw leaves the highlight out.
    uiReleaseSprite(highlight);
    const char* highlightName = iniGetString(file, "BuyButton", "add", "");
    highlight = highlightName && *highlightName ? uiLoadSprite(highlightName) : nullptr;
    SetName("BuildBuilding");
}

void UIBuildBuildingWnd::LoadRow(const char* file, const char* kind)
{
    UIWnd* row = CreateChildWidget(file, "BuildingWnd", this, false);
    if (!row) {
        return;
    }
    // FindRow and the buy command both read the kind back from this name, so it must stay equal to
    // the kind.
    row->SetName(kind);
    row->SetHidden(true);
    rows_.push_back(row);

    CreateChildWidget(file, Section(kind, "Img").c_str(), row, true);
    if (UIWnd* pad = CreateChildWidget(file, "DisabledPad", row, true)) {
        pad->SetHidden(true);
    }
    CreateChildWidget(file, Section(kind, "Desc1").c_str(), row, true);
    UIWnd* caption = CreateChildWidget(file, "ResourceStr1", row, true);
    UIWnd* yield = CreateChildWidget(file, "ResourceStr2", row, true);
    // The yield line makes sense only for a kind that the registry maps to a resource. For other
    // kinds both the caption and the name are hidden, so no caption is left without a resource.
    if (caption && yield) {
        const Game::CharTrie::Node* node = Game::BuildingRegistry::Find(kind);
        if (node && node->set && Game::IsResourceKind(node->value)) {
            yield->SetText(Game::GetBonusName(node->value));
        } else {
            caption->SetHidden(true);
            yield->SetHidden(true);
        }
    }

    CreateChildWidget(file, "BuyButton", row, true);
    // Price and icons are created on the row first and then handed to the cost box, price in front
    // and icons in resource order. A widget that could not be created stays null and is skipped.
    UIWnd* price = CreateChildWidget(file, "Price", row, false);
    UIWnd* icons[Game::kResourceCount] = {};
    for (int k = Game::RES_WATER; k < Game::kResourceCount; ++k) {
        icons[k] = CreateChildWidget(file, Game::kResourceKindNames[k], row, false);
        if (icons[k]) {
            icons[k]->SetHidden(true);
        }
    }
    if (UIWnd* costBox = CreateChildWidget(file, "CostBox", row, true)) {
        if (price) {
            costBox->AddChild(price);
        }
        for (int k = Game::RES_WATER; k < Game::kResourceCount; ++k) {
            if (icons[k]) {
                costBox->AddChild(icons[k]);
            }
        }
    }
    CreateChildWidget(file, "Disabled1", row, true);
    CreateChildWidget(file, "Disabled2", row, true);
}

// Compares without regard to case, so an offer id may differ in case from the kind the row was
// named after.
UIWnd* UIBuildBuildingWnd::FindRow(const char* kind) const
{
    for (UIWnd* row : rows_) {
        if (strCompareNoCase(row->GetName(), kind) == 0) {
            return row;
        }
    }
    return nullptr;
}

void UIBuildBuildingWnd::Prepare()
{
    if (!Game::ResourceNames::Instance()) {
        return;
    }
    UIWnd* box = FindChild("VerticalBox");
    for (const Game::BuildingSettings& offer : offers) {
        UIWnd* row = FindRow(offer.id.c_str());
        if (!row) {
            continue;
        }
        // Rows enter the box in the order of the offers, not in the order they were loaded.
        if (box) {
            box->AddChild(row);
        }
        PrepareRow(row, offer);
    }
    ShowRows(0);
    SetHidden(false);
}

void UIBuildBuildingWnd::PrepareRow(UIWnd* row, const Game::BuildingSettings& offer)
{
    const bool buyable = CanBuy(offer);
    // Leaves out affordability on purpose of the display: a building that is enabled and below its
    // limit but too expensive is greyed and cannot be bought, yet still shows its price and costs.
    const bool offered = offer.isEnabled && !offer.atLimit;
    const Game::ResourceSet& cost = offer.operations.Cost(Game::OPERATION_BUILD);
    for (int k = Game::RES_WATER; k < Game::kResourceCount; ++k) {
        UIWnd* icon = row->FindChild(Game::kResourceKindNames[k]);
        if (!icon) {
            continue;
        }
        // An icon appears only for a resource that is part of the cost, and not at all on a row
        // that is disabled or at its limit.
        icon->SetHidden(!(cost.amounts[k] != 0 && offered));
        if (cost.amounts[k] >= 1) {
            icon->SetTextF("%d", cost.amounts[k]);
        }
    }
    // Comes after the loop so that the box is reset with the new icon visibility and amounts.
    if (UIWnd* costBox = row->FindChild("CostBox")) {
        costBox->Reset();
    }

    if (UIWnd* buy = row->FindChild("BuyButton")) {
        buy->state = buyable ? UI_STATE_NORMAL : UI_STATE_IGNORE;
    }
    ShowChild(row, "DisabledPad", !buyable);
    if (UIWnd* picture = row->FindChild(Section(offer.id.c_str(), "Img").c_str())) {
        picture->SetColor(buyable ? kBuyableTint : kRefusedTint);
        picture->state = buyable ? UI_STATE_NORMAL : UI_STATE_IGNORE;
    }
    // At most one refusal note shows: a disabled building gets the first even if it is also at its
    // limit. One that is merely too expensive gets neither.
    ShowChild(row, "Disabled1", !offer.isEnabled);
    ShowChild(row, "Disabled2", offer.isEnabled && offer.atLimit);
    ShowChild(row, "Price", offered);
}

// Rows are picked by offer index. With 6 offers and first = 2, offers 2, 3 and 4 show; the up
// arrow appears because 2 > 0 and the down arrow because 2 + 3 < 6.
void UIBuildBuildingWnd::ShowRows(int first)
{
    const int count = offers.Count();
    for (int i = 0; i < count; ++i) {
        SetShownAndState(FindRow(offers[i].id.c_str()), i >= first && i <= first + kVisibleRows - 1);
    }
    if (UIWnd* box = FindChild("VerticalBox")) {
        box->Reset();
    }

    // The recommendation does not depend on the rows shown: the first buyable preferred kind,
    // else the first buyable one.
    const Game::BuildingSettings* recommended = nullptr;
    for (const Game::BuildingSettings& offer : offers) {
        if (CanBuy(offer) && offer.isPreferable) {
            recommended = &offer;
            break;
        }
    }
    for (int i = 0; i < count && !recommended; ++i) {
        if (CanBuy(offers[i])) {
            recommended = &offers[i];
        }
    }
    // The picture's position is read only after the box has been reset. With nothing buyable, or
    // no picture for the recommended kind, the marker is hidden.
    if (UIWnd* marker = FindChild("Marker")) {
        UIWnd* row = recommended ? FindRow(recommended->id.c_str()) : nullptr;
        UIWnd* picture = row ? row->FindChild(Section(recommended->id.c_str(), "Img").c_str()) : nullptr;
        if (picture) {
            MoveWindowTo(marker, IntPoint{picture->x, picture->y});
        }
        marker->SetHidden(picture == nullptr);
    }

    firstRow = first;
    SetShownAndState(FindChild("ArrowUp"), first > 0);
    SetShownAndState(FindChild("ArrowDown"), first + kVisibleRows < count);
}

void UIBuildBuildingWnd::Close()
{
    // The rows are looked up through the offers, so this loop has to run before the offers are
    // released.
    for (const Game::BuildingSettings& offer : offers) {
        if (UIWnd* row = FindRow(offer.id.c_str())) {
            row->SetHidden(true);
        }
    }
    // Empties the box so that the next Prepare can add rows in a new order; the row pointers
    // themselves stay in rows_.
    if (UIWnd* box = FindChild("VerticalBox")) {
        box->ForgetChildren();
    }
    offers.Release();
    SetHidden(true);
}

int UIBuildBuildingWnd::OnCommand(UIWnd* source)
{
    UIWndPass pass;
    // A null source gives a name that matches no branch, and the command still goes on to the base
    // class.
    const char* name = source ? source->GetName() : "";
    if (strCompareNoCase(name, "ArrowUp") == 0) {
        if (firstRow > 0) {
            ShowRows(firstRow - 1);
        }
    } else if (strCompareNoCase(name, "ArrowDown") == 0) {
        // With 5 offers scrolling ends at row 2, since 2 + 3 is no longer below 5.
        if (firstRow + kVisibleRows < offers.Count()) {
            ShowRows(firstRow + 1);
        }
    } else if (strCompareNoCase(name, "BuyButton") == 0) {
        // The button's parent is the row, whose name is the kind. The kind is stored in the window
        // before Close, so the hook receives the window's own copy after the offers are gone.
        chosenKind.Set(source->parent ? source->parent->GetName() : "");
        Close();
        if (g_buildChoiceHook) {
            g_buildChoiceHook(chosenKind.c_str(), placeId);
        }
    } else if (strCompareNoCase(name, "Close") == 0) {
        Close();
    }
    return UIWnd::OnCommand(source);
}

int UIBuildBuildingWnd::OnMouseMove(int keys, int lparam)
{
    UIWndPass pass;
    const int handled = UIWndWithMouseTest::OnMouseMove(keys, lparam);
    // Only the focused row hears the move, so the button of a row the pointer has left would
    // stay lit, and keep its highlight, until that row is hovered again.
    UIWnd* focused = GetChild(focus);
    for (UIWnd* row : rows_) {
        if (row == focused) {
            continue;
        }
        UIWnd* buy = row->FindChild("BuyButton");
        // Only hovered or pressed buttons are put back. An ignored button belongs to a refused row
        // and must not become normal, or it would look buyable.
        if (buy && (buy->state == UI_STATE_ACTIVE || buy->state == UI_STATE_PRESS)) {
            buy->state = UI_STATE_NORMAL;
        }
    }
    return handled;
}

int UIBuildBuildingWnd::Draw()
{
    if (IsHidden()) {
        return 0;
    }
    UIWndPass pass;
    if (UIWndWithMouseTest::Draw()) {
        return 1;
    }
    if (!highlight) {
        return 0;
    }
    const int w = uiSpriteWidth(highlight);
    const int h = uiSpriteHeight(highlight);
    // Goes over all direct children, not just the rows; those without a buy button are skipped.
    for (int i = 0; i < GetChildCount(); ++i) {
        UIWnd* row = GetChild(i);
        UIWnd* button = row->FindChild("BuyButton");
        if (!button || row->IsHidden() || button->IsHidden()
            || (button->state != UI_STATE_ACTIVE && button->state != UI_STATE_PRESS)) {
            continue;
        }
        // Centres the sprite on the button: with button x 100, width 80 and a sprite 100 wide, px
        // is 100 + 40 - 50 = 90, so it reaches 10 pixels past each side.
        const int px = button->x + button->xs / 2 - w / 2;
        const int py = button->y + button->ys / 2 - h / 2;
        uiDrawSpriteRect(RenderModes::Add, px, py, w, h, highlight, 0, 0, w, h, kBuyableTint, 0);
    }
    return 0;
}

} // namespace Interface
