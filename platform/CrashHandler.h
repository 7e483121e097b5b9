#pragma once

#include <cstddef>
#include <cstdint>

// Handlers for the crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT). They run on an
// alternate signal stack, so a stack overflow still reaches them, call the installed writer once
// and then restore the default action and re-raise the signal: the process still ends with it
// (and the exit status still shows a crash).
//
// Everything a writer does runs inside a signal handler: only async-signal-safe calls are allowed
// (open, write, close, the SignalSafeWriter below; no malloc, no stdio, no locks).

struct CrashContext {
    int signal = 0;
    int code = 0; // si_code
    const void* faultAddress = nullptr; // si_addr
    const void* instructionPointer = nullptr; // of the interrupted code, null when unknown
    const void* stackPointer = nullptr;
};

using CrashWriterFn = void (*)(const CrashContext& context);

// Installs the handlers and the alternate stack of the calling thread; a second call replaces the
// writer. False when a handler could not be installed.
bool platInstallCrashHandler(CrashWriterFn writer);

// Puts the default actions back (the alternate stack stays).
void platRemoveCrashHandler();

// The signal's name ("SIGSEGV"), or "unknown".
const char* platSignalName(int signal);

// Formats and writes to a file descriptor without allocating; usable inside a signal handler.
// Failed writes are ignored: a crash report writes what it can.
class SignalSafeWriter {
public:
    explicit SignalSafeWriter(int fd)
        : fd_(fd)
    {
    }

    void Text(const char* text);
    void Decimal(long long value);
    void Hex(uintptr_t value); // "0x" and lower-case digits
    void Pointer(const void* address) { Hex(reinterpret_cast<uintptr_t>(address)); }
    // The calling thread's stack, one frame a line (backtrace_symbols_fd).
    void Backtrace();
    // The bytes of another file (for example /proc/self/maps); false when it cannot be opened.
    bool CopyFile(const char* path);
    // Raw memory from start on, stopping at the first unreadable page or after size bytes; returns
    // the number of bytes written. Unmapped memory makes the write fail, never fault.
    size_t Memory(const void* start, size_t size);

private:
    void Raw(const char* data, size_t size);
    int fd_;
};
