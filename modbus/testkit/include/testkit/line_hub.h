#pragma once
// A multi-drop line (as RS-485) for more than two parties: whatever one party writes reaches every
// other party, never the writer itself.

#include "testkit/pty_pair.h"
#include "testkit/unique_fd.h"

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace quelnet::test {

class LineHub {
public:
    explicit LineHub(std::size_t parties);
    LineHub(const LineHub&) = delete;
    LineHub& operator=(const LineHub&) = delete;
    ~LineHub();

    std::size_t Parties() const { return ptys_.size(); }
    // The path a party opens, for example "/dev/pts/5".
    const std::string& Path(std::size_t party) const { return ptys_.at(party).SlavePath(); }

private:
    void Forward();

    std::vector<PtyPair> ptys_;
    UniqueFd wake_;
    std::thread forwarder_;
};

} // namespace quelnet::test
