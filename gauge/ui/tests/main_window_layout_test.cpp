// The main window as designed: components with their names, captions, Tags, initial states
// and fixed sizes; the unit panel over the chart's corner wherever the chart goes.

#include "main_window_fixture.h"
#include "testing/families.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>

namespace gauge::ui {
namespace {

using testing::MainWindowTest;
using testing::ValueLabels;
using testing::WaitMs;

// Runs once for each protocol family through GAUGE_FOR_EACH_FAMILY, and builds its own window
// because the fixture's window is Torque only.
class MainWindowCaptionTest : public ::testing::TestWithParam<protocol::Family> {};

TEST_P(MainWindowCaptionTest, HasItsNameCaptionAndClientSize) {
    testing::RecordingMessageBoxes boxes;
    MainWindow window(GetParam(), boxes);
    window.FormCreate();
    EXPECT_EQ(window.objectName(), QStringLiteral("主窗"));
    // The Spring family gets the spring tester caption, and every other family gets the torque
    // meter caption.
    EXPECT_EQ(window.windowTitle(), GetParam() == protocol::Family::Spring
                                        ? QStringLiteral("Digital Spring Tester v8.0")
                                        : QStringLiteral("Digital Torque Meter v8.0"));
    EXPECT_EQ(window.size(), QSize(1264, 762));
    // Different minimum and maximum sizes mean the window is not fixed-size.
    EXPECT_NE(window.minimumSize(), window.maximumSize()) << "the window is resizable";
}

GAUGE_FOR_EACH_FAMILY(MainWindowCaptionTest);

// Tags are checked only where nonzero, since 0 marks none. Four keys exist but are hidden and
// disabled. RzBitBtn3 is hidden but enabled, and it shares tag 2 with 按钮_翻转.
TEST_F(MainWindowTest, ButtonsHaveTheirCaptionsTagsVisibilityAndInitialStates) {
    const struct {
        const char* name;
        const char* caption;
        int tag; // 0: none
        bool visible;
        bool enabled;
    } buttons[] = {
        {"按钮_联机", "Online", 0, true, true},
        {"按钮_脱机", "Offline", 0, true, false},
        {"按钮_单位", "Unit", 4, true, false},
        {"按钮_存储", "Memo", 5, true, false},
        {"按钮_峰值", "Peak", 7, true, false},
        {"按钮_置零", "Zero", 8, true, false},
        {"按钮_设置", "设置", 1, false, false},
        {"按钮_翻转", "翻转", 2, false, false},
        {"按钮_关机", "关机", 3, false, false},
        {"按钮_查看", "查看", 6, false, false},
        {"RzBitBtn3", "背光", 2, false, true},
        {"查看图表按钮", "View Graph", 0, true, false},
        {"重绘图表按钮", "Redraw", 0, true, false},
        {"查看数据按钮", "View data", 0, true, false},
        {"统计信息按钮", "Statistaics", 0, true, false},
        {"导出数据按钮", "Export data", 0, true, false},
        {"删除数据按钮", "Delte", 0, true, false},
        {"按钮_新建测试", "New", 0, true, true},
        {"按钮_开始测试", "Start", 0, true, false},
        {"按钮_暂停测试", "Pause", 0, true, false},
        {"按钮_结束测试", "Stop", 0, true, false},
        {"按钮_保存测试", "Save", 0, true, false},
        {"按钮_打印", "Print", 0, true, true},
        {"按钮_另存为", "Save as", 0, true, true},
        {"按钮_颜色设置", "颜色设置", 0, true, true},
    };
    for (const auto& expected : buttons) {
        QPushButton* button = Button(expected.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(expected.caption)) << expected.name;
        if (expected.tag != 0) {
            EXPECT_EQ(button->property("tag").toInt(), expected.tag) << expected.name;
        }
        EXPECT_EQ(button->isVisible(), expected.visible) << expected.name;
        EXPECT_EQ(button->isEnabled(), expected.enabled) << expected.name;
    }
    // 按钮_颜色设置 is only 5 pixels wide, though it is visible and enabled.
    EXPECT_EQ(Button("按钮_颜色设置")->width(), 5);
}

TEST_F(MainWindowTest, ReadoutPortListAndCaptionsStartAsDesigned) {
    auto* led = Find<QLabel>("实时读数显示");
    EXPECT_EQ(led->text(), QStringLiteral("0"));
    EXPECT_TRUE(led->alignment().testFlag(Qt::AlignRight));
    // QFontInfo reports the font actually resolved, so this fails if the DSEG7 Classic family is
    // not available.
    EXPECT_EQ(QFontInfo(led->font()).family(), QStringLiteral("DSEG7 Classic"));

    auto* ports = Find<QComboBox>("ComComboBox1");
    EXPECT_EQ(ports->currentText(), QStringLiteral("COM1"));
    EXPECT_TRUE(ports->isEditable());
    EXPECT_TRUE(ports->isEnabled());

    for (const char* name : ValueLabels)
        EXPECT_TRUE(Find<QLabel>(name)->text().isEmpty()) << name;
    auto* unitPanel = Find<QLabel>("曲线单位显示1");
    EXPECT_EQ(unitPanel->text(), QStringLiteral("Unit"));

    // Each caption label's text, paired with its object name.
    const std::pair<const char*, const char*> captions[] = {
        {"标签_单位1", "Unit:"},
        {"标签_COM", "COM:"},
        {"标签_型号", "Model:"},
        {"标签_单位0", "Unit:"},
        {"标签_上限", "Up limit:"},
        {"标签_下限", "Down limit:"},
        {"标签_重力加速度", "G:"},
        {"标签_最小存储值", "Min Memory Data:"},
        {"标签_最小峰值保持值", "Min Peak Hold:"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(Find<QLabel>(name)->text(), QString::fromUtf8(caption)) << name;
}

TEST_F(MainWindowTest, BoxesAndBarsKeepTheirFixedSizes) {
    // The left column is 229 wide. The connection box starts at 65, the value box at 65 + 142 =
    // 207, and the test list at 207 + 192 = 399, running down to the window's last pixel row.
    EXPECT_EQ(Find("左栏")->width(), 229);
    EXPECT_EQ(Find("读数框")->height(), 65);
    EXPECT_EQ(Find("连接框")->height(), 142);
    EXPECT_EQ(Find("数值框")->height(), 192);
    EXPECT_EQ(Find("RzPanel17")->height(), 45);
    // The tool bar begins right after the left column and the splitter handle.
    EXPECT_EQ(InWindow(Find("RzPanel17")).left(),
              229 + Find<QSplitter>("MainSplitter")->handleWidth())
        << "the tool bar starts the right area";

    // Boxes top to bottom; the test list takes the rest of the height.
    const int testListTop = InWindow(Find("测试列表框")).top();
    EXPECT_EQ(InWindow(Find("连接框")).top(), 65);
    EXPECT_EQ(InWindow(Find("数值框")).top(), 65 + 142);
    EXPECT_EQ(testListTop, 65 + 142 + 192);
    EXPECT_EQ(InWindow(Find("测试列表框")).bottom(), window.height() - 1);

    const struct {
        const char* name;
        QPoint at;
    } review[] = {{"查看图表按钮", {3, 4}},   {"重绘图表按钮", {3, 30}},
                  {"查看数据按钮", {74, 4}},  {"统计信息按钮", {74, 30}},
                  {"导出数据按钮", {145, 4}}, {"删除数据按钮", {145, 30}}};
    // The six review buttons sit in RzPanel8 in three columns at x 3, 74 and 145 and two rows at y
    // 4 and 30. Each is 70 wide, leaving one pixel between columns.
    for (const auto& button : review) {
        EXPECT_EQ(Button(button.name)->parentWidget(), Find("RzPanel8"));
        EXPECT_EQ(Button(button.name)->pos(), button.at) << button.name;
        EXPECT_EQ(Button(button.name)->width(), 70) << button.name;
    }
    // RzPanel8 ends above the grid, so the buttons never cover its rows.
    EXPECT_LT(InWindow(Find("RzPanel8")).bottom(), InWindow(Find("RzDBGrid1")).top());
}

TEST_F(MainWindowTest, TheOperatorWidensTheLeftColumnAgainstTheChartButNeverBelowItsDesign) {
    auto* splitter = Find<QSplitter>("MainSplitter");
    QWidget* column = Find("左栏");
    QWidget* chartArea = Find("右区");
    QSplitterHandle* handle = splitter->handle(1);
    const auto dragHandleBy = [&](int dx) {
        // The handle follows the left button held down.
        const QPoint from(handle->width() / 2, handle->height() / 2);
        const QPoint to = from + QPoint(dx, 0);
        // Press, move with the left button held, then release, all sent straight to the handle so
        // the splitter moves.
        QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, {});
        QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, {});
        for (QMouseEvent* event : {&press, &move, &release})
            QApplication::sendEvent(handle, event);
    };
    const int chartWidth = chartArea->width();
    dragHandleBy(150);
    // A 150-pixel drag widens the column to 379 and narrows the chart area by the same 150.
    EXPECT_EQ(column->width(), 229 + 150);
    EXPECT_EQ(chartArea->width(), chartWidth - 150);
    EXPECT_EQ(Find("测试列表框")->width(), column->width()) << "the test list widens with it";

    // Dragging 400 left stops at the 229 design width, and the chart area gets all its width back.
    dragHandleBy(-400);
    EXPECT_EQ(column->width(), 229);
    EXPECT_EQ(chartArea->width(), chartWidth);

    // The chart takes what the window gains.
    window.resize(window.width() + 100, window.height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chartArea->width() == chartWidth + 100; }, WaitMs));
    EXPECT_EQ(column->width(), 229);
}

TEST_F(MainWindowTest, TheFourVisibleKeysSitTwoByTwoUnderOnlineAndOffline) {
    const QRect online = InWindow(Button("按钮_联机"));
    const QRect offline = InWindow(Button("按钮_脱机"));
    const QRect unit = InWindow(Button("按钮_单位"));
    const QRect memo = InWindow(Button("按钮_存储"));
    const QRect peak = InWindow(Button("按钮_峰值"));
    const QRect zero = InWindow(Button("按钮_置零"));
    // Online and Offline share a row. Unit and Memo sit in the row below, and Peak and Zero below
    // that, in the same two columns.
    EXPECT_EQ(online.top(), offline.top());
    EXPECT_LT(online.left(), offline.left());
    EXPECT_EQ(unit.top(), memo.top());
    EXPECT_GT(unit.top(), online.bottom());
    EXPECT_EQ(peak.top(), zero.top());
    EXPECT_GT(peak.top(), unit.bottom());
    EXPECT_EQ(unit.left(), peak.left());
    EXPECT_EQ(memo.left(), zero.left());
    EXPECT_LT(unit.left(), memo.left());
}

TEST_F(MainWindowTest, ValueLabelsAndCellsNameThemselvesToAssistiveTechnology) {
    std::vector<const char*> named(std::begin(ValueLabels), std::end(ValueLabels));
    named.insert(named.end(), {"实时读数显示", "曲线单位显示1"});
    // A label's accessible name would be read instead of its text, so only the description carries
    // the object name and the name stays empty.
    for (const char* name : named) {
        auto* label = Find<QLabel>(name);
        EXPECT_EQ(label->accessibleDescription(), QString::fromUtf8(name));
        EXPECT_TRUE(label->accessibleName().isEmpty()) << name << ": would hide the value";
    }
    for (const char* name : {"ComComboBox1", "RzDBGrid1", "RzDBGrid2", "RzEdit2", "记录单位显示"})
        EXPECT_EQ(Find(name)->accessibleDescription(), QString::fromUtf8(name));
    // RzBitBtn22 shows only an icon, so its accessible name is what identifies it.
    EXPECT_FALSE(Button("RzBitBtn22")->accessibleName().isEmpty()) << "a glyph needs a name";
}

TEST_F(MainWindowTest, UnitPanelLiesOverTheChartsCornerAndFollowsTheDataPanel) {
    auto* unitPanel = Find<QLabel>("曲线单位显示1");
    auto* dataPanel = Find("RzPanel6");
    // The unit panel is 189 by 18 and sits 2 right of the chart at y 32. The 201-wide data panel
    // starts hidden.
    EXPECT_EQ(unitPanel->size(), QSize(189, 18));
    EXPECT_EQ(dataPanel->width(), 201);
    EXPECT_FALSE(dataPanel->isVisible());
    EXPECT_EQ(unitPanel->pos(), UnitPanelHome());
    EXPECT_EQ(unitPanel->x(), 2);
    EXPECT_EQ(unitPanel->y(), 32);

    // Showing the data panel pushes the chart to x 201 and the unit panel to 201 + 2 = 203.
    window.ShowDataPanel();
    EXPECT_TRUE(dataPanel->isVisible());
    EXPECT_EQ(dataPanel->width(), 201);
    EXPECT_EQ(InWindow(dataPanel).left(), InWindow(Find("RzPanel18")).left())
        << "docked at the chart area's left edge";
    EXPECT_EQ(Find("曲线显示")->x(), 201);
    EXPECT_EQ(unitPanel->pos(), QPoint(203, 32));

    // RzBitBtn22 hides the data panel, and the unit panel returns to x 2.
    QTest::mouseClick(Button("RzBitBtn22"), Qt::LeftButton);
    EXPECT_FALSE(dataPanel->isVisible());
    EXPECT_EQ(unitPanel->pos(), QPoint(2, 32));

    // Right of the chart's value axis, wherever its labels end.
    window.SetPlotLeft(40);
    EXPECT_EQ(unitPanel->pos(), QPoint(42, 32));
    window.ShowDataPanel();
    EXPECT_EQ(unitPanel->pos(), QPoint(243, 32));
    window.HideDataPanel();
    window.SetPlotLeft(0);

    // After a resize with the data panel shown, the unit panel is still at UnitPanelHome, so its
    // position is recomputed when the layout changes.
    window.ShowDataPanel();
    window.resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.width() == 1000; }, WaitMs));
    EXPECT_EQ(unitPanel->pos(), UnitPanelHome());
}

TEST_F(MainWindowTest, DataPanelBarAndGridAsDesigned) {
    // The bar is 46 high. Its cells RzEdit1 and RzEdit3 read Count and Unit, and RzBitBtn22 is a
    // 31-wide icon button within 4 pixels of the bar's right end.
    EXPECT_EQ(Find("RzPanel7")->height(), 46);
    EXPECT_EQ(Find<QLineEdit>("RzEdit1")->text(), QStringLiteral("Count"));
    EXPECT_EQ(Find<QLineEdit>("RzEdit3")->text(), QStringLiteral("Unit"));
    EXPECT_EQ(Button("RzBitBtn22")->width(), 31);
    EXPECT_FALSE(Button("RzBitBtn22")->icon().isNull());
    window.ShowDataPanel();
    EXPECT_GE(InWindow(Button("RzBitBtn22")).right(), InWindow(Find("RzPanel7")).right() - 4)
        << "at the bar's right end";

    QStandardItemModel samples(2, 3);
    samples.setHorizontalHeaderLabels({"PID", "Test time", "Test data"});
    window.SetSampleModel(&samples);
    auto* grid = Find<QTableView>("RzDBGrid2");
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grid->horizontalHeader()->defaultAlignment().testFlag(Qt::AlignHCenter));
    const int widths[] = {40, 60, 60};
    // Dropping and restoring all three columns, as a filter applied again does, must set the
    // widths back to 40, 60 and 60.
    samples.setColumnCount(0); // the filter applied again
    samples.setColumnCount(3);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(grid->columnWidth(column), widths[column]) << column;
}

TEST_F(MainWindowTest, ChartTakesThePlaceholdersPlaceUnderTheUnitPanel) {
    auto* chart = new QWidget;
    chart->setObjectName(QStringLiteral("曲线显示"));
    // SetChart puts the new chart in place of the placeholder of the same name in RzPanel18,
    // leaving only one widget by that name. The unit panel is placed from the new chart's x and
    // stays on top of it.
    window.SetChart(chart);
    EXPECT_EQ(window.findChildren<QWidget*>(QStringLiteral("曲线显示")).size(), 1);
    EXPECT_EQ(Find("曲线显示"), chart);
    EXPECT_EQ(chart->parentWidget(), Find("RzPanel18"));
    window.ShowDataPanel();
    EXPECT_EQ(Find("曲线单位显示1")->pos(), QPoint(chart->x() + 2, 32));
    auto* rzPanel18 = Find("RzPanel18");
    EXPECT_EQ(rzPanel18->childAt(Find("曲线单位显示1")->geometry().center()), Find("曲线单位显示1"))
        << "the unit panel lies over the chart";
}

} // namespace
} // namespace gauge::ui
