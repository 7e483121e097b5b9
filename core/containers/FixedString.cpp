/*
 * Appends formatted text to a bounded buffer, keeping length and terminator in step.
 */
#include "core/containers/FixedString.h"

#include "engine/debug/ErrorLog.h"

#include <cstdio>

namespace detail {

int FixedStringAppendV(
    char* text, int capacity, int* length, bool* truncated, const char* format, va_list args)
{
    int room = capacity - *length;
    if (room <= 0 || !format) {
        return 0;
    }
    int wanted = std::vsnprintf(text + *length, static_cast<size_t>(room), format, args);
    // A formatting error puts the terminator back at the old end, leaving the text unchanged.
    if (wanted < 0) {
        text[*length] = '\0';
        return 0;
    }
    // vsnprintf returns the uncut length: with room 5 and 8 wanted, 4 are written.
    int written = wanted < room ? wanted : room - 1;
    if (written < wanted) {
        *truncated = true;
        dbgPrintf("FixedString: text cut at %d characters: %s\n", capacity - 1, text);
    }
    *length += written;
    return written;
}

} // namespace detail
