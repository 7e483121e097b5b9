/*
 * Turns a type keyword into a new window by scanning a table that pairs each keyword with a
 * creating function. A new window type needs only a row in that table.
 */
#include "engine/ui/WndFactory.h"

#include "engine/ui/AnimWnd.h"
#include "engine/ui/EditField.h"
#include "engine/ui/Progress.h"
#include "engine/ui/SwitchSelect.h"
#include "engine/ui/TextStatic.h"
#include "engine/ui/WndButtonCapped.h"
#include "engine/util/StringUtil.h"

namespace {

// A constructor has no address to store in a table; each instance of this template does. The
// caller owns the result.
template <class T> UIWnd* Make()
{
    return new T;
}

struct Keyword {
    const char* type;
    UIWnd* (*create)();
};

constexpr Keyword kKeywords[] = {
    {"sprite", Make<UIWndSprite>},
    {"cappedButton", Make<UIWndButtonCapped>},
    {"text", Make<UITextStatic>},
    {"switch", Make<UISwitch>},
    {"progress", Make<UIProgress>},
    {"switchselect", Make<UISwitchSelect>},
    {"editField", Make<UIEditField>},
    {"AnimWnd", Make<UIAnimWnd>},
};

} // namespace

UIWnd* uiCreateWnd(const char* type)
{
    if (!type) {
        return nullptr;
    }
    for (const Keyword& keyword : kKeywords) {
        if (strCompareNoCase(keyword.type, type) == 0) {
            return keyword.create();
        }
    }
    return nullptr;
}
