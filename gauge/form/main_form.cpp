/*
 * Builds the main form and runs its start-up checks. Members are built in the order they are
 * declared, not the order of the initializer list, so the window exists before the chart is put
 * into it and the shown readout exists before the handlers that hold it. The constructor wires the
 * close query and the close hook. CheckAtStart warns when the database cannot take a save, then
 * offers the recordings a crash left behind.
 */
#include "main_form.h"

#include "chart/curve_chart.h"
#include "link/port_names.h"
#include "measurement_origin.h"
#include "recording_recovery.h"
#include "storage/database_access.h"
#include "ui/error_display.h"

namespace gauge::form {
namespace {

// The chart is made without a parent and handed to the window. The reference returned lasts as
// long as the window, so FWindow must be built before FChart.
chart::CurveChart& PutChart(ui::MainWindow& window, const QLocale& locale) {
    auto* created = new chart::CurveChart(nullptr, locale);
    window.SetChart(created);
    // The value axis' labels change its width; the unit panel stays right of them.
    QObject::connect(created, &QCustomPlot::afterLayout, &window,
                     [&window, created] { window.SetPlotLeft(created->axisRect()->left()); });
    return *created;
}

} // namespace

// FShown is built by default between the dialogs and the handlers, so the readout, capture and
// journal handlers all get a built object.
MainForm::MainForm(protocol::Family family, ui::ErrorDisplay& errors, ui::MessageBoxes& boxes,
                   const QString& databasePath, const QLocale& locale)
    : FDatabase(databasePath, locale), FMeasurementList(FDatabase), FSampleTable(FDatabase),
      FSession(locale), FWindow(family, boxes), FChart(PutChart(FWindow, locale)),
      FLink(family, nullptr, locale), FSelection(FMeasurementList, FWindow),
      FFrm_New(boxes, errors, &FWindow), FFrm_TongJi(&FWindow), FQExport4Dialog1(&FWindow),
      FReadout(FWindow, FLink, FSession, FChart, FShown, errors),
      FCapture(FWindow, FFrm_New, FSession, FChart, FDatabase, FSelection, FShown, errors),
      FReview(FWindow, FChart, FReplay, FSession, FSelection, FDatabase, FSampleTable, FFrm_TongJi,
              FQExport4Dialog1, errors, locale),
      FJournal(FSession, FShown, databasePath, errors), FErrors(errors) {
    // The operator is the New dialog's as it stands when the form is built.
    FDatabase.SetActor({StationName(), FFrm_New.Operator()});
    FWindow.SetMeasurementListModel(&FMeasurementList, storage::MeasurementListModel::SortRole);
    FWindow.SetSampleModel(&FSampleTable);
    // The first row is current when the window opens, as the list selection requires.
    FSelection.Select(0);
    FWindow.SetPortNames(link::PortList());
    // A test with unsaved samples is settled before the window may close.
    FWindow.SetCloseQuery([this] { return FCapture.ConfirmClose(); });
    // Quitting ends a replay and closes the connection (and a simulated gauge with it).
    FWindow.SetCloseHook([this] {
        FReplay.stop();
        FLink.GoOffline();
    });
    // The chart starts empty before the window finishes its own creation.
    FChart.Clear();
    FWindow.FormCreate();
}

} // namespace gauge::form

namespace gauge::form {

// The warning only informs: the operator dismisses it with Ok, and start-up goes on to the
// recovery offer either way.
void MainForm::CheckAtStart() {
    if (const auto problem = storage::WhyNotWritable(FDatabase.Path()))
        FWindow.Boxes().Ask(&FWindow,
                            {QStringLiteral("Tests cannot be saved into the test database: %1. "
                                            "Recording now would lose the test at Save.")
                                 .arg(*problem),
                             QStringLiteral("Test database"), QMessageBox::Warning, QMessageBox::Ok,
                             QMessageBox::Ok});
    OfferUnfinishedRecordings();
}

void MainForm::OfferUnfinishedRecordings() {
    // Nothing was saved from a journal, so the list is left as it is.
    if (!form::OfferUnfinishedRecordings(FDatabase, FWindow.Boxes(), &FWindow))
        return;
    try {
        // The old row count is one past the old last row. With 5 rows and one test recovered, the
        // list reads 6 rows, and min(5, 5) puts the current row on row 5, the new test.
        FSelection.Refresh(FSelection.RowCount());
    } catch (const std::exception& error) {
        // A list that cannot be read again is shown rather than raised, so start-up does not stop.
        FErrors.Show(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace gauge::form
