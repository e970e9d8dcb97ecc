// Going online and offline, the remote keys, a port that does not open, a lost line and the
// close question, through the window's buttons.
#include "link/simulated_gauge.h"
#include "main_form_fixture.h"
#include "testing/families.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <memory>

namespace gauge::testing {
namespace {

const char* const Captions[] = {"型号显示",           "单位显示0",       "单位显示1",
                                "上限显示",           "下限显示",        "最小存储值显示",
                                "最小峰值保持值显示", "重力加速度值显示"};
const char* const SwitchedKeys[] = {"按钮_脱机", "按钮_单位", "按钮_存储", "按钮_峰值", "按钮_置零",
                                    "按钮_设置", "按钮_翻转", "按钮_关机", "按钮_查看"};

class FamilyFormTest : public MainFormTest,
                       public ::testing::WithParamInterface<protocol::Family> {};

TEST_P(FamilyFormTest, OnlineShowsTheGaugeKeysReachItAndOfflineBlanksTheCaptions) {
    Open(QLocale(QLocale::C), GetParam());
    ASSERT_TRUE(GoOnline(QStringLiteral("Simulated gauge")));
    EXPECT_TRUE(Text("型号显示").startsWith(GetParam() == protocol::Family::Torque ? "KR-" : "KS-"))
        << Text("型号显示").toStdString();
    const QString unit = Text("单位显示0");
    EXPECT_FALSE(unit.isEmpty());
    EXPECT_EQ(Text("单位显示1"), unit);
    EXPECT_FALSE(Button("按钮_联机")->isEnabled());
    for (const char* key : SwitchedKeys)
        EXPECT_TRUE(Button(key)->isEnabled()) << key;

    // The Unit key changes the unit the next polls show.
    Click("按钮_单位");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text("单位显示0") != unit; }, WaitMs));

    const QString led = Text("实时读数显示");
    Click("按钮_脱机");
    for (const char* caption : Captions)
        EXPECT_TRUE(Text(caption).isEmpty()) << caption;
    EXPECT_FALSE(Text("实时读数显示").isEmpty());
    EXPECT_TRUE(Button("按钮_联机")->isEnabled());
    for (const char* key : SwitchedKeys)
        EXPECT_FALSE(Button(key)->isEnabled()) << key;
    EXPECT_FALSE(form->Link().IsOnline());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Texts().front().toStdString();
}

GAUGE_FOR_EACH_FAMILY(FamilyFormTest);

// The port's error is told, and the window stays offline: keys off, New asks nothing, and
// another port goes online.
TEST_F(MainFormTest, APortThatDoesNotOpenIsToldAndLeavesTheWindowOfflineForAnotherPort) {
    Open();
    TypePort(directory.filePath(QStringLiteral("no-port")));
    Click("按钮_联机");
    ASSERT_TRUE(WaitForBox(QStringLiteral("Could not open serial port")));
    EXPECT_TRUE(Button("按钮_联机")->isEnabled());
    for (const char* key : SwitchedKeys)
        EXPECT_FALSE(Button(key)->isEnabled()) << key;
    EXPECT_FALSE(form->Link().IsOnline());
    EXPECT_FALSE(Find("noReplyNotice")->isVisible());

    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (form->Frm_New().isVisible()) {
            asked = true;
            form->Frm_New().reject();
        }
    });
    answer.start(10);
    Click("按钮_新建测试");
    EXPECT_FALSE(asked) << "New opened its dialog offline";
    EXPECT_EQ(boxes.shown.size(), 1u) << boxes.Texts().back().toStdString();

    EXPECT_TRUE(GoOnline(QStringLiteral("Simulated gauge")));
    EXPECT_FALSE(Button("按钮_联机")->isEnabled());
    EXPECT_TRUE(Button("按钮_脱机")->isEnabled());
}

// A simulated gauge at a path of our own, torn down and made again there. Torn down, the path
// goes too, as an unplugged adapter's does: the freed pseudo-terminal's number is soon another
// program's, and reopening that would look like the gauge coming back.
class GaugeAtPath {
public:
    explicit GaugeAtPath(const QString& path) : FPath(path) { Start(); }
    void Start() {
        FGauge = std::make_unique<link::SimulatedGauge>(
            link::GaugeLink::DefaultSimulatedGauge(AnyFamily));
        QFile::remove(FPath);
        QFile::link(QString::fromStdString(FGauge->FarEnd()), FPath);
    }
    void Stop() {
        FGauge.reset();
        QFile::remove(FPath);
    }
    void SwitchOn(bool on) { FGauge->SetSwitchedOn(on); }

private:
    QString FPath;
    std::unique_ptr<link::SimulatedGauge> FGauge;
};

// The readout says so while the gauge is silent, and shows readings again once it answers.
TEST_F(MainFormTest, AGaugeThatStopsAnsweringShowsNoReplyUntilItAnswersAgain) {
    Open();
    const QString path = directory.filePath(QStringLiteral("gauge"));
    GaugeAtPath gauge(path);
    ASSERT_TRUE(GoOnline(path));
    auto* notice = Find<QLabel>("noReplyNotice");
    EXPECT_FALSE(notice->isVisible());

    int timeouts = 0;
    form->Link().Client().OnTransactionProcessed =
        [&](quelnet::TModbusClient&, const quelnet::TTransactionInfo& info, std::uint8_t, bool) {
            timeouts += info.Reply == quelnet::srNone ? 1 : 0;
        };
    gauge.SwitchOn(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, WaitMs));
    EXPECT_GE(timeouts, 2);
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("No reply")));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("The gauge does not reply.")));
    EXPECT_TRUE(form->Link().IsOnline());

    form->Window().BlankCaptions();
    gauge.SwitchOn(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Text("型号显示").isEmpty(); }, WaitMs));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Texts().front().toStdString();
    form->Link().Client().OnTransactionProcessed = nullptr;
}

// A lost line is told over the readout, not in a box that outlives it, and the notice goes
// when the port is back.
TEST_F(MainFormTest, ALostLineIsToldOverTheReadoutUntilThePortIsBack) {
    Open();
    const QString path = directory.filePath(QStringLiteral("gauge"));
    GaugeAtPath gauge(path);
    ASSERT_TRUE(GoOnline(path));
    auto* notice = Find<QLabel>("noReplyNotice");

    int reopenings = 0;
    form->Link().Connection().OnBeforeOpen = [&](quelnet::TModbusConnection&) { ++reopenings; };
    gauge.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, WaitMs));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("Lost the line to ") + path))
        << notice->text().toStdString();
    // Several failed reopenings later, still no box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reopenings >= 3; }, WaitMs));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Texts().front().toStdString();

    form->Window().BlankCaptions();
    gauge.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Text("型号显示").isEmpty(); }, WaitMs));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    form->Link().Connection().OnBeforeOpen = nullptr;
}

TEST_F(MainFormTest, CloseAsksAndOnlyOkClosesTheConnection) {
    Open();
    ASSERT_TRUE(GoOnline(QStringLiteral("Simulated gauge")));
    // Enter answers the default button, Cancel.
    EXPECT_FALSE(form->Window().close());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].request.Text, QStringLiteral("Are you sure you want to quit ?  "));
    EXPECT_EQ(boxes.shown[0].request.DefaultButton, QMessageBox::Cancel);
    EXPECT_TRUE(form->Link().IsOnline());

    boxes.answer = [](const ui::MessageBoxRequest&) { return QMessageBox::Ok; };
    EXPECT_TRUE(form->Window().close());
    EXPECT_FALSE(form->Link().IsOnline());
}

} // namespace
} // namespace gauge::testing
