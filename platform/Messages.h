#pragma once

#include <cstdint>

// Window messages and key codes with their Windows numbers (WM_KEYDOWN 0x0100, VK_RETURN 0x0D and
// so on), the numbers the game layer and the input scripts use.

namespace plat {

struct Message {
    uint32_t msg = 0;
    uint32_t wparam = 0;
    int32_t lparam = 0;
};

enum MessageId : uint32_t {
    MSG_NULL = 0x0000,
    MSG_DESTROY = 0x0002,
    MSG_SIZE = 0x0005,
    MSG_ACTIVATE = 0x0006,
    MSG_CLOSE = 0x0010,
    MSG_QUIT = 0x0012,
    MSG_ERASEBKGND = 0x0014,
    MSG_SETICON = 0x0080,
    MSG_NCHITTEST = 0x0084,
    MSG_NCMOUSEMOVE = 0x00A0,
    MSG_KEYDOWN = 0x0100,
    MSG_KEYUP = 0x0101,
    MSG_CHAR = 0x0102,
    MSG_SYSKEYDOWN = 0x0104,
    MSG_SYSKEYUP = 0x0105,
    MSG_MOUSEMOVE = 0x0200,
    MSG_LBUTTONDOWN = 0x0201,
    MSG_LBUTTONUP = 0x0202,
    MSG_LBUTTONDBLCLK = 0x0203,
    MSG_RBUTTONDOWN = 0x0204,
    MSG_RBUTTONUP = 0x0205,
    MSG_RBUTTONDBLCLK = 0x0206,
    MSG_MBUTTONDOWN = 0x0207,
    MSG_MBUTTONUP = 0x0208,
    MSG_MBUTTONDBLCLK = 0x0209,
    MSG_MOUSEWHEEL = 0x020A,
    MSG_IME_CHAR = 0x0286,
};

// MSG_SIZE wparam.
enum SizeKind : uint32_t {
    SIZE_RESTORED = 0,
    SIZE_MINIMIZED = 1,
    SIZE_MAXIMIZED = 2,
    SIZE_MAXHIDE = 4,
};

// MSG_ACTIVATE wparam (low word).
enum ActivateKind : uint32_t {
    ACTIVATE_INACTIVE = 0,
    ACTIVATE_ACTIVE = 1,
    ACTIVATE_CLICKACTIVE = 2,
};

// MSG_SETICON wparam.
enum IconKind : uint32_t {
    ICON_SMALL = 0,
    ICON_BIG = 1,
};

// Mouse message wparam flags.
enum MouseKeyFlag : uint32_t {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};

// Key message lparam bits above the repeat count (bits 0-15) and the scan code (bits 16-23).
constexpr int32_t KEY_EXTENDED = 0x01000000;
constexpr int32_t KEY_ALT_CONTEXT = 0x20000000;
constexpr int32_t KEY_PREVIOUS_DOWN = 0x40000000;
constexpr int32_t KEY_TRANSITION_UP = static_cast<int32_t>(0x80000000u);

// One wheel notch.
constexpr int WHEEL_DELTA = 120;

// Virtual-key codes. Letters and digits use their upper-case ASCII codes ('A'..'Z', '0'..'9').
enum VirtualKey : uint32_t {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA, // ;:
    VK_OEM_PLUS = 0xBB, // =+
    VK_OEM_COMMA = 0xBC, // ,<
    VK_OEM_MINUS = 0xBD, // -_
    VK_OEM_PERIOD = 0xBE, // .>
    VK_OEM_2 = 0xBF, // /?
    VK_OEM_3 = 0xC0, // `~
    VK_OEM_4 = 0xDB, // [{
    VK_OEM_5 = 0xDC, // backslash |
    VK_OEM_6 = 0xDD, // ]}
    VK_OEM_7 = 0xDE, // '"
};

// Packs a client position into a mouse lparam: x in the low 16 bits, y in the high 16 bits.
inline int32_t MakePointParam(int x, int y)
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(x)))
        | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline int PointParamX(int32_t lparam)
{
    return static_cast<int16_t>(static_cast<uint32_t>(lparam) & 0xFFFF);
}
inline int PointParamY(int32_t lparam)
{
    return static_cast<int16_t>(static_cast<uint32_t>(lparam) >> 16);
}

} // namespace plat
