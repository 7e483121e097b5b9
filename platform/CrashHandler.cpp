#include "platform/CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Large enough for the writer and backtrace() even when the crash was a stack overflow.
constexpr size_t kAltStackSize = 64 * 1024;
alignas(16) char g_altStack[kAltStackSize];

std::atomic<CrashWriterFn> g_writer{nullptr};
std::atomic<bool> g_handling{false};

void RestoreDefaults()
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals) {
        sigaction(signal, &action, nullptr);
    }
}

void FillRegisters(CrashContext& context, void* rawContext)
{
#if defined(__x86_64__)
    const ucontext_t* uc = static_cast<const ucontext_t*>(rawContext);
    if (uc) {
        context.instructionPointer = reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
        context.stackPointer = reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RSP]);
    }
#elif defined(__aarch64__)
    const ucontext_t* uc = static_cast<const ucontext_t*>(rawContext);
    if (uc) {
        context.instructionPointer = reinterpret_cast<const void*>(uc->uc_mcontext.pc);
        context.stackPointer = reinterpret_cast<const void*>(uc->uc_mcontext.sp);
    }
#else
    (void)context;
    (void)rawContext;
#endif
}

void OnCrashSignal(int signal, siginfo_t* info, void* rawContext)
{
    // A second crash while the first is being written (or in another thread) only ends the
    // process; one report is enough.
    bool first = !g_handling.exchange(true);
    CrashWriterFn writer = g_writer.load();
    if (first && writer) {
        CrashContext context;
        context.signal = signal;
        if (info) {
            context.code = info->si_code;
            context.faultAddress = info->si_addr;
        }
        FillRegisters(context, rawContext);
        writer(context);
    }
    RestoreDefaults();
    // Blocked until this handler returns; then the default action ends the process. A fault
    // re-executes its instruction and faults again under the default action as well.
    (void)raise(signal);
}

} // namespace

bool platInstallCrashHandler(CrashWriterFn writer)
{
    // backtrace() loads its unwinder on first use, which allocates: do that now, not in a handler.
    void* warmUp[4];
    backtrace(warmUp, 4);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    stack.ss_flags = 0;
    if (sigaltstack(&stack, nullptr) != 0) {
        return false;
    }

    g_writer.store(writer);
    g_handling.store(false);
    struct sigaction action { };
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    bool ok = true;
    for (int signal : kCrashSignals) {
        ok = sigaction(signal, &action, nullptr) == 0 && ok;
    }
    return ok;
}

void platRemoveCrashHandler()
{
    RestoreDefaults();
    g_writer.store(nullptr);
}

const char* platSignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "unknown";
    }
}

void SignalSafeWriter::Raw(const char* data, size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd_, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void SignalSafeWriter::Text(const char* text)
{
    if (!text) {
        return;
    }
    size_t size = 0;
    while (text[size]) {
        ++size;
    }
    Raw(text, size);
}

void SignalSafeWriter::Decimal(long long value)
{
    char digits[24];
    size_t pos = sizeof(digits);
    // Counted in the negative range so the smallest value needs no special case.
    bool negative = value < 0;
    long long rest = negative ? value : -value;
    do {
        digits[--pos] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) {
        digits[--pos] = '-';
    }
    Raw(digits + pos, sizeof(digits) - pos);
}

void SignalSafeWriter::Hex(uintptr_t value)
{
    char digits[2 + 2 * sizeof(uintptr_t)];
    size_t pos = sizeof(digits);
    do {
        digits[--pos] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    digits[--pos] = 'x';
    digits[--pos] = '0';
    Raw(digits + pos, sizeof(digits) - pos);
}

void SignalSafeWriter::Backtrace()
{
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd_);
}

bool SignalSafeWriter::CopyFile(const char* path)
{
    int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    char buffer[1024];
    for (;;) {
        ssize_t got = read(in, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        Raw(buffer, static_cast<size_t>(got));
    }
    close(in);
    return true;
}

size_t SignalSafeWriter::Memory(const void* start, size_t size)
{
    constexpr uintptr_t kPage = 4096;
    const char* from = static_cast<const char*>(start);
    size_t done = 0;
    while (done < size) {
        // Page by page: the write reports EFAULT for memory that is not mapped instead of faulting.
        // The raw system call, because sanitizer builds check the buffers of write() and the stack
        // holds their poisoned guard zones.
        uintptr_t address = reinterpret_cast<uintptr_t>(from + done);
        size_t chunk = static_cast<size_t>(kPage - (address & (kPage - 1)));
        if (chunk > size - done) {
            chunk = size - done;
        }
        long written = syscall(SYS_write, fd_, from + done, chunk);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += static_cast<size_t>(written);
    }
    return done;
}
