/*
 * Builds the main window's right area: a tool bar of fixed-size buttons above a row that holds the
 * hidden data panel and a placeholder widget for the chart. The unit panel is a free child of that
 * row, laid over the chart's corner. Each builder records its widgets in the controls struct as it
 * creates them, so the right area's pointers are set only once BuildRightArea returns.
 */
#include "main_window_controls.h"
#include "main_window_layout.h"
#include "ui_fonts.h"
#include "ui_widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace gauge::ui {
namespace {

// Pixel sizes; the 45-pixel tool bar leaves 13 pixels of height around each 32-pixel button, since
// the bar's layout has no top or bottom margin.
constexpr int ToolBarHeight = 45;
constexpr int ToolButtonWidth = 76;
constexpr int ToolButtonHeight = 32;
constexpr int ToolSpacerWidth = 24;
constexpr int ColourButtonWidth = 5;
constexpr int DataPanelWidth = 201;
constexpr int DataBarHeight = 46;
constexpr int CloseButtonWidth = 31;
// The unit panel's size is fixed, so placing it needs only a top-left point.
constexpr int UnitPanelWidth = 189;
constexpr int UnitPanelHeight = 18;

QPushButton* AddToolButton(QHBoxLayout* bar, QWidget* parent, const char* name,
                           const QString& caption, bool enabled) {
    QPushButton* button = MakeButton(parent, name, caption);
    button->setFixedSize(ToolButtonWidth, ToolButtonHeight);
    // Start, Pause, Stop and Save begin disabled; New, Print and Save as begin enabled.
    button->setEnabled(enabled);
    bar->addWidget(button);
    return button;
}

QWidget* BuildToolBar(MainWindowControls& c, QWidget* parent) {
    QFrame* bar = MakeBox(parent, "RzPanel17");
    bar->setFixedHeight(ToolBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(4);
    c.RzPanel17 = bar;
    c.NewButton = AddToolButton(layout, bar, "按钮_新建测试", QStringLiteral("New"), true);
    c.StartButton = AddToolButton(layout, bar, "按钮_开始测试", QStringLiteral("Start"), false);
    c.PauseButton = AddToolButton(layout, bar, "按钮_暂停测试", QStringLiteral("Pause"), false);
    c.StopButton = AddToolButton(layout, bar, "按钮_结束测试", QStringLiteral("Stop"), false);
    c.SaveButton = AddToolButton(layout, bar, "按钮_保存测试", QStringLiteral("Save"), false);

    // A sunken vertical line, 24 wide, parts the test buttons from Print and Save as.
    auto* spacer = new QFrame(bar);
    spacer->setObjectName(QStringLiteral("工具栏间隔"));
    spacer->setFrameShape(QFrame::VLine);
    spacer->setFrameShadow(QFrame::Sunken);
    spacer->setFixedSize(ToolSpacerWidth, ToolButtonHeight);
    layout->addWidget(spacer);

    c.PrintButton = AddToolButton(layout, bar, "按钮_打印", QStringLiteral("Print"), true);
    c.SaveAsButton = AddToolButton(layout, bar, "按钮_另存为", QStringLiteral("Save as"), true);
    // Kept from the design: 5 pixels wide, practically invisible, does nothing.
    c.ColourButton = MakeButton(bar, "按钮_颜色设置", QStringLiteral("颜色设置"));
    c.ColourButton->setFixedSize(ColourButtonWidth, ToolButtonHeight);
    c.ColourButton->setFocusPolicy(Qt::NoFocus);
    c.ColourButton->setFlat(true);
    // Transparent button text keeps the caption off the 5-pixel face.
    QPalette hidden = c.ColourButton->palette();
    hidden.setColor(QPalette::ButtonText, Qt::transparent);
    c.ColourButton->setPalette(hidden);
    layout->addWidget(c.ColourButton);
    // The stretch after the last button keeps all the buttons packed to the left as the bar
    // widens.
    layout->addStretch(1);
    return bar;
}

QLineEdit* MakeCell(QWidget* parent, const char* name, const QString& text) {
    auto* cell = new QLineEdit(text, parent);
    cell->setObjectName(QString::fromUtf8(name));
    cell->setAccessibleDescription(cell->objectName());
    // Every cell is read-only; the operator only reads them.
    cell->setReadOnly(true);
    return cell;
}

QWidget* BuildDataPanel(MainWindowControls& c, QWidget* parent) {
    c.RzPanel6 = MakeBox(parent, "RzPanel6");
    c.RzPanel6->setFixedWidth(DataPanelWidth);
    auto* layout = new QVBoxLayout(c.RzPanel6);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    c.RzPanel7 = MakeBox(c.RzPanel6, "RzPanel7");
    c.RzPanel7->setFixedHeight(DataBarHeight);
    auto* bar = new QGridLayout(c.RzPanel7);
    bar->setContentsMargins(3, 2, 2, 2);
    bar->setHorizontalSpacing(2);
    bar->setVerticalSpacing(2);
    c.RzEdit1 = MakeCell(c.RzPanel7, "RzEdit1", QStringLiteral("Count"));
    c.RzEdit2 = MakeCell(c.RzPanel7, "RzEdit2", QString());
    c.RzEdit3 = MakeCell(c.RzPanel7, "RzEdit3", QStringLiteral("Unit"));
    c.DataUnit = MakeCell(c.RzPanel7, "记录单位显示", QString());
    // Count and Unit are captions, 48 wide and never focused; the other two cells show values and
    // take the spare width through column 1's stretch.
    for (QLineEdit* caption : {c.RzEdit1, c.RzEdit3}) {
        caption->setFixedWidth(48);
        caption->setFocusPolicy(Qt::NoFocus);
    }
    c.RzEdit2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(c.RzEdit1, 0, 0);
    bar->addWidget(c.RzEdit2, 0, 1);
    bar->addWidget(c.RzEdit3, 1, 0);
    bar->addWidget(c.DataUnit, 1, 1);
    c.RzBitBtn22 = MakeButton(c.RzPanel7, "RzBitBtn22", QString());
    c.RzBitBtn22->setIcon(c.RzBitBtn22->style()->standardIcon(QStyle::SP_DialogCloseButton));
    c.RzBitBtn22->setAccessibleName(QStringLiteral("Close"));
    c.RzBitBtn22->setToolTip(QStringLiteral("Close"));
    c.RzBitBtn22->setFixedWidth(CloseButtonWidth);
    c.RzBitBtn22->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The close button spans both rows in column 2, and its Expanding vertical policy lets it fill
    // that height.
    bar->addWidget(c.RzBitBtn22, 0, 2, 2, 1);
    bar->setColumnStretch(1, 1);
    layout->addWidget(c.RzPanel7);

    c.RzDBGrid2 = MakeGrid(c.RzPanel6, "RzDBGrid2");
    c.RzDBGrid2->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    layout->addWidget(c.RzDBGrid2, 1);

    // The panel starts hidden, so the chart at first takes the row's full width.
    c.RzPanel6->hide();
    return c.RzPanel6;
}

} // namespace

QWidget* BuildRightArea(MainWindowControls& c, QWidget* parent) {
    auto* area = new QWidget(parent);
    area->setObjectName(QStringLiteral("右区"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar(c, area));

    c.RzPanel18 = new QWidget(area);
    c.RzPanel18->setObjectName(QStringLiteral("RzPanel18"));
    auto* chartRow = new QHBoxLayout(c.RzPanel18);
    chartRow->setContentsMargins(0, 0, 0, 0);
    chartRow->setSpacing(0);
    chartRow->addWidget(BuildDataPanel(c, c.RzPanel18));
    // Holds the chart's place until the chart itself is put in.
    c.Chart = new QWidget(c.RzPanel18);
    c.Chart->setObjectName(QStringLiteral("曲线显示"));
    // Painted with the palette's Base colour, so the empty place shows a solid face.
    c.Chart->setAutoFillBackground(true);
    c.Chart->setBackgroundRole(QPalette::Base);
    // Stretch 1 gives the chart every pixel that the fixed-width data panel leaves.
    chartRow->addWidget(c.Chart, 1);
    layout->addWidget(c.RzPanel18, 1);

    // Lies over the chart's top-left corner; the window keeps it there.
    c.ChartUnit = new QLabel(QString::fromUtf8(UnitPanelCaption), c.RzPanel18);
    c.ChartUnit->setObjectName(QStringLiteral("曲线单位显示1"));
    c.ChartUnit->setAccessibleDescription(c.ChartUnit->objectName());
    // As a child of RzPanel18 outside its layout, it keeps this size and moves only when it is
    // placed explicitly.
    c.ChartUnit->setFixedSize(UnitPanelWidth, UnitPanelHeight);
    c.ChartUnit->setAlignment(Qt::AlignCenter);
    c.ChartUnit->setFont(SongFont(13));
    c.ChartUnit->setAutoFillBackground(true);
    QPalette colours = c.ChartUnit->palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    c.ChartUnit->setPalette(colours);
    // Raised above its siblings, so the chart placeholder in the same row does not cover it.
    c.ChartUnit->raise();
    return area;
}

} // namespace gauge::ui
