/*
 * Watches one folder and counts renames by target name. Events wait in the kernel until SavesOf
 * calls Drain, which moves their names into pending_, one per line; SavesOf then takes out the
 * lines that match and keeps the rest.
 */
#include "support/RenameWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace testing_support {

RenameWatch::RenameWatch(const std::string& folder)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Both halves of a move: with the rename's cookie on them, the kernel never merges two saves
    // into one event as it merges identical ones.
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_MOVE) < 0) {
        throw std::runtime_error("inotify: cannot watch " + folder);
    }
}

RenameWatch::~RenameWatch()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void RenameWatch::Drain()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        // The descriptor is non-blocking, so an empty queue ends the loop with -1 instead of
        // waiting; an error ends it too.
        if (n <= 0) {
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_MOVED_TO) && event->len > 0) {
                // The kernel pads the name with zeros up to len, so its real end has to be found.
                pending_ += std::string(event->name, strnlen(event->name, event->len)) + '\n';
            }
            // Events vary in size: the next one starts after the header and the padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

int RenameWatch::SavesOf(const std::string& name)
{
    Drain();
    int count = 0;
    std::string rest;
    size_t start = 0;
    for (size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = pending_.substr(start, end - start);
        if (line == name) {
            ++count;
        } else {
            rest += line + '\n';
        }
    }
    // Other names stay for later calls: from a, b, a, asking for a returns 2 and leaves b.
    pending_ = rest;
    return count;
}

} // namespace testing_support
