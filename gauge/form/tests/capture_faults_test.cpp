// A test recorded through the window while the gauge misbehaves, the time driven tick by tick
// through the link's poll clock: the gauge silent for 5 s, readings that are no number, the
// unit changed during the test; the file read back by Python's sqlite3.
#include "chart/curve_chart.h"
#include "main_form_fixture.h"
#include "protocol/gauge_protocol.h"
#include "quelnet/modbus_connection.h"
#include "sim/gauge_model.h"
#include "sim/gauge_server.h"
#include "sim/pty_link.h"

#include <QLineEdit>
#include <cmath>
#include <limits>
#include <memory>

namespace gauge::testing {
namespace {

// A simulated gauge in the test's hand, at a path of its own: its sensor set by the test (NaN
// makes it show no number), its keys pressed on the gauge itself, and switched off and on (the
// line stays, nobody answers).
class HeldGauge {
public:
    explicit HeldGauge(const QString& path)
        : FModel(link::GaugeLink::DefaultSimulatedGauge(AnyFamily).Settings) {
        FConnection.SetConnectionMode(quelnet::cmServer);
        FConnection.SetBaudRate(quelnet::br9600);
        FConnection.SetParity(quelnet::psNone);
        FConnection.SetHookExistingPort(true);
        FConnection.OnGetHookedPortHandle = [this](quelnet::TModbusConnection&, int& handle) {
            handle = FPty.MasterFd();
        };
        FServer = std::make_unique<sim::GaugeServer>(
            FConnection, protocol::ServerAddress, FModel, [this] { return FForce; },
            [](const std::string&) {});
        FPty.Publish(path.toStdString());
        FConnection.Open();
    }
    ~HeldGauge() {
        FConnection.Close();
        FServer.reset();
        FConnection.OnGetHookedPortHandle = nullptr;
    }

    void Sense(double force) { FForce = force; }
    void PressUnit() { FModel.PressKey(protocol::KeyUnit); }
    void SwitchOff() { FConnection.Close(); }
    void SwitchOn() { FConnection.Open(); }

private:
    sim::PtyLink FPty;
    sim::GaugeModel FModel;
    double FForce = 2.0;
    quelnet::TModbusConnection FConnection;
    std::unique_ptr<sim::GaugeServer> FServer;
};

class CaptureFaultsTest : public MainFormTest {
protected:
    // Online on the held gauge, the poll timer stopped, a test started.
    void SetUp() override {
        Open();
        gauge = std::make_unique<HeldGauge>(directory.filePath(QStringLiteral("gauge")));
        link::GaugeLink& link = form->Link();
        QObject::connect(&link, &link::GaugeLink::pollTicked, [this] {
            if (form->Link().IsOnline() && !form->Link().IsReconnecting())
                ++issued;
        });
        // A free event of the client: it follows every poll's outcome, after the link's own.
        link.Client().OnTransactionProcessed = [this](quelnet::TModbusClient&,
                                                      const quelnet::TTransactionInfo&,
                                                      std::uint8_t command, bool) {
            if (command == 3)
                ++processed;
        };
        ASSERT_TRUE(GoOnline(directory.filePath(QStringLiteral("gauge"))));
        link.StopPollTimer();
        ASSERT_TRUE(Settle());
        unit = Text("单位显示0");

        AnswerModal(
            form->Frm_New(), [&] { Click("按钮_新建测试"); },
            [&] {
                ui::NewMeasurementDialog& dialog = form->Frm_New();
                for (const char* box : {"名称框", "批次框", "描述框"})
                    dialog.findChild<QLineEdit*>(QString::fromUtf8(box))
                        ->setText(QStringLiteral("Spring"));
                dialog.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
            });
        Click("按钮_开始测试");
    }
    void TearDown() override {
        if (form)
            form->Link().GoOffline();
        gauge.reset();
    }

    // Every poll sent has had its outcome: a reply, or none within the time limit.
    bool Settle() {
        return QTest::qWaitFor([&] { return processed >= issued; }, WaitMs);
    }
    // `count` ticks of the poll clock, each poll's outcome handled before the next tick.
    void Ticks(int count) {
        for (int k = 0; k < count; ++k) {
            form->Link().PollTick();
            ASSERT_TRUE(Settle());
        }
    }
    void PauseStopAndSave() {
        if (Button("按钮_暂停测试")->text() == QStringLiteral("Pause"))
            Click("按钮_暂停测试");
        Click("按钮_结束测试");
        Click("按钮_保存测试");
        ASSERT_TRUE(WaitForBox(QStringLiteral("Save OK")));
    }
    QString Times() const {
        return Python(QStringLiteral("print(' '.join(r[0] for r in db.execute('SELECT 测试时间 "
                                     "FROM 测试数据 WHERE SID=1 ORDER BY PID')))"));
    }
    QString Counts() const {
        return Python(QStringLiteral("print(*db.execute('SELECT sid, missed_polls, "
                                     "unreadable_readings FROM gauge_measurement').fetchall())"));
    }

    std::unique_ptr<HeldGauge> gauge;
    int issued = 0;
    int processed = 0;
    QString unit;
};

TEST_F(CaptureFaultsTest, AGaugeSilentForFiveSecondsLeavesAFiveSecondGap) {
    Ticks(3);
    gauge->SwitchOff();
    Ticks(25);
    gauge->SwitchOn();
    Ticks(2);
    EXPECT_EQ(form->Session().SampleCount(), 5);
    // The chart breaks its line over the gap.
    int breaks = 0;
    for (const QCPGraphData& point : *form->Chart().Graph(chart::Force)->data())
        breaks += std::isnan(point.value) ? 1 : 0;
    EXPECT_EQ(breaks, 1);
    PauseStopAndSave();
    EXPECT_EQ(Times(), QStringLiteral("0.0 0.2 0.4 5.6 5.8"));
    EXPECT_EQ(Counts(), QStringLiteral("(1, 25, 0)"));
}

TEST_F(CaptureFaultsTest, ReadingsThatAreNoNumberGiveOneNoticeAndACount) {
    Ticks(2);
    gauge->Sense(std::numeric_limits<double>::quiet_NaN());
    Ticks(10);
    ASSERT_TRUE(WaitForBox(QStringLiteral("no number")));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(errors.Waiting(), 0);
    // Every button of the running test answers.
    Click("按钮_暂停测试");
    EXPECT_EQ(Button("按钮_暂停测试")->text(), QStringLiteral("Continue"));
    Click("按钮_暂停测试");
    EXPECT_TRUE(Button("按钮_新建测试")->isEnabled());
    EXPECT_EQ(Button("按钮_新建测试")->text(), QStringLiteral("Canel"));

    gauge->Sense(2.0);
    Ticks(2);
    EXPECT_EQ(form->Session().SampleCount(), 4);
    PauseStopAndSave();
    EXPECT_EQ(Times(), QStringLiteral("0.0 0.2 2.4 2.6"));
    EXPECT_EQ(Counts(), QStringLiteral("(1, 0, 10)"));
    EXPECT_EQ(BoxesContaining(QStringLiteral("no number")), 1);
}

TEST_F(CaptureFaultsTest, ATestKeepsItsUnit) {
    Ticks(1);
    // The window's Unit key is off while samples are taken, and its key code is not sent.
    EXPECT_FALSE(Button("按钮_单位")->isEnabled());
    EXPECT_TRUE(Button("按钮_存储")->isEnabled());
    emit form->Window().keyClicked(protocol::KeyUnit);
    Ticks(1);
    EXPECT_EQ(Text("单位显示0"), unit);
    EXPECT_EQ(form->Session().SampleCount(), 2);

    // Changed on the gauge itself: the test pauses, with one notice.
    gauge->PressUnit();
    Ticks(3);
    EXPECT_NE(Text("单位显示0"), unit);
    EXPECT_EQ(Button("按钮_暂停测试")->text(), QStringLiteral("Continue"));
    ASSERT_TRUE(WaitForBox(QStringLiteral("unit changed")));
    EXPECT_EQ(BoxesContaining(QStringLiteral("unit changed")), 1);
    EXPECT_EQ(form->Session().SampleCount(), 2);

    // Continue is refused, saying why, until the gauge is back in the test's unit.
    Click("按钮_暂停测试");
    EXPECT_EQ(Button("按钮_暂停测试")->text(), QStringLiteral("Continue"));
    EXPECT_TRUE(WaitForBox(QStringLiteral("recorded in ") + unit));
    for (int presses = 0; Text("单位显示0") != unit && presses < 4; ++presses) {
        Click("按钮_单位");
        Ticks(1);
    }
    ASSERT_EQ(Text("单位显示0"), unit);
    Click("按钮_暂停测试");
    EXPECT_EQ(Button("按钮_暂停测试")->text(), QStringLiteral("Pause"));
    Ticks(2);
    PauseStopAndSave();
    EXPECT_EQ(Times(), QStringLiteral("0.0 0.2 0.6 0.8"));
    EXPECT_EQ(
        Python(QStringLiteral("print(db.execute('SELECT 单位 FROM 测试列表').fetchone()[0])")),
        unit);
    EXPECT_EQ(Counts(), QStringLiteral("(1, 0, 0)"));
}

} // namespace
} // namespace gauge::testing
