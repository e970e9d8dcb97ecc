#include "pty_link.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace gauge::sim {

PtyLink::PtyLink() = default;

PtyLink::~PtyLink() {
    if (!FLink.empty()) {
        char target[PATH_MAX] = {};
        const ssize_t n = readlink(FLink.c_str(), target, sizeof target - 1);
        if (n > 0 && FarEnd() == std::string(target, static_cast<std::size_t>(n))) {
            unlink(FLink.c_str());
        }
    }
    if (FLockFd >= 0) {
        unlink((FLink + ".lock").c_str());
        close(FLockFd);
    }
}

void PtyLink::Publish(const std::string& link) {
    // The lock, not the link, tells whether another simulator serves it: a link left by a
    // killed run names a terminal that is gone, or one that another program has now.
    const std::string lockPath = link + ".lock";
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) {
        throw std::system_error(errno, std::generic_category(), "open " + lockPath);
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        throw std::runtime_error(link + " is in use by another simulated gauge");
    }
    struct stat info {};
    if (lstat(link.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            unlink(lockPath.c_str());
            close(lock);
            throw std::runtime_error(link + " exists and is not a symbolic link");
        }
        unlink(link.c_str());
    }
    if (symlink(FarEnd().c_str(), link.c_str()) != 0) {
        const int error = errno;
        unlink(lockPath.c_str());
        close(lock);
        throw std::system_error(error, std::generic_category(), "symlink " + link);
    }
    FLink = link;
    FLockFd = lock;
}

} // namespace gauge::sim
