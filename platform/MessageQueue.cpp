/*
 * Merges termination requests, translated SDL events and scripted input into one first-in,
 * first-out queue. Pump gathers whatever is ready without blocking, and Peek pumps and then
 * removes the front message. Wait and WaitFor block until there is something to look at but leave
 * it queued, so a Peek has to follow. WakeMainQueue ends such a wait through an SDL event that
 * sets a flag instead of becoming a message.
 */
#include "platform/MessageQueue.h"

#include "platform/Clock.h"
#include "platform/Termination.h"
#include "platform/Window.h"

#include <SDL.h>
#include <algorithm>

namespace plat {

MessageQueue& MainQueue()
{
    static MessageQueue queue;
    return queue;
}

namespace {

uint32_t WakeEventType()
{
    // Registered once, on first use, so pushing and receiving compare the same number. SDL returns
    // the largest 32-bit value when no event types are left, which WakeMainQueue checks for.
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

} // namespace

void WakeMainQueue()
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 || WakeEventType() == static_cast<uint32_t>(-1)) {
        return;
    }
    SDL_Event event{};
    event.type = WakeEventType();
    SDL_PushEvent(&event);
}

void MessageQueue::Clear()
{
    // With this cleared, a termination request that still stands gives a new MSG_CLOSE at the next
    // Pump.
    terminationTaken_ = false;
    queue_.clear();
    translator_.Reset();
    frames_ = 0;
}

bool MessageQueue::Collect(const SDL_Event& event)
{
    if (event.type == WakeEventType()) {
        woken_ = true;
        return false;
    }
    // The window handles its event before the resulting messages are queued, so whoever reads them
    // finds it already up to date.
    if (event.type == SDL_WINDOWEVENT) {
        if (Window* window = GameWindow()) {
            window->OnWindowEvent(event.window);
        }
    }
    scratch_.clear();
    translator_.Translate(event, scratch_);
    queue_.insert(queue_.end(), scratch_.begin(), scratch_.end());
    return true;
}

void MessageQueue::Pump()
{
    // The request can stay set across many pumps; the flag turns it into one close message.
    if (!terminationTaken_ && TerminationRequested() != 0) {
        // SIGTERM or SIGINT: the window closes as if the player had closed it.
        terminationTaken_ = true;
        queue_.push_back({MSG_CLOSE, 0, 0});
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        // The map is refreshed before polling, so mouse events are converted with the window's
        // present layout.
        if (Window* window = GameWindow()) {
            translator_.SetPointMap(window->MousePointMap());
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            Collect(event);
        }
    }
    if (script_) {
        scratch_.clear();
        script_->TakeDue(frames_, ClockMs(), scratch_);
        queue_.insert(queue_.end(), scratch_.begin(), scratch_.end());
    }
}

bool MessageQueue::Peek(Message& out)
{
    Pump();
    if (queue_.empty()) {
        return false;
    }
    out = queue_.front();
    queue_.pop_front();
    return true;
}

bool MessageQueue::PumpAndLook()
{
    Pump();
    if (!queue_.empty() || woken_) {
        woken_ = false; // woken from another thread: the loop looks at what changed
        return true;
    }
    return false;
}

void MessageQueue::Wait()
{
    for (;;) {
        if (PumpAndLook()) {
            return;
        }
        const ScriptedInput::Entry* next = script_ ? script_->Next() : nullptr;
        int timeout = -1;
        // No frames are counted inside this loop, so an entry that waits for a frame number would
        // never come due. It is taken at once instead.
        if (next && next->when == ScriptedInput::When::Frame) {
            scratch_.clear();
            script_->TakeNext(scratch_);
            queue_.insert(queue_.end(), scratch_.begin(), scratch_.end());
            return;
        }
        if (next) {
            // Unsigned subtraction gives the right elapsed time even when the millisecond counter
            // wraps.
            uint32_t elapsed = ClockMs() - script_->StartMs();
            uint32_t remaining = next->at > elapsed ? next->at - elapsed : 0;
            // A manual clock does not move during a block, so it is advanced to the entry: due at
            // 500 with 200 elapsed, it jumps 300 and the next look takes the entry.
            if (ClockIsManual()) {
                ClockAdvance(remaining);
                continue;
            }
            timeout = static_cast<int>(remaining > 0x7FFFFFFF ? 0x7FFFFFFF : remaining);
        }
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
            // Nothing can ever arrive from the system; do not spin at full speed.
            SleepMs(timeout >= 0 && timeout < 10 ? static_cast<uint32_t>(timeout) : 10);
            continue;
        }
        // A termination request comes without an event: the wait looks again at least this often.
        constexpr int kLongestWaitMs = 100;
        if (timeout < 0 || timeout > kLongestWaitMs) {
            timeout = kLongestWaitMs;
        }
        SDL_Event event;
        // The wait removes the event it returns, so it must be collected here. The loop then looks
        // again rather than returning, because an event may yield no message.
        int got = SDL_WaitEventTimeout(&event, timeout);
        if (got) {
            Collect(event);
        }
    }
}

// Ends at the first message, wake or expiry of ms. The look comes before the time check, so even a
// wait of 0 pumps once.
void MessageQueue::WaitFor(uint32_t ms)
{
    const uint32_t start = ClockMs();
    for (;;) {
        if (PumpAndLook()) {
            return;
        }
        const uint32_t elapsed = ClockMs() - start;
        if (elapsed >= ms) {
            return;
        }
        uint32_t timeout = ms - elapsed;
        const ScriptedInput::Entry* next = script_ ? script_->Next() : nullptr;
        if (next && next->when == ScriptedInput::When::Time) {
            const uint32_t sinceStart = ClockMs() - script_->StartMs();
            // The nearer deadline wins: with 40 ms left and an entry due in 15, the wait is 15.
            // Entries tied to a frame do not shorten it.
            timeout = std::min(timeout, next->at > sinceStart ? next->at - sinceStart : 0);
        }
        if (timeout == 0) {
            continue; // the scripted entry is due: the next look takes it
        }
        if (ClockIsManual() || SDL_WasInit(SDL_INIT_EVENTS) == 0) {
            // On the settable clock the time passes at once, as in any sleep.
            SleepMs(timeout);
            continue;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout))) {
            Collect(event);
        }
    }
}

} // namespace plat
