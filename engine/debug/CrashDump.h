#pragma once

#include "platform/CrashHandler.h"

// Crash dumps: a crash signal writes a report file "dump<version>.0.dmp" (the digit before ".dmp"
// becomes 1..9 when that name is taken; an existing dump is never overwritten) and the process
// then ends with the signal.
//
// The report is text: the version, the signal, its code and fault address, the interrupted
// instruction and stack pointers, the backtrace; the richer types add the memory map and the raw
// bytes of the crashed stack after a "stack bytes" line.

enum class CrashDumpType {
    Normal, // signal, addresses, backtrace
    DataSegments, // and the memory map
    FullMemory, // and the memory map and the crashed thread's stack bytes
};

// The "crash" setting of game.ini: 0 gives DataSegments, 2 FullMemory, any other value Normal.
CrashDumpType dbgCrashDumpTypeFromSetting(int crashSetting);

// Sets up the dump name nameFolder + "/" (when nameFolder is not empty) + "dump" + version + ".0.dmp"
// and installs the crash handler. libraryFolder named where the dump writer was loaded from; here
// the writer is built in, so it is accepted and not used. crashSetting is game.ini's "crash" value.
// Returns 1 on success; 0 when the name does not fit (at most 255 characters) or the handler cannot
// be installed.
int dbgInitCrashDump(
    const char* libraryFolder, const char* nameFolder, const char* version, int crashSetting);

// The start-up form: crashSetting is read from game.ini [main] "crash" in the working folder (absent: 0).
int dbgInitCrashDump(const char* libraryFolder, const char* nameFolder, const char* version);

// Writes the dump for a crash (called from the signal handler; async-signal-safe). False without a
// set-up name or when all ten names are taken or cannot be created.
bool dbgWriteDump(const CrashContext& context);
