#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace plat {

// Keeps one running copy per window name: an exclusive lock (flock) on a file named after it. The
// lock goes with the process, so a crashed copy never blocks the next start. The holder also
// listens on a local socket beside the lock file, so that a second copy can ask it to come forward
// before it leaves.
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

    // folder empty: $XDG_RUNTIME_DIR, else /tmp with the user id in the file names.
    Result Acquire(const std::string& folder, const std::string& name);
    void Release();
    bool Held() const { return fd_ >= 0; }

    // Holder: starts listening for other copies. Each knock sets a flag (TakeKnock) and calls wake
    // on the listening thread (it must be safe to call from any thread). False when no socket
    // could be made; the lock holds all the same.
    bool Listen(void (*wake)());
    // True once for every knock since the last call.
    bool TakeKnock() { return knocks_.exchange(0) != 0; }
    // Second copy: knocks on the holder of the lock. False when nobody listens.
    static bool Knock(const std::string& folder, const std::string& name);

    // The lock file's name for a window name in a folder of its own user; every byte other than an
    // ASCII letter or digit becomes "_", so the name cannot reach outside the folder.
    static std::string FileName(const std::string& name);
    // Where Acquire puts the lock file; in the shared /tmp the name carries the user id.
    static std::string LockPath(const std::string& folder, const std::string& name);

private:
    void StopListening();
    static std::string BasePath(const std::string& folder, const std::string& name);
    static std::string SocketPath(const std::string& folder, const std::string& name);

    int fd_ = -1;
    std::string folder_;
    std::string name_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread listener_;
    std::atomic<int> knocks_{0};
};

} // namespace plat
