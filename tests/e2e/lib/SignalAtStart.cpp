// Preloaded into the game by e2e/signals.sh: raises SIGTERM while the shared libraries start, after
// the program's own earliest start-up code and before its constructors and main, the moment a
// signal sent right after the game was launched arrives.
#include <csignal>

namespace {

[[gnu::constructor]] void RaiseTerminationAtStart()
{
    std::raise(SIGTERM);
}

} // namespace
