#pragma once
// The components of the main form, as the handlers reach them. MainForm owns them all for the
// whole run; a handler group holds this and nothing of its own that another group needs.

#include <QLocale>

namespace gauge {

class CaptureSession;
class CurveChart;
class ErrorDisplay;
class ExportDialog;
class GaugeLink;
class MainWindow;
class MessageBoxes;
class NewTestDialog;
class ReplayDriver;
class SampleTableModel;
class StatisticsDialog;
class TestDatabase;
class TestListModel;
class TestListSelection;

struct FormParts {
    QLocale 区域;
    MessageBoxes& 消息框;
    ErrorDisplay& 错误显示;
    TestDatabase& 数据库;
    TestListModel& 测试表;
    TestListSelection& 选中测试;
    SampleTableModel& 数据表2;
    MainWindow& 主窗;
    CurveChart& 曲线显示;
    GaugeLink& 设备;
    CaptureSession& 测试;
    ReplayDriver& 重绘;
    NewTestDialog& Frm_New;
    StatisticsDialog& Frm_TongJi;
    ExportDialog& QExport4Dialog1;
};

} // namespace gauge
