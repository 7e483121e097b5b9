/*
 * Holds an flock on a per-name file for as long as fd_ is open, and runs a thread that accepts
 * connections on a Unix socket beside it. Acquire comes first, because Listen needs the held lock
 * and the folder and name stored with it. A second copy whose Acquire gives Busy can call Knock,
 * which connects to that socket; the listener counts the connection in knocks_ and calls wake.
 * Release undoes both in reverse order.
 */
#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

InstanceLock::~InstanceLock()
{
    Release();
}

namespace {

// Works byte by byte, so "My Game!" becomes "My_Game_" and a multi-byte character becomes several
// underscores. The cut at 200 bytes leaves room for the prefix and suffix within the usual
// 255-byte file name limit.
std::string CleanName(const std::string& name)
{
    std::string clean;
    for (char c : name.substr(0, 200)) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        clean += alnum ? c : '_';
    }
    return clean;
}

} // namespace

std::string InstanceLock::FileName(const std::string& name)
{
    return "game-" + CleanName(name) + ".lock";
}

std::string InstanceLock::BasePath(const std::string& folder, const std::string& name)
{
    if (!folder.empty()) {
        return folder + "/game-" + CleanName(name);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        return std::string(runtime) + "/game-" + CleanName(name);
    }
    // /tmp is every user's: without the user id one user's copy would keep another's from starting.
    return "/tmp/game-" + std::to_string(getuid()) + "-" + CleanName(name);
}

std::string InstanceLock::LockPath(const std::string& folder, const std::string& name)
{
    return BasePath(folder, name) + ".lock";
}

InstanceLock::Result InstanceLock::Acquire(const std::string& folder, const std::string& name)
{
    // flock treats two opens of one file as rivals even within a process, so a lock still held
    // here would make the new attempt Busy.
    Release();
    std::string path = LockPath(folder, name);
    // O_CLOEXEC matters for the lock: a program started from here would otherwise inherit the
    // descriptor and keep the lock after this process ends.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Result::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::Busy : Result::Unavailable;
    }
    fd_ = fd;
    folder_ = folder;
    name_ = name;
    return Result::Acquired;
}

std::string InstanceLock::SocketPath(const std::string& folder, const std::string& name)
{
    return BasePath(folder, name) + ".sock";
}

bool InstanceLock::Listen(void (*wake)())
{
    if (fd_ < 0 || listenFd_ >= 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = SocketPath(folder_, name_);
    // The path must leave room for its terminating null, hence >= and the size + 1 copied below.
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0) {
        return false;
    }
    // Holding the lock makes any socket left there a dead copy's.
    unlink(path.c_str());
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || listen(listenFd, 4) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
        close(listenFd);
        unlink(path.c_str());
        return false;
    }
    // Set before the thread starts and left alone until it is joined, so the thread reads the
    // descriptors without a lock.
    listenFd_ = listenFd;
    listener_ = std::thread([this, wake] {
        for (;;) {
            pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            // The stop pipe is looked at first, so a waiting connection cannot delay the end.
            if (fds[1].revents != 0) {
                return;
            }
            if (fds[0].revents & POLLIN) {
                int connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection >= 0) {
                    // The connection itself is the whole message; no data is read.
                    close(connection);
                    // Counted before the wake, so the woken thread finds the knock.
                    knocks_.fetch_add(1);
                    if (wake) {
                        wake();
                    }
                }
            }
        }
    });
    return true;
}

void InstanceLock::StopListening()
{
    if (listenFd_ < 0) {
        return;
    }
    char stop = 1;
    ssize_t ignored = write(stopPipe_[1], &stop, 1);
    (void)ignored;
    // The thread must be gone before its descriptors are closed, or it could poll a number already
    // reused for something else.
    listener_.join();
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
    listenFd_ = -1;
    stopPipe_[0] = stopPipe_[1] = -1;
    unlink(SocketPath(folder_, name_).c_str());
}

bool InstanceLock::Knock(const std::string& folder, const std::string& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = SocketPath(folder, name);
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // Success means the system queued the connection for a listening socket; the holder may not
    // have accepted it yet.
    bool knocked = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return knocked;
}

void InstanceLock::Release()
{
    // The socket file is removed while the lock is still held. Afterwards a new holder could
    // already have bound its own socket there, and that one would be deleted.
    StopListening();
    if (fd_ >= 0) {
        close(fd_); // closing drops the lock
        fd_ = -1;
    }
}

} // namespace plat
