#include "main_form.h"

#include "chart/curve_chart.h"
#include "link/port_names.h"
#include "ui/main_window_controls.h"

namespace gauge::form {
namespace {

chart::CurveChart& PutChart(ui::MainWindow& window, const QLocale& locale) {
    auto* created = new chart::CurveChart(nullptr, locale);
    window.SetChart(created);
    return *created;
}

} // namespace

MainForm::MainForm(ui::ErrorDisplay& errors, ui::MessageBoxes& boxes, const QString& databasePath,
                   const QLocale& locale)
    : FDatabase(databasePath, locale), FMeasurementList(FDatabase), FSampleTable(FDatabase),
      FSession(locale), FWindow(boxes), FChart(PutChart(FWindow, locale)), FLink(nullptr, locale),
      FSelection(FMeasurementList, *FWindow.Controls().RzDBGrid1),
      FFrm_New(boxes, errors, &FWindow), FFrm_TongJi(&FWindow),
      FQExport4Dialog1(&FWindow), FParts{locale,           boxes,       errors,          FDatabase,
                                         FMeasurementList, FSelection,  FSampleTable,    FWindow,
                                         FChart,           FLink,       FSession,        FReplay,
                                         FFrm_New,         FFrm_TongJi, FQExport4Dialog1},
      FReadout(FParts), FCapture(FParts), FReview(FParts) {
    FWindow.SetMeasurementListModel(&FMeasurementList);
    FWindow.SetSampleModel(&FSampleTable);
    FSelection.Select(0);
    FWindow.SetPortNames(link::PortList());
    // Quitting closes the connection (and a simulated gauge with it).
    FWindow.SetCloseHook([this] { FLink.GoOffline(); });
    FChart.Clear();
    FWindow.FormCreate();
}

} // namespace gauge::form
