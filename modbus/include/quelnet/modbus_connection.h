#pragma once
// The serial connection: one port, its line settings and timing, and while open one worker
// thread that runs the line in the role of the connection mode (client, server or monitor).
// Clients and servers register with it; frames are built and parsed with its codec.

#include "quelnet/component.h"
#include "quelnet/event.h"
#include "quelnet/frame_codec.h"
#include "quelnet/modbus_types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace quelnet {

class TLineIO;
class TModbusClient;
class TModbusServer;
class TModbusTransaction;
class TSerialPort;
class TTransactionThread;
struct TLineSettings;
struct TInspectCapturedFrameEventArgs;

class TModbusConnection : public TComponent {
public:
    // Handler types; the events that hold them are TEvent<handler type>.
    using TNotifyEvent = std::function<void(TModbusConnection& sender)>;
    using TGetHookedPortHandleEvent =
        std::function<void(TModbusConnection& sender, int& hookHandle)>;
    using TPreprocessIncomingFrameEvent = std::function<void(
        TModbusConnection& sender, std::uint8_t* buffer, int capacity, int& dataSize)>;
    using TFrameDataEvent = std::function<void(TModbusConnection& sender, const TFrameData& data)>;
    using TInspectCapturedFrameEvent =
        std::function<void(TModbusConnection& sender, std::uint8_t serverAddress,
                           std::uint8_t commandCode, const TFrameData& commandData)>;

    static constexpr int InvalidHandle = -1;
    static constexpr std::uint32_t Infinite = 0xFFFFFFFFu;

    explicit TModbusConnection(TComponent* owner = nullptr);
    // Closes first. A derived connection closes in its own destructor: its worker calls the
    // virtual dispatchers until it has stopped.
    ~TModbusConnection() override;

    // Life cycle. Closing ends the worker's waits at once: the transaction in progress ends
    // as no reply without further attempts. Closed from inside a handler that the worker
    // waits for (a server event, OnInvalidFrameDiscard, the exception display), the connection
    // closes as soon as that handler has returned.
    bool Active() const { return FActive; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // Starts the stored Active value once loading has ended.
    void SetStreamedActive(bool value) { FStreamedActive = value; }

    // Line settings. Inactive-only ones raise while active unless the value is unchanged;
    // live ones are applied to the open port at once.
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate value);
    void SetConnectionMode(TConnectionMode value);
    std::uint32_t CustomBaudRate() const { return FCustomBaudRate; }
    void SetCustomBaudRate(std::uint32_t value);
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits value);
    bool DTREnabled() const { return FDTREnabled; }
    void SetDTREnabled(bool value);
    bool EchoQueryBeforeReply() const { return FEchoQueryBeforeReply.load(); }
    void SetEchoQueryBeforeReply(bool value);
    TFlowControl FlowControl() const { return FFlowControl; }
    void SetFlowControl(TFlowControl value);
    bool HookExistingPort() const { return FHookExistingPort; }
    void SetHookExistingPort(bool value);
    std::int32_t InputBufferSize() const { return FInputBufferSize; }
    void SetInputBufferSize(std::int32_t value);
    std::int32_t OutputBufferSize() const { return FOutputBufferSize; }
    void SetOutputBufferSize(std::int32_t value);
    TParityScheme Parity() const { return FParity; }
    void SetParity(TParityScheme value);
    const std::string& Port() const { return FPort; }
    void SetPort(const std::string& value);
    bool RTSEnabled() const { return FRTSEnabled; }
    void SetRTSEnabled(bool value);
    std::uint32_t SilentInterval() const { return FSilentInterval; }
    void SetSilentInterval(std::uint32_t value);
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits value);
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority value);
    TTransmissionMode TransmissionMode() const { return FCodec.TransmissionMode(); }
    void SetTransmissionMode(TTransmissionMode value);
    TConnectionMode ConnectionMode() const { return FCodec.ConnectionMode(); }
    // How an RTU frame ends on receive: after the silent interval (the default), or as soon
    // as the length its first bytes predict has arrived with a good check, falling back to the
    // silence for anything else. May change at any time; applies from the next receive.
    TFrameEnd FrameEnd() const { return FFrameEnd.load(); }
    void SetFrameEnd(TFrameEnd value) { FFrameEnd = value; }

    // Timing read by the worker thread, under the connection's lock.
    std::uint32_t MaxRetries() const;
    void SetMaxRetries(std::uint32_t value);
    std::uint32_t ReceiveTimeout() const;
    void SetReceiveTimeout(std::uint32_t value);
    std::uint32_t RefetchDelay() const;
    void SetRefetchDelay(std::uint32_t value);
    std::uint32_t RTSHoldDelay() const;
    void SetRTSHoldDelay(std::uint32_t value);
    std::uint32_t SendTimeout() const;
    void SetSendTimeout(std::uint32_t value);
    std::uint32_t TurnaroundDelay() const;
    void SetTurnaroundDelay(std::uint32_t value);
    std::uint32_t RealSilentInterval() const;
    // The line time of the longest frame at the line settings in force, in ms; 0 until the
    // first open. A receive that goes on for longer than this plus its timeout is no frame.
    std::uint32_t MaxFrameLineTime() const;

    // True once the worker has found the port gone; cleared by the next open.
    bool LineLost() const { return FLineLost.load(); }

    int ClientCount() const { return static_cast<int>(FClientList.size()); }
    TModbusClient* Clients(int index) const;
    int ServerCount() const { return static_cast<int>(FServerList.size()); }
    TModbusServer* Servers(int index) const;

    void ChangeDTR(bool value);
    void ChangeRTS(bool value);

    void RegisterClient(TModbusClient* client);
    void UnregisterClient(TModbusClient* client);
    void RegisterServer(TModbusServer* server);
    void UnregisterServer(TModbusServer* server);

    std::uint32_t GetNextUniqueID() { return FNextUniqueID++; }
    // Takes the transaction only when it succeeds; on an error the caller still owns it.
    void EnqueueTransaction(std::unique_ptr<TModbusTransaction>&& transaction,
                            TModbusClient* originator);
    int CountPendingTransactions(const TModbusClient* client) const;
    void DiscardPendingTransactions(const TModbusClient* client);
    void ProcessRemoteTransaction(TModbusTransaction& transaction);

    // The frame codec of the transmission and connection modes.
    const TFrameCodec& Codec() const { return FCodec; }
    int HeaderSize() const { return FCodec.HeaderSize(); }
    int ErrorCheckSize() const { return FCodec.ErrorCheckSize(); }
    int MaxFrameSize() const { return FCodec.MaxFrameSize(); }
    int MaxRawFrameSize() const { return FCodec.MaxRawFrameSize(); }
    int MinQueryFrameSize() const { return FCodec.MinQueryFrameSize(); }
    int MinReplyFrameSize() const { return FCodec.MinReplyFrameSize(); }
    int MinFrameSize() const { return FCodec.MinFrameSize(); }
    void EmitHeader(std::uint8_t address, TModbusBuffer& buffer) const {
        FCodec.EmitHeader(address, buffer);
    }
    void EmitErrorCheck(TModbusBuffer& buffer) const { FCodec.EmitErrorCheck(buffer); }
    int EncodeFrame(const TModbusBuffer& buffer, std::uint8_t* output, int outputCapacity) const {
        return FCodec.EncodeFrame(buffer, output, outputCapacity);
    }
    bool DecodeFrame(const std::uint8_t* input, TModbusBuffer& buffer, int inputSize) const {
        return FCodec.DecodeFrame(input, buffer, inputSize);
    }
    bool VerifyErrorCheck(TModbusBuffer& buffer) const { return FCodec.VerifyErrorCheck(buffer); }
    static std::uint8_t GetFrameAddress(TModbusBuffer& buffer) {
        return TFrameCodec::GetFrameAddress(buffer);
    }
    std::uint8_t GetCommandCode(TModbusBuffer& buffer) const {
        return FCodec.GetCommandCode(buffer);
    }
    void GetExceptionInfo(TModbusBuffer& buffer, TServerException& exception,
                          std::uint8_t& exceptionCode) const {
        FCodec.GetExceptionInfo(buffer, exception, exceptionCode);
    }
    static bool IsSameAddress(TModbusBuffer& queryFrame, TModbusBuffer& replyFrame) {
        return TFrameCodec::IsSameAddress(queryFrame, replyFrame);
    }
    bool IsSameCommand(TModbusBuffer& queryFrame, TModbusBuffer& replyFrame) const {
        return FCodec.IsSameCommand(queryFrame, replyFrame);
    }
    static bool IsAddressAccepted(TModbusBuffer& queryFrame, TModbusBuffer& replyFrame,
                                  bool promiscuous) {
        return TFrameCodec::IsAddressAccepted(queryFrame, replyFrame, promiscuous);
    }
    bool IsExceptionReply(TModbusBuffer& replyFrame) const {
        return FCodec.IsExceptionReply(replyFrame);
    }
    static bool IsQueryEcho(const std::uint8_t* queryBytes, int querySize,
                            const std::uint8_t* replyBytes, int replySize) {
        return TFrameCodec::IsQueryEcho(queryBytes, querySize, replyBytes, replySize);
    }
    // The client's server address; 0 (broadcast) without a client.
    void EmitHeader(const TModbusClient* client, TModbusBuffer& buffer) const;
    void EmitHeader(const TModbusServer& server, TModbusBuffer& buffer) const;

    // Writes to every server (address 0); each returns the transaction identifier.
    std::uint32_t WriteSingleCoil(std::uint16_t bitAddr, bool bitValue, void* userData = nullptr);
    std::uint32_t WriteSingleRegister(std::uint16_t regAddr, std::uint16_t regValue,
                                      void* userData = nullptr);
    std::uint32_t WriteMultipleCoils(std::uint16_t startBit, const TBitValues& bitValues,
                                     void* userData = nullptr);
    std::uint32_t WriteMultipleRegisters(std::uint16_t startReg, const TRegValues& regValues,
                                         void* userData = nullptr);

    // Line operations of the open port; the worker thread calls them (a test may while the
    // worker idles).
    void UpdateRealSilentInterval();
    bool WaitForData(std::uint32_t timeout);
    int ReadPort(std::uint8_t* buffer, int count);
    int ReceiveFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout);
    bool SendFrame(const std::uint8_t* buffer, int count, std::uint32_t timeout);
    void PurgeBuffers(bool input, bool output);
    void CancelPendingWait();

    // Events. Any of them may be assigned at any time, also while the connection is open;
    // each comment says on which thread the handler runs. Worker-thread handlers must not
    // touch the user interface. Posted events run later on the main thread, in posting order.

    // Main thread (the thread that sets Active), around opening and closing.
    TEvent<TNotifyEvent> OnBeforeOpen;
    TEvent<TNotifyEvent> OnAfterOpen;
    TEvent<TNotifyEvent> OnBeforeClose;
    TEvent<TNotifyEvent> OnAfterClose;
    // Main thread, during opening with HookExistingPort.
    TEvent<TGetHookedPortHandleEvent> OnGetHookedPortHandle;
    // Worker thread, right before and right after each frame is written.
    TEvent<TNotifyEvent> OnBeforeFrameSendAsync;
    TEvent<TNotifyEvent> OnAfterFrameSendAsync;
    // Worker thread, after each receive, before decoding.
    TEvent<TPreprocessIncomingFrameEvent> OnPreprocessIncomingFrame;
    // Main thread, posted: a copy of each frame sent and each non-empty receive, taken only
    // while a handler is assigned.
    TEvent<TFrameDataEvent> OnFrameSend;
    TEvent<TFrameDataEvent> OnFrameReceive;
    // Main thread, posted: each valid frame seen in monitor mode.
    TEvent<TInspectCapturedFrameEvent> OnInspectCapturedFrame;
    // Main thread, while the worker waits: a receive in server or monitor mode that is no
    // valid frame.
    TEvent<TNotifyEvent> OnInvalidFrameDiscard;
    // Main thread, posted once: the port stopped working under the worker. Close and open
    // again to resume.
    TEvent<TNotifyEvent> OnLineLost;

protected:
    virtual void DoAfterClose();
    virtual void DoAfterFrameSendAsync();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoBeforeFrameSendAsync();
    virtual void DoBeforeOpen();
    virtual void DoInspectCapturedFrame(std::uint8_t serverAddress, std::uint8_t commandCode,
                                        const TFrameData& commandData);
    virtual void DoFrameReceive(const TFrameData& data);
    virtual void DoFrameSend(const TFrameData& data);
    virtual int DoGetHookedPortHandle();
    virtual void DoInvalidFrameDiscard();
    virtual void DoPreprocessIncomingFrame(std::uint8_t* buffer, int capacity, int& dataSize);
    virtual void DoLineLost();

    // The port layer; tests replace it to watch the modem lines.
    virtual std::unique_ptr<TSerialPort> CreatePort();

    void Loaded() override;

private:
    struct TMailbox;
    // What the worker and the line see of the connection.
    class TWorkerAdapter;

    void CheckInactive(bool unchanged) const;
    void CheckActive() const;
    bool Usable() const;
    TLineSettings LineSettings() const;
    void OpenDevice();
    void CloseDevice();
    void UpdateDeviceControlBlock();
    void ApplyLineSetting();
    // 0 for a client that is not registered.
    std::uint64_t RegistrationOf(const TModbusClient* client) const;
    std::uint32_t ReadLocked(const std::uint32_t& field) const;
    void WriteLocked(std::uint32_t& field, std::uint32_t value);
    std::uint32_t EnqueueBroadcast(std::uint8_t function, void* userData,
                                   const std::function<void(TModbusBuffer&)>& putData);
    // Main-thread handling of what the worker posts.
    void HandleTransactionDone(TModbusTransaction& transaction);
    // Posts to the main thread a call that is dropped if this connection is gone by then.
    void PostToMainThread(std::function<void(TModbusConnection&)> message);

    TFrameCodec FCodec;
    bool FActive = false;
    bool FClosing = false;
    bool FStreamedActive = false;
    TBaudRate FBaudRate = br19200;
    std::uint32_t FCustomBaudRate = 19200;
    TDataBits FDataBits = db8;
    bool FDTREnabled = true;
    std::atomic<bool> FEchoQueryBeforeReply{false};
    TFlowControl FFlowControl = fcNone;
    bool FHookExistingPort = false;
    std::int32_t FInputBufferSize = 1024;
    std::int32_t FOutputBufferSize = 1024;
    TParityScheme FParity = psEven;
    std::string FPort = "COM1";
    bool FRTSEnabled = true;
    std::uint32_t FSilentInterval = 4;
    TStopBits FStopBits = sb1;
    TThreadPriority FThreadPriority = tpNormal;

    mutable std::shared_mutex FLock;
    std::uint32_t FMaxRetries = 1;
    std::uint32_t FReceiveTimeout = 1000;
    std::uint32_t FRefetchDelay = 0;
    std::uint32_t FRTSHoldDelay = 0;
    std::uint32_t FSendTimeout = 1000;
    std::uint32_t FTurnaroundDelay = 100;
    std::uint32_t FRealSilentInterval = 0;
    std::uint32_t FMaxFrameLineTime = 0;
    std::atomic<TFrameEnd> FFrameEnd{feSilence};

    std::unique_ptr<TWorkerAdapter> FAdapter;
    std::unique_ptr<TLineIO> FLine;
    std::unique_ptr<TTransactionThread> FThread;
    std::vector<TModbusClient*> FClientList;
    std::vector<std::uint64_t> FClientRegistrations; // beside FClientList, one per client
    std::uint64_t FLastRegistration = 0;
    std::vector<TModbusServer*> FServerList;
    std::uint32_t FNextUniqueID = 0;
    std::shared_ptr<TMailbox> FMailbox;
    std::atomic<bool> FLineLost{false};
};

} // namespace quelnet
