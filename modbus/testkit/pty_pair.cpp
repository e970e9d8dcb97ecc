/*
 * Opens a terminal by path as a test party, throwing std::system_error with errno and the path on
 * failure, then makes it raw.
 */
#include "testkit/pty_pair.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>

namespace quelnet::test {

UniqueFd OpenLine(const std::string& path, bool nonBlocking) {
    const int flags = O_RDWR | O_NOCTTY | O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0);
    UniqueFd fd(::open(path.c_str(), flags));
    if (!fd.Valid()) {
        throw std::system_error(errno, std::generic_category(), "open " + path);
    }
    MakeRaw(fd.Get());
    return fd;
}

} // namespace quelnet::test
