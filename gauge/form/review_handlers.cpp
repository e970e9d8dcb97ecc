#include "review_handlers.h"

#include "curve_chart.h"
#include "export_dialog.h"
#include "guarded.h"
#include "main_window.h"
#include "main_window_controls.h"
#include "messages.h"
#include "replay_driver.h"
#include "review_data.h"
#include "sample_table_model.h"
#include "statistics_dialog.h"
#include "test_list_selection.h"
#include "work_progress.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace gauge {
namespace {

// The chart of the PDF report is drawn at this size and scaled onto the page.
constexpr QSize ReportChartSize(1200, 700);

QString 选择JPEG文件(QWidget* parent) {
    QFileDialog 对话框(parent, QStringLiteral("Save as"));
    对话框.setObjectName(QStringLiteral("RzSaveDialog1"));
    对话框.setAcceptMode(QFileDialog::AcceptSave);
    对话框.setDefaultSuffix(QStringLiteral("jpg"));
    对话框.setNameFilter(QStringLiteral("jpg(*.jpg)"));
    if (对话框.exec() != QDialog::Accepted || 对话框.selectedFiles().isEmpty())
        return {};
    return 对话框.selectedFiles().constFirst();
}

} // namespace

ReviewHandlers::ReviewHandlers(FormParts& parts, QObject* parent)
    : QObject(parent), F(parts), F选择图片文件(选择JPEG文件) {
    ErrorDisplay& 错误 = F.错误显示;
    MainWindow& 窗 = F.主窗;
    const struct {
        void (MainWindow::*signal)();
        void (ReviewHandlers::*handler)();
    } 命令[] = {
        {&MainWindow::viewGraphRequested, &ReviewHandlers::菜单_查看图表Click},
        {&MainWindow::redrawRequested, &ReviewHandlers::菜单_重绘图表Click},
        {&MainWindow::viewDataRequested, &ReviewHandlers::菜单_查看数据Click},
        {&MainWindow::statisticsRequested, &ReviewHandlers::菜单_统计信息Click},
        {&MainWindow::exportRequested, &ReviewHandlers::菜单_导出数据Click},
        {&MainWindow::deleteRequested, &ReviewHandlers::菜单_删除数据Click},
        {&MainWindow::printClicked, &ReviewHandlers::按钮_打印Click},
        {&MainWindow::saveAsClicked, &ReviewHandlers::按钮_另存为Click},
    };
    for (const auto& 项 : 命令)
        connect(&窗, 项.signal, this, Guarded(错误, [this, h = 项.handler] { (this->*h)(); }));

    // The selected test cannot change while it is replayed.
    QTableView* 测试列表 = 窗.控件().RzDBGrid1;
    connect(&F.重绘, &ReplayDriver::started, 测试列表, [测试列表] { 测试列表->setEnabled(false); });
    connect(&F.重绘, &ReplayDriver::finished, 测试列表, [测试列表] { 测试列表->setEnabled(true); });
    connect(&F.重绘, &ReplayDriver::rowReady, this,
            [this](double x, double 读数, double 上限, double 下限) {
                F.曲线显示.加入复查点(x, 读数, 上限, 下限);
            });
}

std::shared_ptr<const ReviewData> ReviewHandlers::读取选中测试() {
    const auto SID = F.选中测试.SID();
    if (!SID)
        return nullptr;
    WorkProgress 进度(&F.主窗, QStringLiteral("Reading the test..."));
    auto 数据 = std::make_shared<ReviewData>(读取复查数据(F.数据库, *SID, F.区域, std::ref(进度)));
    F.Frm_TongJi.SetValues(数据->统计文本);
    return 数据;
}

void ReviewHandlers::复查坐标(CurveChart& 图表, const ReviewData& 数据) {
    图表.清除曲线();
    图表.设置Y轴跨度(数据.坐标.Y跨度);
    图表.设置Y轴最小值(数据.坐标.Y最小值);
    图表.设置X轴跨度(数据.坐标.X跨度);
    图表.设置X轴最小值(数据.坐标.X最小值);
}

void ReviewHandlers::显示计数和单位(const ReviewData& 数据) {
    F.主窗.控件().RzEdit2->setText(数据.计数文本());
    F.主窗.控件().记录单位显示->setText(数据.单位文本());
}

void ReviewHandlers::绘制(const ReviewData& 数据) {
    复查坐标(F.曲线显示, 数据);
    F.主窗.控件().曲线单位显示1->setText(数据.单位文本());
    F.曲线显示.绘制测试(数据.x, 数据.读数, 数据.表头.上限, 数据.表头.下限);
}

void ReviewHandlers::画复查图(qint64 SID, QPainter& 画笔, const QRectF& 区域) const {
    const ReviewData 数据 = 读取复查数据(F.数据库, SID, F.区域);
    CurveChart 图表(nullptr, F.区域);
    图表.resize(ReportChartSize);
    复查坐标(图表, 数据);
    图表.绘制测试(数据.x, 数据.读数, 数据.表头.上限, 数据.表头.下限);
    图表.打印到(画笔, 区域);
}

void ReviewHandlers::菜单_查看图表Click() {
    // A replay in progress ends here; this draws the whole test at once instead.
    F.重绘.stop();
    const auto 数据 = 读取选中测试();
    if (!数据)
        return;
    显示计数和单位(*数据);
    绘制(*数据);
}

void ReviewHandlers::菜单_重绘图表Click() {
    F.重绘.stop();
    const auto 数据 = 读取选中测试();
    if (!数据)
        return;
    复查坐标(F.曲线显示, *数据);
    F.主窗.控件().曲线单位显示1->setText(数据->单位文本());
    F.重绘.start(数据);
}

void ReviewHandlers::菜单_查看数据Click() {
    F.重绘.stop();
    F.主窗.ShowDataPanel();
    const auto SID = F.选中测试.SID();
    if (!SID)
        return;
    F.数据表2.应用过滤(*SID);
    const auto 数据 = 读取选中测试();
    if (!数据)
        return;
    显示计数和单位(*数据);
    F.主窗.PlaceUnitPanel();
    绘制(*数据);
}

void ReviewHandlers::菜单_统计信息Click() {
    if (读取选中测试())
        F.Frm_TongJi.exec();
}

void ReviewHandlers::菜单_删除数据Click() {
    F.重绘.stop();
    const auto SID = F.选中测试.SID();
    if (!SID || F.消息框.Ask(&F.主窗, 消息::删除询问()) != QMessageBox::Ok)
        return;
    // The data grid lets go of the rows before they go.
    F.数据表2.清空();
    F.数据库.删除测试(*SID);
    F.选中测试.Refresh(F.选中测试.CurrentRow());
}

void ReviewHandlers::菜单_导出数据Click() {
    F.重绘.stop();
    const auto SID = F.选中测试.SID();
    if (!SID)
        return;
    const auto 表头 = F.数据库.读取测试(*SID);
    if (!表头)
        return;
    ExportDialog& 对话框 = F.QExport4Dialog1;
    对话框.ClearHeaderLines();
    对话框.AddHeaderLine(表头->测试批次);
    对话框.SetSheetTitle(表头->测试名称);
    对话框.SetSource(F.数据库, *SID);
    对话框.SetChartPainter(
        [this, SID = *SID](QPainter& 画笔, const QRectF& 区域) { 画复查图(SID, 画笔, 区域); });
    对话框.exec();
}

void ReviewHandlers::按钮_打印Click() {
    F.曲线显示.打印预览(&F.主窗);
}

void ReviewHandlers::按钮_另存为Click() {
    const QString 文件 = F选择图片文件(&F.主窗);
    if (文件.isEmpty())
        return;
    if (!F.曲线显示.保存JPEG(文件))
        throw std::runtime_error(F.曲线显示.错误文本().toStdString());
}

} // namespace gauge
