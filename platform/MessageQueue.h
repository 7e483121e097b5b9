#pragma once

#include "platform/InputTranslator.h"
#include "platform/Messages.h"
#include "platform/ScriptedInput.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace plat {

// The main thread's message queue: system events translated into window messages, posted messages
// and scripted input, in order of arrival.
class MessageQueue {
public:
    void Post(const Message& message) { queue_.push_back(message); }
    void PostQuit(uint32_t exitCode) { queue_.push_back({MSG_QUIT, exitCode, 0}); }

    // Takes the next message, after collecting the system events and the scripted input now due.
    bool Peek(Message& out);
    // Returns once a message is waiting. With scripted input left it never waits past the next
    // entry: a time entry comes when its time does (the settable clock jumps to it), a frame entry
    // at once, since no frames run while the loop waits.
    void Wait();
    // Returns once a message is waiting or ms milliseconds have passed on the real clock, whichever
    // comes first; scripted input comes when it is due, as between frames.
    void WaitFor(uint32_t ms);

    InputTranslator& Translator() { return translator_; }
    // The script is not owned; null for none.
    void SetScript(ScriptedInput* script) { script_ = script; }
    ScriptedInput* Script() const { return script_; }
    void SetFrameCount(uint64_t frames) { frames_ = frames; }
    uint64_t FrameCount() const { return frames_; }

    void Clear();
    bool Empty() const { return queue_.empty(); }

private:
    void Pump();
    // False for the wake-up event, which only sets woken_.
    bool Collect(const SDL_Event& event);
    // Collects the system events and the scripted input due; true when the loop has something to
    // look at (a message, or a wake-up from another thread).
    bool PumpAndLook();

    std::deque<Message> queue_;
    std::vector<Message> scratch_;
    InputTranslator translator_;
    ScriptedInput* script_ = nullptr;
    uint64_t frames_ = 0;
    bool woken_ = false;
    bool terminationTaken_ = false;
};

MessageQueue& MainQueue();

// Wakes a MessageQueue::Wait from any thread without a message: the loop takes one more pass.
void WakeMainQueue();

} // namespace plat
