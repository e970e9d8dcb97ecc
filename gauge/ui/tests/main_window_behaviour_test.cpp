// What the main window does by itself: online and test button states, the readout's texts,
// Timer1, the popup menu, the signals of its buttons and the close question.

#include "logic/register_map.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>

namespace gauge::ui {
namespace {

using testing::MainWindowTest;
using testing::ValueLabels;
using testing::WaitMs;

// Switching online, offline, then online again checks both directions and a second switch-on.
// 按钮_联机 is always the opposite of the nine listed buttons, RzBitBtn3 stays enabled but hidden, and
// the port list stays enabled throughout.
TEST_F(MainWindowTest, OnlineAndOfflineSwitchTheirButtonsAndTheEightKeys) {
    const char* const switched[] = {"按钮_脱机", "按钮_设置", "按钮_翻转", "按钮_关机", "按钮_单位",
                                    "按钮_存储", "按钮_查看", "按钮_峰值", "按钮_置零"};
    for (bool online : {true, false, true}) {
        window.SetOnlineControls(online);
        EXPECT_EQ(Button("按钮_联机")->isEnabled(), !online);
        for (const char* name : switched)
            EXPECT_EQ(Button(name)->isEnabled(), online) << name;
        EXPECT_TRUE(Button("RzBitBtn3")->isEnabled()) << "背光 is never switched";
        EXPECT_FALSE(Button("RzBitBtn3")->isVisible());
        EXPECT_TRUE(Find("ComComboBox1")->isEnabled());
    }
}

// ShowTexts puts each text in its label. BlankCaptions then empties every label in ValueLabels but
// leaves the readout label at 12.500.
TEST_F(MainWindowTest, TextsFillTheLabelsAndBlankingKeepsTheLedText) {
    logic::DisplayTexts texts;
    texts.Model = "KR-30";
    texts.Unit = texts.ReadoutUnit = "N.m";
    texts.Reading = "12.500";
    texts.UpperLimit = "20.000";
    texts.LowerLimit = "5.000";
    texts.MinStored = "0.100";
    texts.MinPeakHold = "0.200";
    texts.Gravity = "9.807";
    window.ShowTexts(texts);
    EXPECT_EQ(Find<QLabel>("型号显示")->text(), QStringLiteral("KR-30"));
    EXPECT_EQ(Find<QLabel>("单位显示1")->text(), QStringLiteral("N.m"));
    EXPECT_EQ(Find<QLabel>("最小峰值保持值显示")->text(), QStringLiteral("0.200"));
    EXPECT_EQ(Find<QLabel>("重力加速度值显示")->text(), QStringLiteral("9.807"));

    window.BlankCaptions();
    for (const char* name : ValueLabels)
        EXPECT_TRUE(Find<QLabel>(name)->text().isEmpty()) << name;
    EXPECT_EQ(Find<QLabel>("实时读数显示")->text(), QStringLiteral("12.500"));
}

// The notice covers the whole readout, so the last reading cannot pass for a live one.
TEST_F(MainWindowTest, NoReplyCoversTheReadoutUntilCleared) {
    auto* notice = Find<QLabel>("noReplyNotice");
    EXPECT_FALSE(notice->isVisible());
    // The notice text is "No reply", a line break, then the reason passed in.
    window.ShowNoReply(QStringLiteral("The gauge does not reply."));
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("No reply\nThe gauge does not reply."));
    for (const char* covered : {"实时读数显示", "单位显示1"}) {
        // The notice's rectangle must contain each covered label, and the widget hit at the
        // label's centre must be the notice, so the notice is on top and not just overlapping.
        EXPECT_TRUE(InWindow(notice).contains(InWindow(Find(covered)))) << covered;
        EXPECT_EQ(window.childAt(InWindow(Find(covered)).center()), notice) << covered;
    }
    // Showing the notice leaves the readout box at its 65-pixel height.
    EXPECT_EQ(Find("读数框")->height(), 65);

    // After ClearNoReply, the readout label is again the widget hit at its own centre.
    window.ClearNoReply();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(window.childAt(InWindow(Find("实时读数显示")).center()), Find("实时读数显示"));
}

TEST_F(MainWindowTest, TestButtonsFollowTheStateGiven) {
    // Paused shows New as "Canel" and Pause as "Continue", with Start off and the other four on.
    window.ApplyCaptureButtons(capture::ButtonsFor(capture::MeasurementState::Paused));
    EXPECT_EQ(Button("按钮_新建测试")->text(), QStringLiteral("Canel"));
    EXPECT_TRUE(Button("按钮_新建测试")->isEnabled());
    EXPECT_FALSE(Button("按钮_开始测试")->isEnabled());
    EXPECT_EQ(Button("按钮_暂停测试")->text(), QStringLiteral("Continue"));
    EXPECT_TRUE(Button("按钮_暂停测试")->isEnabled());
    EXPECT_TRUE(Button("按钮_结束测试")->isEnabled());
    EXPECT_TRUE(Button("按钮_保存测试")->isEnabled());

    // Idle brings the captions back to New and Pause, and turns off every test button except New.
    window.ApplyCaptureButtons(capture::ButtonsFor(capture::MeasurementState::Idle));
    EXPECT_EQ(Button("按钮_新建测试")->text(), QStringLiteral("New"));
    EXPECT_EQ(Button("按钮_暂停测试")->text(), QStringLiteral("Pause"));
    for (const char* name : {"按钮_开始测试", "按钮_暂停测试", "按钮_结束测试", "按钮_保存测试"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
}

// The Unit key is on only online and where the test allows it, whichever comes last.
TEST_F(MainWindowTest, TheUnitKeyIsOffWhileATestTakesSamples) {
    using capture::MeasurementState;
    window.SetOnlineControls(true);
    EXPECT_TRUE(Button("按钮_单位")->isEnabled());
    // Running turns the Unit key off while Memo stays on.
    window.ApplyCaptureButtons(capture::ButtonsFor(MeasurementState::Running));
    EXPECT_FALSE(Button("按钮_单位")->isEnabled());
    EXPECT_TRUE(Button("按钮_存储")->isEnabled());
    // Going offline and back online does not turn Unit back on, because the Running state still
    // forbids it.
    window.SetOnlineControls(false);
    window.SetOnlineControls(true);
    EXPECT_FALSE(Button("按钮_单位")->isEnabled());
    // Paused allows Unit again while the window is online.
    window.ApplyCaptureButtons(capture::ButtonsFor(MeasurementState::Paused));
    EXPECT_TRUE(Button("按钮_单位")->isEnabled());
    // Offline and then Idle leaves Unit off: Idle would allow it, but being offline does not.
    window.SetOnlineControls(false);
    window.ApplyCaptureButtons(capture::ButtonsFor(MeasurementState::Idle));
    EXPECT_FALSE(Button("按钮_单位")->isEnabled());
}

TEST_F(MainWindowTest, Timer1EnablesTheSixTestListButtonsWhileTheListHasARow) {
    const char* const six[] = {"查看图表按钮", "重绘图表按钮", "查看数据按钮",
                               "统计信息按钮", "导出数据按钮", "删除数据按钮"};
    auto allEnabled = [&](bool enabled) {
        for (const char* name : six)
            if (Button(name)->isEnabled() != enabled)
                return false;
        return true;
    };
    // An 11-column model with no rows leaves all six buttons off.
    QStandardItemModel tests(0, 11);
    window.SetMeasurementListModel(&tests);
    EXPECT_TRUE(allEnabled(false));

    // The buttons change on Timer1 and not at once, so the test waits for them and records the
    // delay as the enabled_after_ms property.
    tests.appendRow(new QStandardItem("1"));
    QElapsedTimer gained;
    gained.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return allEnabled(true); }, WaitMs));
    RecordProperty("enabled_after_ms", static_cast<int>(gained.elapsed()));

    tests.removeRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return allEnabled(false); }, WaitMs));
    // With no rows, the popup menu's first item is off as well.
    EXPECT_FALSE(Find<QMenu>("PopupMenu1")->actions().first()->isEnabled());
}

TEST_F(MainWindowTest, TestListGridIsReadOnlyWithColumnsSizedToTheirContents) {
    QStandardItemModel tests(0, 11);
    window.SetMeasurementListModel(&tests);
    auto* grid = Find<QTableView>("RzDBGrid1");
    // The grid never enters editing, whatever the operator does.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    const QString longName = QStringLiteral("Spring 5N, batch 2");
    tests.appendRow({new QStandardItem("1"), new QStandardItem(longName)});
    QHeaderView* header = grid->horizontalHeader();
    // Once its contents are measured, column 1 grows wider than the long name's pixel advance,
    // while the short SID column stays narrower.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return header->sectionSize(1) > grid->fontMetrics().horizontalAdvance(longName); },
        WaitMs));
    EXPECT_LT(header->sectionSize(0), header->sectionSize(1));
    // Every column stays Interactive, so the operator can still resize columns sized to their
    // contents.
    for (int column = 0; column < 11; ++column)
        EXPECT_EQ(header->sectionResizeMode(column), QHeaderView::Interactive) << column;

    // A text too long for any screen is cut to a column the list can still show beside others.
    tests.setItem(0, 1, new QStandardItem(QString(10000, QLatin1Char('x'))));
    // A 10,000-character name caps column 1 at 240 pixels.
    EXPECT_TRUE(QTest::qWaitFor([&] { return header->sectionSize(1) == 240; }, WaitMs));
}

TEST_F(MainWindowTest, TestListSortsByAClickOnATitleAndKeepsTheCurrentTest) {
    constexpr int SortRole = Qt::UserRole;
    QStandardItemModel tests(0, 11);
    for (const auto& [sid, name] : {std::pair{1, "b"}, {2, "c"}, {10, "a"}}) {
        auto* sidItem = new QStandardItem(QString::number(sid));
        // Sorting uses the value under Qt::UserRole. SIDs are numbers there, so 10 sorts after 2,
        // and names sort as strings.
        sidItem->setData(sid, SortRole); // a number: 10 after 2
        auto* nameItem = new QStandardItem(QString::fromUtf8(name));
        nameItem->setData(QString::fromUtf8(name), SortRole);
        tests.appendRow({sidItem, nameItem});
    }
    window.SetMeasurementListModel(&tests, SortRole);
    auto* grid = Find<QTableView>("RzDBGrid1");
    auto shownSids = [&] {
        QStringList sids;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            sids << grid->model()->index(row, 0).data().toString();
        return sids;
    };
    EXPECT_EQ(shownSids(), QStringList({"1", "2", "10"})) << "SID order at first";
    // SetCurrentMeasurementRow takes a row of the model given, not a row of the sorted view.
    window.SetCurrentMeasurementRow(1); // SID 2
    EXPECT_EQ(grid->currentIndex().row(), 1);

    QHeaderView* header = grid->horizontalHeader();
    // Clicks 5 pixels inside the section's left edge, at the header's vertical middle, so the
    // click lands on that column's title.
    const auto clickTitle = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // Sorting by name ascending (a, b, c) shows SIDs 10, 1, 2. The current test, SID 2, moves to
    // view row 2, while CurrentMeasurementRow still reports model row 1.
    clickTitle(1);
    EXPECT_EQ(shownSids(), QStringList({"10", "1", "2"}));
    EXPECT_EQ(window.CurrentMeasurementRow(), 1) << "still SID 2, a row of the model given";
    EXPECT_EQ(grid->currentIndex().row(), 2) << "shown last";
    // A second click on the same title reverses the order: c, b, a shows 2, 1, 10.
    clickTitle(1);
    EXPECT_EQ(shownSids(), QStringList({"2", "1", "10"}));
    // Column 0 sorts by the numeric SID again: 1, 2, 10.
    clickTitle(0);
    EXPECT_EQ(shownSids(), QStringList({"1", "2", "10"}));

    // Rows of the model given, whatever the order shown.
    clickTitle(1);
    // Model row 2 is SID 10, and the grid's current index follows it wherever that row is shown.
    window.SetCurrentMeasurementRow(2); // SID 10
    EXPECT_EQ(grid->currentIndex().data().toString(), QStringLiteral("10"));
    EXPECT_EQ(window.CurrentMeasurementRow(), 2);
}

TEST_F(MainWindowTest, ReviewCommandsThatChangeTheChartFollowWhetherChartReviewIsAllowed) {
    QStandardItemModel tests(1, 11);
    window.SetMeasurementListModel(&tests);
    const char* const chartCommands[] = {"查看图表按钮", "重绘图表按钮", "查看数据按钮",
                                         "统计信息按钮", "删除数据按钮"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button("删除数据按钮")->isEnabled(); }, WaitMs));
    // Disallowing chart review turns off five review buttons and the view-graph menu item but
    // leaves export on. A Timer1 tick must not turn them back on.
    window.SetChartReviewAllowed(false);
    for (const char* name : chartCommands)
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_FALSE(Find<QAction>("菜单_查看图表")->isEnabled());
    EXPECT_TRUE(Button("导出数据按钮")->isEnabled()) << "an export leaves the chart alone";
    window.Timer1Timer(); // Timer1 keeps them off
    EXPECT_FALSE(Button("查看图表按钮")->isEnabled());
    window.SetChartReviewAllowed(true);
    for (const char* name : chartCommands)
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, PopupMenuItemsTriggerTheSameActionsAsTheButtons) {
    QStandardItemModel tests(1, 11);
    window.SetMeasurementListModel(&tests);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button("删除数据按钮")->isEnabled(); }, WaitMs));

    auto* grid = Find<QTableView>("RzDBGrid1");
    // With CustomContextMenu the grid emits customContextMenuRequested instead of showing a
    // default menu.
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
    auto* menu = Find<QMenu>("PopupMenu1");
    QStringList texts;
    for (QAction* item : menu->actions())
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    // Separators are listed as "-": the items form three groups.
    EXPECT_EQ(texts, QStringList({"查看图表", "重绘图表", "-", "查看数据", "统计信息", "-",
                                  "导出数据", "删除数据"}));

    const struct {
        const char* button;
        const char* item;
        void (MainWindow::*signal)();
    } actions[] = {
        {"查看图表按钮", "菜单_查看图表", &MainWindow::viewGraphRequested},
        {"重绘图表按钮", "菜单_重绘图表", &MainWindow::redrawRequested},
        {"查看数据按钮", "菜单_查看数据", &MainWindow::viewDataRequested},
        {"统计信息按钮", "菜单_统计信息", &MainWindow::statisticsRequested},
        {"导出数据按钮", "菜单_导出数据", &MainWindow::exportRequested},
        {"删除数据按钮", "菜单_删除数据", &MainWindow::deleteRequested},
    };
    // Each action is reached once by its button and once by its menu item, so the spy on its
    // signal must count 2.
    for (const auto& action : actions) {
        QSignalSpy spy(&window, action.signal);
        QTest::mouseClick(Button(action.button), Qt::LeftButton);
        Find<QAction>(action.item)->trigger();
        EXPECT_EQ(spy.count(), 2) << action.item;
    }
}

TEST_F(MainWindowTest, ButtonsReportTheirClicksAndKeysTheirTags) {
    window.SetOnlineControls(true);
    QSignalSpy keys(&window, &MainWindow::keyClicked);
    // Keys report their tags through keyClicked: Unit 4, Memo 5, Peak 7, Zero 8. The hidden
    // RzBitBtn3 is clicked with click() and reports 2.
    for (const char* key : {"按钮_单位", "按钮_存储", "按钮_峰值", "按钮_置零"})
        QTest::mouseClick(Button(key), Qt::LeftButton);
    Button("RzBitBtn3")->click();
    ASSERT_EQ(keys.count(), 5);
    QList<int> codes;
    for (const QList<QVariant>& key : keys)
        codes << key.at(0).toInt();
    EXPECT_EQ(codes, QList<int>({4, 5, 7, 8, 2}));

    // Idle with all four capture flags forced on, so every test button is enabled and each click
    // can reach its signal.
    capture::CaptureButtons everyButton = capture::ButtonsFor(capture::MeasurementState::Idle);
    everyButton.Start = everyButton.Pause = everyButton.Stop = everyButton.Save = true;
    window.ApplyCaptureButtons(everyButton);
    const struct {
        const char* button;
        void (MainWindow::*signal)();
    } clicks[] = {
        {"按钮_脱机", &MainWindow::offlineClicked},   {"按钮_新建测试", &MainWindow::newClicked},
        {"按钮_开始测试", &MainWindow::startClicked}, {"按钮_暂停测试", &MainWindow::pauseClicked},
        {"按钮_结束测试", &MainWindow::stopClicked},  {"按钮_保存测试", &MainWindow::saveClicked},
        {"按钮_打印", &MainWindow::printClicked},     {"按钮_另存为", &MainWindow::saveAsClicked}};
    for (const auto& click : clicks) {
        QSignalSpy spy(&window, click.signal);
        QTest::mouseClick(Button(click.button), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1) << click.button;
    }
}

TEST_F(MainWindowTest, PortNamesFillTheListAndKeepTheTextShown) {
    // The list gets two items, but the editable text stays COM1 instead of taking the first name.
    window.SetPortNames({"ttyS0", "Simulated gauge"});
    auto* ports = Find<QComboBox>("ComComboBox1");
    EXPECT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->currentText(), QStringLiteral("COM1"));
}

// The close hook runs only after Ok, so a refused close keeps the window visible and the hook
// uncalled. The question box asks with Ok and Cancel, and Cancel is the default.
TEST_F(MainWindowTest, CloseQuestionCancelKeepsTheWindow) {
    int hookCalls = 0;
    window.SetCloseHook([&] { ++hookCalls; });
    EXPECT_FALSE(window.close()); // the double presses Enter: the default button
    ASSERT_EQ(boxes.shown.size(), 1u);
    const MessageBoxRequest& box = boxes.shown[0].request;
    EXPECT_EQ(box.Text, QStringLiteral("Are you sure you want to quit ?  "));
    EXPECT_EQ(box.Title, QStringLiteral("pop"));
    EXPECT_EQ(box.Icon, QMessageBox::Question);
    EXPECT_EQ(box.Buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.DefaultButton, QMessageBox::Cancel);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(hookCalls, 0);
}

// Answering Ok lets the close through: the window hides and the hook runs once.
TEST_F(MainWindowTest, CloseQuestionOkClosesAndClosesTheConnection) {
    int hookCalls = 0;
    window.SetCloseHook([&] { ++hookCalls; });
    boxes.answer = [](const MessageBoxRequest&) { return QMessageBox::Ok; };
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(hookCalls, 1);
}

} // namespace
} // namespace gauge::ui
