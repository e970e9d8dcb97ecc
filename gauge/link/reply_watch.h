#pragma once
// Whether the gauge answers the polls. After SilentPolls polls in a row without a normal reply
// the gauge counts as silent, with the reason of the last poll (no reply, an exception reply,
// replies that cannot be used); the next normal reply ends that.

#include "quelnet/modbus_types.h"

#include <QString>
#include <cstdint>

namespace gauge::link {

class ReplyWatch {
public:
    static constexpr int SilentPolls = 3;

    enum class Change {
        None,
        // The gauge has just become silent, or the reason changed while it is.
        Silent,
        // The first normal reply after silence.
        Answering,
    };

    // The outcome of one poll.
    Change Note(quelnet::TServerReply reply, std::uint8_t exceptionCode = 0);
    bool IsSilent() const { return FSilent; }
    // Why no normal reply comes, as a sentence for the operator; empty while replies come.
    const QString& Reason() const { return FReason; }
    // A new line: nothing is known of it yet.
    void Reset();

private:
    int FMissed = 0;
    bool FSilent = false;
    QString FReason;
};

} // namespace gauge::link
