/*
 * The main window: a splitter holding the left column and the right area, both built into a
 * MainWindowControls struct, whose buttons and menu items it turns into its own signals. State
 * comes back in through setters for the texts, the online state, the capture buttons and the test
 * list and sample models. A 100 ms timer enables the review commands from the test list's row
 * count. An event filter on the chart keeps the unit panel at the plot's left edge, and closing
 * asks first unless a close query is set.
 */
#include "main_window.h"

#include "logic/register_map.h"
#include "main_window_controls.h"
#include "main_window_layout.h"
#include "messages.h"
#include "no_reply_notice.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <iterator>

namespace gauge::ui {
namespace {

// The designed client area; CentreOnScreen sizes the window to it, and the splitter's starting
// sizes divide its width.
constexpr QSize ClientSize(1264, 762);
// The chart unit panel sits UnitPanelOffset pixels right of the plot's left edge and UnitPanelTop
// pixels down in RzPanel18.
constexpr int UnitPanelOffset = 2;
constexpr int UnitPanelTop = 32;
constexpr int SplitterHandleWidth = 4;
constexpr int Timer1Interval = 100;
// Widths of the sample grid's first three columns; any further column keeps its own.
constexpr int SampleColumnWidths[] = {40, 60, 60};

} // namespace

MainWindow::MainWindow(protocol::Family family, MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent), FFamily(family), FControls(std::make_unique<MainWindowControls>()),
      FBoxes(boxes) {
    setObjectName(QStringLiteral("主窗"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The left column as designed, which the operator may widen against the chart; the chart
    // takes what the window gains.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("MainSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(SplitterHandleWidth);
    splitter->addWidget(BuildLeftColumn(*FControls, splitter));
    splitter->addWidget(BuildRightArea(*FControls, splitter));
    // Stretch 0 for the column and 1 for the chart, so a wider window widens only the chart.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // With ClientSize's 1264 width, the chart starts at 1264 minus LeftColumnWidth minus the
    // 4-pixel handle.
    splitter->setSizes(
        {LeftColumnWidth, ClientSize.width() - LeftColumnWidth - SplitterHandleWidth});
    FControls->MainSplitter = splitter;
    layout->addWidget(splitter);
    // The filter follows the chart's moves and resizes to keep the unit panel placed; SetChart
    // moves it to a replacement.
    FControls->Chart->installEventFilter(this);

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer1->setInterval(Timer1Interval);
    connect(FTimer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    FTimer1->start();

    ConnectControls();
    // Run once now so the review commands start in the right state rather than after the first 100
    // ms.
    Timer1Timer();
    CentreOnScreen();
}

MainWindow::~MainWindow() = default;

QString MainWindow::Caption(protocol::Family family) {
    return family == protocol::Family::Spring ? QStringLiteral("Digital Spring Tester v8.0")
                                              : QStringLiteral("Digital Torque Meter v8.0");
}

void MainWindow::ConnectControls() {
    const MainWindowControls& c = *FControls;
    // The port is read at the click, so a typed path goes out as typed.
    connect(c.OnlineButton, &QPushButton::clicked, this,
            [this] { emit onlineClicked(FControls->ComComboBox1->currentText()); });
    connect(c.OfflineButton, &QPushButton::clicked, this, &MainWindow::offlineClicked);
    // KeyClick: one handler for every key button, the Tag names the key.
    for (QPushButton* key : {c.UnitKey, c.MemoKey, c.PeakKey, c.ZeroKey, c.SetupKey, c.FlipKey,
                             c.PowerOffKey, c.ViewKey, c.RzBitBtn3})
        connect(key, &QPushButton::clicked, this, [this, key] {
            // A button without a "tag" property sends 0.
            emit keyClicked(static_cast<quint16>(key->property("tag").toUInt()));
        });

    connect(c.NewButton, &QPushButton::clicked, this, &MainWindow::newClicked);
    connect(c.StartButton, &QPushButton::clicked, this, &MainWindow::startClicked);
    connect(c.PauseButton, &QPushButton::clicked, this, &MainWindow::pauseClicked);
    connect(c.StopButton, &QPushButton::clicked, this, &MainWindow::stopClicked);
    connect(c.SaveButton, &QPushButton::clicked, this, &MainWindow::saveClicked);
    connect(c.PrintButton, &QPushButton::clicked, this, &MainWindow::printClicked);
    connect(c.SaveAsButton, &QPushButton::clicked, this, &MainWindow::saveAsClicked);

    // Each review command has a button and a menu item that emit the same signal.
    const struct {
        QPushButton* button;
        QAction* item;
        void (MainWindow::*signal)();
    } actions[] = {
        {c.ViewGraphButton, c.ViewGraphItem, &MainWindow::viewGraphRequested},
        {c.RedrawButton, c.RedrawItem, &MainWindow::redrawRequested},
        {c.ViewDataButton, c.ViewDataItem, &MainWindow::viewDataRequested},
        {c.StatisticsButton, c.StatisticsItem, &MainWindow::statisticsRequested},
        {c.ExportButton, c.ExportItem, &MainWindow::exportRequested},
        {c.DeleteButton, c.DeleteItem, &MainWindow::deleteRequested},
    };
    for (const auto& action : actions) {
        connect(action.button, &QPushButton::clicked, this, action.signal);
        connect(action.item, &QAction::triggered, this, action.signal);
    }

    connect(c.RzBitBtn22, &QPushButton::clicked, this, &MainWindow::HideDataPanel);
}

void MainWindow::CentreOnScreen() {
    // Centred on the desktop, but never with the title bar above the screen's top: move()
    // places the frame, resize() sizes the client area.
    const QRect available = screen()->availableGeometry();
    // alignedRect centres ClientSize in the available area; on a smaller screen left or top can go
    // negative, which the max clamps: a 700-pixel-high area from y 0 gives top −31, moved to 0.
    const QRect centred =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, ClientSize, available);
    resize(ClientSize);
    move(std::max(centred.left(), available.left()), std::max(centred.top(), available.top()));
}

// Blanks the values, places the unit panel and sets the caption for the family.
void MainWindow::FormCreate() {
    BlankCaptions();
    PlaceUnitPanel();
    setWindowTitle(Caption(FFamily));
}

// UnitKey also needs the capture state's permission in FUnitKeyAllowed, so this setter and
// ApplyCaptureButtons leave it right whichever runs last.
void MainWindow::SetOnlineControls(bool online) {
    const MainWindowControls& c = *FControls;
    FOnline = online;
    c.OnlineButton->setEnabled(!online);
    for (QPushButton* switched : {c.OfflineButton, c.SetupKey, c.FlipKey, c.PowerOffKey, c.MemoKey,
                                  c.ViewKey, c.PeakKey, c.ZeroKey})
        switched->setEnabled(online);
    c.UnitKey->setEnabled(online && FUnitKeyAllowed);
}

void MainWindow::ApplyCaptureButtons(const capture::CaptureButtons& states) {
    const MainWindowControls& c = *FControls;
    c.NewButton->setText(states.NewCaption);
    c.NewButton->setEnabled(true);
    c.StartButton->setEnabled(states.Start);
    c.PauseButton->setText(states.PauseCaption);
    c.PauseButton->setEnabled(states.Pause);
    c.StopButton->setEnabled(states.Stop);
    c.SaveButton->setEnabled(states.Save);
    FUnitKeyAllowed = states.UnitKey;
    c.UnitKey->setEnabled(FOnline && FUnitKeyAllowed);
}

void MainWindow::BlankCaptions() {
    const MainWindowControls& c = *FControls;
    for (QLabel* label :
         {c.ModelDisplay, c.UnitDisplay, c.ReadoutUnitDisplay, c.UpperLimitDisplay,
          c.LowerLimitDisplay, c.MinStoredDisplay, c.MinPeakHoldDisplay, c.GravityDisplay})
        label->clear();
}

void MainWindow::ShowTexts(const logic::DisplayTexts& texts) {
    const MainWindowControls& c = *FControls;
    c.ModelDisplay->setText(texts.Model);
    c.UnitDisplay->setText(texts.Unit);
    c.ReadoutUnitDisplay->setText(texts.ReadoutUnit);
    c.ReadingDisplay->setText(texts.Reading);
    c.UpperLimitDisplay->setText(texts.UpperLimit);
    c.LowerLimitDisplay->setText(texts.LowerLimit);
    c.MinStoredDisplay->setText(texts.MinStored);
    c.MinPeakHoldDisplay->setText(texts.MinPeakHold);
    c.GravityDisplay->setText(texts.Gravity);
}

void MainWindow::ShowNoReply(const QString& why) {
    FControls->NoReply->Show(why);
}

void MainWindow::ClearNoReply() {
    FControls->NoReply->Clear();
}

// Refilling a combo box changes its text; the text shown before, typed or chosen, is put back
// afterwards.
void MainWindow::SetPortNames(const QStringList& names) {
    QComboBox* ports = FControls->ComComboBox1;
    const QString shown = ports->currentText();
    ports->clear();
    ports->addItems(names);
    ports->setEditText(shown);
}

void MainWindow::SetChart(QWidget* chart) {
    QWidget* old = FControls->Chart;
    // The old chart loses the filter and is swapped in the layout in place; replaceWidget returns
    // the old layout item, deleted along with the old widget.
    old->removeEventFilter(this);
    delete FControls->RzPanel18->layout()->replaceWidget(old, chart);
    delete old;
    FControls->Chart = chart;
    chart->installEventFilter(this);
    // Raised so the unit panel, placed by move() over the chart, stays above the new widget.
    FControls->ChartUnit->raise();
    PlaceUnitPanel();
}

void MainWindow::SetMeasurementListModel(QAbstractItemModel* model, int sortRole) {
    QSortFilterProxyModel* order = FControls->MeasurementListOrder;
    // Only the proxy's source changes; sorting by the header's indicator keeps the column and
    // order the operator chose.
    order->setSourceModel(model);
    order->setSortRole(sortRole);
    const QHeaderView* header = FControls->RzDBGrid1->horizontalHeader();
    order->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

// A row of the source model, not of the sorted view, or -1 with no current cell.
int MainWindow::CurrentMeasurementRow() const {
    const QModelIndex current = FControls->RzDBGrid1->currentIndex();
    return current.isValid() ? FControls->MeasurementListOrder->mapToSource(current).row() : -1;
}

// Takes a source-model row; with no model or an out-of-range row the current cell stays as it is.
void MainWindow::SetCurrentMeasurementRow(int row) {
    const QSortFilterProxyModel* order = FControls->MeasurementListOrder;
    const QAbstractItemModel* model = order->sourceModel();
    if (model == nullptr || row < 0 || row >= model->rowCount())
        return;
    const QModelIndex index = order->mapFromSource(model->index(row, 0));
    QTableView* grid = FControls->RzDBGrid1;
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
}

QByteArray MainWindow::SplitterState() const {
    return FControls->MainSplitter->saveState();
}

void MainWindow::RestoreSplitterState(const QByteArray& state) {
    FControls->MainSplitter->restoreState(state);
}

void MainWindow::SetPortText(const QString& port) {
    FControls->ComComboBox1->setEditText(port);
}

void MainWindow::ShowChartUnit(const QString& unit) {
    FControls->ChartUnit->setText(unit);
}

void MainWindow::ShowCountAndUnit(const QString& count, const QString& unit) {
    FControls->RzEdit2->setText(count);
    FControls->DataUnit->setText(unit);
}

void MainWindow::ShowNoMeasurement() {
    ShowChartUnit(QString::fromUtf8(UnitPanelCaption));
    ShowCountAndUnit(QString(), QString());
}

void MainWindow::SetSampleModel(QAbstractItemModel* model) {
    FControls->RzDBGrid2->setModel(model);
    ApplySampleColumnWidths();
    // The widths are applied again after a reset or new columns, which rebuild the header's
    // sections.
    connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::ApplySampleColumnWidths);
    connect(model, &QAbstractItemModel::columnsInserted, this,
            &MainWindow::ApplySampleColumnWidths);
}

void MainWindow::ApplySampleColumnWidths() {
    QHeaderView* header = FControls->RzDBGrid2->horizontalHeader();
    for (int column = 0; column < static_cast<int>(std::size(SampleColumnWidths)); ++column)
        header->resizeSection(column, SampleColumnWidths[column]);
}

void MainWindow::ShowDataPanel() {
    // Activating the layout at once gives the chart its new geometry now, so PlaceUnitPanel reads
    // the new position rather than the old.
    FControls->RzPanel6->show();
    FControls->RzPanel18->layout()->activate();
    PlaceUnitPanel();
}

void MainWindow::HideDataPanel() {
    FControls->RzPanel6->hide();
    FControls->RzPanel18->layout()->activate();
    PlaceUnitPanel();
}

// Kept so that every later placement, after moves and resizes, uses the same plot offset.
void MainWindow::SetPlotLeft(int left) {
    FPlotLeft = left;
    PlaceUnitPanel();
}

void MainWindow::PlaceUnitPanel() {
    // The chart's top-left in RzPanel18's coordinates plus the plot offset: a chart at x 0 with
    // plot left 55 puts the panel at x 57, y 32.
    const QPoint chartCorner = FControls->Chart->mapTo(FControls->RzPanel18, QPoint(0, 0));
    FControls->ChartUnit->move(chartCorner.x() + FPlotLeft + UnitPanelOffset, UnitPanelTop);
}

// Polled every 100 ms. Export needs only a row in the test list; the other review commands also
// need FChartReviewAllowed.
void MainWindow::Timer1Timer() {
    const MainWindowControls& c = *FControls;
    const QAbstractItemModel* measurements = c.RzDBGrid1->model();
    // The grid's model is the sorting proxy, whose row count follows its source.
    const bool anyMeasurement = measurements != nullptr && measurements->rowCount() > 0;
    const bool chartReview = anyMeasurement && FChartReviewAllowed;
    for (QPushButton* button :
         {c.ViewGraphButton, c.RedrawButton, c.ViewDataButton, c.StatisticsButton, c.DeleteButton})
        button->setEnabled(chartReview);
    for (QAction* item :
         {c.ViewGraphItem, c.RedrawItem, c.ViewDataItem, c.StatisticsItem, c.DeleteItem})
        item->setEnabled(chartReview);
    c.ExportButton->setEnabled(anyMeasurement);
    c.ExportItem->setEnabled(anyMeasurement);
}

// Applied at once instead of at the next tick.
void MainWindow::SetChartReviewAllowed(bool allowed) {
    FChartReviewAllowed = allowed;
    Timer1Timer();
}

bool MainWindow::ConfirmQuit() {
    // Only Ok confirms; any other answer keeps the window open.
    return FBoxes.Ask(this, messages::QuitQuestion()) == QMessageBox::Ok;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A set FCloseQuery replaces the question box; the close hook runs only after the close is
    // accepted.
    if (!(FCloseQuery ? FCloseQuery() : ConfirmQuit())) {
        event->ignore();
        return;
    }
    event->accept();
    if (FCloseHook)
        FCloseHook();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A move or resize of the chart shifts the plot's corner, so the panel follows; the event is
    // passed on, not consumed.
    if (watched == FControls->Chart &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        PlaceUnitPanel();
    return QWidget::eventFilter(watched, event);
}

} // namespace gauge::ui
