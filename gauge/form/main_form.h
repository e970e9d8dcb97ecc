#pragma once
// The gauge application's main form: the main window and everything it owns for the whole
// run — the test database and its grids' models, the capture session, the replay, the link to
// the gauge, the chart and the two dialogs — with the handlers that wire them together.
//
// Needs quelnet::TEngineScope and an EnginePump on the GUI thread.

#include "capture/capture_session.h"
#include "capture_handlers.h"
#include "exports/dialog/export_dialog.h"
#include "link/gauge_link.h"
#include "measurement_list_selection.h"
#include "readout_handlers.h"
#include "recording_journal.h"
#include "review/replay_driver.h"
#include "review_handlers.h"
#include "shown_readout.h"
#include "storage/measurement_database.h"
#include "storage/measurement_list_model.h"
#include "storage/sample_table_model.h"
#include "ui/main_window.h"
#include "ui/new_measurement_dialog.h"
#include "ui/statistics_dialog.h"

#include <QLocale>
#include <QString>

namespace gauge::ui {
class ErrorDisplay;
class MessageBoxes;
} // namespace gauge::ui

namespace gauge::form {

class MainForm {
public:
    // Opens (or creates) the test database first, as the window's design always did; a
    // database that cannot be opened raises DatabaseError and nothing is shown.
    MainForm(protocol::Family family, ui::ErrorDisplay& errors, ui::MessageBoxes& boxes,
             const QString& databasePath = QStringLiteral("db.mdb"),
             const QLocale& locale = QLocale());
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    ui::MainWindow& Window() { return FWindow; }
    chart::CurveChart& Chart() { return FChart; }
    link::GaugeLink& Link() { return FLink; }
    capture::CaptureSession& Session() { return FSession; }
    storage::MeasurementDatabase& Database() { return FDatabase; }
    review::ReplayDriver& Replay() { return FReplay; }
    ui::NewMeasurementDialog& Frm_New() { return FFrm_New; }
    ui::StatisticsDialog& Frm_TongJi() { return FFrm_TongJi; }
    exports::ExportDialog& QExport4Dialog1() { return FQExport4Dialog1; }
    ReviewHandlers& Review() { return FReview; }
    RecordingJournal& Journal() { return FJournal; }

    // At start: says when the test database cannot take a save (a read-only file, folder or
    // disk), then offers the recordings a crash left behind, Save or Discard.
    void CheckAtStart();
    // The second half of CheckAtStart; shows the last test saved.
    void OfferUnfinishedRecordings();

private:
    // Declared in the order of building; they go in the reverse order, so the link (the engine
    // objects) goes before the window and the models before the database.
    storage::MeasurementDatabase FDatabase;
    storage::MeasurementListModel FMeasurementList;
    storage::SampleTableModel FSampleTable;
    capture::CaptureSession FSession;
    review::ReplayDriver FReplay;
    ui::MainWindow FWindow;
    chart::CurveChart& FChart; // owned by the window
    link::GaugeLink FLink;
    MeasurementListSelection FSelection;
    ui::NewMeasurementDialog FFrm_New;
    ui::StatisticsDialog FFrm_TongJi;
    exports::ExportDialog FQExport4Dialog1;
    ShownReadout FShown;
    ReadoutHandlers FReadout;
    CaptureHandlers FCapture;
    ReviewHandlers FReview;
    // Last, so it goes first: a test still being recorded stays in its journal.
    RecordingJournal FJournal;
    ui::ErrorDisplay& FErrors;
};

} // namespace gauge::form
