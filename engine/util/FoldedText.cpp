/*
 * Lowers A to Z in a copy; other bytes, accented letters included, stay unchanged.
 */
#include "engine/util/FoldedText.h"

std::string strFolded(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}
