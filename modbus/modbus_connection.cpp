/*
 * Implements the serial Modbus connection: opening and closing the port, running a worker thread,
 * keeping the client and server lists, and carrying the worker's results back to the main thread.
 * The worker and the line reach the connection only through TWorkerAdapter, whose Post methods
 * wrap work in messages for the main-thread queue. Each message goes through a shared mailbox that
 * the destructor clears, so messages for a destroyed connection are dropped. Clients get a
 * registration number when they register, and a finished transaction goes back only to the client
 * that queued it, under that same number and server address. Opening runs as port, line, settings,
 * purge, then worker; closing runs as worker, break, then port.
 */
#include "quelnet/modbus_connection.h"

#include "line_io.h"
#include "quelnet/exception_display.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_client.h"
#include "quelnet/modbus_server.h"
#include "quelnet/modbus_transaction.h"
#include "quelnet/quelnet_error.h"
#include "serial_port.h"
#include "transaction_thread.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace quelnet {

// Shared by the connection and the messages posted for it: a message that arrives after the
// connection is gone finds no connection and is dropped.
struct TModbusConnection::TMailbox {
    // The destructor sets this to null, and every posted message checks it before use.
    TModbusConnection* connection;
};

namespace {

// A bounds-checked lookup for Clients and Servers: a negative or too large index throws
// std::out_of_range, with the index in its text.
template <typename T> T* ListItem(const std::vector<T*>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    return list[static_cast<std::size_t>(index)];
}

} // namespace

// The worker's and the line's view of the connection: settings, events and the hand-offs to
// the main thread, without the rest of the connection.
class TModbusConnection::TWorkerAdapter final : public TWorkerHost, public TLineHost {
public:
    explicit TWorkerAdapter(TModbusConnection& connection) : FConnection(connection) {}

    const TFrameCodec& Codec() const override { return FConnection.FCodec; }
    std::uint32_t MaxRetries() const override { return FConnection.MaxRetries(); }
    std::uint32_t ReceiveTimeout() const override { return FConnection.ReceiveTimeout(); }
    std::uint32_t RefetchDelay() const override { return FConnection.RefetchDelay(); }
    std::uint32_t SendTimeout() const override { return FConnection.SendTimeout(); }
    std::uint32_t TurnaroundDelay() const override { return FConnection.TurnaroundDelay(); }
    std::uint32_t RealSilentInterval() const override { return FConnection.RealSilentInterval(); }
    bool EchoQueryBeforeReply() const override { return FConnection.EchoQueryBeforeReply(); }
    std::uint32_t RTSHoldDelay() const override { return FConnection.RTSHoldDelay(); }
    std::uint32_t MaxFrameLineTime() const override { return FConnection.MaxFrameLineTime(); }
    TFrameEnd FrameEnd() const override { return FConnection.FrameEnd(); }

    bool WantsFrameCopy(bool sent) const override {
        // The worker asks before copying a frame, and a copy is made only when the matching event
        // handler is set.
        return static_cast<bool>(sent ? FConnection.OnFrameSend : FConnection.OnFrameReceive);
    }
    void PostFrameCopy(bool sent, TFrameData data) override {
        FConnection.PostToMainThread([sent, data = std::move(data)](TModbusConnection& c) {
            if (sent) {
                c.DoFrameSend(data);
            } else {
                c.DoFrameReceive(data);
            }
        });
    }
    void PostTransactionDone(std::shared_ptr<TModbusTransaction> transaction) override {
        FConnection.PostToMainThread([transaction = std::move(transaction)](TModbusConnection& c) {
            c.HandleTransactionDone(*transaction);
        });
    }
    void PostCapturedFrame(TInspectCapturedFrameEventArgs args) override {
        FConnection.PostToMainThread([args = std::move(args)](TModbusConnection& c) {
            c.DoInspectCapturedFrame(args.ServerAddress, args.CommandCode, args.CommandData);
        });
    }
    bool WantsLineLost() const override { return static_cast<bool>(FConnection.OnLineLost); }
    void PostLineLost() override {
        // The flag is set on the worker's side before the post, so it is already true when the
        // event runs. OpenDevice clears it.
        FConnection.FLineLost = true;
        FConnection.PostToMainThread([](TModbusConnection& c) { c.DoLineLost(); });
    }
    // This call and ProcessRemoteTransaction run directly on the calling thread, unlike the Post
    // methods.
    void InvalidFrameDiscard() override { FConnection.DoInvalidFrameDiscard(); }
    void ProcessRemoteTransaction(TModbusTransaction& transaction) override {
        FConnection.ProcessRemoteTransaction(transaction);
    }
    void ShowException(std::exception_ptr error) override {
        quelnet::ShowException(error, &FConnection);
    }

    void BeforeFrameSend() override { FConnection.DoBeforeFrameSendAsync(); }
    void AfterFrameSend() override { FConnection.DoAfterFrameSendAsync(); }
    void PreprocessIncomingFrame(std::uint8_t* buffer, int capacity, int& dataSize) override {
        FConnection.DoPreprocessIncomingFrame(buffer, capacity, dataSize);
    }

private:
    TModbusConnection& FConnection;
};

// The line takes the adapter as its host, so the adapter is created first.
TModbusConnection::TModbusConnection(TComponent* owner)
    : TComponent(owner), FAdapter(std::make_unique<TWorkerAdapter>(*this)),
      FLine(std::make_unique<TLineIO>(*FAdapter)),
      FMailbox(std::make_shared<TMailbox>(TMailbox{this})) {
    // The queue belongs to the thread that creates the first connection, unless set before.
    TMainThreadQueue::Instance();
}

TModbusConnection::~TModbusConnection() {
    Destroying();
    // Errors from Close are shown instead of thrown, so destruction always reaches the mailbox
    // reset.
    try {
        Close();
    } catch (...) {
        ShowException(std::current_exception(), this);
    }
    // From here on, messages still queued for this connection find null and are dropped.
    FMailbox->connection = nullptr;
}

void TModbusConnection::Loaded() {
    TComponent::Loaded();
    try {
        // Applies the Active value that was stored while loading. A failure to open is shown, not
        // thrown out of Loaded.
        SetActive(FStreamedActive);
    } catch (...) {
        ShowException(std::current_exception(), this);
    }
}

void TModbusConnection::SetActive(bool value) {
    if (IsLoading()) {
        // While loading, the value is only stored, and Loaded applies it.
        FStreamedActive = value;
        return;
    }
    if (value == FActive) {
        return;
    }
    TMainThreadQueue& mainThread = TMainThreadQueue::Instance();
    // During destruction this deferral is skipped, and the close goes ahead directly.
    if (!value && FThread && !IsDestroying() && mainThread.IsRunningCallOf(FThread->Id())) {
        // The worker waits for the handler that runs now; closing here would wait for the
        // worker in turn. The worker stops at once, the close follows the handler.
        FThread->RequestStop();
        // The mailbox is captured, not this, so a connection destroyed in the meantime is not
        // touched.
        mainThread.AfterCallOf(FThread->Id(), [mailbox = FMailbox] {
            if (mailbox->connection != nullptr) {
                mailbox->connection->SetActive(false);
            }
        });
        // FActive stays true until the deferred close runs.
        return;
    }
    if (value) {
        // FActive is set only after DoAfterOpen, so a throw from opening or from its events leaves
        // the connection inactive.
        DoBeforeOpen();
        OpenDevice();
        DoAfterOpen();
        FActive = true;
    } else if (!FClosing) {
        // A handler that the closing worker still raises may ask to close again: once is enough.
        FClosing = true;
        // The scope resets FClosing even when a close event or CloseDevice throws.
        struct TClosingScope {
            bool& closing;
            ~TClosingScope() { closing = false; }
        } scope{FClosing};
        DoBeforeClose();
        CloseDevice();
        DoAfterClose();
        FActive = false;
    }
}

std::unique_ptr<TSerialPort> TModbusConnection::CreatePort() {
    return std::make_unique<TSerialPort>();
}

void TModbusConnection::OpenDevice() {
    auto device = CreatePort();
    if (FHookExistingPort) {
        device->Attach(DoGetHookedPortHandle());
    } else {
        device->Open(FPort);
    }
    // From here the line owns the port, so a failure below closes it through CloseDevice.
    FLine->Attach(std::move(device), TransmissionMode(), ConnectionMode(), FFlowControl);
    try {
        UpdateDeviceControlBlock();
        UpdateRealSilentInterval();
        FLineLost = false;
        // Stale input goes before the worker starts, not by the worker itself: a server or
        // monitor must keep a frame that arrives as soon as Open has returned.
        PurgeBuffers(true, true);
        // The worker starts last, once the line has its settings and its buffers are purged.
        FThread = std::make_unique<TTransactionThread>(*FAdapter, *FLine, FThreadPriority);
    } catch (...) {
        CloseDevice();
        throw;
    }
}

void TModbusConnection::CloseDevice() {
    // The worker is destroyed before the port is detached from the line.
    FThread.reset();
    // A break left by Stop is consumed, so it cannot cut short the first wait of the next opening.
    CancelPendingWait();
    FLine->Detach();
}

bool TModbusConnection::Usable() const {
    return FActive && !IsLoading() && !IsDesigning();
}

void TModbusConnection::CheckActive() const {
    if (!Usable()) {
        throw EQuelnetError(msg::MustBeActive);
    }
}

TModbusClient* TModbusConnection::Clients(int index) const {
    return ListItem(FClientList, index);
}
TModbusServer* TModbusConnection::Servers(int index) const {
    return ListItem(FServerList, index);
}

void TModbusConnection::ChangeDTR(bool value) {
    CheckActive();
    // Setting DTR by hand is refused while DTR/DSR flow control is selected.
    if (FFlowControl == fcDtrDsr) {
        throw EQuelnetError(msg::FlowControlInvalid);
    }
    // Port errors while setting the line are swallowed.
    try {
        FLine->Port()->SetDTR(value);
    } catch (const std::system_error&) {
    }
}

void TModbusConnection::ChangeRTS(bool value) {
    CheckActive();
    // Setting RTS by hand is allowed only with no flow control or with DTR/DSR.
    if (FFlowControl != fcNone && FFlowControl != fcDtrDsr) {
        throw EQuelnetError(msg::FlowControlInvalid);
    }
    try {
        FLine->Port()->SetRTS(value);
    } catch (const std::system_error&) {
    }
}

void TModbusConnection::RegisterClient(TModbusClient* client) {
    if (client != nullptr &&
        std::find(FClientList.begin(), FClientList.end(), client) == FClientList.end()) {
        FClientList.push_back(client);
        // Registration numbers start at 1 and count up across all clients, so a client that
        // registers again gets a new number.
        FClientRegistrations.push_back(++FLastRegistration);
    }
}

void TModbusConnection::UnregisterClient(TModbusClient* client) {
    const auto found = std::find(FClientList.begin(), FClientList.end(), client);
    if (found != FClientList.end()) {
        // The two lists are kept parallel: the number at the client's index is erased together
        // with the client.
        FClientRegistrations.erase(FClientRegistrations.begin() + (found - FClientList.begin()));
        FClientList.erase(found);
    }
}

std::uint64_t TModbusConnection::RegistrationOf(const TModbusClient* client) const {
    const auto found = std::find(FClientList.begin(), FClientList.end(), client);
    // An unregistered client gets 0, which no registration uses.
    return found == FClientList.end() ? 0 : FClientRegistrations[found - FClientList.begin()];
}

void TModbusConnection::RegisterServer(TModbusServer* server) {
    if (server != nullptr &&
        std::find(FServerList.begin(), FServerList.end(), server) == FServerList.end()) {
        FServerList.push_back(server);
    }
}

void TModbusConnection::UnregisterServer(TModbusServer* server) {
    FServerList.erase(std::remove(FServerList.begin(), FServerList.end(), server),
                      FServerList.end());
}

void TModbusConnection::EnqueueTransaction(std::unique_ptr<TModbusTransaction>&& transaction,
                                           TModbusClient* originator) {
    CheckActive();
    // The originator and its current registration are stamped now, so a client that re-registers
    // before the answer comes is not called.
    transaction->Originator = originator;
    transaction->FOriginatorRegistration = RegistrationOf(originator);
    FThread->Enqueue(std::move(transaction));
}

int TModbusConnection::CountPendingTransactions(const TModbusClient* client) const {
    if (!Usable() || !FThread) {
        return 0;
    }
    // The worker is given the client's server address, not the client itself.
    return FThread->CountPendingTransactions(client == nullptr ? -1 : client->ServerAddress());
}

void TModbusConnection::DiscardPendingTransactions(const TModbusClient* client) {
    // This acts only in client mode; in other modes, or on a closed connection, it does nothing.
    if (Usable() && ConnectionMode() == cmClient && FThread) {
        FThread->DiscardPendingTransactions(client);
    }
}

void TModbusConnection::ProcessRemoteTransaction(TModbusTransaction& transaction) {
    const std::uint8_t address = transaction.Info.Address;
    // A copy: a server's handler may unregister servers while the query is processed.
    const std::vector<TModbusServer*> servers = FServerList;
    for (TModbusServer* server : servers) {
        // Address 0, the Modbus broadcast, goes to every server. A non-zero address goes only to
        // the first server with that address.
        if (address == 0 || server->Address() == address) {
            server->ProcessTransaction(transaction);
            if (address != 0) {
                return;
            }
        }
    }
}

void TModbusConnection::EmitHeader(const TModbusClient* client, TModbusBuffer& buffer) const {
    // A null client emits address 0.
    EmitHeader(client != nullptr ? client->ServerAddress() : std::uint8_t{0}, buffer);
}

void TModbusConnection::EmitHeader(const TModbusServer& server, TModbusBuffer& buffer) const {
    EmitHeader(server.Address(), buffer);
}

void TModbusConnection::PostToMainThread(std::function<void(TModbusConnection&)> message) {
    // The message captures the mailbox, not this. A throw from the message is shown, not passed on
    // into the queue.
    TMainThreadQueue::Instance().Post([mailbox = FMailbox, message = std::move(message)] {
        TModbusConnection* connection = mailbox->connection;
        if (connection == nullptr) {
            return;
        }
        try {
            message(*connection);
        } catch (...) {
            ShowException(std::current_exception(), connection);
        }
    });
}

void TModbusConnection::HandleTransactionDone(TModbusTransaction& transaction) {
    TModbusClient* client = transaction.Originator;
    // The registration, not only the pointer: a client made where a gone one lived must not
    // be handed the gone one's answers.
    const bool registered = client != nullptr &&
                            RegistrationOf(client) == transaction.FOriginatorRegistration &&
                            client->ServerAddress() == transaction.Info.Address;
    // The answer is also dropped when the connection has closed or the client is being destroyed.
    // A client whose server address changed since the request is refused by the check above.
    if (registered && FActive && !IsDestroying() && !client->IsDestroying()) {
        client->DoneTransaction(transaction);
    }
}

} // namespace quelnet
