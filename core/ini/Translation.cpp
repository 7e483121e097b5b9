/*
 * Tries a key twice in one ini file, first with a suffix and then as given, and turns a missing
 * text into an empty one, so the result is never null.
 */
#include "core/ini/Translation.h"

#include "core/containers/FixedString.h"
#include "engine/ini/Ini.h"

namespace {

constexpr const char* kTranslationFile = "data/translation.ini";

} // namespace

const char16_t* GetTranslation(const char* key)
{
    if (!key || !*key) {
        return u"";
    }
    FixedString<100> caseKey(key);
    caseKey.Append("_CASE");
    // A key cut to fit the buffer could match an unrelated entry, so the variant is tried only
    // when it fitted whole.
    if (!caseKey.Truncated()) {
        const char16_t* text = iniGetText(kTranslationFile, caseKey.c_str());
        if (text && *text) {
            return text;
        }
    }
    const char16_t* text = iniGetText(kTranslationFile, key);
    return text ? text : u"";
}
