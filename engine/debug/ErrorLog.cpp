/*
 * Messages are formatted into a local buffer and then appended to one shared log file under a
 * mutex. The file is opened lazily, and a failed open is remembered so that later messages don't
 * retry until the log is closed.
 */
#include "engine/debug/ErrorLog.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

constexpr int kMessageBufferSize = 4096;

std::mutex g_logMutex;
FILE* g_logFile = nullptr;
bool g_logFailed = false;

void OpenLocked()
{
    if (g_logFile || g_logFailed) {
        return;
    }
    // Mode "wb" empties a log left by an earlier run or by an earlier open in this one.
    g_logFile = std::fopen("gerr.log", "wb");
    if (!g_logFile) {
        // A log that cannot be created turns every message into a no-op.
        g_logFailed = true;
        return;
    }
    std::fprintf(g_logFile, "------------------- Compilation data: %s time: %s -------------------\n", __DATE__,
        __TIME__);
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::fprintf(g_logFile, "------------------- Run data: %d:%d:%d time: %d:%d:%d -------------------\n",
        local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    std::fflush(g_logFile);
}

} // namespace

void dbgOpenLog()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    OpenLocked();
}

void dbgPrintf(const char* format, ...)
{
    char buffer[kMessageBufferSize];
    va_list args;
    va_start(args, format);
    // Formatting needs no lock, as the buffer is the caller's own; text beyond 4095 characters is
    // cut.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(g_logMutex);
    OpenLocked();
    if (!g_logFile) {
        return;
    }
    std::fputs(buffer, g_logFile);
    std::fflush(g_logFile);
}

void dbgCloseLog()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logFile) {
        std::fclose(g_logFile);
        g_logFile = nullptr;
    }
    g_logFailed = false;
}
