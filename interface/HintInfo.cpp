/*
 * Fills, lays out and draws the hint popup. Show runs the whole path: it sets the texts and the
 * visibility of the parts, then Layout stacks the visible rows from the top down, and Draw paints
 * the result and sets the final height. Visibility is the state the steps share: the layout picks
 * its rows by what the fill left visible, so the fill must be complete before it. Distances come
 * from the ini file, with small pixel offsets fixed here.
 */
#include "interface/HintInfo.h"

#include "core/anim/AnimationManager.h"
#include "core/ui/BoxLayout.h"
#include "core/ui/WindowBuilders.h"
#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBlit.h"
#include "gamedata/ResourceNames.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Icon {

namespace {

constexpr const char* kTranslationIni = "data/translation.ini";
constexpr int kLoadWidth = 200;
constexpr int kLoadHeight = 100;
constexpr RenderMode kBarMode = 0x1E010404;

// The rows' own offsets in pixels, beside the distances the file gives.
constexpr int kOperationLift = 5; // the operation line rises when the bar shows under it
constexpr int kBarUnderOperation = 10; // the bar's centre above the operation row's end, and its extra height
constexpr int kBarRowCentre = 5; // a bar without an operation line: its centre below the title
constexpr int kBarRowHeight = 15;
constexpr int kBoxDrop = 2; // a resource box's middle below its row's top
constexpr int kGainBoxUnderCost = 3; // the gain's box lower still under a cost row
constexpr IntPoint kArrowShift{-5, 10};
constexpr int kExchangeRowHeight = 30;
constexpr int kLineAboveCostEnd = 2;
constexpr int kLineInset = 15; // on either side of the popup
constexpr int kLoneNamePadding = 10; // a popup with only its name grows, and the name moves down
constexpr int kLoneNameDrop = 5;
constexpr int kCompactCostDrop = 5; // the compact bubble's cost row sits lower
constexpr int kDot1Below = 50; // the compact bubble's tail below the popup's bottom
constexpr int kDot2Below = 20;

bool Visible(const UIWnd* window)
{
    return window && !window->IsHidden();
}

// Passing false shows the window, so a call with !any leaves it visible exactly when there is
// something to show.
void Hide(UIWnd* window, bool hidden = true)
{
    if (window) {
        window->SetHidden(hidden);
    }
}

void Place(UIWnd* window, int x, int y)
{
    if (window) {
        MoveWindowTo(window, IntPoint{x, y});
    }
}

int Height(const UIWnd* window)
{
    return window ? window->ys : 0;
}

void CentreAt(UIWnd* window, int centre, int top)
{
    if (window) {
        Place(window, centre - window->xs / 2, top);
    }
}

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

bool IsEmpty(const char16_t* text)
{
    return !text || !*text;
}

// The row's amounts: hidden for an amount of 0 or less.
bool ShowAmounts(const std::array<UIWnd*, Game::kResourceCount>& widgets, const Game::ResourceSet& amounts)
{
    // An amount counts toward the result only if it has a widget, so a row whose positive amounts
    // have no widgets keeps its captions hidden.
    bool any = false;
    for (int k = 0; k < Game::kResourceCount; ++k) {
        UIWnd* widget = widgets[k];
        if (!widget) {
            continue;
        }
        if (amounts.amounts[k] <= 0) {
            widget->SetHidden(true);
            continue;
        }
        widget->SetTextF("%d", amounts.amounts[k]);
        widget->SetHidden(false);
        any = true;
    }
    return any;
}

void HideAll(const std::array<UIWnd*, Game::kResourceCount>& widgets)
{
    for (UIWnd* widget : widgets) {
        Hide(widget);
    }
}

void Arrange(Core::UIBoxLayout* box)
{
    if (box) {
        box->Arrange();
    }
}

// A box's windows follow it only when it arranges them again.
void PlaceBox(Core::UIBoxLayout* box, int x, int y)
{
    if (box) {
        box->x = static_cast<int16_t>(x);
        box->y = static_cast<int16_t>(y);
        box->Arrange();
    }
}

} // namespace

cHintInfo::cHintInfo()
{
    xs = kLoadWidth;
    ys = kLoadHeight;
    SetName("Hint");
    SetHidden(true);
}

void cHintInfo::Load(const char* file, const char* section)
{
    UIWnd::Load(file, section);
    // Position, size and name are set again after the base load, so values for them in the file do
    // not last.
    x = 0;
    y = 0;
    xs = kLoadWidth;
    ys = kLoadHeight;
    SetName("Hint");
    auto read = [&](const char* sectionName, const char* key) {
        return static_cast<int16_t>(iniGetInt(file, sectionName, key, 0));
    };
    distanceFromUpperEdgeToName = read(section, "distanceFromUpperEdgeToName");
    distanceFromNameToStatus = read(section, "distanceFromNameToStatus");
    distanceFromStatusToRest = read(section, "distanceFromStatusToRest");
    spendX = read("Spend", "x");
    spendSignX = read("SpendSign", "x");
    shortFallX = read("ShortFall", "x");
    sizeIncrease = read("ShortFall", "sizeIncrease");
    // A missing key reads as 0, so both a missing and a zero increase fall back to the default of
    // 10.
    if (sizeIncrease == 0) {
        sizeIncrease = kDefaultSizeIncrease;
    }
    getX = read("Get", "x");
    getSignX = read("GetSign", "x");
    resourcesBoxX = read("ResourcesBox", "x");
    LoadChildren();
    LoadBarAnimations();
    SetHidden(true);
}

void cHintInfo::LoadChildren()
{
    const char* ini = kHintIni;
    auto docked = [&](const char* section, const char* file = kHintIni) {
        return CreateDockedWidget(section, file, this);
    };
    // A child of another class makes the cast null. The part then counts as absent, though the
    // widget stays a child of the popup.
    auto box = [&](const char* section) { return dynamic_cast<Core::UIBoxLayout*>(docked(section)); };
    parts_.name = docked("Name");
    parts_.status = docked("Status");
    parts_.operationStatus = docked("OperationStatus");
    parts_.spend = docked("Spend");
    parts_.spendSign = docked("SpendSign");
    parts_.get = docked("Get");
    parts_.getSign = docked("GetSign");
    parts_.line = docked("Line");
    parts_.shortFall = docked("ShortFall");
    parts_.resourcesBox = box("ResourcesBox");
    parts_.resourcesBox2 = box("ResourcesBox2");
    parts_.exchangeBox = box("ExchangeBox");
    // Without the resource names there are no sections to ask for: the four amount arrays and the
    // arrow stay null, and the code that fills and places them skips nulls.
    if (Game::ResourceNames::Instance()) {
        auto handTo = [](Core::UIBoxLayout* layout, UIWnd* widget) {
            if (layout && widget) {
                layout->AddChild(widget);
            }
        };
        // The suffix selects the widget set: a kind named "Wood" would use the sections Wood and
        // Wood2 for rows 0 and 1, Wood3 for what is paid and Wood4 for what is received.
        for (int k = 0; k < Game::kResourceCount; ++k) {
            const std::string kind = Game::ResourceNames::GetName(k);
            parts_.row0[k] = docked(kind.c_str(), kResourcesIni);
            handTo(parts_.resourcesBox, parts_.row0[k]);
            parts_.row1[k] = docked((kind + "2").c_str(), kResourcesIni);
            handTo(parts_.resourcesBox2, parts_.row1[k]);
        }
        // The exchange box gets its children in reading order: the paid kinds, the arrow, then the
        // received kinds. That is why the two exchange sets are made in separate loops.
        for (int k = 0; k < Game::kResourceCount; ++k) {
            const std::string kind = Game::ResourceNames::GetName(k);
            parts_.pays[k] = docked((kind + "3").c_str(), kResourcesIni);
            handTo(parts_.exchangeBox, parts_.pays[k]);
        }
        parts_.arrow = docked("Arrow", ini);
        handTo(parts_.exchangeBox, parts_.arrow);
        for (int k = 0; k < Game::kResourceCount; ++k) {
            const std::string kind = Game::ResourceNames::GetName(k);
            parts_.gives[k] = docked((kind + "4").c_str(), kResourcesIni);
            handTo(parts_.exchangeBox, parts_.gives[k]);
        }
    }
    parts_.frame = docked("Frame");
    parts_.frame2 = docked("Frame2");
    parts_.dot1 = docked("Dot1");
    parts_.dot2 = docked("Dot2");
    HideExchange();
}

void cHintInfo::LoadBarAnimations()
{
    Core::cAnimationManager& catalogue = Core::AnimationManager();
    const Core::cAnimation* frameAnim = catalogue.Get("OperationBar");
    const Core::cAnimation* full = catalogue.Get("OperationBar_Full");
    const Core::cAnimation* green = catalogue.Get("OperationBarGreen_Full");
    // The three animations are copied together or not at all, so a frame is not paired with a fill
    // from an incomplete set.
    if (frameAnim && full && green) {
        barFrame = *frameAnim;
        barFull = *full;
        barGreenFull = *green;
    }
}

int cHintInfo::Update(int ms)
{
    UIWnd::Update(ms);
    return 0;
}

void cHintInfo::Reset()
{
    Arrange(parts_.resourcesBox);
    Arrange(parts_.resourcesBox2);
}

void cHintInfo::HideExchange()
{
    HideAll(parts_.pays);
    HideAll(parts_.gives);
    Hide(parts_.arrow);
    Hide(parts_.exchangeBox);
}

void cHintInfo::HideRow(int row)
{
    HideAll(row == 0 ? parts_.row0 : parts_.row1);
    Hide(row == 0 ? parts_.spend : parts_.get);
    Hide(row == 0 ? parts_.spendSign : parts_.getSign);
    // The line separates the two rows, so it goes when row 1 goes. Row 0 alone has no say in it.
    if (row == 1) {
        Hide(parts_.line);
    }
}

void cHintInfo::ShowRow(int row, const Game::ResourceSet& amounts)
{
    bool any = ShowAmounts(row == 0 ? parts_.row0 : parts_.row1, amounts);
    Arrange(row == 0 ? parts_.resourcesBox : parts_.resourcesBox2);
    // The captions follow the amounts: a row with no positive amount loses its caption and sign,
    // and the layout then takes up no space for it.
    Hide(row == 0 ? parts_.spend : parts_.get, !any);
    Hide(row == 0 ? parts_.spendSign : parts_.getSign, !any);
    Hide(parts_.shortFall);
    if (row == 1) {
        // This is provisional: PlaceLine hides the line again unless both captions turn out
        // visible.
        Hide(parts_.line, false);
    }
}

void cHintInfo::ShowRows(const Map::HintContent& content)
{
    using Rows = Map::HintContent::Rows;
    // The window is reused, so an exchange from the previous content must go first; Layout would
    // otherwise still choose the exchange row.
    HideExchange();
    switch (content.rows) {
    // Rows 0 and 1 are left untouched here. Fill hides both when it shows an operation line.
    case Rows::kNone:
        break;
    case Rows::kCost:
        ShowRow(0, content.cost);
        HideRow(1);
        break;
    case Rows::kCostAndGain:
        ShowRow(0, content.cost);
        ShowRow(1, content.gain);
        break;
    case Rows::kExchange:
        // An exchange takes the place of both ordinary rows. Its box must be visible, since that
        // is what Layout tests.
        HideRow(0);
        HideRow(1);
        ShowAmounts(parts_.pays, content.cost);
        Hide(parts_.arrow, false);
        ShowAmounts(parts_.gives, content.gain);
        Hide(parts_.exchangeBox, false);
        break;
    }
}

void cHintInfo::Fill(const Map::HintContent& content)
{
    SetHidden(false);
    int hw = content.halfWidth;
    int h = content.halfHeight;
    IntPoint p = content.point;
    if (content.compact) {
        // With halfWidth 60 and a count other than 2, the half width becomes 45 and the point
        // moves 15 right: the left edge goes from -60 to -30 around the original point and the
        // right edge stays at +60. For a count of 1 the frame is drawn 15 further left, from -45
        // to +45, and so is centred on the point again.
        frame2Offset = static_cast<int16_t>(content.count == 1 ? -kCompactNarrowing : 0);
        if (content.count != 2) {
            hw -= kCompactNarrowing;
            p.x += kCompactNarrowing;
        }
    }
    // This height serves until Draw replaces it with the one the layout arrived at.
    ys = static_cast<int16_t>(2 * h);
    xs = static_cast<int16_t>(2 * hw);
    MoveWindowTo(this, IntPoint{p.x - hw, p.y - h});

    const char* operationKey = content.operationKey;
    if (content.compact) {
        Hide(parts_.name);
        Hide(parts_.status);
        // The compact bubble has no operation line. Clearing the key also keeps the branch below
        // from hiding the rows that ShowRows has just filled.
        operationKey = nullptr;
    } else {
        if (parts_.name) {
            parts_.name->SetText(content.name ? content.name : u"");
            parts_.name->SetHidden(IsEmpty(content.name));
        }
        if (parts_.status) {
            bool none = IsEmpty(content.stateKey);
            parts_.status->SetText(none ? u"" : iniGetText(kTranslationIni, content.stateKey));
            parts_.status->SetHidden(none);
        }
    }
    // The operation line replaces the cost and gain rows. ShowRows may just have shown them, which
    // is why Fill has to run after it.
    if (!IsEmpty(operationKey)) {
        HideRow(0);
        HideRow(1);
        if (parts_.operationStatus) {
            parts_.operationStatus->SetText(iniGetText(kTranslationIni, operationKey));
            parts_.operationStatus->SetHidden(false);
        }
    } else {
        Hide(parts_.operationStatus);
    }

    // Clamped before it is narrowed: 300 becomes 255, where a bare cast would give 44. The
    // children carry their own alpha, so the value is copied to them as well.
    const uint8_t alpha = static_cast<uint8_t>(std::clamp(content.alpha, 0, 255));
    color.alpha = alpha;
    for (int i = 0; i < GetChildCount(); ++i) {
        GetChild(i)->color.alpha = alpha;
    }

    // The two frame styles are switched only when all four windows exist. The tail dots belong to
    // the compact bubble and are dropped near the top.
    if (parts_.frame && parts_.frame2 && parts_.dot1 && parts_.dot2) {
        if (content.compact) {
            parts_.frame->SetHidden(true);
            parts_.frame2->SetHidden(false);
            parts_.dot1->SetHidden(content.nearTop);
            parts_.dot2->SetHidden(content.nearTop);
        } else {
            parts_.frame->SetHidden(false);
            parts_.frame->state = content.refused ? 1 : 0;
            parts_.frame2->SetHidden(true);
            parts_.dot1->SetHidden(true);
            parts_.dot2->SetHidden(true);
        }
    }
    // Clears a caption left by earlier content. ApplyShortfallMode runs later and is the one place
    // that shows it.
    Hide(parts_.shortFall);
}

void cHintInfo::ApplyShortfallMode(bool shortfall)
{
    // The shortfall caption stands in for the cost caption and its sign, and the gain row goes.
    // The amounts of row 0 stay visible, so they now read as what is missing.
    if (shortfall) {
        HideRow(1);
        Hide(parts_.spend);
        Hide(parts_.spendSign);
        Hide(parts_.get);
        Hide(parts_.getSign);
    }
    Hide(parts_.shortFall, !shortfall);
}

int cHintInfo::Show(const Map::HintContent& content)
{
    ShowRows(content);
    Fill(content);
    if (content.shortfallMode) {
        ApplyShortfallMode(content.shortfall);
    }
    barShown = content.barShown ? 1 : 0;
    barEmpties = content.barEmpties ? 1 : 0;
    // The ratio is a share of the bar's width. Keeping it within 0 to 1 keeps the part that
    // DrawBar cuts out inside the sprite.
    barRatio = std::clamp(content.barRatio, 0.0f, 1.0f);
    nearTop = content.nearTop ? 1 : 0;
    // The layout depends on what is visible and on barShown, so it comes after all of them are
    // set. Draw then turns bottom_ into ys, which is the height returned.
    bottom_ = Layout();
    Draw();
    return ys;
}

cHintInfo::Span cHintInfo::LayoutSpan() const
{
    Span span{x, xs, y, 0};
    // Widens both sides equally, so the centre holds: x 100 and width 90 with an increase of 10
    // give left 90, width 110 and centre 145, as before. The window's own x and xs are not
    // changed.
    if (Visible(parts_.shortFall)) {
        span.left -= sizeIncrease;
        span.width += 2 * sizeIncrease;
    }
    span.centre = span.left + span.width / 2;
    return span;
}

int cHintInfo::PlaceTitle(const Span& span)
{
    // The name's height counts even while the name is hidden; the status adds height only when
    // visible. With distances 8, 4 and 6, a name 12 high and a status 10 high, the title takes 8 +
    // 12 + 4 + 10 + 6 = 40, or 8 + 12 + 6 = 26 without the status.
    int next = span.top + distanceFromUpperEdgeToName;
    CentreAt(parts_.name, span.centre, next);
    next += Height(parts_.name);
    if (!Visible(parts_.status)) {
        return next + distanceFromStatusToRest;
    }
    next += distanceFromNameToStatus;
    CentreAt(parts_.status, span.centre, next);
    return next + Height(parts_.status) + distanceFromStatusToRest;
}

int cHintInfo::PlaceOperationRow(const Span& span, int top)
{
    CentreAt(parts_.operationStatus, span.centre, barShown ? top - kOperationLift : top);
    // With top 40, a text 12 high and an edge distance of 8, the row ends at 40 + 12 + 12 = 64. A
    // bar is then centred at 54, the text rises to 35 and the end moves to 74.
    int bottom = top + Height(parts_.operationStatus)
        + static_cast<int>(std::lround(1.5 * static_cast<double>(distanceFromUpperEdgeToName)));
    Hide(parts_.line);
    if (barShown) {
        barCentre_ = IntPoint{span.centre, bottom - kBarUnderOperation};
        bottom += kBarUnderOperation;
    }
    return bottom;
}

int cHintInfo::PlaceExchangeRow(const Span& span, int top)
{
    // The box is used without a null check: Layout calls this only when the box is visible, which
    // implies that it exists.
    Core::UIBoxLayout* box = parts_.exchangeBox;
    PlaceBox(box, span.centre + resourcesBoxX, top - box->ys / 2 + kBoxDrop);
    if (parts_.arrow) {
        // The shift must follow PlaceBox, because arranging the box positions its children again
        // and would undo it.
        parts_.arrow->MoveBy(kArrowShift.x, kArrowShift.y);
    }
    Hide(parts_.line);
    return top + kExchangeRowHeight;
}

bool cHintInfo::PlaceCostRow(const Span& span, int top)
{
    if (parts_.resourcesBox) {
        // Centres the box on the row's top plus 2: with top 50 and a box 20 high, y is 50 - 10 + 2
        // = 42.
        PlaceBox(
            parts_.resourcesBox, span.centre + resourcesBoxX, top - parts_.resourcesBox->ys / 2 + kBoxDrop);
    }
    Place(parts_.spend, span.centre + spendX, top);
    Place(parts_.shortFall, span.centre + shortFallX, top);
    if (parts_.spendSign && parts_.spend) {
        // The sign is centred vertically on the caption, so the caption has to be placed first.
        Place(parts_.spendSign, span.centre + spendSignX,
            parts_.spend->y + parts_.spend->ys / 2 - parts_.spendSign->ys / 2);
    }
    // The shortfall caption counts too, because ApplyShortfallMode hides the cost caption when it
    // shows this one.
    return Visible(parts_.spend) || Visible(parts_.shortFall);
}

void cHintInfo::PlaceGainRow(const Span& span, int top)
{
    if (parts_.resourcesBox2) {
        const int down = Visible(parts_.spend) ? kGainBoxUnderCost : 0;
        PlaceBox(parts_.resourcesBox2, span.centre + resourcesBoxX,
            top - parts_.resourcesBox2->ys / 2 + kBoxDrop + down);
    }
    Place(parts_.get, span.centre + getX, top);
    if (parts_.getSign) {
        // The caption can be used here without a check, since PlaceResourceRows calls this only
        // while it is visible.
        Place(parts_.getSign, span.centre + getSignX,
            parts_.get->y + parts_.get->ys / 2 - parts_.getSign->ys / 2);
    }
}

void cHintInfo::PlaceLine(const Span& span, int top)
{
    if (!parts_.line) {
        return;
    }
    // The line sits 2 pixels above the end of the cost caption, so the cost row must already be in
    // place.
    const int lineY = parts_.spend ? parts_.spend->y + parts_.spend->ys - kLineAboveCostEnd : top;
    Place(parts_.line, span.left + kLineInset, lineY);
    parts_.line->xs = static_cast<int16_t>(span.width - 2 * kLineInset);
    if (!Visible(parts_.get) || !Visible(parts_.spend)) {
        parts_.line->SetHidden(true);
    }
}

int cHintInfo::PlaceResourceRows(const Span& span, int top, bool statusShown)
{
    int next = top;
    bool rowPlaced = false;
    // The bar takes the cost row's place: while it shows, the cost row is not placed at all.
    if (barShown) {
        barCentre_ = IntPoint{span.centre, next + kBarRowCentre};
        next += kBarRowHeight;
        rowPlaced = true;
    } else if (PlaceCostRow(span, next)) {
        // The row is as high as the cost caption, even when the shortfall caption is the one
        // showing.
        next += Height(parts_.spend);
        rowPlaced = true;
    }
    if (Visible(parts_.get)) {
        PlaceGainRow(span, next);
        next += Height(parts_.get);
        rowPlaced = true;
    }
    PlaceLine(span, next);
    next += distanceFromUpperEdgeToName;
    // A name with nothing under it gets 10 more pixels of height and moves down 5, so half of the
    // extra space lies above it.
    if (!statusShown && !rowPlaced) {
        next += kLoneNamePadding;
        if (parts_.name) {
            parts_.name->MoveBy(0, kLoneNameDrop);
        }
    }
    return next;
}

void cHintInfo::PlaceFrames(const Span& span, int bottom)
{
    const auto width = static_cast<int16_t>(span.width);
    const auto height = static_cast<int16_t>(bottom - span.top);
    if (parts_.frame) {
        Place(parts_.frame, span.left, span.top);
        parts_.frame->xs = width;
        parts_.frame->ys = height;
    }
    if (!parts_.frame2) {
        return;
    }
    // The cost row moves only after it has been placed, and the bottom stays as it was, so the
    // bubble does not grow with the shift.
    if (Visible(parts_.frame2)) {
        if (parts_.resourcesBox) {
            parts_.resourcesBox->MoveBy(0, kCompactCostDrop);
        }
        for (UIWnd* window : {parts_.spend, parts_.shortFall, parts_.spendSign}) {
            if (window) {
                window->MoveBy(0, kCompactCostDrop);
            }
        }
    }
    Place(parts_.frame2, span.left + frame2Offset, span.top);
    parts_.frame2->xs = width;
    parts_.frame2->ys = height;
    // The tail is centred on the frame as drawn, including frame2Offset, and not on the popup
    // itself.
    const int tailCentre = parts_.frame2->x + parts_.frame2->xs / 2;
    if (parts_.dot1) {
        Place(parts_.dot1, tailCentre - parts_.dot1->xs / 2, bottom + kDot1Below);
    }
    if (parts_.dot2) {
        Place(parts_.dot2, tailCentre - parts_.dot2->xs / 2, bottom + kDot2Below);
    }
}

int cHintInfo::Layout()
{
    const Span span = LayoutSpan();
    const bool statusShown = Visible(parts_.status);
    int bottom = PlaceTitle(span);
    // A starting value for the bar's centre; the operation and resource rows replace it when they
    // make room for a bar.
    barCentre_ = IntPoint{span.centre, bottom};
    // The first match wins: an operation line comes before an exchange, and an exchange before the
    // cost and gain rows.
    if (Visible(parts_.operationStatus)) {
        bottom = PlaceOperationRow(span, bottom);
    } else if (Visible(parts_.exchangeBox)) {
        bottom = PlaceExchangeRow(span, bottom);
    } else {
        bottom = PlaceResourceRows(span, bottom, statusShown);
    }
    PlaceFrames(span, bottom);
    return bottom;
}

int cHintInfo::Draw()
{
    UIWnd::Draw();
    if (barShown) {
        DrawBar();
    }
    // bottom_ is a position from the last layout, so the height is right while y is where it was
    // then: a bottom of 174 and y of 100 give 74.
    ys = static_cast<int16_t>(bottom_ - y);
    return 0;
}

void cHintInfo::DrawBar() const
{
    const int alpha = color.alpha;
    Core::cAnimation::DrawFaded(barCentre_, barFrame, alpha, 1.0f);
    const Core::cAnimation& filling = barEmpties ? barFull : barGreenFull;
    if (!filling.sprite) {
        return;
    }
    const int w = filling.sprite->width;
    const int h = filling.sprite->frameHeight;
    const int left = barCentre_.x - w / 2;
    const int top = barCentre_.y - h / 2;
    const PackedColor tint(255, 255, 255, alpha);
    if (barEmpties) {
        // An emptying bar loses its left part: at ratio 0.25 and width 80 it draws columns 20 to
        // 79, placed 20 pixels in. The source and target offsets match, so the picture stands
        // still while it is cut. A filling bar at the same ratio shows columns 0 to 19.
        const int from = static_cast<int>(barRatio * static_cast<float>(w));
        if (w - from > 0) {
            grDrawSpritePart(kBarMode, left + from, top, w - from, h, filling.sprite, from, 0, tint,
                filling.GetDrawTime());
        }
    } else {
        const int shown = static_cast<int>(barRatio * static_cast<float>(w));
        if (shown > 0) {
            grDrawSpritePart(
                kBarMode, left, top, shown, h, filling.sprite, 0, 0, tint, filling.GetDrawTime());
        }
    }
}

} // namespace Icon
