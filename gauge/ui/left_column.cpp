/*
 * Builds the main window's left column into the shared MainWindowControls: the readout with the
 * LED display and the no-reply notice laid over it, the connection box with port choice and gauge
 * keys, a grid of value labels, and the test list with its review buttons and context menu. Each
 * builder stores the widgets it makes in the controls struct, which MainWindow later wires up and
 * switches. Keys, the Offline button and the review commands start disabled; MainWindow enables
 * them once online or once the list has tests.
 */
#include "led_display.h"
#include "main_window_controls.h"
#include "main_window_layout.h"
#include "no_reply_notice.h"
#include "protocol/gauge_protocol.h"
#include "ui_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace gauge::ui {
namespace {

// Fixed heights of the first three boxes and of the review panel, in pixels; the test list box
// alone stretches and takes what the column has left.
constexpr int ReadoutHeight = 65;
constexpr int ConnectionHeight = 142;
constexpr int ValuesHeight = 192;
constexpr int ReviewPanelHeight = 58;
constexpr int ReviewButtonWidth = 70;
constexpr int ReviewButtonHeight = 24;
// A column sized to a very long text stops here; the operator may still widen it.
constexpr int MeasurementListColumnMaxWidth = 240;

// A grid of one column: row 0 holds the LED display and takes all spare height, row 1 the
// right-aligned unit caption and label.
QWidget* BuildReadoutBox(MainWindowControls& c, QWidget* parent) {
    QFrame* box = MakeBox(parent, "读数框");
    box->setFixedHeight(ReadoutHeight);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(3, 3, 3, 2);
    layout->setSpacing(2);

    c.ReadingDisplay = new LedDisplay(box);
    c.ReadingDisplay->setObjectName(QStringLiteral("实时读数显示"));
    c.ReadingDisplay->setAccessibleDescription(c.ReadingDisplay->objectName());
    c.ReadingDisplay->setText(QStringLiteral("0"));
    layout->addWidget(c.ReadingDisplay, 0, 0);
    layout->setRowStretch(0, 1);

    auto* unitRow = new QHBoxLayout;
    unitRow->addStretch(1);
    unitRow->addWidget(MakeCaption(box, "标签_单位1", QStringLiteral("Unit:")));
    c.ReadoutUnitDisplay = MakeValueLabel(box, "单位显示1");
    c.ReadoutUnitDisplay->setFixedSize(80, 18);
    unitRow->addWidget(c.ReadoutUnitDisplay);
    layout->addLayout(unitRow, 1, 0);

    // Over the whole readout while the gauge gives no reply.
    c.NoReply = new NoReplyNotice(box);
    // Spanning both rows and created after them, the notice lies above the display and the unit
    // row in the same cells.
    layout->addWidget(c.NoReply, 0, 0, 2, 1);
    return box;
}

// Stores the port box, Online and Offline, and the key buttons; MainWindow's click handler sends
// the number in each key button's "tag" property.
QWidget* BuildConnectionBox(MainWindowControls& c, QWidget* parent) {
    QFrame* box = MakeBox(parent, "连接框");
    box->setFixedHeight(ConnectionHeight);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(MakeCaption(box, "标签_COM", QStringLiteral("COM:")));
    c.ComComboBox1 = new QComboBox(box);
    c.ComComboBox1->setObjectName(QStringLiteral("ComComboBox1"));
    c.ComComboBox1->setAccessibleDescription(c.ComComboBox1->objectName());
    // A path can be typed (a pseudo-terminal, a by-id link); a typed text is not added.
    c.ComComboBox1->setEditable(true);
    c.ComComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Only the starting text; SetPortNames puts back whatever text is shown when it refills the
    // list.
    c.ComComboBox1->setEditText(QStringLiteral("COM1"));
    portRow->addWidget(c.ComComboBox1, 1);
    layout->addLayout(portRow);

    c.OnlineButton = MakeButton(box, "按钮_联机", QStringLiteral("Online"));
    c.OfflineButton = MakeButton(box, "按钮_脱机", QStringLiteral("Offline"));
    c.UnitKey = MakeKeyButton(box, "按钮_单位", QStringLiteral("Unit"), protocol::KeyUnit);
    c.MemoKey = MakeKeyButton(box, "按钮_存储", QStringLiteral("Memo"), protocol::KeyMemo);
    c.PeakKey = MakeKeyButton(box, "按钮_峰值", QStringLiteral("Peak"), protocol::KeyPeak);
    c.ZeroKey = MakeKeyButton(box, "按钮_置零", QStringLiteral("Zero"), protocol::KeyZero);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    buttons->addWidget(c.OnlineButton, 0, 0);
    buttons->addWidget(c.OfflineButton, 0, 1);
    buttons->addWidget(c.UnitKey, 1, 0);
    buttons->addWidget(c.MemoKey, 1, 1);
    buttons->addWidget(c.PeakKey, 2, 0);
    buttons->addWidget(c.ZeroKey, 2, 1);
    buttons->setColumnStretch(0, 1);
    buttons->setColumnStretch(1, 1);
    layout->addLayout(buttons);

    // Keys of the gauge that the design keeps off the screen.
    c.SetupKey = MakeKeyButton(box, "按钮_设置", QStringLiteral("设置"), protocol::KeySetup);
    c.FlipKey = MakeKeyButton(box, "按钮_翻转", QStringLiteral("翻转"), protocol::KeyFlip);
    c.PowerOffKey = MakeKeyButton(box, "按钮_关机", QStringLiteral("关机"), protocol::KeyPowerOff);
    c.ViewKey = MakeKeyButton(box, "按钮_查看", QStringLiteral("查看"), protocol::KeyView);
    // This hidden button sends the same key code as FlipKey.
    c.RzBitBtn3 = MakeKeyButton(box, "RzBitBtn3", QStringLiteral("背光"), protocol::KeyFlip);
    // Hidden buttons still exist, so MainWindow connects and enables them like the visible keys.
    for (QPushButton* hidden : {c.SetupKey, c.FlipKey, c.PowerOffKey, c.ViewKey, c.RzBitBtn3})
        hidden->hide();

    // These stay disabled until MainWindow::SetOnlineControls switches them on.
    c.OfflineButton->setEnabled(false);
    for (QPushButton* key : {c.UnitKey, c.MemoKey, c.PeakKey, c.ZeroKey, c.SetupKey, c.FlipKey,
                             c.PowerOffKey, c.ViewKey})
        key->setEnabled(false);
    return box;
}

// Two columns, captions left and values right, one line per table row; only the value column
// stretches.
QWidget* BuildValuesBox(MainWindowControls& c, QWidget* parent) {
    QFrame* box = MakeBox(parent, "数值框");
    box->setFixedHeight(ValuesHeight);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(6, 5, 6, 5);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(4);

    struct Row {
        const char* captionName;
        const char* caption;
        const char* valueName;
        // Where the made label is stored, so the loop fills the controls struct's fields.
        QLabel** value;
    };
    const Row rows[] = {
        {"标签_型号", "Model:", "型号显示", &c.ModelDisplay},
        {"标签_单位0", "Unit:", "单位显示0", &c.UnitDisplay},
        {"标签_上限", "Up limit:", "上限显示", &c.UpperLimitDisplay},
        {"标签_下限", "Down limit:", "下限显示", &c.LowerLimitDisplay},
        {"标签_重力加速度", "G:", "重力加速度值显示", &c.GravityDisplay},
        {"标签_最小存储值", "Min Memory Data:", "最小存储值显示", &c.MinStoredDisplay},
        {"标签_最小峰值保持值", "Min Peak Hold:", "最小峰值保持值显示", &c.MinPeakHoldDisplay},
    };
    int line = 0;
    for (const Row& row : rows) {
        layout->addWidget(MakeCaption(box, row.captionName, QString::fromUtf8(row.caption)), line,
                          0);
        *row.value = MakeValueLabel(box, row.valueName);
        layout->addWidget(*row.value, line, 1);
        ++line;
    }
    layout->setColumnStretch(1, 1);
    return box;
}

// Placed at fixed coordinates in the panel rather than in a layout, and disabled until
// MainWindow's Timer1Timer finds tests in the list.
QPushButton* AddReviewButton(QWidget* panel, const char* name, const QString& caption, int left,
                             int top) {
    QPushButton* button = MakeButton(panel, name, caption);
    // Captions like "View Graph" need a narrower face to fit the design's 70 pixels.
    QFont narrow = button->font();
    narrow.setPixelSize(11);
    narrow.setStretch(QFont::SemiCondensed);
    button->setFont(narrow);
    button->setGeometry(left, top, ReviewButtonWidth, ReviewButtonHeight);
    button->setEnabled(false);
    return button;
}

QAction* AddMenuItem(QMenu* menu, const char* name) {
    // The menu text is the field after the first underscore of the name, while the whole name
    // becomes the object name.
    QAction* item = menu->addAction(QString::fromUtf8(name).section(QLatin1Char('_'), 1));
    item->setObjectName(QString::fromUtf8(name));
    return item;
}

// Sizes each column to its contents, then caps it: a 310-pixel column becomes 240, a 90-pixel one
// stays 90. The operator can still drag a column wider.
void SizeColumnsToContents(QTableView* grid) {
    grid->resizeColumnsToContents();
    QHeaderView* header = grid->horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(column,
                              std::min(header->sectionSize(column), MeasurementListColumnMaxWidth));
}

// The test list sorted by a click on a column title, SID order at first; its columns sized to
// what they show whenever the list is read again, and resizable by the operator.
void BuildMeasurementListOrder(MainWindowControls& c) {
    QTableView* grid = c.RzDBGrid1;
    // The grid always shows this proxy; MainWindow::SetMeasurementListModel only swaps its source,
    // so the sorting and the connections below outlive a new model.
    c.MeasurementListOrder = new QSortFilterProxyModel(grid);
    c.MeasurementListOrder->setObjectName(QStringLiteral("MeasurementListOrder"));
    c.MeasurementListOrder->setSortCaseSensitivity(Qt::CaseInsensitive);
    grid->setModel(c.MeasurementListOrder);
    // Set before sorting is enabled, so the first sort is column 0 ascending.
    grid->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    grid->setSortingEnabled(true);

    // Once the rows read in batches are all in.
    auto* sizing = new QTimer(grid);
    // A zero-interval single-shot timer folds a burst of resets, inserts and changes into one
    // sizing pass after the event loop turns; starting it again while it waits only restarts it.
    sizing->setSingleShot(true);
    sizing->setInterval(0);
    QObject::connect(sizing, &QTimer::timeout, grid, [grid] { SizeColumnsToContents(grid); });
    const auto resize = [sizing] { sizing->start(); };
    QObject::connect(c.MeasurementListOrder, &QAbstractItemModel::modelReset, sizing, resize);
    QObject::connect(c.MeasurementListOrder, &QAbstractItemModel::rowsInserted, sizing, resize);
    QObject::connect(c.MeasurementListOrder, &QAbstractItemModel::dataChanged, sizing, resize);
}

// The review panel on top with six buttons in two rows of three, the grid below taking the
// remaining height, and a context menu offering the same six commands.
QWidget* BuildMeasurementListBox(MainWindowControls& c, QWidget* parent) {
    QFrame* box = MakeBox(parent, "测试列表框");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    c.RzPanel8 = new QWidget(box);
    c.RzPanel8->setObjectName(QStringLiteral("RzPanel8"));
    c.RzPanel8->setFixedHeight(ReviewPanelHeight);
    c.ViewGraphButton =
        AddReviewButton(c.RzPanel8, "查看图表按钮", QStringLiteral("View Graph"), 3, 4);
    c.RedrawButton = AddReviewButton(c.RzPanel8, "重绘图表按钮", QStringLiteral("Redraw"), 3, 30);
    c.ViewDataButton =
        AddReviewButton(c.RzPanel8, "查看数据按钮", QStringLiteral("View data"), 74, 4);
    c.StatisticsButton =
        AddReviewButton(c.RzPanel8, "统计信息按钮", QStringLiteral("Statistaics"), 74, 30);
    c.ExportButton =
        AddReviewButton(c.RzPanel8, "导出数据按钮", QStringLiteral("Export data"), 145, 4);
    c.DeleteButton = AddReviewButton(c.RzPanel8, "删除数据按钮", QStringLiteral("Delte"), 145, 30);
    layout->addWidget(c.RzPanel8);

    c.RzDBGrid1 = MakeGrid(box, "RzDBGrid1");
    c.RzDBGrid1->horizontalHeader()->setMinimumSectionSize(20);
    // With a custom policy the grid emits customContextMenuRequested, which the handler below
    // turns into a popup.
    c.RzDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(c.RzDBGrid1, 1);
    BuildMeasurementListOrder(c);

    c.PopupMenu1 = new QMenu(c.RzDBGrid1);
    c.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    c.ViewGraphItem = AddMenuItem(c.PopupMenu1, "菜单_查看图表");
    c.RedrawItem = AddMenuItem(c.PopupMenu1, "菜单_重绘图表");
    c.PopupMenu1->addSeparator();
    c.ViewDataItem = AddMenuItem(c.PopupMenu1, "菜单_查看数据");
    c.StatisticsItem = AddMenuItem(c.PopupMenu1, "菜单_统计信息");
    c.PopupMenu1->addSeparator();
    c.ExportItem = AddMenuItem(c.PopupMenu1, "菜单_导出数据");
    c.DeleteItem = AddMenuItem(c.PopupMenu1, "菜单_删除数据");
    QObject::connect(c.RzDBGrid1, &QWidget::customContextMenuRequested, c.PopupMenu1,
                     [grid = c.RzDBGrid1, menu = c.PopupMenu1](const QPoint& at) {
                         // The requested point is in viewport coordinates, so it is mapped from
                         // the viewport to global.
                         menu->popup(grid->viewport()->mapToGlobal(at));
                     });
    return box;
}

} // namespace

// Stacks the four boxes with no margins or spacing; only the test list stretches. LeftColumnWidth
// is a minimum, which the splitter in MainWindow may exceed.
QWidget* BuildLeftColumn(MainWindowControls& c, QWidget* parent) {
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("左栏"));
    column->setMinimumWidth(LeftColumnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildReadoutBox(c, column));
    layout->addWidget(BuildConnectionBox(c, column));
    layout->addWidget(BuildValuesBox(c, column));
    layout->addWidget(BuildMeasurementListBox(c, column), 1);
    return column;
}

} // namespace gauge::ui
