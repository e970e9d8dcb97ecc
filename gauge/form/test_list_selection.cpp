/*
 * Keeps the current row of a QTableView over a TestListModel, maps it to a SID and moves it after
 * reloads. Select ignores rows outside the model, so callers may pass -1 or too large a row.
 */
#include "test_list_selection.h"

#include "test_list_model.h"

#include <QTableView>
#include <algorithm>

namespace gauge {

TestListSelection::TestListSelection(TestListModel& model, QTableView& grid)
    : FModel(model), FGrid(grid) {}

std::optional<qint64> TestListSelection::SID() const {
    return FModel.SidAt(CurrentRow());
}

int TestListSelection::CurrentRow() const {
    // -1 without a current index.
    return FGrid.currentIndex().isValid() ? FGrid.currentIndex().row() : -1;
}

void TestListSelection::Refresh(int row) {
    FModel.Refresh();
    // Refresh(5) on 3 rows selects row 2; an empty list gives -1, ignored.
    Select(std::min(row, FModel.rowCount() - 1));
}

void TestListSelection::SelectLast() {
    Select(FModel.rowCount() - 1);
}

void TestListSelection::Select(int row) {
    if (row < 0 || row >= FModel.rowCount())
        return;
    const QModelIndex index = FModel.index(row, 0);
    FGrid.setCurrentIndex(index);
    FGrid.scrollTo(index);
}

} // namespace gauge
