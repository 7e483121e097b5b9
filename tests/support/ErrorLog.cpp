/*
 * Both functions close the engine's log before they read or delete its file.
 */
#include "support/ErrorLog.h"

#include "engine/debug/ErrorLog.h"
#include "support/TempDir.h"

namespace testing_support {

namespace {

constexpr const char* kErrorLogName = "gerr.log";

} // namespace

std::string ErrorLogText(const std::filesystem::path& folder)
{
    dbgCloseLog();
    return ReadWholeFile((folder / kErrorLogName).string());
}

void ClearErrorLog(const std::filesystem::path& folder)
{
    dbgCloseLog();
    // A folder without a log is fine: remove then returns false.
    std::filesystem::remove(folder / kErrorLogName);
}

} // namespace testing_support
