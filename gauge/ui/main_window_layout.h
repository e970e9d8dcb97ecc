#pragma once
// The two halves of the main window's layout. Each builds its components, names them, gives
// them their captions, Tags, sizes and initial states, and records them in the controls.

class QWidget;

namespace gauge::ui {

struct MainWindowControls;

// The left column's width as designed; the operator may widen it against the chart.
inline constexpr int LeftColumnWidth = 229;
// The unit panel's caption while no test is on the chart.
inline constexpr char UnitPanelCaption[] = "Unit";

// Left column: readout, connection, values and test-list boxes.
QWidget* BuildLeftColumn(MainWindowControls& controls, QWidget* parent);
// Right area: the tool bar over the chart area with its unit panel and data panel.
QWidget* BuildRightArea(MainWindowControls& controls, QWidget* parent);

} // namespace gauge::ui
