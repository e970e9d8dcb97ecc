// RTS and DTR, which a pseudo-terminal lacks: a port layer that records the modem-line calls
// (and passes reads and writes to the real pty) shows what the connection asks of the line.
#include "engine_fixture.h"
#include "serial_port.h"

#include <mutex>

namespace quelnet::test {
namespace {

// One recorded call, stamped with the time it was made, so a test can measure the gap between two
// calls, such as the RTS hold after the drain.
struct LineEvent {
    std::string what;
    Clock::time_point at;
};

// Overrides only the two line setters, Write and Drain, and records each call. Reads and every
// other operation go to TSerialPort unchanged, so the pty still carries the traffic. The log and
// its mutex belong to the connection and are held by reference.
class RecordingPort : public TSerialPort {
public:
    RecordingPort(std::mutex& mutex, std::vector<LineEvent>& log) : FMutex(mutex), FLog(log) {}
    void SetRTS(bool on) override { Record(on ? "RTS on" : "RTS off"); }
    void SetDTR(bool on) override { Record(on ? "DTR on" : "DTR off"); }
    int Write(const std::uint8_t* buffer, int count, std::uint32_t timeoutMs) override {
        Record("write");
        return TSerialPort::Write(buffer, count, timeoutMs);
    }
    // The base Drain returns first, so the "drained" stamp marks the point after output was
    // flushed, and the hold before "RTS off" is measured from there.
    void Drain() override {
        TSerialPort::Drain();
        Record("drained");
    }

private:
    // The connection's worker records writes and drains while the test thread reads the log, so
    // every entry is added under the mutex that Calls also takes.
    void Record(const std::string& what) {
        std::lock_guard lock(FMutex);
        FLog.push_back({what, Clock::now()});
    }
    std::mutex& FMutex;
    std::vector<LineEvent>& FLog;
};

class RecordingConnection : public TModbusConnection {
public:
    // The worker calls virtual operations until it has stopped.
    ~RecordingConnection() override { Close(); }
    // Shared by reference with every port CreatePort makes. A test that reads log directly, for
    // the timestamps, must hold this mutex just as Calls does.
    std::mutex mutex;
    std::vector<LineEvent> log;
    // Copies only the names, under the lock, so the comparison works on a snapshot that the worker
    // cannot change meanwhile.
    std::vector<std::string> Calls() {
        std::lock_guard lock(mutex);
        std::vector<std::string> calls;
        for (const auto& e : log) {
            calls.push_back(e.what);
        }
        return calls;
    }

protected:
    // The connection gets its port through this hook, so the port it opens records into this
    // object's log.
    std::unique_ptr<TSerialPort> CreatePort() override {
        return std::make_unique<RecordingPort>(mutex, log);
    }
};

class ModemLines : public LineTest {
protected:
    std::unique_ptr<TModbusConnection> MakeConnection() override {
        return std::make_unique<RecordingConnection>();
    }
    // MakeConnection above always builds a RecordingConnection, so this downcast holds.
    RecordingConnection& Recorder() { return static_cast<RecordingConnection&>(*connection); }
};

TEST_F(ModemLines, RtsToggleRaisesRtsAroundEachFrameAndHoldsItAfterTheFlush) {
    connection->SetFlowControl(fcRtsToggle);
    connection->SetRTSHoldDelay(5);
    connection->SetReceiveTimeout(50);
    OpenAndSettle();
    Request(*connection, client, {0x03, 0x00, 0x00, 0x00, 0x01});
    ASSERT_TRUE(WaitForDone(1));
    // Opening with RTS toggle gives the first two entries, with RTS starting off. Sending adds the
    // rest: RTS goes on before the write and goes off only after the drain.
    EXPECT_EQ(Recorder().Calls(), (std::vector<std::string>{"RTS off", "DTR on", "RTS on", "write",
                                                            "drained", "RTS off"}));
    std::lock_guard lock(Recorder().mutex);
    const auto& log = Recorder().log;
    // Entries 4 and 5 are "drained" and "RTS off". With a hold delay of 5 set above, they must be
    // at least 5 ms apart.
    EXPECT_GE(log[5].at - log[4].at, Millis{5});
}

TEST_F(ModemLines, WithoutRtsToggleSendingLeavesRtsAlone) {
    connection->SetReceiveTimeout(50);
    OpenAndSettle();
    Request(*connection, client, {0x03, 0x00, 0x00, 0x00, 0x01});
    ASSERT_TRUE(WaitForDone(1));
    // With default settings, opening raises both lines and sending adds only the write and the
    // drain. No RTS call is made around the frame.
    EXPECT_EQ(Recorder().Calls(),
              (std::vector<std::string>{"RTS on", "DTR on", "write", "drained"}));
}

TEST_F(ModemLines, OpeningSetsTheLinesByFlowControlAndSettings) {
    struct Case {
        TFlowControl flow;
        bool dtr, rts;
        std::vector<std::string> calls;
    };
    // With RTS/CTS no RTS call is expected at all. With DTR/DSR, DTR is raised even though the
    // setting is false. With RTS toggle, RTS starts off even though the setting is true.
    const std::vector<Case> cases = {
        {fcNone, true, true, {"RTS on", "DTR on"}},
        {fcNone, false, false, {"RTS off", "DTR off"}},
        {fcRtsToggle, true, true, {"RTS off", "DTR on"}},
        {fcRtsCts, false, true, {"DTR off"}},
        {fcDtrDsr, false, false, {"RTS off", "DTR on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flow));
        {
            // The log is cleared before each open so that the comparison covers only this case's
            // calls, not those of the fixture or earlier cases.
            std::lock_guard lock(Recorder().mutex);
            Recorder().log.clear();
        }
        connection->SetFlowControl(c.flow);
        connection->SetDTREnabled(c.dtr);
        connection->SetRTSEnabled(c.rts);
        connection->Open();
        EXPECT_EQ(Recorder().Calls(), c.calls);
        connection->Close();
    }
}

TEST_F(ModemLines, ChangeDtrAndRtsDriveTheLines) {
    OpenAndSettle();
    connection->ChangeDTR(false);
    connection->ChangeRTS(false);
    // Each change shows as a single call, in the order it was made, after the two calls from
    // opening.
    EXPECT_EQ(Recorder().Calls(),
              (std::vector<std::string>{"RTS on", "DTR on", "DTR off", "RTS off"}));
}

} // namespace
} // namespace quelnet::test
