#pragma once
// The selected test: the current row of the test list, as the review, the deletion and the New
// dialog's SID rule know it. The list always has a current row while it has rows, as the test
// table always stood on one: the first when the window opens. Rows are those of the list's
// model, in SID order, whatever order the operator has the list shown in.

#include <QtGlobal>
#include <optional>

namespace gauge::storage {
class MeasurementListModel;
} // namespace gauge::storage

namespace gauge::ui {
class MainWindow;
} // namespace gauge::ui

namespace gauge::form {

class MeasurementListSelection {
public:
    MeasurementListSelection(storage::MeasurementListModel& model, ui::MainWindow& window);

    std::optional<qint64> SID() const;
    int CurrentRow() const;
    int RowCount() const;
    // Reads the list again (after a save or a deletion) and puts the current row on `row`, or
    // the last row when `row` is past the end. Raises DatabaseError.
    void Refresh(int row);
    // Puts the current row on `row`, when the list has it.
    void Select(int row);
    void SelectLast();

private:
    storage::MeasurementListModel& FModel;
    ui::MainWindow& FWindow;
};

} // namespace gauge::form
