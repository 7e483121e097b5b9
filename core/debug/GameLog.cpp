/*
 * Formats each line outside the lock, collects lines in one process-wide block and passes them to
 * the file in order. The public functions take the mutex and the Locked helpers expect it held;
 * std::mutex is not recursive, so a helper that called a public function would deadlock.
 */
#include "core/debug/GameLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// A single line is cut here so that a runaway format cannot take all memory.
constexpr int kMaxLineLength = 1 << 20;

struct GameLog {
    std::mutex mutex;
    char block[kGameLogBlockSize];
    int used = 0;
    bool open = false;
    std::FILE* file = nullptr;
};

GameLog& Log()
{
    static GameLog log;
    return log;
}

void WriteLocked(GameLog& log, const char* bytes, int size)
{
    if (!log.file || size <= 0) {
        return;
    }
    std::fwrite(bytes, 1, static_cast<size_t>(size), log.file);
    std::fflush(log.file);
}

void FlushLocked(GameLog& log)
{
    WriteLocked(log, log.block, log.used);
    // Emptied even without a file, so a log that could not be created drops its text instead of
    // filling up.
    log.used = 0;
}

} // namespace

bool LogOpen(const char* path)
{
    GameLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (log.file) {
        FlushLocked(log);
        std::fclose(log.file);
    }
    log.used = 0;
    log.file = path ? std::fopen(path, "wb") : nullptr;
    log.open = true;
    return log.file != nullptr;
}

bool LogIsOpen()
{
    GameLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    return log.open;
}

void LogPrintf(const char* format, ...)
{
    GameLog& log = Log();
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        if (!log.open) {
            return;
        }
    }
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // This pass only measures, on its own copy, because a va_list cannot be walked twice.
    int wanted = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (wanted < 0) {
        va_end(args);
        return;
    }
    int length = wanted < kMaxLineLength ? wanted : kMaxLineLength;
    std::string line(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    // Overwrites the terminator: "abc" gives length 3, a 4-byte string and the line feed at index
    // 3.
    line[static_cast<size_t>(length)] = '\n';
    int lineLength = length + 1;

    std::lock_guard<std::mutex> lock(log.mutex);
    // Another thread may have closed the log while this one was formatting unlocked.
    if (!log.open) {
        return;
    }
    // With 9990 bytes used, a 9-byte line still fits and a 10-byte one flushes first. The flush
    // also keeps older lines ahead of an oversized one written directly.
    if (lineLength + log.used > kGameLogBlockSize - 1) {
        FlushLocked(log);
    }
    if (lineLength > kGameLogBlockSize - 1) {
        // Longer than a whole block: straight to the file.
        WriteLocked(log, line.data(), lineLength);
        return;
    }
    std::memcpy(log.block + log.used, line.data(), static_cast<size_t>(lineLength));
    log.used += lineLength;
}

void LogFlush()
{
    GameLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    FlushLocked(log);
}

void LogClose()
{
    GameLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    FlushLocked(log);
    if (log.file) {
        std::fclose(log.file);
        log.file = nullptr;
    }
    log.open = false;
}

int LogBufferedBytes()
{
    GameLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    return log.used;
}
