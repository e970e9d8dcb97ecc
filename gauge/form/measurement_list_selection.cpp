/*
 * Keeps the selected test as the window's current row of the test list, and gives its SID from the
 * list model. Refreshing re-reads the model and clamps the row.
 */
#include "measurement_list_selection.h"

#include "storage/measurement_list_model.h"
#include "ui/main_window.h"

#include <algorithm>

namespace gauge::form {

MeasurementListSelection::MeasurementListSelection(storage::MeasurementListModel& model,
                                                   ui::MainWindow& window)
    : FModel(model), FWindow(window) {}

std::optional<qint64> MeasurementListSelection::SID() const {
    return FModel.SidAt(CurrentRow());
}

int MeasurementListSelection::CurrentRow() const {
    return FWindow.CurrentMeasurementRow();
}

int MeasurementListSelection::RowCount() const {
    return FModel.rowCount();
}

void MeasurementListSelection::Refresh(int row) {
    FModel.Refresh();
    // Clamped to the last row: asking for row 7 on a list that now has 5 rows gives row 4. On an
    // empty list the row asked for is -1.
    Select(std::min(row, FModel.rowCount() - 1));
}

void MeasurementListSelection::Select(int row) {
    FWindow.SetCurrentMeasurementRow(row);
}

void MeasurementListSelection::SelectLast() {
    // On an empty list this asks for row -1.
    Select(FModel.rowCount() - 1);
}

} // namespace gauge::form
