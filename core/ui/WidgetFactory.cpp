/*
 * Turns a type keyword into a new window by walking a table of keywords and creators. Built-in
 * kinds carry their creator from the start; the other entries wait for RegisterWidgetCreator to
 * fill them in. The table is shared by all calls, so registration has to come before the first
 * window of such a kind is asked for.
 */
#include "core/ui/WidgetFactory.h"

#include "core/ui/AnimWnd.h"
#include "core/ui/ArrowsMarker.h"
#include "core/ui/BoxLayout.h"
#include "core/ui/ColorText.h"
#include "core/ui/Fade.h"
#include "core/ui/FloatingButton.h"
#include "core/ui/Frame.h"
#include "core/ui/IconWithNumber.h"
#include "core/ui/RollingSprite.h"
#include "core/ui/TableLayout.h"
#include "core/ui/TypingText.h"
#include "core/ui/WndWithMouseTest.h"
#include "engine/ui/WndFactory.h"
#include "engine/util/StringUtil.h"

namespace {

// Gives each class a plain function of the WidgetCreator type, so that it can stand in the table.
template <typename T> UIWnd* Make()
{
    return new T();
}

struct Kind {
    const char* keyword;
    WidgetCreator create; // null: registered later by the layer that owns the kind
    // Keeps RegisterWidgetCreator from replacing a built-in kind.
    bool registrable;
};

// In the order the keywords are tried.
Kind g_kinds[] = {
    {"box", Make<Core::UIBoxLayout>, false},
    {"colorText", Make<Core::UIColorText>, false},
    {"typingText", Make<Core::UITypingText>, false},
    {"fade", Make<Core::UIFade>, false},
    {"floatButton", Make<Core::UIFloatingButton>, false},
    {"wndMouse", Make<Core::UIWndWithMouseTest>, false},
    {"frame", Make<Core::UIFrame>, false},
    {"table", Make<Core::UITableLayout>, false},
    {"iconWithNumber", Make<Core::UIIconWithNumber>, false},
    {"rollingSprite", Make<Core::UIRollingSprite>, false},
    {"anim", Make<Core::UIAnimWnd>, false},
    {"arrowsMarker", Make<Core::UIArrowsMarker>, false},
    {"resourceValue", nullptr, true},
    {"gameLogo", nullptr, true},
    {"comicsFire", nullptr, true},
};

} // namespace

UIWnd* CreateWidgetByType(const char* type)
{
    if (!type || !*type) {
        return nullptr;
    }
    for (const Kind& kind : g_kinds) {
        // An entry still without a creator is passed over, which also avoids a call through a null
        // pointer.
        if (kind.create && strCompareNoCase(kind.keyword, type) == 0) {
            return kind.create();
        }
    }
    return uiCreateWnd(type);
}

bool RegisterWidgetCreator(const char* keyword, WidgetCreator creator)
{
    if (!keyword) {
        return false;
    }
    for (Kind& kind : g_kinds) {
        if (kind.registrable && strCompareNoCase(kind.keyword, keyword) == 0) {
            // A later registration replaces an earlier one, and null puts the entry back to
            // unregistered.
            kind.create = creator;
            return true;
        }
    }
    return false;
}
