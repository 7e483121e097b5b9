/*
 * Turns the ini layer's packed list of section names into strings.
 */
#include "support/IniSections.h"

#include "engine/ini/Ini.h"

#include <cstring>

namespace testing_support {

std::vector<std::string> IniSectionNames(const std::string& path)
{
    std::vector<char> buffer(32768);
    iniGetSectionNames(path.c_str(), buffer.data(), buffer.size());
    std::vector<std::string> names;
    // Each name ends in a null; an empty name ends the list.
    for (const char* name = buffer.data(); *name; name += std::strlen(name) + 1) {
        names.push_back(name);
    }
    return names;
}

} // namespace testing_support
