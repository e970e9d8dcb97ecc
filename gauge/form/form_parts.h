#pragma once
// The components of the main form, as the handlers reach them. MainForm owns them all for the
// whole run; a handler group holds this and nothing of its own that another group needs.

#include <QLocale>

namespace gauge::capture {
class CaptureSession;
} // namespace gauge::capture

namespace gauge::chart {
class CurveChart;
} // namespace gauge::chart

namespace gauge::exports {
class ExportDialog;
} // namespace gauge::exports

namespace gauge::link {
class GaugeLink;
} // namespace gauge::link

namespace gauge::review {
class ReplayDriver;
} // namespace gauge::review

namespace gauge::storage {
class MeasurementDatabase;
class MeasurementListModel;
class SampleTableModel;
} // namespace gauge::storage

namespace gauge::ui {
class ErrorDisplay;
class MainWindow;
class MessageBoxes;
class NewMeasurementDialog;
class StatisticsDialog;
} // namespace gauge::ui

namespace gauge::form {

class MeasurementListSelection;

struct FormParts {
    QLocale Locale;
    ui::MessageBoxes& Boxes;
    ui::ErrorDisplay& Errors;
    storage::MeasurementDatabase& Database;
    storage::MeasurementListModel& MeasurementList;
    MeasurementListSelection& Selection;
    storage::SampleTableModel& SampleTable;
    ui::MainWindow& Window;
    chart::CurveChart& Chart;
    link::GaugeLink& Link;
    capture::CaptureSession& Session;
    review::ReplayDriver& Replay;
    ui::NewMeasurementDialog& Frm_New;
    ui::StatisticsDialog& Frm_TongJi;
    exports::ExportDialog& QExport4Dialog1;
};

} // namespace gauge::form
