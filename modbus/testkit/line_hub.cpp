/*
 * Joins several pseudo-terminals into one shared line: one thread polls every master end and
 * copies each chunk read from one master to all the others. The masters are non-blocking, so
 * whatever a party's terminal cannot take is lost for that party alone. The destructor wakes the
 * thread through an eventfd and joins it.
 */
#include "testkit/line_hub.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>

namespace quelnet::test {

LineHub::LineHub(std::size_t parties) : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wake_.Valid()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    ptys_.reserve(parties);
    for (std::size_t i = 0; i < parties; ++i) {
        ptys_.emplace_back(true);
    }
    // All parties exist before the thread starts, because Forward builds its poll set from ptys_
    // only once.
    forwarder_ = std::thread([this] { Forward(); });
}

LineHub::~LineHub() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.Get(), &one, sizeof one);
    forwarder_.join();
}

void LineHub::Forward() {
    std::vector<pollfd> fds;
    for (const PtyPair& pty : ptys_) {
        fds.push_back({pty.MasterFd(), POLLIN, 0});
    }
    fds.push_back({wake_.Get(), POLLIN, 0});
    std::uint8_t buffer[4096];
    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds.back().revents != 0) {
            return;
        }
        for (std::size_t from = 0; from < ptys_.size(); ++from) {
            if ((fds[from].revents & POLLIN) == 0) {
                continue;
            }
            // A failed read gives got <= 0, which the loop condition below turns into no
            // forwarding.
            const ssize_t got = ::read(fds[from].fd, buffer, sizeof buffer);
            for (std::size_t to = 0; got > 0 && to < ptys_.size(); ++to) {
                // A party that does not read loses what its terminal cannot hold, as a deaf
                // station on a real line would.
                if (to != from) {
                    [[maybe_unused]] const auto sent =
                        ::write(fds[to].fd, buffer, static_cast<std::size_t>(got));
                }
            }
        }
    }
}

} // namespace quelnet::test
