#include "pty_link.h"

#include <cerrno>
#include <climits>
#include <pty.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace gauge_sim {

PtyLink::PtyLink() {
    char name[PATH_MAX] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&FMaster, &FSlave, name, &raw, nullptr) != 0) {
        throw std::system_error(errno, std::generic_category(), "openpty");
    }
    FFarEnd = name;
}

PtyLink::~PtyLink() {
    if (!FLink.empty()) {
        char target[PATH_MAX] = {};
        const ssize_t n = readlink(FLink.c_str(), target, sizeof target - 1);
        if (n > 0 && FFarEnd == std::string(target, static_cast<std::size_t>(n))) {
            unlink(FLink.c_str());
        }
    }
    close(FSlave);
    close(FMaster);
}

void PtyLink::Publish(const std::string& link) {
    struct stat info {};
    if (lstat(link.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            throw std::runtime_error(link + " exists and is not a symbolic link");
        }
        unlink(link.c_str());
    }
    if (symlink(FFarEnd.c_str(), link.c_str()) != 0) {
        throw std::system_error(errno, std::generic_category(), "symlink " + link);
    }
    FLink = link;
}

} // namespace gauge_sim
