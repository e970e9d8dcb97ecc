#pragma once
// The main window 主窗: live readout and connection on the left with the test list below,
// the test tool bar and the chart on the right. The window holds its components, their
// layout and what is purely its own (captions, button states, the unit panel's place, the
// test-list buttons' timer, the close question); every click that needs a layer below is a
// signal for the code that wires the layers in, and what the layers give back comes in as
// values. The components stay private: tests find them by their object names.

#include "capture/measurement_state.h"
#include "message_boxes.h"
#include "protocol/gauge_protocol.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QTimer;

namespace gauge::logic {
struct DisplayTexts;
} // namespace gauge::logic

namespace gauge::ui {

struct MainWindowControls;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(protocol::Family family, MessageBoxes& boxes = DefaultMessageBoxes(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    MessageBoxes& Boxes() const { return FBoxes; }

    // "Digital Torque Meter v8.0" or "Digital Spring Tester v8.0", by the gauge family.
    static QString Caption(protocol::Family family);

    // Blanks the captions, places the unit panel, sets the caption. Clearing the chart comes
    // first and is the chart's.
    void FormCreate();

    // Online: Online off, Offline and the eight switched keys on (Unit only where the test
    // allows it); offline the reverse. 背光 (RzBitBtn3) is never switched.
    void SetOnlineControls(bool online);
    void ApplyCaptureButtons(const capture::CaptureButtons& states);
    // Blanks the eight captions of the readout; the LED display keeps its text.
    void BlankCaptions();
    void ShowTexts(const logic::DisplayTexts& texts);
    // The notice over the readout that no reply comes from the gauge, and why; cleared when
    // replies come again, the line is back or the window goes offline.
    void ShowNoReply(const QString& why);
    void ClearNoReply();
    // Fills the port list and keeps the text shown (typed or chosen).
    void SetPortNames(const QStringList& names);

    // Puts the chart in the placeholder's place (the window takes it) and keeps the unit
    // panel over its corner.
    void SetChart(QWidget* chart);
    // Where the chart's plot begins, right of its value axis, from the chart's left edge; the
    // unit panel lies there, so that it hides none of the axis' numbers.
    void SetPlotLeft(int left);
    // The test list shows `model` in the order the operator picks by a click on a column
    // title, SID (the first column) order at first; rows compare by their `sortRole` data.
    void SetMeasurementListModel(QAbstractItemModel* model, int sortRole = Qt::DisplayRole);
    // The data grid's columns: PID 40, test time 60, reading 60; kept after every reset.
    void SetSampleModel(QAbstractItemModel* model);
    void ApplySampleColumnWidths();

    // The test list's current row, as a row of the model given (whatever the order shown), -1
    // without one; setting it scrolls the row into view.
    int CurrentMeasurementRow() const;
    void SetCurrentMeasurementRow(int row);

    // What the operator arranged, kept between runs: where the left column meets the chart,
    // and the port-list text.
    QByteArray SplitterState() const;
    void RestoreSplitterState(const QByteArray& state);
    void SetPortText(const QString& port);

    // The unit panel over the chart's corner: the unit of the test on the chart.
    void ShowChartUnit(const QString& unit);
    // The data panel's sample count and unit cells.
    void ShowCountAndUnit(const QString& count, const QString& unit);

    // No test to show: the unit panel's design caption and empty count and unit cells.
    void ShowNoMeasurement();

    void ShowDataPanel();
    void HideDataPanel();
    // The unit panel: 2 pixels right of the plot's left edge, 32 from the top. Also done by
    // itself whenever the chart moves or changes size.
    void PlaceUnitPanel();

    // Timer1, every 100 ms: the six test-list buttons (and their menu items) are enabled while
    // the test list has at least one row; those that change the chart, and Delte, only while
    // chart review is allowed as well.
    void Timer1Timer();
    // Off while a test is under way, so that no stored test is drawn into it.
    void SetChartReviewAllowed(bool allowed);

    // The close question ("Are you sure you want to quit ?"): true when the operator confirms.
    bool ConfirmQuit();
    // Asked instead of the close question when the window is to close; true lets it close.
    void SetCloseQuery(std::function<bool()> query) { FCloseQuery = std::move(query); }
    // Called when the operator has confirmed quitting: closes the connection.
    void SetCloseHook(std::function<void()> hook) { FCloseHook = std::move(hook); }

signals:
    // With the port-list text, typed or chosen.
    void onlineClicked(const QString& portText);
    void offlineClicked();
    // The Tag of the key button clicked: the key code for register 100.
    void keyClicked(quint16 code);
    void newClicked();
    void startClicked();
    void pauseClicked();
    void stopClicked();
    void saveClicked();
    void printClicked();
    void saveAsClicked();
    // The six test-list actions, from their buttons and from the popup menu alike.
    void viewGraphRequested();
    void redrawRequested();
    void viewDataRequested();
    void statisticsRequested();
    void exportRequested();
    void deleteRequested();

protected:
    // FormCloseQuery: quit only when the operator confirms (the close query, else the close
    // question).
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectControls();
    void CentreOnScreen();

    protocol::Family FFamily;
    std::unique_ptr<MainWindowControls> FControls;
    MessageBoxes& FBoxes;
    std::function<bool()> FCloseQuery;
    std::function<void()> FCloseHook;
    QTimer* FTimer1;
    bool FOnline = false;
    bool FUnitKeyAllowed = true;
    bool FChartReviewAllowed = true;
    int FPlotLeft = 0;
};

} // namespace gauge::ui
