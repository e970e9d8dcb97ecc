#pragma once
// Wire framing of binary Modbus frames (RTU and ASCII), frame size limits and the small
// inspection functions that match a reply to its query. The codec reads two settings of its
// owner, the transmission mode and the connection mode, and keeps no other state.

#include "quelnet/modbus_buffer.h"
#include "quelnet/modbus_types.h"

#include <cstdint>

namespace quelnet {

class TFrameCodec {
public:
    explicit TFrameCodec(TTransmissionMode transmissionMode = tmRTU,
                         TConnectionMode connectionMode = cmClient)
        : FTransmissionMode(transmissionMode), FConnectionMode(connectionMode) {}

    TTransmissionMode TransmissionMode() const { return FTransmissionMode; }
    TConnectionMode ConnectionMode() const { return FConnectionMode; }

    // Frame size constants of the transmission mode.
    int HeaderSize() const { return 1; }
    int ErrorCheckSize() const { return FTransmissionMode == tmRTU ? 2 : 1; }
    int MaxFrameSize() const { return FTransmissionMode == tmRTU ? 256 : 255; }
    int MaxRawFrameSize() const { return FTransmissionMode == tmRTU ? 256 : 513; }
    int MinQueryFrameSize() const { return FTransmissionMode == tmRTU ? 4 : 3; }
    int MinReplyFrameSize() const { return FTransmissionMode == tmRTU ? 5 : 4; }
    // Lower bound DecodeFrame applies to its input: bytes in RTU, characters in ASCII.
    int MinFrameSize() const;

    void EmitHeader(std::uint8_t address, TModbusBuffer& buffer) const { buffer.PutByte(address); }
    void EmitErrorCheck(TModbusBuffer& buffer) const;

    // Writes the wire form of the whole frame (0..Size) and returns its length.
    int EncodeFrame(const TModbusBuffer& buffer, std::uint8_t* output, int outputCapacity) const;
    // Turns received wire bytes into a binary frame; false for a frame that is not valid.
    bool DecodeFrame(const std::uint8_t* input, TModbusBuffer& buffer, int inputSize) const;
    // Leaves the cursor in front of the stored check.
    bool VerifyErrorCheck(TModbusBuffer& buffer) const;

    // Inspection; each leaves the cursor of the buffers it reads where its name suggests.
    static std::uint8_t GetFrameAddress(TModbusBuffer& buffer);
    std::uint8_t GetCommandCode(TModbusBuffer& buffer) const;
    void GetExceptionInfo(TModbusBuffer& buffer, TServerException& exception,
                          std::uint8_t& exceptionCode) const;
    static bool IsSameAddress(TModbusBuffer& queryFrame, TModbusBuffer& replyFrame);
    bool IsSameCommand(TModbusBuffer& queryFrame, TModbusBuffer& replyFrame) const;
    static bool IsAddressAccepted(TModbusBuffer& queryFrame, TModbusBuffer& replyFrame,
                                  bool promiscuous);
    bool IsExceptionReply(TModbusBuffer& replyFrame) const;
    static bool IsQueryEcho(const std::uint8_t* queryBytes, int querySize,
                            const std::uint8_t* replyBytes, int replySize);

protected:
    TTransmissionMode FTransmissionMode;
    TConnectionMode FConnectionMode;
};

} // namespace quelnet
