#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The section names of an ini file as the game's ini layer lists them, in file order.
std::vector<std::string> IniSectionNames(const std::string& path);

} // namespace testing_support
