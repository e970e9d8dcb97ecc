#pragma once
// The Modbus client (master): bound to one connection, it addresses one server, queues its
// requests on the connection's worker and reports each outcome through events on the main
// thread: the request's own event, then OnTransactionProcessed.

#include "quelnet/component.h"
#include "quelnet/event.h"
#include "quelnet/modbus_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quelnet {

class TModbusClient;
class TModbusConnection;
class TModbusFileRecordList;
class TModbusTransaction;

using TExceptionStatusValues = std::vector<bool>;
using TServerIdentificationData = std::vector<std::uint8_t>;

// What Diagnostics (function code 8) asks for; each action has its sub-function and data word.
enum TDiagnosticAction : std::uint8_t {
    daReturnQueryData,
    daRestartCommsOption,
    daRestartCommsOptionAndClearEventLog,
    daReturnDiagnosticRegister,
    daForceListenOnlyMode,
    daClearCountersAndDiagnosticRegister,
    daReturnBusMessageCount,
    daReturnBusCommErrorCount,
    daReturnBusExceptionErrorCount,
    daReturnServerMessageCount,
    daReturnServerNoReplyCount,
    daReturnServerNegativeAcknowledgeCount,
    daReturnServerBusyCount,
    daReturnBusCharacterOverrunCount,
    daClearOverrunCounterAndFlag
};

// Handler types of the events. The arrays and lists belong to the client and live only during
// the call. Every event of the client runs on the main thread.
using TMultipleBitsAccessEvent =
    std::function<void(TModbusClient& sender, const TTransactionInfo& info, std::uint16_t startBit,
                       std::uint16_t bitCount, const TBitValues& bitValues)>;
using TSingleCoilWriteEvent = std::function<void(
    TModbusClient& sender, const TTransactionInfo& info, std::uint16_t bitAddr, bool bitValue)>;
using TMultipleRegistersAccessEvent =
    std::function<void(TModbusClient& sender, const TTransactionInfo& info, std::uint16_t startReg,
                       std::uint16_t regCount, const TRegValues& regValues)>;
using TSingleRegisterWriteEvent =
    std::function<void(TModbusClient& sender, const TTransactionInfo& info, std::uint16_t regAddr,
                       std::uint16_t regValue)>;
using TSingleRegisterMaskWriteEvent =
    std::function<void(TModbusClient& sender, const TTransactionInfo& info, std::uint16_t regAddr,
                       std::uint16_t andMask, std::uint16_t orMask)>;
using TMultipleRegistersReadWriteEvent = std::function<void(
    TModbusClient& sender, const TTransactionInfo& info, std::uint16_t startRegToRead,
    std::uint16_t regCountToRead, const TRegValues& regValuesToRead, std::uint16_t startRegToWrite,
    std::uint16_t regCountToWrite, const TRegValues& regValuesToWrite)>;
using TTransactionProcessedEvent = std::function<void(
    TModbusClient& sender, const TTransactionInfo& info, std::uint8_t command, bool custom)>;
using TTranslateExceptionCodeEvent = std::function<void(
    TModbusClient& sender, std::uint8_t exceptionCode, std::string& description)>;
using TModbusClientNotifyEvent = std::function<void(TModbusClient& sender)>;
using TExceptionStatusReadEvent =
    std::function<void(TModbusClient& sender, const TTransactionInfo& info,
                       const TExceptionStatusValues& statusValues)>;
using TServerIdentificationReportEvent =
    std::function<void(TModbusClient& sender, const TTransactionInfo& info, std::int32_t count,
                       const TServerIdentificationData& data)>;
using TDiagnosticsEvent = std::function<void(TModbusClient& sender, const TTransactionInfo& info,
                                             TDiagnosticAction action, std::uint16_t result)>;
using TFileRecordAccessEvent = std::function<void(
    TModbusClient& sender, const TTransactionInfo& info, const TModbusFileRecordList& fileRecList)>;
// The handler may read the transaction's Info, QueryBuffer and ReplyBuffer during the call.
using TCustomTransactionCompleteEvent = std::function<void(
    TModbusClient& sender, TModbusTransaction& transaction, std::uint8_t command)>;

class TModbusClient : public TComponent {
public:
    explicit TModbusClient(TComponent* owner = nullptr);
    ~TModbusClient() override;

    TModbusConnection* Connection() const { return FConnection; }
    // Waiting requests on the old connection are not discarded; they are dropped at delivery.
    void SetConnection(TModbusConnection* value);
    std::uint8_t ServerAddress() const { return FServerAddress; }
    // Discards this client's waiting requests first: their answers would no longer fit. 0 makes
    // every request but a custom one a broadcast, sent and never reported.
    void SetServerAddress(std::uint8_t value);
    // -1 switches the consecutive-timeout supervision off; lower values are stored as -1.
    std::int32_t MaxConsecutiveTimeouts() const { return FMaxConsecutiveTimeouts; }
    void SetMaxConsecutiveTimeouts(std::int32_t value);
    // Failed attempts since the last answer from the server.
    std::uint32_t ConsecutiveTimeoutCount() const { return FConsecutiveTimeoutCount; }
    void ClearConsecutiveTimeoutCounter() { FConsecutiveTimeoutCount = 0; }

    void CheckConnected() const;
    void CheckDisconnected() const;
    // The text of a Modbus exception code, as OnTranslateExceptionCode leaves it.
    std::string ExceptionCodeToStr(std::uint8_t exceptionCode);

    // Requests: each checks its arguments, queues one transaction and returns its identifier,
    // which comes back in Info.ID; userData comes back in Info.UserData.
    std::uint32_t ReadCoils(std::uint16_t startBit, std::uint16_t bitCount,
                            void* userData = nullptr);
    std::uint32_t ReadDiscreteInputs(std::uint16_t startBit, std::uint16_t bitCount,
                                     void* userData = nullptr);
    std::uint32_t ReadHoldingRegisters(std::uint16_t startReg, std::uint16_t regCount,
                                       void* userData = nullptr);
    std::uint32_t ReadInputRegisters(std::uint16_t startReg, std::uint16_t regCount,
                                     void* userData = nullptr);
    std::uint32_t WriteSingleCoil(std::uint16_t bitAddr, bool bitValue, void* userData = nullptr);
    std::uint32_t WriteSingleRegister(std::uint16_t regAddr, std::uint16_t regValue,
                                      void* userData = nullptr);
    std::uint32_t WriteMultipleCoils(std::uint16_t startBit, const TBitValues& bitValues,
                                     void* userData = nullptr);
    std::uint32_t WriteMultipleRegisters(std::uint16_t startReg, const TRegValues& regValues,
                                         void* userData = nullptr);
    std::uint32_t MaskWriteSingleRegister(std::uint16_t regAddr, std::uint16_t andMask,
                                          std::uint16_t orMask, void* userData = nullptr);
    std::uint32_t ReadWriteMultipleRegisters(std::uint16_t startRegToRead,
                                             std::uint16_t regCountToRead,
                                             std::uint16_t startRegToWrite,
                                             const TRegValues& regValuesToWrite,
                                             void* userData = nullptr);
    std::uint32_t ReadExceptionStatus(void* userData = nullptr);
    std::uint32_t Diagnostics(TDiagnosticAction action, void* userData = nullptr);
    std::uint32_t ReportServerID(void* userData = nullptr);
    // The list is read at the call; the caller may change or free it afterwards.
    std::uint32_t ReadFileRecord(const TModbusFileRecordList& fileRecList,
                                 void* userData = nullptr);
    std::uint32_t WriteFileRecord(const TModbusFileRecordList& fileRecList,
                                  void* userData = nullptr);
    // Any function code with any data (at most 252 bytes), answered raw through
    // OnCustomTransactionComplete. It waits for a reply also at address 0; promiscuous accepts
    // a reply from any server and reports that server's address in Info.Address.
    std::uint32_t InitCustomTransaction(std::uint8_t command, const TFrameData& data,
                                        bool promiscuous = false, void* userData = nullptr);

    // Main thread: the connection hands back a finished transaction of this client. Runs the
    // reply check and the request's event, then OnTransactionProcessed, then the supervision.
    virtual void DoneTransaction(TModbusTransaction& transaction);

    TEvent<TMultipleBitsAccessEvent> OnCoilsRead;
    TEvent<TModbusClientNotifyEvent> OnConsecutiveTimeoutLimitExceed;
    TEvent<TCustomTransactionCompleteEvent> OnCustomTransactionComplete;
    TEvent<TDiagnosticsEvent> OnDiagnostics;
    TEvent<TMultipleBitsAccessEvent> OnDiscreteInputsRead;
    TEvent<TExceptionStatusReadEvent> OnExceptionStatusRead;
    TEvent<TFileRecordAccessEvent> OnFileRecordRead;
    TEvent<TFileRecordAccessEvent> OnFileRecordWrite;
    TEvent<TMultipleRegistersAccessEvent> OnHoldingRegistersRead;
    TEvent<TMultipleRegistersAccessEvent> OnInputRegistersRead;
    TEvent<TMultipleBitsAccessEvent> OnMultipleCoilsWrite;
    TEvent<TMultipleRegistersReadWriteEvent> OnMultipleRegistersReadWrite;
    TEvent<TMultipleRegistersAccessEvent> OnMultipleRegistersWrite;
    TEvent<TServerIdentificationReportEvent> OnServerIdentificationReport;
    TEvent<TSingleCoilWriteEvent> OnSingleCoilWrite;
    TEvent<TSingleRegisterMaskWriteEvent> OnSingleRegisterMaskWrite;
    TEvent<TSingleRegisterWriteEvent> OnSingleRegisterWrite;
    TEvent<TTransactionProcessedEvent> OnTransactionProcessed;
    TEvent<TTranslateExceptionCodeEvent> OnTranslateExceptionCode;

protected:
    void Notification(TComponent* component, TOperation operation) override;

    virtual void DoCoilsRead(const TTransactionInfo& info, std::uint16_t startBit,
                             std::uint16_t bitCount, const TBitValues& bitValues);
    virtual void DoConsecutiveTimeoutLimitExceed();
    virtual void DoCustomTransactionComplete(TModbusTransaction& transaction, std::uint8_t command);
    virtual void DoDiagnostics(const TTransactionInfo& info, TDiagnosticAction action,
                               std::uint16_t result);
    virtual void DoDiscreteInputsRead(const TTransactionInfo& info, std::uint16_t startBit,
                                      std::uint16_t bitCount, const TBitValues& bitValues);
    virtual void DoExceptionStatusRead(const TTransactionInfo& info,
                                       const TExceptionStatusValues& statusValues);
    virtual void DoFileRecordRead(const TTransactionInfo& info,
                                  const TModbusFileRecordList& fileRecList);
    virtual void DoFileRecordWrite(const TTransactionInfo& info,
                                   const TModbusFileRecordList& fileRecList);
    virtual void DoHoldingRegistersRead(const TTransactionInfo& info, std::uint16_t startReg,
                                        std::uint16_t regCount, const TRegValues& regValues);
    virtual void DoInputRegistersRead(const TTransactionInfo& info, std::uint16_t startReg,
                                      std::uint16_t regCount, const TRegValues& regValues);
    virtual void DoMultipleCoilsWrite(const TTransactionInfo& info, std::uint16_t startBit,
                                      std::uint16_t bitCount, const TBitValues& bitValues);
    virtual void
    DoMultipleRegistersReadWrite(const TTransactionInfo& info, std::uint16_t startRegToRead,
                                 std::uint16_t regCountToRead, const TRegValues& regValuesToRead,
                                 std::uint16_t startRegToWrite, std::uint16_t regCountToWrite,
                                 const TRegValues& regValuesToWrite);
    virtual void DoMultipleRegistersWrite(const TTransactionInfo& info, std::uint16_t startReg,
                                          std::uint16_t regCount, const TRegValues& regValues);
    virtual void DoServerIdentificationReport(const TTransactionInfo& info, std::int32_t count,
                                              const TServerIdentificationData& data);
    virtual void DoSingleCoilWrite(const TTransactionInfo& info, std::uint16_t bitAddr,
                                   bool bitValue);
    virtual void DoSingleRegisterMaskWrite(const TTransactionInfo& info, std::uint16_t regAddr,
                                           std::uint16_t andMask, std::uint16_t orMask);
    virtual void DoSingleRegisterWrite(const TTransactionInfo& info, std::uint16_t regAddr,
                                       std::uint16_t regValue);
    virtual void DoTransactionProcessed(const TTransactionInfo& info, std::uint8_t command,
                                        bool custom);
    virtual void DoTranslateExceptionCode(std::uint8_t exceptionCode, std::string& description);

private:
    bool ConnectionUsable() const;
    void SuperviseTimeouts(const TTransactionInfo& info);

    // Reply checks and events, one per kind of request; each reads its arguments back from
    // the query.
    void CompleteBitsRead(TModbusTransaction& transaction, std::uint8_t command);
    void CompleteRegistersRead(TModbusTransaction& transaction, std::uint8_t command);
    void CompleteSingleCoilWrite(TModbusTransaction& transaction);
    void CompleteSingleRegisterWrite(TModbusTransaction& transaction);
    void CompleteMultipleCoilsWrite(TModbusTransaction& transaction);
    void CompleteMultipleRegistersWrite(TModbusTransaction& transaction);
    void CompleteSingleRegisterMaskWrite(TModbusTransaction& transaction);
    void CompleteMultipleRegistersReadWrite(TModbusTransaction& transaction);
    void CompleteExceptionStatusRead(TModbusTransaction& transaction);
    void CompleteDiagnostics(TModbusTransaction& transaction);
    void CompleteServerIdentificationReport(TModbusTransaction& transaction);
    void CompleteFileRecordRead(TModbusTransaction& transaction);
    void CompleteFileRecordWrite(TModbusTransaction& transaction);
    void CompleteCustomTransaction(TModbusTransaction& transaction, std::uint8_t command);

    TModbusConnection* FConnection = nullptr;
    std::uint32_t FConsecutiveTimeoutCount = 0;
    std::int32_t FMaxConsecutiveTimeouts = -1;
    std::uint8_t FServerAddress = 1;
};

} // namespace quelnet
