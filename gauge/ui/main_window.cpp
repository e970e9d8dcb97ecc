#include "main_window.h"

#include "main_window_layout.h"
#include "messages.h"
#include "register_map.h"
#include "variant.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <iterator>

namespace gauge {
namespace {

constexpr QSize ClientSize(1264, 762);
constexpr int UnitPanelOffset = 2;
constexpr int UnitPanelTop = 32;
constexpr int Timer1Interval = 100;
constexpr int SampleColumnWidths[] = {40, 60, 60};

} // namespace

MainWindow::MainWindow(MessageBoxes& boxes, QWidget* parent) : QWidget(parent), FBoxes(boxes) {
    setObjectName(QStringLiteral("主窗"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildLeftColumn(F控件, this));
    layout->addWidget(BuildRightArea(F控件, this), 1);
    F控件.曲线显示->installEventFilter(this);

    FTimer1 = new QTimer(this);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer1->setInterval(Timer1Interval);
    connect(FTimer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    FTimer1->start();

    ConnectControls();
    Timer1Timer();
    CentreOnScreen();
}

QString MainWindow::Caption() {
    return 变体词 == "弹簧" ? QStringLiteral("Digital Spring Tester v8.0")
                            : QStringLiteral("Digital Torque Meter v8.0");
}

void MainWindow::ConnectControls() {
    const MainWindowControls& c = F控件;
    connect(c.按钮_联机, &QPushButton::clicked, this, &MainWindow::onlineClicked);
    connect(c.按钮_脱机, &QPushButton::clicked, this, &MainWindow::offlineClicked);
    // 按钮_设置Click: one handler for every key button, the Tag names the key.
    for (QPushButton* key : {c.按钮_单位, c.按钮_存储, c.按钮_峰值, c.按钮_置零, c.按钮_设置,
                             c.按钮_翻转, c.按钮_关机, c.按钮_查看, c.RzBitBtn3})
        connect(key, &QPushButton::clicked, this, [this, key] {
            emit keyClicked(static_cast<quint16>(key->property("tag").toUInt()));
        });

    connect(c.按钮_新建测试, &QPushButton::clicked, this, &MainWindow::newTestClicked);
    connect(c.按钮_开始测试, &QPushButton::clicked, this, &MainWindow::startClicked);
    connect(c.按钮_暂停测试, &QPushButton::clicked, this, &MainWindow::pauseClicked);
    connect(c.按钮_结束测试, &QPushButton::clicked, this, &MainWindow::stopClicked);
    connect(c.按钮_保存测试, &QPushButton::clicked, this, &MainWindow::saveClicked);
    connect(c.按钮_打印, &QPushButton::clicked, this, &MainWindow::printClicked);
    connect(c.按钮_另存为, &QPushButton::clicked, this, &MainWindow::saveAsClicked);

    const struct {
        QPushButton* button;
        QAction* item;
        void (MainWindow::*signal)();
    } actions[] = {
        {c.查看图表按钮, c.菜单_查看图表, &MainWindow::viewGraphRequested},
        {c.重绘图表按钮, c.菜单_重绘图表, &MainWindow::redrawRequested},
        {c.查看数据按钮, c.菜单_查看数据, &MainWindow::viewDataRequested},
        {c.统计信息按钮, c.菜单_统计信息, &MainWindow::statisticsRequested},
        {c.导出数据按钮, c.菜单_导出数据, &MainWindow::exportRequested},
        {c.删除数据按钮, c.菜单_删除数据, &MainWindow::deleteRequested},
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
    const QRect centred =
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, ClientSize, available);
    resize(ClientSize);
    move(std::max(centred.left(), available.left()), std::max(centred.top(), available.top()));
}

void MainWindow::FormCreate() {
    BlankCaptions();
    PlaceUnitPanel();
    setWindowTitle(Caption());
}

void MainWindow::SetOnlineControls(bool online) {
    const MainWindowControls& c = F控件;
    c.按钮_联机->setEnabled(!online);
    for (QPushButton* switched : {c.按钮_脱机, c.按钮_设置, c.按钮_翻转, c.按钮_关机, c.按钮_单位,
                                  c.按钮_存储, c.按钮_查看, c.按钮_峰值, c.按钮_置零})
        switched->setEnabled(online);
}

void MainWindow::ApplyTestButtons(const TestButtons& states) {
    const MainWindowControls& c = F控件;
    c.按钮_新建测试->setText(states.新建标题);
    c.按钮_新建测试->setEnabled(true);
    c.按钮_开始测试->setEnabled(states.开始);
    c.按钮_暂停测试->setText(states.暂停标题);
    c.按钮_暂停测试->setEnabled(states.暂停);
    c.按钮_结束测试->setEnabled(states.结束);
    c.按钮_保存测试->setEnabled(states.保存);
}

void MainWindow::BlankCaptions() {
    const MainWindowControls& c = F控件;
    for (QLabel* label : {c.型号显示, c.单位显示0, c.单位显示1, c.上限显示, c.下限显示,
                          c.最小存储值显示, c.最小峰值保持值显示, c.重力加速度值显示})
        label->clear();
}

void MainWindow::ShowTexts(const DisplayTexts& texts) {
    const MainWindowControls& c = F控件;
    c.型号显示->setText(texts.型号显示);
    c.单位显示0->setText(texts.单位显示0);
    c.单位显示1->setText(texts.单位显示1);
    c.实时读数显示->setText(texts.实时读数显示);
    c.上限显示->setText(texts.上限显示);
    c.下限显示->setText(texts.下限显示);
    c.最小存储值显示->setText(texts.最小存储值显示);
    c.最小峰值保持值显示->setText(texts.最小峰值保持值显示);
    c.重力加速度值显示->setText(texts.重力加速度值显示);
}

void MainWindow::SetPortNames(const QStringList& names) {
    QComboBox* ports = F控件.ComComboBox1;
    const QString shown = ports->currentText();
    ports->clear();
    ports->addItems(names);
    ports->setEditText(shown);
}

void MainWindow::SetChart(QWidget* chart) {
    QWidget* old = F控件.曲线显示;
    old->removeEventFilter(this);
    delete F控件.RzPanel18->layout()->replaceWidget(old, chart);
    delete old;
    F控件.曲线显示 = chart;
    chart->installEventFilter(this);
    F控件.曲线单位显示1->raise();
    PlaceUnitPanel();
}

void MainWindow::SetTestListModel(QAbstractItemModel* model) {
    F控件.RzDBGrid1->setModel(model);
}

void MainWindow::SetSampleModel(QAbstractItemModel* model) {
    F控件.RzDBGrid2->setModel(model);
    ApplySampleColumnWidths();
    connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::ApplySampleColumnWidths);
    connect(model, &QAbstractItemModel::columnsInserted, this,
            &MainWindow::ApplySampleColumnWidths);
}

void MainWindow::ApplySampleColumnWidths() {
    QHeaderView* header = F控件.RzDBGrid2->horizontalHeader();
    for (int column = 0; column < static_cast<int>(std::size(SampleColumnWidths)); ++column)
        header->resizeSection(column, SampleColumnWidths[column]);
}

void MainWindow::ShowDataPanel() {
    F控件.RzPanel6->show();
    F控件.RzPanel18->layout()->activate();
    PlaceUnitPanel();
}

void MainWindow::HideDataPanel() {
    F控件.RzPanel6->hide();
    F控件.RzPanel18->layout()->activate();
    PlaceUnitPanel();
}

void MainWindow::PlaceUnitPanel() {
    const QPoint chartCorner = F控件.曲线显示->mapTo(F控件.RzPanel18, QPoint(0, 0));
    F控件.曲线单位显示1->move(chartCorner.x() + UnitPanelOffset, UnitPanelTop);
}

void MainWindow::Timer1Timer() {
    const MainWindowControls& c = F控件;
    const QAbstractItemModel* tests = c.RzDBGrid1->model();
    const bool anyTest = tests != nullptr && tests->rowCount() > 0;
    for (QPushButton* button : {c.查看图表按钮, c.重绘图表按钮, c.查看数据按钮, c.统计信息按钮,
                                c.导出数据按钮, c.删除数据按钮})
        button->setEnabled(anyTest);
    for (QAction* item : {c.菜单_查看图表, c.菜单_重绘图表, c.菜单_查看数据, c.菜单_统计信息,
                          c.菜单_导出数据, c.菜单_删除数据})
        item->setEnabled(anyTest);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (FBoxes.Ask(this, 消息::退出询问()) != QMessageBox::Ok) {
        event->ignore();
        return;
    }
    event->accept();
    if (FCloseHook)
        FCloseHook();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == F控件.曲线显示 &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        PlaceUnitPanel();
    return QWidget::eventFilter(watched, event);
}

} // namespace gauge
