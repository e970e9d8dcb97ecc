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
class NewMeasurementDialog;
class ReplayDriver;
class SampleTableModel;
class StatisticsDialog;
class MeasurementDatabase;
class MeasurementListModel;
class MeasurementListSelection;

struct FormParts {
    QLocale Locale;
    MessageBoxes& Boxes;
    ErrorDisplay& Errors;
    MeasurementDatabase& Database;
    MeasurementListModel& MeasurementList;
    MeasurementListSelection& Selection;
    SampleTableModel& SampleTable;
    MainWindow& Window;
    CurveChart& Chart;
    GaugeLink& Link;
    CaptureSession& Session;
    ReplayDriver& Replay;
    NewMeasurementDialog& Frm_New;
    StatisticsDialog& Frm_TongJi;
    ExportDialog& QExport4Dialog1;
};

} // namespace gauge
