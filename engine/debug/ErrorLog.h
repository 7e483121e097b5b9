#pragma once

// The engine's diagnostics file "gerr.log" in the working folder, created on the first message.
// Safe to call from every thread; each message is flushed at once.

void dbgOpenLog();
void dbgPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Closes the log so the next message starts a new file (tests and shutdown).
void dbgCloseLog();
