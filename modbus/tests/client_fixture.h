#pragma once
// What the client's line tests share: a client with every event written down as a line of
// text, and one exchange at a time with the peer (a request, the peer's answer, the events).

#include "engine_fixture.h"
#include "quelnet/modbus_file_record.h"
#include "scripted_port.h"

#include <optional>
#include <sstream>

namespace quelnet::test {

template <typename Values> std::string Join(const Values& values) {
    std::ostringstream out;
    out << '[';
    bool first = true;
    for (const auto value : values) {
        out << (first ? "" : " ") << static_cast<unsigned>(value);
        first = false;
    }
    out << ']';
    return out.str();
}

inline std::string Describe(const TModbusFileRecordList& list) {
    std::ostringstream out;
    for (int i = 0; i < list.Count(); ++i) {
        const TModbusFileRecord& record = list.Items(i);
        out << (i > 0 ? " " : "") << record.FileID() << ':' << record.StartReg()
            << Join(record.RegValues());
    }
    return out.str();
}

struct ClientEvent {
    std::string text;
    TTransactionInfo info;
};

// Every data event of the client as "Name arguments", and the processed events beside them.
class EventLog {
public:
    void Attach(TModbusClient& c) {
        c.OnCoilsRead = [this](auto&, const TTransactionInfo& i, std::uint16_t start,
                               std::uint16_t count, const TBitValues& values) {
            Add(i, "CoilsRead", start, count, Join(values));
        };
        c.OnDiscreteInputsRead = [this](auto&, const TTransactionInfo& i, std::uint16_t start,
                                        std::uint16_t count, const TBitValues& values) {
            Add(i, "DiscreteInputsRead", start, count, Join(values));
        };
        c.OnHoldingRegistersRead = [this](auto&, const TTransactionInfo& i, std::uint16_t start,
                                          std::uint16_t count, const TRegValues& values) {
            Add(i, "HoldingRegistersRead", start, count, Join(values));
        };
        c.OnInputRegistersRead = [this](auto&, const TTransactionInfo& i, std::uint16_t start,
                                        std::uint16_t count, const TRegValues& values) {
            Add(i, "InputRegistersRead", start, count, Join(values));
        };
        c.OnSingleCoilWrite = [this](auto&, const TTransactionInfo& i, std::uint16_t addr,
                                     bool value) { Add(i, "SingleCoilWrite", addr, value); };
        c.OnSingleRegisterWrite = [this](auto&, const TTransactionInfo& i, std::uint16_t addr,
                                         std::uint16_t value) {
            Add(i, "SingleRegisterWrite", addr, value);
        };
        c.OnMultipleCoilsWrite = [this](auto&, const TTransactionInfo& i, std::uint16_t start,
                                        std::uint16_t count, const TBitValues& values) {
            Add(i, "MultipleCoilsWrite", start, count, Join(values));
        };
        c.OnMultipleRegistersWrite = [this](auto&, const TTransactionInfo& i, std::uint16_t start,
                                            std::uint16_t count, const TRegValues& values) {
            Add(i, "MultipleRegistersWrite", start, count, Join(values));
        };
        c.OnSingleRegisterMaskWrite = [this](auto&, const TTransactionInfo& i, std::uint16_t addr,
                                             std::uint16_t andMask, std::uint16_t orMask) {
            Add(i, "SingleRegisterMaskWrite", addr, andMask, orMask);
        };
        c.OnMultipleRegistersReadWrite =
            [this](auto&, const TTransactionInfo& i, std::uint16_t readStart,
                   std::uint16_t readCount, const TRegValues& read, std::uint16_t writeStart,
                   std::uint16_t writeCount, const TRegValues& written) {
                Add(i, "MultipleRegistersReadWrite", readStart, readCount, Join(read), writeStart,
                    writeCount, Join(written));
            };
        c.OnExceptionStatusRead = [this](auto&, const TTransactionInfo& i,
                                         const TExceptionStatusValues& values) {
            Add(i, "ExceptionStatusRead", Join(values));
        };
        c.OnDiagnostics = [this](auto&, const TTransactionInfo& i, TDiagnosticAction action,
                                 std::uint16_t result) {
            Add(i, "Diagnostics", static_cast<int>(action), result);
        };
        c.OnServerIdentificationReport = [this](auto&, const TTransactionInfo& i,
                                                std::int32_t count,
                                                const TServerIdentificationData& data) {
            Add(i, "ServerIdentificationReport", count, Join(data));
        };
        c.OnFileRecordRead = [this](auto&, const TTransactionInfo& i,
                                    const TModbusFileRecordList& list) {
            Add(i, "FileRecordRead", Describe(list));
        };
        c.OnFileRecordWrite = [this](auto&, const TTransactionInfo& i,
                                     const TModbusFileRecordList& list) {
            Add(i, "FileRecordWrite", Describe(list));
        };
        c.OnCustomTransactionComplete = [this](auto&, TModbusTransaction& t, std::uint8_t command) {
            const TModbusBuffer& reply = t.ReplyBuffer();
            Add(t.Info, "CustomTransactionComplete", static_cast<int>(command),
                Join(Bytes(reply.StartPtr(), reply.StartPtr() + reply.Size())));
        };
        c.OnTransactionProcessed = [this](auto&, const TTransactionInfo& i, std::uint8_t command,
                                          bool custom) {
            Add(i, "Processed", static_cast<int>(command), custom);
            ++processed;
        };
        c.OnConsecutiveTimeoutLimitExceed = [this](auto&) {
            Add(TTransactionInfo{}, "ConsecutiveTimeoutLimitExceed");
        };
    }

    // In the order they fired.
    std::vector<ClientEvent> all;
    std::size_t processed = 0;

private:
    template <typename... Args>
    void Add(const TTransactionInfo& info, const char* name, const Args&... args) {
        std::ostringstream out;
        out << name;
        ((out << ' ' << args), ...);
        all.push_back({out.str(), info});
    }
};

// One request, the peer's answer to it and what the client makes of it.
struct RequestCase {
    const char* name;
    std::function<void(TModbusClient&)> issue;
    Bytes query; // function code and request data, to server 1
    Bytes reply; // function code and reply data from server 1; empty: silence
    TServerReply outcome;
    std::string event;
    bool custom = false;
};

class ClientTest : public LineTest {
protected:
    void SetUp() override {
        LineTest::SetUp();
        // Long enough for a loaded machine (sanitizers) to answer, short enough for silence.
        connection->SetReceiveTimeout(400);
        modbus.SetConnection(connection.get());
        events.Attach(modbus);
    }

    void TearDown() override {
        modbus.SetConnection(nullptr);
        LineTest::TearDown();
    }

    bool WaitForProcessed(std::size_t count, Millis timeout = Millis{5000}) {
        return PumpUntil([&] { return events.processed >= count; }, timeout);
    }

    // The wire form of a frame in the connection's transmission mode.
    Bytes Wire(std::uint8_t address, const Bytes& pdu) const {
        return connection->TransmissionMode() == tmRTU ? Rtu(address, pdu) : Ascii(address, pdu);
    }

    struct ExchangeResult {
        Bytes query; // as the peer got it
        std::vector<ClientEvent> events;
        std::vector<std::string> Texts() const {
            std::vector<std::string> texts;
            for (const ClientEvent& e : events) {
                texts.push_back(e.text);
            }
            return texts;
        }
    };

    // The frames the line has carried so far, and an answer for the next one.
    virtual std::vector<Bytes> SentFrames() const {
        std::vector<Bytes> sent;
        for (const Frame& frame : peer->Frames()) {
            sent.push_back(frame.bytes);
        }
        return sent;
    }
    virtual void AnswerFrame(std::size_t frame, std::optional<Bytes> answer) {
        peer->OnFrame([answer, frame](const Bytes&, std::size_t index) {
            return index == frame && answer ? std::vector<Chunk>{{*answer}} : std::vector<Chunk>{};
        });
    }

    // Issues a request, lets the line answer its next frame with `answer` (raw bytes; none:
    // silence) and waits until the client has processed it.
    ExchangeResult Exchange(const std::function<void()>& issue, std::optional<Bytes> answer) {
        const std::size_t frame = SentFrames().size();
        AnswerFrame(frame, answer);
        const std::size_t before = events.all.size();
        const std::size_t processed = events.processed;
        issue();
        EXPECT_TRUE(WaitForProcessed(processed + 1));
        ExchangeResult result;
        const auto frames = SentFrames();
        if (frames.size() > frame) {
            result.query = frames[frame];
        }
        result.events.assign(events.all.begin() + static_cast<std::ptrdiff_t>(before),
                             events.all.end());
        return result;
    }

    // Each case: the query on the line, the data event, then the processed event.
    void RunCases(const std::vector<RequestCase>& cases) {
        for (const RequestCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::optional<Bytes> answer =
                c.reply.empty() ? std::nullopt : std::optional<Bytes>(Wire(1, c.reply));
            const auto result = Exchange([&] { c.issue(modbus); }, answer);
            EXPECT_EQ(result.query, Wire(1, c.query));
            ASSERT_EQ(result.events.size(), 2u);
            EXPECT_EQ(result.events[0].text, c.event);
            EXPECT_EQ(result.events[0].info.Reply, c.outcome);
            EXPECT_EQ(result.events[1].text,
                      "Processed " + std::to_string(c.query[0]) + " " + std::to_string(c.custom));
            EXPECT_EQ(result.events[1].info.Reply, c.outcome);
        }
    }

    TModbusClient modbus;
    EventLog events;
};

// The same, on a scripted line in memory: for request and reply cases that do not test
// timing, which then run without waiting on the clock.
class ScriptedClientTest : public ClientTest {
protected:
    // Nothing to settle on a line in memory.
    void OpenAndSettle() { connection->Open(); }
    std::unique_ptr<TModbusConnection> MakeConnection() override {
        return std::make_unique<ScriptedConnection>(line);
    }
    std::vector<Bytes> SentFrames() const override { return line->Sent(); }
    void AnswerFrame(std::size_t frame, std::optional<Bytes> answer) override {
        line->SetScript([answer, frame](const Bytes&, std::size_t index) {
            return index == frame ? answer : std::nullopt;
        });
    }

    std::shared_ptr<ScriptedLine> line = std::make_shared<ScriptedLine>();
};

} // namespace quelnet::test
