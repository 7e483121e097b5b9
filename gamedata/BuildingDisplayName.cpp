/*
 * Builds a translation key from the kind name and returns its text, or an empty string rather than
 * null when the key is cut short or absent.
 */
#include "gamedata/BuildingDisplayName.h"

#include "core/containers/FixedString.h"
#include "engine/ini/Ini.h"

namespace Game {

const char16_t* GetBuildingDisplayName(const char* kindName)
{
    FixedString<100> key("#BUILDING_");
    key.Append(kindName);
    if (key.Truncated()) {
        return u"";
    }
    const char16_t* text = iniGetText("data/translation.ini", key.c_str());
    return text ? text : u"";
}

} // namespace Game
