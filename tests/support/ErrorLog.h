#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// The game's error log ("gerr.log") in a folder, the working one by default. The log is closed
// first, so every line is on disk and the next message starts a file of its own; empty when
// nothing was logged.
std::string ErrorLogText(const std::filesystem::path& folder = ".");
// Closes the log and removes its file, so what is read next is one case's lines only.
void ClearErrorLog(const std::filesystem::path& folder = ".");

} // namespace testing_support
