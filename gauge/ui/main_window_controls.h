#pragma once
// The main window's components. The window and the builders of its layout hold them; nothing
// outside gauge/ui reaches them (tests find them by their object names).

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QSplitter;
class QTableView;
class QWidget;

namespace gauge::ui {

class NoReplyNotice;

struct MainWindowControls {
    // The left column against the right area.
    QSplitter* MainSplitter = nullptr;

    // Readout box.
    QLabel* ReadingDisplay = nullptr;
    QLabel* ReadoutUnitDisplay = nullptr;
    NoReplyNotice* NoReply = nullptr;

    // Connection box: the port list, Online and Offline, the remote keys (Tag = key code).
    QComboBox* ComComboBox1 = nullptr;
    QPushButton* OnlineButton = nullptr;
    QPushButton* OfflineButton = nullptr;
    QPushButton* UnitKey = nullptr;
    QPushButton* MemoKey = nullptr;
    QPushButton* PeakKey = nullptr;
    QPushButton* ZeroKey = nullptr;
    QPushButton* SetupKey = nullptr;
    QPushButton* FlipKey = nullptr;
    QPushButton* PowerOffKey = nullptr;
    QPushButton* ViewKey = nullptr;
    QPushButton* RzBitBtn3 = nullptr;

    // Values box.
    QLabel* ModelDisplay = nullptr;
    QLabel* UnitDisplay = nullptr;
    QLabel* UpperLimitDisplay = nullptr;
    QLabel* LowerLimitDisplay = nullptr;
    QLabel* GravityDisplay = nullptr;
    QLabel* MinStoredDisplay = nullptr;
    QLabel* MinPeakHoldDisplay = nullptr;

    // Test-list box: the six review buttons, the test-list grid and its popup menu.
    QWidget* RzPanel8 = nullptr;
    QPushButton* ViewGraphButton = nullptr;
    QPushButton* RedrawButton = nullptr;
    QPushButton* ViewDataButton = nullptr;
    QPushButton* StatisticsButton = nullptr;
    QPushButton* ExportButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QTableView* RzDBGrid1 = nullptr;
    // The order the operator picks by a click on a column title, SID order at first.
    QSortFilterProxyModel* MeasurementListOrder = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ViewGraphItem = nullptr;
    QAction* RedrawItem = nullptr;
    QAction* ViewDataItem = nullptr;
    QAction* StatisticsItem = nullptr;
    QAction* ExportItem = nullptr;
    QAction* DeleteItem = nullptr;

    // Tool bar.
    QWidget* RzPanel17 = nullptr;
    QPushButton* NewButton = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* PauseButton = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* SaveAsButton = nullptr;
    QPushButton* ColourButton = nullptr;

    // Chart area: the chart, the unit panel over its corner and the data panel at its left.
    QWidget* RzPanel18 = nullptr;
    QWidget* Chart = nullptr;
    QLabel* ChartUnit = nullptr;
    QWidget* RzPanel6 = nullptr;
    QWidget* RzPanel7 = nullptr;
    QLineEdit* RzEdit1 = nullptr;
    QLineEdit* RzEdit2 = nullptr;
    QLineEdit* RzEdit3 = nullptr;
    QLineEdit* DataUnit = nullptr;
    QPushButton* RzBitBtn22 = nullptr;
    QTableView* RzDBGrid2 = nullptr;
};

} // namespace gauge::ui
