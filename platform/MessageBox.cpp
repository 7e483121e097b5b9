/*
 * Builds an SDL message box from a Windows-style type value and reports the answer as one of the
 * ID_ numbers. ButtonsFor gives each button its answer as the SDL id, so the id SDL hands back
 * needs no translation. The first button doubles as the answer whenever nobody picks one, which is
 * why its order in each set matters.
 */
#include "platform/MessageBox.h"

#include "platform/Termination.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {

namespace {

struct ButtonSet {
    std::vector<SDL_MessageBoxButtonData> buttons;
};

ButtonSet ButtonsFor(uint32_t type)
{
    auto button = [](int id, const char* text, uint32_t flags) {
        SDL_MessageBoxButtonData data{};
        data.flags = flags;
        data.buttonid = id;
        data.text = text;
        return data;
    };
    const uint32_t enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const uint32_t escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    ButtonSet set;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        set.buttons = {button(ID_OK, "OK", enter), button(ID_CANCEL, "Cancel", escape)};
        break;
    case MB_ABORTRETRYIGNORE:
        set.buttons = {button(ID_ABORT, "Abort", enter), button(ID_RETRY, "Retry", 0),
            button(ID_IGNORE, "Ignore", escape)};
        break;
    case MB_YESNOCANCEL:
        set.buttons
            = {button(ID_YES, "Yes", enter), button(ID_NO, "No", 0), button(ID_CANCEL, "Cancel", escape)};
        break;
    case MB_YESNO:
        // With no Cancel button, Escape answers No.
        set.buttons = {button(ID_YES, "Yes", enter), button(ID_NO, "No", escape)};
        break;
    case MB_RETRYCANCEL:
        set.buttons = {button(ID_RETRY, "Retry", enter), button(ID_CANCEL, "Cancel", escape)};
        break;
    // Plain OK and unknown kinds end here, so the set is never empty and ShowMessageBox can take
    // its front. The one button answers both Enter and Escape.
    default:
        set.buttons = {button(ID_OK, "OK", enter | escape)};
        break;
    }
    return set;
}

bool IsHeadlessDriver(const char* name)
{
    // The name is null when the variable is unset or no driver runs; that counts as not headless
    // and must not reach strcmp.
    return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0);
}

} // namespace

bool IsHeadless()
{
    // Once video runs, the driver actually in use decides; before that the environment is the only
    // sign of which one is selected.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    }
    return IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"));
}

int ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type)
{
    ButtonSet set = ButtonsFor(type);
    int first = set.buttons.front().buttonid;
    if (!IsHeadless()) {
        SDL_MessageBoxData data{};
        // The second hex digit holds the icon: type 0x14 splits into 0x10, the error icon, and 4,
        // Yes and No. Question and information icons share SDL's information look.
        uint32_t icon = type & 0xF0;
        data.flags = icon == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
            : icon == MB_ICONWARNING      ? SDL_MESSAGEBOX_WARNING
                                          : SDL_MESSAGEBOX_INFORMATION;
        // SDL gets bare pointers into caption, text and set, all of which outlive the call.
        data.title = caption.c_str();
        data.message = text.c_str();
        data.numbuttons = static_cast<int>(set.buttons.size());
        data.buttons = set.buttons.data();
        int pressed = -1;
        ModalWait wait;
        if (SDL_ShowMessageBox(&data, &pressed) == 0) {
            return pressed > 0 ? pressed : first; // closed without a button: as its first
        }
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return first;
}

} // namespace plat
