#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Message box kinds (the low four bits of the type) and the answers, with their Windows numbers.
enum MessageBoxKind : uint32_t {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

enum MessageBoxAnswer : int {
    ID_OK = 1,
    ID_CANCEL = 2,
    ID_ABORT = 3,
    ID_RETRY = 4,
    ID_IGNORE = 5,
    ID_YES = 6,
    ID_NO = 7,
};

// True when nobody can answer a dialog: SDL's dummy or offscreen video driver is in use (or
// selected for when video starts).
bool IsHeadless();

// A modal message box; returns the button pressed. Headless, or when no box can be shown, the text
// goes to stderr and the box answers with its first button (OK, Yes, Abort or Retry) at once.
int ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type);

} // namespace plat
