#include "platform/Termination.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace plat {

namespace {

std::atomic<int> g_requested{0};
std::atomic<int> g_modalDepth{0};

[[noreturn]] void EndWithDefaultAction(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Blocked or ignored by the parent's mask: still end, with the shell's code for the signal.
    std::_Exit(128 + signal);
}

void OnTerminationSignal(int signal)
{
    if (g_modalDepth.load() > 0 || g_requested.load() != 0) {
        EndWithDefaultAction(signal);
    }
    g_requested.store(signal);
}

} // namespace

void InstallTerminationHandlers()
{
    struct sigaction action { };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted waits return, so a loop that waits for events looks at the request.
    action.sa_flags = 0;
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction old { };
        // A signal the parent ignores stays ignored (a background job's SIGINT, nohup).
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
}

int TerminationRequested()
{
    return g_requested.load();
}

void ClearTerminationRequest()
{
    g_requested.store(0);
}

ModalWait::ModalWait()
{
    g_modalDepth.fetch_add(1);
    // Checked after the mark: a signal either sees the mark or left its request for this check.
    if (const int signal = g_requested.load(); signal != 0) {
        EndWithDefaultAction(signal);
    }
}

ModalWait::~ModalWait()
{
    g_modalDepth.fetch_sub(1);
}

} // namespace plat
