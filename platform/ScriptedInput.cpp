/*
 * Turns a text script into a list of window messages and hands them out in order. LoadFile reads a
 * file whole and passes it to Parse, which fills entries_ line by line and keeps screenshot paths
 * in texts_; Add appends one entry from code. next_ marks the first entry not yet delivered, and
 * TakeDue and TakeNext both move it forward, so they can be mixed without delivering an entry
 * twice. Time entries are measured from the clock value given to Start, which Clear and Parse
 * leave as it is.
 */
#include "platform/ScriptedInput.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace plat {

namespace {

// Add silently drops what goes past this count, while Parse fails on it.
constexpr size_t kMaxEntries = 1000000;
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

struct NamedMessage {
    const char* name;
    uint32_t id;
};

constexpr NamedMessage kMessages[] = {
    {"keydown", MSG_KEYDOWN},
    {"keyup", MSG_KEYUP},
    {"char", MSG_CHAR},
    {"syskeydown", MSG_SYSKEYDOWN},
    {"syskeyup", MSG_SYSKEYUP},
    {"mousemove", MSG_MOUSEMOVE},
    {"lbuttondown", MSG_LBUTTONDOWN},
    {"lbuttonup", MSG_LBUTTONUP},
    {"lbuttondblclk", MSG_LBUTTONDBLCLK},
    {"rbuttondown", MSG_RBUTTONDOWN},
    {"rbuttonup", MSG_RBUTTONUP},
    {"rbuttondblclk", MSG_RBUTTONDBLCLK},
    {"mbuttondown", MSG_MBUTTONDOWN},
    {"mbuttonup", MSG_MBUTTONUP},
    {"mbuttondblclk", MSG_MBUTTONDBLCLK},
    {"wheel", MSG_MOUSEWHEEL},
    {"activate", MSG_ACTIVATE},
    {"size", MSG_SIZE},
    {"close", MSG_CLOSE},
};

// strtoll stops at the first character it cannot use, so the check for the terminating null
// rejects "12x" as well as "abc". Base 0 takes a 0x prefix: "0x10" gives 16. value may be changed
// even when the result is false.
bool ParseNumber(const std::string& token, long long minimum, long long maximum, long long& value)
{
    if (token.empty()) {
        return false;
    }
    // strtoll reports overflow through errno and does not reset it on success, so an old error
    // would make a good number fail.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(token.c_str(), &end, 0);
    return errno == 0 && *end == 0 && value >= minimum && value <= maximum;
}

// Names are tried first and are case-sensitive; "keydown" and "0x100" both give 0x0100.
bool ParseMessage(const std::string& token, uint32_t& id)
{
    for (const NamedMessage& named : kMessages) {
        if (token == named.name) {
            id = named.id;
            return true;
        }
    }
    long long value = 0;
    if (!ParseNumber(token, 0, 0xFFFF, value)) {
        return false;
    }
    id = static_cast<uint32_t>(value);
    return true;
}

bool ParseWparam(const std::string& token, uint32_t& wparam)
{
    if (token.size() == 3 && token.front() == '\'' && token.back() == '\'') {
        // The cast keeps a byte above 127 from being sign-extended into a huge wparam.
        wparam = static_cast<unsigned char>(token[1]);
        return true;
    }
    long long value = 0;
    // The range joins signed and unsigned 32-bit values, so -1 and 0xFFFFFFFF both end up as
    // 0xFFFFFFFF.
    if (!ParseNumber(token, -2147483648LL, 0xFFFFFFFFLL, value)) {
        return false;
    }
    wparam = static_cast<uint32_t>(value);
    return true;
}

// A comma makes the token a point with 16-bit signed halves: "-1,5" packs to 0x0005FFFF. Without
// one it is a plain 32-bit value, where 0x80000000 keeps its bits and becomes negative.
bool ParseLparam(const std::string& token, int32_t& lparam)
{
    size_t comma = token.find(',');
    long long value = 0;
    if (comma != std::string::npos) {
        long long x = 0;
        long long y = 0;
        if (!ParseNumber(token.substr(0, comma), -32768, 32767, x)
            || !ParseNumber(token.substr(comma + 1), -32768, 32767, y)) {
            return false;
        }
        lparam = MakePointParam(static_cast<int>(x), static_cast<int>(y));
        return true;
    }
    if (!ParseNumber(token, -2147483648LL, 0xFFFFFFFFLL, value)) {
        return false;
    }
    lparam = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

} // namespace

void ScriptedInput::Add(When when, uint32_t at, const Message& message)
{
    if (entries_.size() < kMaxEntries) {
        entries_.push_back({when, at, message});
    }
}

void ScriptedInput::Clear()
{
    entries_.clear();
    texts_.clear();
    next_ = 0;
}

bool ScriptedInput::Parse(const std::string& text, std::string* error)
{
    Clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Returns false so that a caller can report and leave in one statement. The number is the
    // 1-based line, with blank and comment lines counted.
    auto fail = [&](const char* what) {
        if (error) {
            *error = "line " + std::to_string(number) + ": " + what;
        }
        Clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::vector<std::string> tokens;
        std::string token;
        // Six tokens are enough to tell that a line has too many; a long screenshot path need not
        // be split further.
        while (words >> token && tokens.size() < 6) {
            tokens.push_back(token);
        }
        if (tokens.empty() || tokens[0][0] == '#') {
            continue;
        }
        const bool screenshot = tokens.size() >= 3 && tokens[2] == "screenshot";
        std::string path;
        if (screenshot) {
            // The path is the rest of the line after the word, blanks around it dropped.
            std::istringstream rest(line);
            std::string skipped;
            rest >> skipped >> skipped >> skipped;
            std::getline(rest, path);
            const size_t first = path.find_first_not_of(" \t");
            const size_t last = path.find_last_not_of(" \t\r");
            if (first == std::string::npos) {
                return fail("screenshot needs a path");
            }
            path = path.substr(first, last - first + 1);
        } else if (tokens.size() < 3 || tokens.size() > 5) {
            return fail("expected: frame|time <N> <message> [wparam] [lparam]");
        }
        When when;
        if (tokens[0] == "frame") {
            when = When::Frame;
        } else if (tokens[0] == "time") {
            when = When::Time;
        } else {
            return fail("an entry starts with frame or time");
        }
        long long at = 0;
        if (!ParseNumber(tokens[1], 0, 0xFFFFFFFFLL, at)) {
            return fail("bad frame or time");
        }
        Message message;
        if (screenshot) {
            message.msg = MSG_SCRIPT_SCREENSHOT;
            // The index its path will get in texts_, which is appended to only once the entry is
            // known to fit.
            message.wparam = static_cast<uint32_t>(texts_.size());
        } else if (!ParseMessage(tokens[2], message.msg)) {
            return fail("unknown message");
        } else if (tokens.size() > 3 && !ParseWparam(tokens[3], message.wparam)) {
            return fail("bad wparam");
        } else if (tokens.size() > 4 && !ParseLparam(tokens[4], message.lparam)) {
            return fail("bad lparam");
        }
        if (entries_.size() >= kMaxEntries) {
            return fail("too many entries");
        }
        if (screenshot) {
            texts_.push_back(path);
        }
        entries_.push_back({when, static_cast<uint32_t>(at), message});
    }
    return true;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) {
            *error = "cannot open " + path;
        }
        // A failed load also drops the previous script, as a failed Parse does.
        Clear();
        return false;
    }
    std::string text;
    char buffer[65536];
    // The last, partly filled read sets the stream's fail state, so gcount decides whether there
    // are still bytes to keep.
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(file.gcount()));
        if (text.size() > kMaxFileBytes) {
            if (error) {
                *error = path + " is too large";
            }
            Clear();
            return false;
        }
    }
    return Parse(text, error);
}

// Stops at the first entry not yet due, even if later ones are: "time 0" placed after "frame 10"
// waits for frame 10.
void ScriptedInput::TakeDue(uint64_t frames, uint32_t nowMs, std::vector<Message>& out)
{
    while (!Empty()) {
        const Entry& entry = entries_[next_];
        // The unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0
        // to 0x10 is 32 ms.
        bool due = entry.when == When::Frame ? frames >= entry.at : nowMs - startMs_ >= entry.at;
        if (!due) {
            break;
        }
        out.push_back(entry.message);
        ++next_;
    }
}

bool ScriptedInput::TakeNext(std::vector<Message>& out)
{
    if (Empty()) {
        return false;
    }
    out.push_back(entries_[next_++].message);
    return true;
}

} // namespace plat
