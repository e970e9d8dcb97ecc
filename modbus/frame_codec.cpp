/*
 * Converts between a frame held in a TModbusBuffer and its bytes on the line. RTU frames go as
 * they are, with a CRC16 written low byte first. ASCII frames go as a colon, two uppercase hex
 * digits per byte, and CR LF, with an LRC8 as the check. EmitErrorCheck appends the check while a
 * frame is built, EncodeFrame produces the line bytes, and DecodeFrame reverses that and verifies
 * the check through VerifyErrorCheck. The remaining methods read the address, command code and
 * exception code at fixed offsets and compare a query with its reply.
 */
#include "quelnet/frame_codec.h"

#include "quelnet/quelnet_error.h"

#include <algorithm>
#include <cstring>

namespace quelnet {
namespace {

constexpr std::uint8_t Colon = ':';
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;

std::uint8_t HexDigit(unsigned nibble) {
    // Example: 9 gives 0x39, the digit 9, and 10 gives 0x41, the letter A.
    return static_cast<std::uint8_t>(nibble <= 9 ? nibble + 0x30 : nibble + 0x37);
}

// Characters are not validated: a lowercase digit lands 0x20 off, as received frames expect.
unsigned HexValue(std::uint8_t c) {
    // Example: 0x42, the letter B, gives 11, and 0x37, the digit 7, gives 7.
    return c >= 0x41 ? c - 0x37u : c - 0x30u;
}

} // namespace

int TFrameCodec::MinFrameSize() const {
    // A client receives replies and a server receives queries. Any other mode may hear either, so
    // it takes the smaller minimum.
    const int binary = FConnectionMode == cmClient ? MinReplyFrameSize()
                       : FConnectionMode == cmServer
                           ? MinQueryFrameSize()
                           : std::min(MinQueryFrameSize(), MinReplyFrameSize());
    // ASCII adds three characters for the colon, CR and LF.
    return FTransmissionMode == tmRTU ? binary : binary + 3;
}

void TFrameCodec::EmitErrorCheck(TModbusBuffer& buffer) const {
    if (FTransmissionMode == tmRTU) {
        buffer.PutWordLoHi(buffer.CRC16());
    } else {
        buffer.PutByte(buffer.LRC8());
    }
}

int TFrameCodec::EncodeFrame(const TModbusBuffer& buffer, std::uint8_t* output,
                             int outputCapacity) const {
    // An empty buffer yields 0, and nothing is written.
    const int s = buffer.Size();
    if (s <= 0) {
        return 0;
    }
    const std::uint8_t* data = buffer.StartPtr();
    if (FTransmissionMode == tmRTU) {
        if (s > outputCapacity) {
            throw EQuelnetError(msg::EncodeFailed);
        }
        std::memcpy(output, data, static_cast<std::size_t>(s));
        return s;
    }
    // Example: 7 frame bytes need 2 * 7 + 3 = 17 characters. Capacity is checked before writing,
    // so a throw leaves output untouched.
    const int n = 2 * s + 3;
    if (n > outputCapacity) {
        throw EQuelnetError(msg::EncodeFailed);
    }
    std::uint8_t* out = output;
    *out++ = Colon;
    for (int i = 0; i < s; ++i) {
        *out++ = HexDigit(data[i] >> 4);
        *out++ = HexDigit(data[i] & 0x0F);
    }
    *out++ = CR;
    *out = LF;
    return n;
}

bool TFrameCodec::DecodeFrame(const std::uint8_t* input, TModbusBuffer& buffer,
                              int inputSize) const {
    // The buffer is emptied first, so any false return before decoding leaves it with size 0.
    buffer.SetSize(0);
    if (FTransmissionMode == tmRTU) {
        if (inputSize < MinFrameSize()) {
            return false;
        }
        if (inputSize > buffer.Capacity()) {
            throw EQuelnetError(msg::DecodeFailed);
        }
        std::memcpy(buffer.StartPtr(), input, static_cast<std::size_t>(inputSize));
        buffer.SetSize(inputSize);
        return VerifyErrorCheck(buffer);
    }
    // A valid ASCII frame has odd length: an even number of hex digits plus the colon, CR and LF.
    // Example: 17 characters decode to (17 - 3) / 2 = 7 bytes.
    if (inputSize < MinFrameSize() || inputSize % 2 == 0 || input[0] != Colon ||
        input[inputSize - 2] != CR || input[inputSize - 1] != LF) {
        return false;
    }
    const int n = (inputSize - 3) / 2;
    if (n > buffer.Capacity()) {
        throw EQuelnetError(msg::DecodeFailed);
    }
    std::uint8_t* out = buffer.StartPtr();
    const std::uint8_t* pair = input + 1;
    for (int i = 0; i < n; ++i, pair += 2) {
        out[i] = static_cast<std::uint8_t>((HexValue(pair[0]) << 4) | HexValue(pair[1]));
    }
    buffer.SetSize(n);
    return VerifyErrorCheck(buffer);
}

bool TFrameCodec::VerifyErrorCheck(TModbusBuffer& buffer) const {
    // Positions on the stored check, the last two bytes for RTU or the last byte for ASCII. The
    // check is computed there and then compared with the value read from that position.
    buffer.Seek(smBufEnd);
    if (FTransmissionMode == tmRTU) {
        buffer.Seek(smPriorWord);
        return buffer.CRC16() == buffer.GetWordLoHi();
    }
    buffer.Seek(smPriorByte);
    return buffer.LRC8() == buffer.GetByte();
}

std::uint8_t TFrameCodec::GetFrameAddress(TModbusBuffer& buffer) {
    buffer.Seek(smBufStart);
    return buffer.GetByte();
}

std::uint8_t TFrameCodec::GetCommandCode(TModbusBuffer& buffer) const {
    // The command code is the first byte after the header, and the exception code is the byte
    // after it.
    buffer.SetPosition(HeaderSize());
    return buffer.GetByte();
}

void TFrameCodec::GetExceptionInfo(TModbusBuffer& buffer, TServerException& exception,
                                   std::uint8_t& exceptionCode) const {
    buffer.SetPosition(HeaderSize() + 1);
    exceptionCode = buffer.GetByte();
    exception = ServerExceptionFromCode(exceptionCode);
}

bool TFrameCodec::IsSameAddress(TModbusBuffer& queryFrame, TModbusBuffer& replyFrame) {
    return GetFrameAddress(queryFrame) == GetFrameAddress(replyFrame);
}

bool TFrameCodec::IsSameCommand(TModbusBuffer& queryFrame, TModbusBuffer& replyFrame) const {
    // The reply's high bit is masked off, so an exception reply still matches its query. Example:
    // 0x83 matches 0x03.
    const std::uint8_t reply = GetCommandCode(replyFrame) & 0x7F;
    return reply == GetCommandCode(queryFrame);
}

bool TFrameCodec::IsAddressAccepted(TModbusBuffer& queryFrame, TModbusBuffer& replyFrame,
                                    bool promiscuous) {
    const bool same = IsSameAddress(queryFrame, replyFrame);
    // The addresses are compared either way, and promiscuous accepts any of them.
    return same || promiscuous;
}

bool TFrameCodec::IsExceptionReply(TModbusBuffer& replyFrame) const {
    // Only a reply of exactly the minimum reply size is examined, and its code must be strictly
    // above 0x80.
    if (replyFrame.Size() != MinReplyFrameSize()) {
        return false;
    }
    return GetCommandCode(replyFrame) > 0x80;
}

bool TFrameCodec::IsQueryEcho(const std::uint8_t* queryBytes, int querySize,
                              const std::uint8_t* replyBytes, int replySize) {
    // Nothing to compare for an empty query; memcmp must not see its null or negative size.
    return querySize <= replySize &&
           (querySize <= 0 ||
            std::memcmp(queryBytes, replyBytes, static_cast<std::size_t>(querySize)) == 0);
}

} // namespace quelnet
