/*
 * Keeps a sliding window of typed characters, newest last, and compares a word with its tail.
 */
#include "engine/shell/TypedWords.h"

#include <cstring>

namespace {

constexpr int kTypedLength = 31;
char g_typed[kTypedLength + 1] = {};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

void appPushTypedChar(unsigned int character)
{
    // Drops the oldest character; the array's final byte stays zero.
    std::memmove(g_typed, g_typed + 1, kTypedLength - 1);
    g_typed[kTypedLength - 1] = static_cast<char>(character & 0xFF);
}

int appTypedWord(const char* word)
{
    if (!word || !*word) {
        return 0;
    }
    size_t length = std::strlen(word);
    if (length > static_cast<size_t>(kTypedLength)) {
        return 0;
    }
    // Lines the word up with the newest characters: for 4 letters the tail starts at index 27.
    const char* tail = g_typed + kTypedLength - length;
    for (size_t i = 0; i < length; ++i) {
        if (Lower(tail[i]) != Lower(word[i])) {
            return 0;
        }
    }
    return 1;
}

void appClearTypedChars()
{
    std::memset(g_typed, 0, sizeof(g_typed));
}
