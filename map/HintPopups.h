#pragma once

#include "engine/util/Point.h"
#include "gamedata/ResourceSet.h"

#include <cstdint>

namespace Map {

class cObject;

// Everything one draw of the shared hint popup shows, gathered by a hint icon from its parent.
struct HintContent {
    // Which resource rows the popup fills before it is filled itself.
    enum class Rows : uint8_t {
        kNone, // the rows keep what they show; the operation line hides them
        kCost, // row 0 the cost, row 1 hidden
        kCostAndGain, // row 0 the cost, row 1 the gain
        kExchange, // the exchange box: what is paid, the arrow, what is received
    };

    const char16_t* name = nullptr; // null or empty hides the name line
    const char* stateKey = nullptr; // translation keys; null or empty hides the line
    const char* operationKey = nullptr;
    bool refused = false;
    int count = 0; // the resource entries shown, for the compact form's width
    bool compact = false;
    int halfWidth = 0;
    int halfHeight = 0;
    IntPoint point{}; // the popup's bottom centre
    int alpha = 255;
    bool nearTop = false; // pushed down from the top edge: the compact bubble has no tail

    bool barShown = false;
    bool barEmpties = false; // the bar's style: empties instead of filling
    float barRatio = 0.0f;

    Rows rows = Rows::kNone;
    Game::ResourceSet cost;
    Game::ResourceSet gain;
    // The shortfall mode runs after the fill; with shortfall set, row 0 lists only what is missing
    // under the ShortFall caption.
    bool shortfallMode = false;
    bool shortfall = false;
};

// The one popup window of the program, which the hint icons fill and draw.
class cHintWindow {
public:
    virtual ~cHintWindow() = default;

    // Fills the window with the content, lays it out and draws it; returns its height after the
    // layout.
    virtual int Show(const HintContent& content) = 0;
    // The window belongs to no window tree: its animated children move only by this, once a step.
    virtual void Animate(int ms) = 0;
};

// The hint popups belong to the in-level interface, built above the map: the program-wide hint
// window that the factory owns and hands to the hint icons it creates. app/ hands the
// interface's side down at start-up.
class cHintPopups {
public:
    virtual ~cHintPopups() = default;

    // Created and loaded from "data/hint/hint.ini" section "Main" when the factory is made; null
    // when there is none. The caller owns the window.
    virtual cHintWindow* CreateWindow() = 0;
};

// Null takes the popups back: until they are handed down there are none.
void SetHintPopups(cHintPopups* popups);
cHintPopups& HintPopups();

// Fades a hint icon child out (after a 1000 ms delay with delay set); false when the child is no
// hint popup, which leaves it to the caller.
bool FadeOutHint(cObject* hintChild, bool delay);

} // namespace Map
