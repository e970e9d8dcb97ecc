#include "testkit/socat_link.h"

#include <filesystem>
#include <stdexcept>

namespace quelnet::test {
namespace {

std::string PtyAddress(const std::string& link) {
    return "pty,raw,echo=0,link=" + link;
}

bool LinkReady(const std::string& link) {
    std::error_code error;
    // Follows the link: the pseudo-terminal it names must exist too.
    return std::filesystem::exists(link, error);
}

} // namespace

SocatLink::SocatLink(Millis timeout)
    : pathA_((dir_.Path() / "a").string()), pathB_((dir_.Path() / "b").string()),
      socat_({"socat", "-d", "-d", PtyAddress(pathA_), PtyAddress(pathB_)}) {
    // Both terminals are set up and joined once socat reports its transfer loop.
    const auto deadline = Clock::now() + timeout;
    const bool joined = socat_.WaitForStderr("starting data transfer loop", timeout);
    while (joined && !(LinkReady(pathA_) && LinkReady(pathB_)) && Clock::now() < deadline) {
        std::this_thread::sleep_for(Millis{5});
    }
    if (!joined || !LinkReady(pathA_) || !LinkReady(pathB_)) {
        socat_.Terminate();
        throw std::runtime_error("socat link did not come up\n" + socat_.Describe());
    }
}

} // namespace quelnet::test
