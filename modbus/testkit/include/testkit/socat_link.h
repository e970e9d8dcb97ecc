#pragma once
// A virtual null-modem cable between two programs: socat joins two pseudo-terminals, each
// reachable by a path of its own.

#include "testkit/child_process.h"
#include "testkit/temp_dir.h"

#include <string>

namespace quelnet::test {

class SocatLink {
public:
    // Throws std::runtime_error, with socat's output, when the link is not up within timeout.
    explicit SocatLink(Millis timeout = Millis{10000});

    const std::string& PathA() const { return pathA_; }
    const std::string& PathB() const { return pathB_; }

private:
    TempDir dir_;
    std::string pathA_;
    std::string pathB_;
    ChildProcess socat_;
};

} // namespace quelnet::test
