/*
 * Set-up prepares everything a crash report needs while the process is still healthy: the file
 * name, the version text and the dump type go into fixed global buffers, and then the handler is
 * installed. When a signal arrives, the handler passes its context to the dump writer, which picks
 * a free file name and streams the report straight to the descriptor. An empty global name means
 * that no set-up succeeded, and the writer then does nothing. Set-up must finish filling the
 * globals before the handler goes in, because the handler reads them without a lock.
 */
#include "engine/debug/CrashDump.h"

#include "engine/ini/Ini.h"
#include "engine/util/StringUtil.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Counts the closing zero, so a dump name has at most 255 characters.
constexpr size_t kNameSize = 256;
constexpr size_t kVersionSize = 64;
// From the stack pointer upward; the write stops earlier at the end of the mapped stack.
constexpr size_t kStackBytes = 256 * 1024;

// Filled at set-up, only read by the signal handler.
char g_dumpName[kNameSize];
char g_version[kVersionSize];
CrashDumpType g_dumpType = CrashDumpType::DataSegments;

const char* TypeName(CrashDumpType type)
{
    switch (type) {
    case CrashDumpType::Normal:
        return "normal";
    case CrashDumpType::DataSegments:
        return "data segments";
    case CrashDumpType::FullMemory:
        return "full memory";
    }
    return "normal";
}

void WriteReport(int fd, const CrashContext& context)
{
    SignalSafeWriter out(fd);
    out.Text("crash dump\nversion: ");
    out.Text(g_version);
    out.Text("\nsignal: ");
    out.Decimal(context.signal);
    out.Text(" ");
    out.Text(platSignalName(context.signal));
    out.Text("\ncode: ");
    out.Decimal(context.code);
    out.Text("\naddress: ");
    out.Pointer(context.faultAddress);
    out.Text("\ninstruction: ");
    out.Pointer(context.instructionPointer);
    out.Text("\nstack pointer: ");
    out.Pointer(context.stackPointer);
    out.Text("\nprocess: ");
    out.Decimal(getpid());
    out.Text("\ntype: ");
    out.Text(TypeName(g_dumpType));
    out.Text("\nbacktrace:\n");
    out.Backtrace();
    if (g_dumpType == CrashDumpType::Normal) {
        return;
    }
    out.Text("memory map:\n");
    out.CopyFile("/proc/self/maps");
    // The raw stack bytes need a starting address, so a full-memory dump with a null stack pointer
    // ends after the memory map.
    if (g_dumpType != CrashDumpType::FullMemory || !context.stackPointer) {
        return;
    }
    out.Text("stack bytes from ");
    out.Pointer(context.stackPointer);
    out.Text(":\n");
    // The byte count is known only once the copy has stopped, so it is written behind the bytes
    // and not ahead of them.
    size_t written = out.Memory(context.stackPointer, kStackBytes);
    out.Text("\nend of stack bytes: ");
    out.Decimal(static_cast<long long>(written));
    out.Text("\n");
}

void CrashWriter(const CrashContext& context)
{
    dbgWriteDump(context);
}

} // namespace

CrashDumpType dbgCrashDumpTypeFromSetting(int crashSetting)
{
    switch (crashSetting) {
    case 0:
        return CrashDumpType::DataSegments;
    case 2:
        return CrashDumpType::FullMemory;
    default:
        return CrashDumpType::Normal;
    }
}

int dbgInitCrashDump(
    const char* /*libraryFolder*/, const char* nameFolder, const char* version, int crashSetting)
{
    // Emptied first, so that a refused set-up also disables a name left by an earlier one.
    g_dumpName[0] = 0;
    strCopyN(g_version, version ? version : "", sizeof(g_version));
    // A cut name would lose its ".dmp" and the digit that makes the retries: refuse instead.
    char name[kNameSize] = "";
    bool fits = true;
    if (nameFolder && *nameFolder) {
        fits = strAppend(name, nameFolder, sizeof(name)) && strAppend(name, "/", sizeof(name));
    }
    fits = fits && strAppend(name, "dump", sizeof(name))
        && strAppend(name, version ? version : "", sizeof(name)) && strAppend(name, ".0.dmp", sizeof(name));
    if (!fits) {
        return 0;
    }
    g_dumpType = dbgCrashDumpTypeFromSetting(crashSetting);
    strCopyN(g_dumpName, name, sizeof(g_dumpName));
    // Installed last: a signal may arrive at once and must find the type and the name complete.
    if (!platInstallCrashHandler(CrashWriter)) {
        g_dumpName[0] = 0;
        return 0;
    }
    return 1;
}

int dbgInitCrashDump(const char* libraryFolder, const char* nameFolder, const char* version)
{
    return dbgInitCrashDump(libraryFolder, nameFolder, version, iniGetInt("game.ini", "main", "crash", 0));
}

bool dbgWriteDump(const CrashContext& context)
{
    // A private copy: the handler changes the digit and must not disturb the set-up name.
    char name[kNameSize];
    size_t length = 0;
    while (length + 1 < kNameSize && g_dumpName[length]) {
        name[length] = g_dumpName[length];
        ++length;
    }
    name[length] = 0;
    if (length < 5) {
        return false;
    }
    // For "dump1.2.0.dmp" the length is 13, so the index is 8, the "0" before ".dmp".
    const size_t digit = length - 5; // the digit before ".dmp"
    int fd = -1;
    for (char c = '0'; c <= '9' && fd < 0; ++c) {
        name[digit] = c;
        // O_EXCL makes creation fail when the file exists, which moves the loop on to the next
        // digit instead of overwriting an older dump.
        fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        return false;
    }
    WriteReport(fd, context);
    close(fd);
    return true;
}
