#pragma once
// The selected test: the current row of the test-list grid, as the review, the deletion and
// the New dialog's SID rule know it. The list always has a current row while it has rows, as
// the test table always stood on one: the first when the window opens.

#include <QtGlobal>
#include <optional>

class QTableView;

namespace gauge::storage {
class MeasurementListModel;
} // namespace gauge::storage

namespace gauge::form {

class MeasurementListSelection {
public:
    MeasurementListSelection(storage::MeasurementListModel& model, QTableView& grid);

    std::optional<qint64> SID() const;
    // Reads the list again (after a save or a deletion) and puts the current row on `row`, or
    // the last row when `row` is past the end. Raises DatabaseError.
    void Refresh(int row);
    // Puts the current row on `row`, when the list has it.
    void Select(int row);
    void SelectLast();
    int CurrentRow() const;

private:
    storage::MeasurementListModel& FModel;
    QTableView& FGrid;
};

} // namespace gauge::form
