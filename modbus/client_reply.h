#pragma once
// How the client reads a finished transaction: its request data back from the query, and the
// reply's data field by field under the rule that a reply which does not fit its query is an
// unmatched reply, never an error.

#include "quelnet/frame_codec.h"
#include "quelnet/modbus_transaction.h"
#include "quelnet/quelnet_error.h"

#include <cstdint>

namespace quelnet {

// Each reads at the cursor and steps over what it read; a step past Size raises.
inline std::uint8_t TakeByte(TModbusBuffer& buffer) {
    const std::uint8_t value = buffer.GetByte();
    buffer.Seek(smNextByte);
    return value;
}

inline std::uint16_t TakeWord(TModbusBuffer& buffer) {
    const std::uint16_t value = buffer.GetWordHiLo();
    buffer.Seek(smNextWord);
    return value;
}

// Fills values in order; those read before a step past Size keep their value.
inline void TakeWords(TModbusBuffer& buffer, TRegValues& values) {
    for (std::uint16_t& value : values) {
        value = TakeWord(buffer);
    }
}

// The query with its cursor on the request data, after the function code.
inline TModbusBuffer& QueryData(const TFrameCodec& codec, TModbusTransaction& transaction) {
    TModbusBuffer& query = transaction.QueryBuffer();
    query.SetPosition(codec.HeaderSize() + 1);
    return query;
}

// Runs check(reply) over a normal reply, with the cursor after the function code. A reply
// whose function code carries the exception flag answers nothing, whatever its length. The
// error check is not data: Size is cut in front of it, so that a reply shorter than its own
// byte counts runs past the end instead of taking the check bytes for values. A check that
// returns false or runs past the end turns the outcome into srUnmatchedReply. Other outcomes
// are left alone and check does not run.
template <typename Check>
void CheckReply(const TFrameCodec& codec, TModbusTransaction& transaction, Check&& check) {
    if (transaction.Info.Reply != srNormalReply) {
        return;
    }
    TModbusBuffer& reply = transaction.ReplyBuffer();
    const int dataStart = codec.HeaderSize() + 1;
    const int dataEnd = reply.Size() - codec.ErrorCheckSize();
    bool matched = false;
    if (dataEnd >= dataStart &&
        codec.GetCommandCode(reply) == codec.GetCommandCode(transaction.QueryBuffer())) {
        reply.SetSize(dataEnd);
        reply.SetPosition(dataStart);
        try {
            matched = check(reply);
        } catch (const EQuelnetError&) {
            // The buffer's position rule: the reply ended before its fields did.
        }
    }
    if (!matched) {
        transaction.Info.Reply = srUnmatchedReply;
    }
}

} // namespace quelnet
