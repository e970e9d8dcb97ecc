#pragma once
// The gauge application's main form: the main window and everything it owns for the whole
// run — the test database and its grids' models, the capture session, the replay, the link to
// the gauge, the chart and the two dialogs — with the handlers that wire them together.
//
// Needs quelnet::TEngineScope and an EnginePump on the GUI thread.

#include "capture/capture_session.h"
#include "capture_handlers.h"
#include "exports/dialog/export_dialog.h"
#include "form_parts.h"
#include "link/gauge_link.h"
#include "measurement_list_selection.h"
#include "readout_handlers.h"
#include "review/replay_driver.h"
#include "review_handlers.h"
#include "storage/measurement_database.h"
#include "storage/measurement_list_model.h"
#include "storage/sample_table_model.h"
#include "ui/main_window.h"
#include "ui/new_measurement_dialog.h"
#include "ui/statistics_dialog.h"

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

    MainWindow& Window() { return FWindow; }
    CurveChart& Chart() { return FChart; }
    GaugeLink& Link() { return FLink; }
    CaptureSession& Session() { return FSession; }
    MeasurementDatabase& Database() { return FDatabase; }
    ReplayDriver& Replay() { return FReplay; }
    NewMeasurementDialog& Frm_New() { return FFrm_New; }
    StatisticsDialog& Frm_TongJi() { return FFrm_TongJi; }
    ExportDialog& QExport4Dialog1() { return FQExport4Dialog1; }
    ReviewHandlers& Review() { return FReview; }

private:
    // Declared in the order of building; they go in the reverse order, so the link (the engine
    // objects) goes before the window and the models before the database.
    MeasurementDatabase FDatabase;
    MeasurementListModel FMeasurementList;
    SampleTableModel FSampleTable;
    CaptureSession FSession;
    ReplayDriver FReplay;
    MainWindow FWindow;
    CurveChart& FChart; // owned by the window
    GaugeLink FLink;
    MeasurementListSelection FSelection;
    NewMeasurementDialog FFrm_New;
    StatisticsDialog FFrm_TongJi;
    ExportDialog FQExport4Dialog1;
    FormParts FParts;
    ReadoutHandlers FReadout;
    CaptureHandlers FCapture;
    ReviewHandlers FReview;
};

} // namespace gauge
