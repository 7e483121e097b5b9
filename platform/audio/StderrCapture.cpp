/*
 * Points descriptor 2 at a scratch file and reads back what landed there. The constructor saves
 * the old descriptor, and Finish, which the destructor also calls, restores it. A negative file_
 * means setup failed or Finish has already run, and makes Finish return an empty string.
 */
#include "platform/audio/StderrCapture.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace {

int OpenScratchFile()
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/stderr-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd >= 0) {
        // The open descriptor keeps the nameless file alive until it is closed.
        unlink(path.c_str());
    }
    return fd;
}

} // namespace

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    file_ = OpenScratchFile();
    if (file_ < 0) {
        return;
    }
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(file_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) {
            close(saved_);
            saved_ = -1;
        }
        close(file_);
        file_ = -1;
    }
}

StderrCapture::~StderrCapture()
{
    Finish();
}

std::string StderrCapture::Finish()
{
    if (file_ < 0) {
        return {};
    }
    // Text still buffered must reach the file before descriptor 2 is switched back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::string text(kMaxBytes, '\0');
    const ssize_t got = pread(file_, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    close(file_);
    file_ = -1;
    return text;
}

} // namespace platform
