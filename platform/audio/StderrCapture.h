#pragma once

#include <cstddef>
#include <string>

namespace platform {

// While it lives, whatever is written to the process's standard error (descriptor 2) goes to an
// unnamed temporary file instead. Libraries that print their own diagnostics there (the sound
// drivers that SDL loads do, line by line) are thus kept off the player's terminal; the caller
// decides where their words belong.
class StderrCapture {
public:
    static constexpr size_t kMaxBytes = 2048;

    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts standard error back and returns what was written meanwhile, at most kMaxBytes of it.
    // Empty when nothing was written or the redirection could not be set up.
    std::string Finish();

private:
    int saved_ = -1;
    int file_ = -1;
};

} // namespace platform
