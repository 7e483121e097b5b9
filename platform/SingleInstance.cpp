#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat {

InstanceLock::~InstanceLock()
{
    Release();
}

std::string InstanceLock::DefaultFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        return runtime;
    }
    return "/tmp";
}

std::string InstanceLock::FileName(const std::string& name)
{
    std::string file = "game-";
    for (char c : name.substr(0, 200)) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        file += alnum ? c : '_';
    }
    return file + ".lock";
}

InstanceLock::Result InstanceLock::Acquire(const std::string& folder, const std::string& name)
{
    Release();
    std::string path = (folder.empty() ? DefaultFolder() : folder) + "/" + FileName(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Result::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::Busy : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Acquired;
}

void InstanceLock::Release()
{
    if (fd_ >= 0) {
        close(fd_); // closing drops the lock
        fd_ = -1;
    }
}

} // namespace plat
