#pragma once

#include <string>
#include <string_view>

// The text with its ASCII capitals in lower case: how the ini layer tells names apart, letter case
// aside.
std::string strFolded(std::string_view text);
