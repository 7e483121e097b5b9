/*
 * Checks how SDL events are turned into window messages with their wparam and lparam values. Small
 * builders make the SDL events, a translator appends zero or more messages per event to a vector,
 * and the tests compare that vector with the expected one. The translator remembers held keys,
 * buttons and the last pointer position between events, so the order of events matters and each
 * test or table case starts with a new translator. Separate tests cover losing focus, closing
 * twice and mapping positions from a scaled full-screen picture.
 */
#include "platform/InputTranslator.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace plat;

namespace {

// The modifier field stays zero, so a case that needs Shift or Alt must first feed the press of
// that key.
SDL_Event Key(bool down, SDL_Scancode scancode, SDL_Keycode symbol, bool repeat = false)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = symbol;
    return event;
}

// Copies at most one byte less than the array holds; the zeroed event supplies the terminator.
SDL_Event Text(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

// A click count of 2 marks the second press of a double click.
SDL_Event Button(bool down, uint8_t button, int x, int y, uint8_t clicks = 1)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Carries no button state, so the buttons expected in a move message must come from earlier Button
// events.
SDL_Event Motion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Carries no pointer position; the expected message uses the one from the last motion.
SDL_Event Wheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

SDL_Event WindowEvent(uint8_t which)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    return event;
}

// The events go to one translator in order, and the expected list is the complete output, so an
// extra message fails the case as much as a missing one.
struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Message> expected;
};

// Prints messages in hex for a failure report, since the flag bits of an lparam are unreadable in
// decimal. An entry of three 32-bit values takes at most 37 characters, which fits the line
// buffer.
std::string Describe(const std::vector<Message>& messages)
{
    std::string text;
    char line[64];
    for (const Message& m : messages) {
        std::snprintf(
            line, sizeof(line), "{0x%X, 0x%X, 0x%08X} ", m.msg, m.wparam, static_cast<uint32_t>(m.lparam));
        text += line;
    }
    return text;
}

// A constant with bit 31 set, such as 0xC01E0001, does not fit int32_t, and a braced initialiser
// rejects the narrowing. The explicit cast keeps the bits.
constexpr int32_t U(uint32_t value)
{
    return static_cast<int32_t>(value);
}

} // namespace

// A key's lparam holds the repeat count in the low word, the scan code in bits 16 to 23, and flags
// above: bit 24 for an extended key, 29 for Alt held, 30 for a key that was already down, 31 for a
// release. Releasing A is 0xC01E0001: bits 31 and 30, scan code 0x1E, count 1. With Alt held,
// releasing Enter adds bit 29 and gives 0xE01C0001. A character repeats the lparam of the key
// press before it, or has 0 when no key came first.
TEST(InputTranslator, EventsBecomeTheWindowMessagesInOrder)
{
    // Mouse positions pack y into the high word and x into the low one, so (10, 20) is 0x0014000A.
    // Wheel steps are signed in the high word of wparam: two notches back are -240, or 0xFF10. In
    // the broken UTF-8 case only the bad lead byte is replaced, and the bracket after it survives
    // as its own character.
    const Case cases[] = {
        {"letter: key down, its character, key up",
            {Key(true, SDL_SCANCODE_A, SDLK_a), Text("a"), Key(false, SDL_SCANCODE_A, SDLK_a)},
            {{MSG_KEYDOWN, 'A', 0x001E0001}, {MSG_CHAR, 'a', 0x001E0001}, {MSG_KEYUP, 'A', U(0xC01E0001)}}},
        {"shifted letter types the capital, the code stays upper-case",
            {Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), Key(true, SDL_SCANCODE_Q, SDLK_q), Text("Q")},
            {{MSG_KEYDOWN, VK_SHIFT, 0x002A0001}, {MSG_KEYDOWN, 'Q', 0x00100001},
                {MSG_CHAR, 'Q', 0x00100001}}},
        {"held key repeats with bit 30",
            {Key(true, SDL_SCANCODE_D, SDLK_d), Key(true, SDL_SCANCODE_D, SDLK_d, true)},
            {{MSG_KEYDOWN, 'D', 0x00200001}, {MSG_KEYDOWN, 'D', 0x40200001}}},
        {"digit keys", {Key(true, SDL_SCANCODE_7, SDLK_7)}, {{MSG_KEYDOWN, '7', 0x00080001}}},
        {"Alt+Enter: system keys with bit 29, no character",
            {Key(true, SDL_SCANCODE_LALT, SDLK_LALT), Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN),
                Key(false, SDL_SCANCODE_RETURN, SDLK_RETURN)},
            {{MSG_SYSKEYDOWN, VK_MENU, 0x20380001}, {MSG_SYSKEYDOWN, VK_RETURN, 0x201C0001},
                {MSG_SYSKEYUP, VK_RETURN, U(0xE01C0001)}}},
        {"Alt with a letter types nothing",
            {Key(true, SDL_SCANCODE_LALT, SDLK_LALT), Key(true, SDL_SCANCODE_X, SDLK_x), Text("x")},
            {{MSG_SYSKEYDOWN, VK_MENU, 0x20380001}, {MSG_SYSKEYDOWN, 'X', 0x202D0001}}},
        {"Enter, Backspace, Tab and Esc type their characters",
            {Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN), Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE),
                Key(true, SDL_SCANCODE_TAB, SDLK_TAB), Key(true, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
            {{MSG_KEYDOWN, VK_RETURN, 0x001C0001}, {MSG_CHAR, 13, 0x001C0001},
                {MSG_KEYDOWN, VK_BACK, 0x000E0001}, {MSG_CHAR, 8, 0x000E0001},
                {MSG_KEYDOWN, VK_TAB, 0x000F0001}, {MSG_CHAR, 9, 0x000F0001},
                {MSG_KEYDOWN, VK_ESCAPE, 0x00010001}, {MSG_CHAR, 27, 0x00010001}}},
        {"arrows are extended keys, F-keys are not",
            {Key(true, SDL_SCANCODE_UP, SDLK_UP), Key(true, SDL_SCANCODE_F5, SDLK_F5),
                Key(true, SDL_SCANCODE_F12, SDLK_F12)},
            {{MSG_KEYDOWN, VK_UP, 0x01480001}, {MSG_KEYDOWN, 0x74, 0x003F0001},
                {MSG_KEYDOWN, 0x7B, 0x00580001}}},
        {"control keys report the generic codes",
            {Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL), Key(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT)},
            {{MSG_KEYDOWN, VK_CONTROL, 0x011D0001}, {MSG_KEYDOWN, VK_SHIFT, 0x00360001}}},
        {"text is decoded to UTF-16 units, beyond the BMP as a surrogate pair",
            {Text("\xC3\xA9"), Text("\xF0\x9F\x98\x80")},
            {{MSG_CHAR, 0xE9, 0}, {MSG_CHAR, 0xD83D, 0}, {MSG_CHAR, 0xDE00, 0}}},
        {"broken UTF-8 becomes the replacement character", {Text("\xC3(")},
            {{MSG_CHAR, 0xFFFD, 0}, {MSG_CHAR, '(', 0}}},
        {"a double click arrives as a second press",
            {Button(true, SDL_BUTTON_LEFT, 10, 20), Button(false, SDL_BUTTON_LEFT, 10, 20),
                Button(true, SDL_BUTTON_LEFT, 10, 20, 2), Button(false, SDL_BUTTON_LEFT, 10, 20, 2)},
            {{MSG_LBUTTONDOWN, MK_LBUTTON, 0x0014000A}, {MSG_LBUTTONUP, 0, 0x0014000A},
                {MSG_LBUTTONDBLCLK, MK_LBUTTON, 0x0014000A}, {MSG_LBUTTONUP, 0, 0x0014000A}}},
        {"right and middle buttons",
            {Button(true, SDL_BUTTON_RIGHT, 1, 2), Button(true, SDL_BUTTON_MIDDLE, 1, 2)},
            {{MSG_RBUTTONDOWN, MK_RBUTTON, 0x00020001},
                {MSG_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, 0x00020001}}},
        {"a move follows its hit test and carries the buttons and Shift held",
            {Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), Button(true, SDL_BUTTON_LEFT, 3, 4), Motion(5, 7)},
            {{MSG_KEYDOWN, VK_SHIFT, 0x002A0001}, {MSG_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0x00040003},
                {MSG_NCHITTEST, 0, 0x00070005}, {MSG_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 0x00070005}}},
        {"the wheel: 120 per notch in the high word, at the last position",
            {Motion(30, 40), Wheel(1), Wheel(-2)},
            {{MSG_NCHITTEST, 0, 0x0028001E}, {MSG_MOUSEMOVE, 0, 0x0028001E},
                {MSG_MOUSEWHEEL, 0x00780000, 0x0028001E}, {MSG_MOUSEWHEEL, 0xFF100000, 0x0028001E}}},
        {"activation, minimising, the pointer leaving, closing",
            {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED),
                WindowEvent(SDL_WINDOWEVENT_LEAVE), WindowEvent(SDL_WINDOWEVENT_CLOSE)},
            {{MSG_ACTIVATE, ACTIVATE_ACTIVE, 0}, {MSG_ACTIVATE, ACTIVATE_INACTIVE, 0},
                {MSG_SIZE, SIZE_MINIMIZED, 0}, {MSG_SIZE, SIZE_RESTORED, 0}, {MSG_NCMOUSEMOVE, 0, 0},
                {MSG_CLOSE, 0, 0}}},
    };
    for (const Case& c : cases) {
        // A new translator per case, or a Shift or button left down by one case would change the
        // messages of the next.
        InputTranslator translator;
        std::vector<Message> got;
        for (const SDL_Event& event : c.events) {
            translator.Translate(event, got);
        }
        // The lengths are compared first, so the loop cannot index past the end of the expected
        // list, and it stops at the first difference.
        bool same = got.size() == c.expected.size();
        for (size_t i = 0; same && i < got.size(); ++i) {
            same = got[i].msg == c.expected[i].msg && got[i].wparam == c.expected[i].wparam
                && got[i].lparam == c.expected[i].lparam;
        }
        EXPECT_TRUE(same) << c.name << "\n  got:      " << Describe(got)
                          << "\n  expected: " << Describe(c.expected);
    }
}

// The release of a key let go in another window does not arrive here, so losing focus has to drop
// the held state. If Alt stayed held, Enter would come out as a system key with bit 29 set and no
// character.
TEST(InputTranslator, FocusLossForgetsHeldKeys)
{
    InputTranslator translator;
    std::vector<Message> got;
    translator.Translate(Key(true, SDL_SCANCODE_LALT, SDLK_LALT), got);
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), got);
    // Discards the messages so far; the translator's own state stays, and that is what the test is
    // about.
    got.clear();
    // Alt was released in another window: Enter is a plain key again.
    translator.Translate(Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN), got);
    // The key press and its character. The assert also guards the indexing below.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, MSG_KEYDOWN);
    EXPECT_EQ(got[0].lparam & KEY_ALT_CONTEXT, 0);
}

// SDL follows the closing of the last window with a quit event, so one click on the close button
// can deliver both. The program must still see a single close message.
TEST(InputTranslator, QuitAfterCloseSendsOneClose)
{
    InputTranslator translator;
    std::vector<Message> got;
    translator.Translate(WindowEvent(SDL_WINDOWEVENT_CLOSE), got);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    translator.Translate(quit, got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, MSG_CLOSE);
}

// A position maps as (x - 240) * 1024 / 1440 and y * 768 / 1080. The last picture pixel, x 1679,
// gives 1023.3 and so 1023, and the centre 960 gives exactly 512.
TEST(InputTranslator, FullScreenPositionsMapBackToGamePixels)
{
    // 1024x768 shown on a 1920x1080 desktop: 1440x1080 at x 240.
    PointMap map{240, 0, 1440, 1080, 1024, 768};
    InputTranslator translator;
    translator.SetPointMap(map);
    std::vector<Message> got;
    translator.Translate(Motion(240, 0), got);
    translator.Translate(Motion(1679, 1079), got);
    translator.Translate(Motion(960, 540), got);
    translator.Translate(Motion(0, 0), got); // on the bar left of the picture
    // Each motion yields a hit test and then a move, so four motions make eight messages and the
    // odd indexes are the moves.
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[1].lparam, MakePointParam(0, 0));
    EXPECT_EQ(got[3].lparam, MakePointParam(1023, 767));
    EXPECT_EQ(got[5].lparam, MakePointParam(512, 384));
    // Points on the bar are not clamped to the picture: -240 * 1024 / 1440 is -170.7, rounded down
    // to -171. Rounding toward zero would give -170. The coordinate must also be read back as a
    // signed half, or it would appear as a large positive number.
    EXPECT_EQ(PointParamX(got[7].lparam), -171);
    EXPECT_EQ(PointParamY(got[7].lparam), 0);
}
