#pragma once

// SIGTERM and SIGINT end the game cleanly. The handlers only note the request; the main queue
// turns it into a close of the window at its next pass, so the usual shutdown runs and saves.
// While the main thread waits in a modal box, or when a second signal comes, nothing could take
// the request: the signal then ends the process at once with its default action.
namespace plat {

// Installed before SDL starts, which then leaves these two signals to us.
void InstallTerminationHandlers();
// The signal that asked the game to end, or 0.
int TerminationRequested();
// Forgets a request (tests).
void ClearTerminationRequest();

// Marks the main thread as held by a modal wait for its lifetime. A request already noted ends
// the process before the wait begins.
class ModalWait {
public:
    ModalWait();
    ~ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;
};

} // namespace plat
