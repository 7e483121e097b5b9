/*
 * Keeps a running picture of held keys, held buttons and the last mouse point, and uses it to fill
 * in the Windows-style messages made from each SDL event. Translate dispatches on the event type:
 * mouse events are handled in place, while key, text and window events go to their own helpers,
 * which append to the same vector. Events must arrive in the order they happened, since later
 * messages borrow from earlier ones: typed text carries the parameter of the last key down, and a
 * wheel turn the point of the last motion or click.
 */
#include "platform/InputTranslator.h"

#include "platform/KeyMap.h"

#include <cstring>

namespace plat {

namespace {

uint32_t ButtonFlag(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

// A double click replaces the second down message rather than following it, and a release has one
// form only. MSG_NULL for the other buttons makes Translate drop the event before the button state
// changes.
uint32_t ButtonMessage(uint8_t button, bool down, bool doubleClick)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return down ? (doubleClick ? MSG_LBUTTONDBLCLK : MSG_LBUTTONDOWN) : MSG_LBUTTONUP;
    case SDL_BUTTON_RIGHT:
        return down ? (doubleClick ? MSG_RBUTTONDBLCLK : MSG_RBUTTONDOWN) : MSG_RBUTTONUP;
    case SDL_BUTTON_MIDDLE:
        return down ? (doubleClick ? MSG_MBUTTONDBLCLK : MSG_MBUTTONDOWN) : MSG_MBUTTONUP;
    default:
        return MSG_NULL;
    }
}

// The four keys that also type a character, as Windows' keyboard translation gives them (with Ctrl,
// Enter types a line feed and Backspace a delete); 0 for every other key.
uint32_t ControlCharacter(uint32_t vk, bool ctrl)
{
    switch (vk) {
    case VK_RETURN:
        return ctrl ? 10 : 13;
    case VK_BACK:
        return ctrl ? 127 : 8;
    case VK_TAB:
        return 9;
    case VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

// Decodes one UTF-8 sequence at text; returns the code point (U+FFFD for a broken sequence) and
// advances text past what it used.
uint32_t DecodeUtf8(const unsigned char*& text)
{
    unsigned char lead = *text++;
    if (lead < 0x80) {
        return lead;
    }
    int extra;
    uint32_t code;
    // The high bits of the lead byte give the number of bytes that follow; the rest are the top
    // bits of the code. E2 82 AC starts with code 2 and two more bytes: 2 * 64 + 2 = 130, then 130
    // * 64 + 0x2C = 0x20AC.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        // A stray continuation byte or an impossible lead costs just itself, so decoding picks up
        // again at the next byte.
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed, because it may begin the next
        // character. A terminating zero fails this test too, so a sequence cut short ends there.
        if ((*text & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        code = (code << 6) | (*text++ & 0x3F);
    }
    // Smallest code that needs each number of extra bytes; anything lower is an overlong form,
    // such as C0 80, which would decode to 0. Surrogate codes are refused as well, since
    // TranslateText builds its own pairs.
    static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0xFFFD;
    }
    return code;
}

} // namespace

void PointMap::Apply(int& x, int& y) const
{
    // The shown sizes are divisors below, so they must be positive before any scaling.
    if (shownW <= 0 || shownH <= 0 || logicalW <= 0 || logicalH <= 0) {
        return;
    }
    if (offsetX == 0 && offsetY == 0 && shownW == logicalW && shownH == logicalH) {
        return;
    }
    // Floor division, so a point left of or above the picture stays negative.
    auto scale = [](int value, int offset, int logical, int shown) {
        // The product is taken in 64 bits so that large coordinates cannot overflow it.
        long long n = static_cast<long long>(value - offset) * logical;
        long long q = n / shown;
        // C++ division rounds towards zero. With offset 100, logical 640 and shown 1280, the value
        // 99 gives n = -640 and q = 0; the remainder then lowers q to -1. Without this step the
        // pixel just outside the picture would count as column 0.
        if (n % shown != 0 && n < 0) {
            --q;
        }
        return static_cast<int>(q);
    };
    x = scale(x, offsetX, logicalW, shownW);
    y = scale(y, offsetY, logicalH, shownH);
}

InputTranslator::InputTranslator()
{
    // scanDown_ has no initialiser of its own, so it must be cleared here before the first event
    // reads it.
    Reset();
}

// The last mouse point and the point map are kept: losing the keyboard does not make them stale.
void InputTranslator::Reset()
{
    std::memset(scanDown_, 0, sizeof(scanDown_));
    buttons_ = 0;
    lastKeyParam_ = 0;
}

bool InputTranslator::AltHeld() const
{
    return scanDown_[SDL_SCANCODE_LALT] || scanDown_[SDL_SCANCODE_RALT];
}
bool InputTranslator::ShiftHeld() const
{
    return scanDown_[SDL_SCANCODE_LSHIFT] || scanDown_[SDL_SCANCODE_RSHIFT];
}
bool InputTranslator::CtrlHeld() const
{
    return scanDown_[SDL_SCANCODE_LCTRL] || scanDown_[SDL_SCANCODE_RCTRL];
}

// Shift and Ctrl come from the tracked key events, not from a query to SDL, so they match the
// point in the event stream that is being translated.
uint32_t InputTranslator::MouseKeyFlags() const
{
    uint32_t flags = buttons_;
    if (ShiftHeld()) {
        flags |= MK_SHIFT;
    }
    if (CtrlHeld()) {
        flags |= MK_CONTROL;
    }
    return flags;
}

void InputTranslator::Translate(const SDL_Event& event, std::vector<Message>& out)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        TranslateKey(event.key, true, out);
        break;
    case SDL_KEYUP:
        TranslateKey(event.key, false, out);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text.text, out);
        break;
    case SDL_MOUSEMOTION: {
        int x = event.motion.x;
        int y = event.motion.y;
        pointMap_.Apply(x, y);
        lastPoint_ = MakePointParam(x, y);
        // The hit test carries the window position as SDL gave it and the move carries the mapped
        // one; the two differ when the picture is scaled or offset.
        out.push_back({MSG_NCHITTEST, 0, MakePointParam(event.motion.x, event.motion.y)});
        out.push_back({MSG_MOUSEMOVE, MouseKeyFlags(), lastPoint_});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // SDL counts the clicks of a quick series, so the even ones are double clicks: four fast
        // presses give down, double, down, double.
        uint32_t message = ButtonMessage(event.button.button, down, down && event.button.clicks % 2 == 0);
        if (message == MSG_NULL) {
            break;
        }
        // The state changes before MouseKeyFlags reads it: a down message lists its own button as
        // held, and an up message no longer does.
        if (down) {
            buttons_ |= ButtonFlag(event.button.button);
        } else {
            buttons_ &= ~ButtonFlag(event.button.button);
        }
        int x = event.button.x;
        int y = event.button.y;
        pointMap_.Apply(x, y);
        lastPoint_ = MakePointParam(x, y);
        out.push_back({message, MouseKeyFlags(), lastPoint_});
        break;
    }
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        // A flipped wheel reports its movement with the sign reversed; negating it gives one
        // meaning to up and down.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            notches = -notches;
        }
        // A purely sideways scroll has no vertical notches and gives no message.
        if (notches == 0) {
            break;
        }
        // The signed delta travels as two's complement in the high word, above the key flags: -120
        // becomes 0xFF88, then 0xFF880000.
        uint32_t delta = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
        out.push_back({MSG_MOUSEWHEEL, (delta << 16) | MouseKeyFlags(), lastPoint_});
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        break;
    case SDL_QUIT:
        // SDL can report both a window close and a quit when the last window closes. The flag is
        // shared with the window event, so the pair gives one MSG_CLOSE.
        if (!closeSent_) {
            closeSent_ = true;
            out.push_back({MSG_CLOSE, 0, 0});
        }
        break;
    default:
        break;
    }
}

void InputTranslator::TranslateKey(const SDL_KeyboardEvent& key, bool down, std::vector<Message>& out)
{
    SDL_Scancode scancode = key.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return;
    }
    // The old state has to be read before it is overwritten, as it tells a first press from a
    // repeat. The new state is stored even for keys that MapKey does not know.
    bool wasDown = scanDown_[scancode];
    scanDown_[scancode] = down;
    KeyCode code = MapKey(scancode, key.keysym.sym);
    if (code.vk == 0) {
        return;
    }
    // When Alt itself is released its held state is already false here, so the key code is tested
    // too; otherwise that release would go out as an ordinary key up.
    bool alt = AltHeld() || code.vk == VK_MENU;
    // The low word is a repeat count of 1 and bits 16 to 23 hold the scan code: scan 0x1E gives
    // 0x001E0001.
    int32_t lparam = 1 | static_cast<int32_t>((code.scan & 0xFF) << 16);
    if (code.extended) {
        lparam |= KEY_EXTENDED;
    }
    if (alt) {
        lparam |= KEY_ALT_CONTEXT;
    }
    if (down) {
        if (wasDown || key.repeat) {
            lparam |= KEY_PREVIOUS_DOWN;
        }
    } else {
        lparam |= KEY_PREVIOUS_DOWN | KEY_TRANSITION_UP;
    }
    // Keys typed with Alt and F10 are system keys.
    bool system = alt || code.vk == VK_F1 + 9;
    uint32_t message = down ? (system ? MSG_SYSKEYDOWN : MSG_KEYDOWN) : (system ? MSG_SYSKEYUP : MSG_KEYUP);
    out.push_back({message, code.vk, lparam});
    if (down) {
        // The text event that may follow has no key data of its own, so TranslateText uses this
        // value for its characters.
        lastKeyParam_ = lparam;
        uint32_t character = ControlCharacter(code.vk, CtrlHeld());
        // These characters are made here because TranslateText drops control codes; together the
        // two paths type each of them once.
        if (character != 0 && !alt) {
            out.push_back({MSG_CHAR, character, lparam});
        }
    }
}

void InputTranslator::TranslateText(const char* utf8, std::vector<Message>& out)
{
    // Alt with a letter is a menu shortcut, not typing (AltGr reports Ctrl as well and still types).
    if (AltHeld() && !CtrlHeld()) {
        return;
    }
    const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8);
    // The length is bounded by the size of SDL's fixed text array, and the loop stops at whichever
    // comes first, this end or a zero.
    const unsigned char* end = text + strnlen(utf8, sizeof(SDL_TextInputEvent::text));
    while (text < end && *text != 0) {
        uint32_t code = DecodeUtf8(text);
        if (code < 0x20 || code == 0x7F) {
            continue; // control characters come from the key downs
        }
        // Codes above 0xFFFF need two UTF-16 units, high one first. U+1F600 leaves 0xF600, whose
        // upper bits give 0xD83D and lower ten bits 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back({MSG_CHAR, 0xD800 + (code >> 10), lastKeyParam_});
            out.push_back({MSG_CHAR, 0xDC00 + (code & 0x3FF), lastKeyParam_});
        } else {
            out.push_back({MSG_CHAR, code, lastKeyParam_});
        }
    }
}

// Size messages tell only which state the window entered; their last parameter is 0, so a receiver
// cannot read dimensions from them. Window events not listed give no message.
void InputTranslator::TranslateWindowEvent(const SDL_WindowEvent& window, std::vector<Message>& out)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back({MSG_ACTIVATE, ACTIVATE_ACTIVE, 0});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys released while another window has the keyboard never reach us.
        Reset();
        out.push_back({MSG_ACTIVATE, ACTIVATE_INACTIVE, 0});
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        out.push_back({MSG_SIZE, SIZE_MINIMIZED, 0});
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        out.push_back({MSG_SIZE, SIZE_MAXIMIZED, 0});
        break;
    case SDL_WINDOWEVENT_RESTORED:
        out.push_back({MSG_SIZE, SIZE_RESTORED, 0});
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // The pointer went over the frame or off the window.
        out.push_back({MSG_NCMOUSEMOVE, 0, 0});
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (!closeSent_) {
            closeSent_ = true;
            out.push_back({MSG_CLOSE, 0, 0});
        }
        break;
    default:
        break;
    }
}

} // namespace plat
