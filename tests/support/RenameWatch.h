#pragma once

#include <string>

namespace testing_support {

// Counts the files renamed into a folder (the last step of every save), by name, through inotify:
// the kernel queues each event as the rename happens, so a count taken after the call that saved
// is exact.
class RenameWatch {
public:
    explicit RenameWatch(const std::string& folder);
    ~RenameWatch();
    RenameWatch(const RenameWatch&) = delete;
    RenameWatch& operator=(const RenameWatch&) = delete;

    // The renames onto that name since the last call (or since the watch began).
    int SavesOf(const std::string& name);

private:
    void Drain();

    int fd_ = -1;
    std::string pending_;
};

} // namespace testing_support
