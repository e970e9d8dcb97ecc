#pragma once
// The gauge application's main form: the main window and everything it owns for the whole
// run — the test database and its grids' models, the capture session, the replay, the link to
// the gauge, the chart and the two dialogs — with the handlers that wire them together.
//
// Needs quelnet::TEngineScope and an EnginePump on the GUI thread.

#include "capture_session.h"
#include "export_dialog.h"
#include "form_parts.h"
#include "gauge_link.h"
#include "main_window.h"
#include "new_test_dialog.h"
#include "readout_handlers.h"
#include "replay_driver.h"
#include "review_handlers.h"
#include "sample_table_model.h"
#include "statistics_dialog.h"
#include "test_database.h"
#include "test_handlers.h"
#include "test_list_model.h"
#include "test_list_selection.h"

#include <QLocale>
#include <QString>

namespace gauge {

class ErrorDisplay;
class MessageBoxes;

class MainForm {
public:
    // Opens (or creates) the test database first, as the window's design always did; a
    // database that cannot be opened raises DatabaseError and nothing is shown.
    MainForm(ErrorDisplay& errors, MessageBoxes& boxes,
             const QString& databasePath = QStringLiteral("db.mdb"),
             const QLocale& locale = QLocale());
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    MainWindow& 主窗() { return F主窗; }
    CurveChart& 曲线显示() { return F曲线显示; }
    GaugeLink& 设备() { return F设备; }
    CaptureSession& 测试() { return F测试; }
    TestDatabase& 数据库() { return F数据库; }
    ReplayDriver& 重绘() { return F重绘; }
    NewTestDialog& Frm_New() { return FFrm_New; }
    StatisticsDialog& Frm_TongJi() { return FFrm_TongJi; }
    ExportDialog& QExport4Dialog1() { return FQExport4Dialog1; }
    ReviewHandlers& 复查() { return F复查; }

private:
    // Declared in the order of building; they go in the reverse order, so the link (the engine
    // objects) goes before the window and the models before the database.
    TestDatabase F数据库;
    TestListModel F测试表;
    SampleTableModel F数据表2;
    CaptureSession F测试;
    ReplayDriver F重绘;
    MainWindow F主窗;
    CurveChart& F曲线显示; // owned by the window
    GaugeLink F设备;
    TestListSelection F选中测试;
    NewTestDialog FFrm_New;
    StatisticsDialog FFrm_TongJi;
    ExportDialog FQExport4Dialog1;
    FormParts F部件;
    ReadoutHandlers F读数;
    TestHandlers F测试操作;
    ReviewHandlers F复查;
};

} // namespace gauge
