// The connection's settings, their change rules, opening and closing, registration and the
// broadcast writes.
#include "engine_fixture.h"
#include "quelnet/modbus_server.h"
#include "quelnet/quelnet_error.h"

#include <algorithm>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

namespace quelnet::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Raised by setters that only a closed connection accepts.
const std::string MustNotBeActive =
    "Connection must NOT be active for the requested action to be performed";
// Raised by actions that need an open connection.
const std::string MustBeActive =
    "Connection MUST be active for the requested action to be performed";

TEST(ConnectionSettings, DefaultsOfANewConnection) {
    TModbusConnection c;
    EXPECT_EQ(c.Port(), "COM1");
    EXPECT_EQ(c.BaudRate(), br19200);
    EXPECT_EQ(c.CustomBaudRate(), 19200u);
    EXPECT_EQ(c.DataBits(), db8);
    EXPECT_EQ(c.Parity(), psEven);
    EXPECT_EQ(c.StopBits(), sb1);
    EXPECT_EQ(c.FlowControl(), fcNone);
    EXPECT_EQ(c.TransmissionMode(), tmRTU);
    EXPECT_EQ(c.ConnectionMode(), cmClient);
    EXPECT_EQ(c.InputBufferSize(), 1024);
    EXPECT_EQ(c.OutputBufferSize(), 1024);
    EXPECT_EQ(c.MaxRetries(), 1u);
    EXPECT_EQ(c.ReceiveTimeout(), 1000u);
    EXPECT_EQ(c.SendTimeout(), 1000u);
    EXPECT_EQ(c.TurnaroundDelay(), 100u);
    EXPECT_EQ(c.RefetchDelay(), 0u);
    EXPECT_EQ(c.RTSHoldDelay(), 0u);
    EXPECT_EQ(c.SilentInterval(), 4u);
    EXPECT_TRUE(c.DTREnabled());
    EXPECT_TRUE(c.RTSEnabled());
    EXPECT_FALSE(c.EchoQueryBeforeReply());
    EXPECT_FALSE(c.HookExistingPort());
    EXPECT_EQ(c.ThreadPriority(), tpNormal);
    EXPECT_EQ(c.RealSilentInterval(), 0u);
    EXPECT_FALSE(c.Active());
    // Each call takes the next identifier, starting at 0.
    EXPECT_EQ(c.GetNextUniqueID(), 0u);
    EXPECT_EQ(c.GetNextUniqueID(), 1u);
}

// Setting the custom rate to 19200, the value the current preset already has, keeps br19200; only
// a different value, such as 250000, selects brCustom.
TEST(ConnectionSettings, CustomBaudRateSwitchesToCustomOnlyWhenItChanges) {
    TModbusConnection c;
    c.SetCustomBaudRate(19200);
    EXPECT_EQ(c.BaudRate(), br19200);
    c.SetCustomBaudRate(250000);
    EXPECT_EQ(c.BaudRate(), brCustom);
    EXPECT_EQ(c.CustomBaudRate(), 250000u);
}

TEST(ConnectionSettings, MaxRetriesRefusesZero) {
    TModbusConnection c;
    EXPECT_EQ(ErrorOf([&] { c.SetMaxRetries(0); }), "Value must be between 1 and 4294967295");
    // The refused zero leaves the stored value at 1.
    EXPECT_EQ(c.MaxRetries(), 1u);
}

// Line changes and connection-level writes need an open connection, and a closed connection counts
// no pending transactions.
TEST(ConnectionSettings, RequestsAndLineChangesNeedAnActiveConnection) {
    TModbusConnection c;
    EXPECT_EQ(ErrorOf([&] { c.ChangeDTR(false); }), MustBeActive);
    EXPECT_EQ(ErrorOf([&] { c.WriteSingleRegister(1, 2); }), MustBeActive);
    // nullptr counts the transactions of every client.
    EXPECT_EQ(c.CountPendingTransactions(nullptr), 0);
    EXPECT_EQ(c.GetNextUniqueID(), 0u) << "a refused request draws no identifier";
}

class ConnectionLine : public LineTest {};

// While open, a setter given the current value is accepted, and one given a new value is refused
// and the old value is kept.
TEST_F(ConnectionLine, InactiveOnlySettingsRefuseChangesWhileActive) {
    OpenAndSettle();
    const std::string port = connection->Port();
    EXPECT_NO_THROW(connection->SetPort(port)) << "the same name is accepted";
    EXPECT_EQ(ErrorOf([&] { connection->SetPort("COM2"); }), MustNotBeActive);
    EXPECT_EQ(connection->Port(), port);
    // Each of these changes the current value, so each must be refused.
    const std::vector<std::function<void()>> changes = {
        [&] { connection->SetConnectionMode(cmServer); },
        [&] { connection->SetTransmissionMode(tmASCII); },
        [&] { connection->SetFlowControl(fcRtsCts); },
        [&] { connection->SetDTREnabled(false); },
        [&] { connection->SetRTSEnabled(false); },
        [&] { connection->SetHookExistingPort(true); },
        [&] { connection->SetInputBufferSize(10); },
        [&] { connection->SetOutputBufferSize(10); },
    };
    for (const auto& change : changes) {
        EXPECT_EQ(ErrorOf(change), MustNotBeActive);
    }
    EXPECT_EQ(connection->ConnectionMode(), cmClient);
    EXPECT_EQ(connection->TransmissionMode(), tmRTU);
    EXPECT_NO_THROW(connection->SetConnectionMode(cmClient));
}

// The uppercased path differs from the open port's name. Exact comparison therefore treats it as a
// change, which an open connection refuses.
TEST_F(ConnectionLine, PortNamesAreComparedExactly) {
    OpenAndSettle();
    std::string upper = pty.SlavePath();
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_EQ(ErrorOf([&] { connection->SetPort(upper); }), MustNotBeActive);
}

// Both open events see the connection inactive and both close events see it active, so Active
// changes only after OnAfterOpen and after OnAfterClose.
TEST_F(ConnectionLine, OpenAndCloseRaiseTheirEventsInOrder) {
    std::vector<std::string> events;
    connection->OnBeforeOpen = [&](TModbusConnection& c) {
        events.push_back("BeforeOpen active=" + std::to_string(c.Active()));
    };
    connection->OnAfterOpen = [&](TModbusConnection& c) {
        events.push_back("AfterOpen active=" + std::to_string(c.Active()));
    };
    connection->OnBeforeClose = [&](TModbusConnection& c) {
        events.push_back("BeforeClose active=" + std::to_string(c.Active()));
    };
    connection->OnAfterClose = [&](TModbusConnection& c) {
        events.push_back("AfterClose active=" + std::to_string(c.Active()));
    };
    connection->Open();
    EXPECT_TRUE(connection->Active());
    connection->Close();
    EXPECT_FALSE(connection->Active());
    EXPECT_THAT(events, ElementsAre("BeforeOpen active=0", "AfterOpen active=0",
                                    "BeforeClose active=1", "AfterClose active=1"));
}

// A failed open raises only OnBeforeOpen, leaves the connection closed, and does not stop a later
// open of a valid port.
TEST_F(ConnectionLine, AFailedOpenLeavesTheConnectionClosedAndCanBeRetried) {
    std::vector<std::string> events;
    connection->OnBeforeOpen = [&](TModbusConnection&) { events.push_back("BeforeOpen"); };
    connection->OnAfterOpen = [&](TModbusConnection&) { events.push_back("AfterOpen"); };
    connection->SetPort("/dev/no-such-serial-port");
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }),
              "Could not open serial port /dev/no-such-serial-port: no such port");
    EXPECT_FALSE(connection->Active());
    EXPECT_THAT(events, ElementsAre("BeforeOpen"));
    connection->SetPort(pty.SlavePath());
    connection->Open();
    EXPECT_TRUE(connection->Active());
}

// Root is not bound by the terminal's exclusive mode: the port is locked as well, so that a
// second program (or a second connection) cannot split the line with the first.
TEST_F(ConnectionLine, APortInUseOrNotASerialDeviceIsRefusedWithTheReason) {
    // The fixture's connection holds the pty through the whole loop.
    connection->Open();
    struct Case {
        std::string port;
        std::string reason;
    };
    // Each case gives a port and the reason appended to the open error.
    const std::vector<Case> cases = {
        {pty.SlavePath(), "in use by another program"},
        {"/dev/null", "not a serial device"},
        {"/dev/no-such-serial-port", "no such port"},
    };
    for (const Case& c : cases) {
        TModbusConnection second;
        second.SetPort(c.port);
        EXPECT_EQ(ErrorOf([&] { second.Open(); }),
                  "Could not open serial port " + c.port + ": " + c.reason);
        EXPECT_FALSE(second.Active());
    }
    // Closing the first connection releases the pty, so another connection can open it.
    connection->Close();
    TModbusConnection next;
    next.SetPort(pty.SlavePath());
    EXPECT_NO_THROW(next.Open()) << "closing releases the port";
}

// A port name without a slash is looked up under /dev, where a symlink points to the pty. The
// process ID in the name keeps parallel runs apart.
TEST_F(ConnectionLine, ANameWithoutSlashOpensBelowDev) {
    const std::string name = "ttyQuelnetTest" + std::to_string(getpid());
    const std::string link = "/dev/" + name;
    if (symlink(pty.SlavePath().c_str(), link.c_str()) != 0) {
        // Creating an entry in /dev needs rights the run may lack.
        GTEST_SKIP() << "cannot create " << link;
    }
    connection->SetPort(name);
    EXPECT_NO_THROW(connection->Open());
    EXPECT_TRUE(connection->Active());
    unlink(link.c_str());
}

// With hooking on, the port comes from OnGetHookedPortHandle; without a handler the open fails
// with no reason appended.
TEST_F(ConnectionLine, AHookedPortIsUsedButNotClosed) {
    connection->SetHookExistingPort(true);
    EXPECT_EQ(ErrorOf([&] { connection->Open(); }), "Could not open serial port")
        << "no handler supplies a port";
    const int fd = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    connection->OnGetHookedPortHandle = [fd](TModbusConnection&, int& handle) { handle = fd; };
    connection->Open();
    RecordingClient& c = client;
    // The peer answers the one-register read at address 1 with the value 0x1234.
    peer->Respond(Rtu(1, {0x03, 0x00, 0x00, 0x00, 0x01}), {{Rtu(1, {0x03, 0x02, 0x12, 0x34})}});
    Pump(Millis{60});
    Request(*connection, c, {0x03, 0x00, 0x00, 0x00, 0x01});
    ASSERT_TRUE(WaitForDone(1));
    EXPECT_EQ(c.done[0].Info.Reply, srNormalReply);
    connection->Close();
    // fcntl returns -1 on a closed descriptor, so a valid result shows that Close left the
    // supplied descriptor open.
    EXPECT_NE(fcntl(fd, F_GETFD), -1) << "the supplied descriptor stays open";
    close(fd);
}

// During loading, SetActive(true) is recorded but not acted on, so clients still see no active
// connection until EndLoading opens the port.
TEST_F(ConnectionLine, AStoredActiveSettingOpensWhenLoadingEnds) {
    connection->BeginLoading();
    connection->SetActive(true);
    EXPECT_FALSE(connection->Active());
    EXPECT_EQ(ErrorOf([&] { client.CheckConnected(); }), "There is no active connection");
    connection->EndLoading();
    EXPECT_TRUE(connection->Active());

    TModbusConnection broken;
    broken.SetPort("/dev/no-such-serial-port");
    broken.BeginLoading();
    broken.SetActive(true);
    broken.EndLoading(); // the error is shown, loading still ends
    EXPECT_FALSE(broken.Active());
    // The failed open in EndLoading is reported through the shown-error list instead of being
    // thrown.
    EXPECT_THAT(shownErrors, ElementsAre(StartsWith("Could not open serial port")));
}

TEST_F(ConnectionLine, RealSilentIntervalFollowsTheLineSettings) {
    OpenAndSettle();
    EXPECT_EQ(connection->RealSilentInterval(), 16u) << "defaults: 2.08 ms raised to 16";
    connection->Close();
    connection->SetBaudRate(br9600);
    connection->SetParity(psNone);
    // The expected values fit silent interval × (data + parity + stop bits) ÷ baud in ms, rounded
    // up, with 16 as the lowest. For example, 50 × 9 ÷ 9600 ≈ 46.9 gives 47, even parity makes 50
    // × 10 ÷ 9600 ≈ 52.1 and so 53, and 4 × 10 ÷ 1200 ≈ 33.3 gives 34.
    connection->SetSilentInterval(50);
    connection->Open();
    EXPECT_EQ(connection->RealSilentInterval(), 47u);
    connection->SetParity(psEven);
    EXPECT_EQ(connection->RealSilentInterval(), 53u) << "a live setting applies at once";
    connection->SetBaudRate(br1200);
    connection->SetSilentInterval(4);
    EXPECT_EQ(connection->RealSilentInterval(), 34u);
    connection->Close();
    connection->SetTransmissionMode(tmASCII);
    connection->Open();
    // In ASCII framing the value is 16 even at 1200 baud.
    EXPECT_EQ(connection->RealSilentInterval(), 16u);
}

// RTS/CTS flow control refuses manual RTS changes and leaves DTR free; DTR/DSR does the reverse.
TEST_F(ConnectionLine, DtrAndRtsChangesFollowTheFlowControl) {
    connection->SetFlowControl(fcRtsCts);
    OpenAndSettle();
    EXPECT_EQ(ErrorOf([&] { connection->ChangeRTS(true); }),
              "Flow control is not valid for the requested action to be performed");
    EXPECT_NO_THROW(connection->ChangeDTR(true));
    connection->Close();
    connection->SetFlowControl(fcDtrDsr);
    connection->Open();
    EXPECT_EQ(ErrorOf([&] { connection->ChangeDTR(true); }),
              "Flow control is not valid for the requested action to be performed");
    EXPECT_NO_THROW(connection->ChangeRTS(false));
}

// Worked limits: 40 registers from 65496 end exactly at 65535 and pass, while from 65500 they
// would run past it. 1976 coils is the most one write takes, and 2 coils from 65535 run past the
// end.
TEST_F(ConnectionLine, BroadcastWritesCheckCountsAndStartAddresses) {
    OpenAndSettle();
    struct Case {
        std::function<void()> write;
        std::string error;
    };
    const std::vector<Case> cases = {
        {[&] { connection->WriteMultipleRegisters(0, TRegValues(124)); },
         "Register count must be between 1 and 123"},
        {[&] { connection->WriteMultipleRegisters(0, TRegValues{}); },
         "Register count must be between 1 and 123"},
        {[&] { connection->WriteMultipleRegisters(65500, TRegValues(40)); },
         "Starting register index is invalid (65500)"},
        {[&] { connection->WriteMultipleRegisters(65496, TRegValues(40)); }, ""},
        {[&] { connection->WriteMultipleCoils(0, TBitValues(1977)); },
         "Discrete i/o count must be between 1 and 1976"},
        {[&] { connection->WriteMultipleCoils(0, TBitValues(1976)); }, ""},
        {[&] { connection->WriteMultipleCoils(65535, TBitValues(2)); },
         "Starting discrete i/o index is invalid (65535)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.write), c.error);
    }
}

TEST_F(ConnectionLine, BroadcastIsSentOnceAndNeverReported) {
    connection->SetTurnaroundDelay(20);
    OpenAndSettle();
    const std::uint32_t id = connection->WriteSingleRegister(100, 4);
    // A connection-level write returns 0 as its ID.
    EXPECT_EQ(id, 0u);
    ASSERT_TRUE(peer->WaitForFrames(1, Millis{3000}));
    EXPECT_EQ(peer->Frames()[0].bytes, Rtu(0, {0x06, 0x00, 0x64, 0x00, 0x04}));
    connection->WriteMultipleCoils(7, {true, false, true, true, false, false, true, true, true});
    ASSERT_TRUE(peer->WaitForFrames(2, Millis{3000}));
    // The nine bits pack as in the client's multiple-coil write: 0xCD for the first eight and 0x01
    // for the ninth.
    EXPECT_EQ(peer->Frames()[1].bytes, Rtu(0, {0x0F, 0x00, 0x07, 0x00, 0x09, 0x02, 0xCD, 0x01}));
    Pump(Millis{100});
    EXPECT_TRUE(client.done.empty());
    // Nothing is expected back, so the frame is not repeated.
    EXPECT_EQ(peer->Frames().size(), 2u) << "no retry: nothing was expected back";
}

// With a 300 ms receive timeout, the unanswered first request holds the line while the next three
// wait.
TEST_F(ConnectionLine, PendingTransactionsAreCountedByServerAddress) {
    connection->SetReceiveTimeout(300);
    OpenAndSettle();
    RecordingClient other;
    other.SetServerAddress(2);
    other.SetConnection(connection.get());
    // The first request keeps the worker busy (nobody answers); the rest wait.
    Request(*connection, client, {0x03, 0x00, 0x00, 0x00, 0x01});
    ASSERT_TRUE(peer->WaitForFrames(1, Millis{3000}));
    Request(*connection, client, {0x03, 0x00, 0x00, 0x00, 0x01});
    Request(*connection, other, {0x03, 0x00, 0x00, 0x00, 0x01});
    Request(*connection, client, {0x03, 0x00, 0x00, 0x00, 0x01});
    EXPECT_EQ(connection->CountPendingTransactions(nullptr), 3);
    // Counts are per client: two waiting for client and one for other.
    EXPECT_EQ(connection->CountPendingTransactions(&client), 2);
    EXPECT_EQ(connection->CountPendingTransactions(&other), 1);
    client.SetServerAddress(5); // discards the client's waiting requests without events
    EXPECT_EQ(connection->CountPendingTransactions(nullptr), 1);
    // nullptr discards the waiting requests of every client.
    connection->DiscardPendingTransactions(nullptr);
    EXPECT_EQ(connection->CountPendingTransactions(nullptr), 0);
    // 500 ms outlasts the 300 ms timeout of the running request.
    Pump(Millis{500});
    EXPECT_TRUE(client.done.empty()) << "the executing one went to address 1, no longer ours";
    EXPECT_TRUE(other.done.empty());
    other.SetConnection(nullptr);
}

// Placement new builds the successor in the same storage, so it shares the gone client's address
// and server address, yet the gone client's outstanding request must not reach it.
TEST_F(ConnectionLine, AClientMadeWhereAGoneOneLivedIsNotHandedItsAnswers) {
    connection->SetReceiveTimeout(200);
    OpenAndSettle();
    alignas(RecordingClient) unsigned char storage[sizeof(RecordingClient)];
    auto* gone = new (storage) RecordingClient;
    gone->SetConnection(connection.get());
    Request(*connection, *gone, {0x03, 0x00, 0x00, 0x00, 0x01});
    ASSERT_TRUE(peer->WaitForFrames(1, Millis{3000}));
    gone->~RecordingClient();
    auto* successor = new (storage) RecordingClient; // same address, same server address
    successor->SetConnection(connection.get());
    // 400 ms outlasts the 200 ms timeout of the gone client's request.
    Pump(Millis{400});
    EXPECT_TRUE(successor->done.empty());
    successor->~RecordingClient();
}

TEST(ConnectionServers, QueriesReachTheFirstMatchingServerAndBroadcastsReachAll) {
    struct CountingServer : TModbusServer {
        void ProcessTransaction(TModbusTransaction&) override { ++processed; }
        int processed = 0;
    };
    TModbusConnection connection;
    // Both servers are registered for address 7, first before second.
    CountingServer first, second;
    first.SetAddress(7);
    second.SetAddress(7);
    first.SetConnection(&connection);
    second.SetConnection(&connection);
    TModbusTransaction transaction(256);
    transaction.Info.Address = 7;
    // Only the first server registered for address 7 processes the query.
    connection.ProcessRemoteTransaction(transaction);
    EXPECT_EQ(first.processed, 1);
    EXPECT_EQ(second.processed, 0);
    transaction.Info.Address = 0;
    // Address 0 reaches every server.
    connection.ProcessRemoteTransaction(transaction);
    EXPECT_EQ(first.processed, 2);
    EXPECT_EQ(second.processed, 1);
}

TEST(ConnectionComponents, DestroyingTheConnectionUnbindsItsClientsAndServers) {
    RecordingClient client;
    TModbusServer server;
    {
        TModbusConnection connection;
        client.SetConnection(&connection);
        server.SetConnection(&connection);
        EXPECT_EQ(connection.ClientCount(), 1);
        EXPECT_EQ(connection.Servers(0), &server);
        // Only index 0 exists, so Clients(1) throws std::out_of_range.
        EXPECT_THROW(connection.Clients(1), std::out_of_range);
    }
    // Leaving the scope destroyed the connection, which cleared both components' Connection.
    EXPECT_EQ(client.Connection(), nullptr);
    EXPECT_EQ(server.Connection(), nullptr);
}

TEST(ConnectionComponents, AnOwnerFreesWhatItOwns) {
    auto* owner = new TModbusConnection;
    // The client is constructed with the connection as its owner.
    auto* client = new RecordingClient(owner);
    client->SetConnection(owner);
    EXPECT_EQ(owner->ClientCount(), 1);
    delete owner; // frees the client too; the sanitizer runs would see a leak or a double free
}

} // namespace
} // namespace quelnet::test
