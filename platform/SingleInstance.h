#pragma once

#include <string>

namespace plat {

// Keeps one running copy per window name: an exclusive lock (flock) on a file named after it. The
// lock goes with the process, so a crashed copy never blocks the next start.
class InstanceLock {
public:
    enum class Result {
        Acquired, // this is the only copy
        Busy, // another copy holds the lock
        Unavailable, // no lock file could be made; nothing is known about other copies
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // folder empty: DefaultFolder().
    Result Acquire(const std::string& folder, const std::string& name);
    void Release();
    bool Held() const { return fd_ >= 0; }

    // $XDG_RUNTIME_DIR when set, else /tmp.
    static std::string DefaultFolder();
    // The lock file's name for a window name; every byte other than an ASCII letter or digit becomes
    // "_", so the name cannot reach outside the folder.
    static std::string FileName(const std::string& name);

private:
    int fd_ = -1;
};

} // namespace plat
