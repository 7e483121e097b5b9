#pragma once

#include "platform/Messages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Window messages delivered at given frames or times, for headless runs and tests. The entries
// form a sequence: each is delivered once it is due and every entry before it has been delivered.
//
// File format, one entry a line ("#" starts a comment line):
//     frame|time <N> <message> [wparam] [lparam]
// N counts frames run, or milliseconds since the script was started. message is a number or one of
// keydown, keyup, char, mousemove, lbuttondown, lbuttonup, lbuttondblclk, rbuttondown, rbuttonup,
// rbuttondblclk, mbuttondown, mbuttonup, mbuttondblclk, wheel, activate, size, close. wparam is a
// number (decimal or 0x hex) or a character in single quotes; lparam a number or a point "x,y".
//     frame|time <N> screenshot <path>
// asks for a PNG of the next frame shown (the rest of the line is the path): it arrives as the
// message MSG_SCRIPT_SCREENSHOT with the path's index (Text) as wparam.
constexpr uint32_t MSG_SCRIPT_SCREENSHOT = 0x8001;

class ScriptedInput {
public:
    enum class When { Frame, Time };
    struct Entry {
        When when = When::Frame;
        uint32_t at = 0;
        Message message;
    };

    void Add(When when, uint32_t at, const Message& message);
    // Replaces the script; false (and the script left empty) on the first bad line, with its number.
    bool Parse(const std::string& text, std::string* error);
    bool LoadFile(const std::string& path, std::string* error);
    void Clear();

    // Times count from this clock value.
    void Start(uint32_t nowMs) { startMs_ = nowMs; }
    uint32_t StartMs() const { return startMs_; }

    // Appends, in order, the entries due after `frames` frames at clock `nowMs`.
    void TakeDue(uint64_t frames, uint32_t nowMs, std::vector<Message>& out);
    bool Empty() const { return next_ >= entries_.size(); }
    // The next entry to deliver; null when none is left.
    const Entry* Next() const { return Empty() ? nullptr : &entries_[next_]; }
    // Delivers the next entry at once, due or not (the loop waits for input and nothing else can
    // make a frame come).
    bool TakeNext(std::vector<Message>& out);
    // The text of an entry that carries one (a screenshot's path); null for another index.
    const std::string* Text(uint32_t index) const { return index < texts_.size() ? &texts_[index] : nullptr; }

private:
    std::vector<Entry> entries_;
    std::vector<std::string> texts_;
    size_t next_ = 0;
    uint32_t startMs_ = 0;
};

} // namespace plat
