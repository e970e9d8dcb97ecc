#include "measurement_list_selection.h"

#include "storage/measurement_list_model.h"

#include <QTableView>
#include <algorithm>

namespace gauge::form {

MeasurementListSelection::MeasurementListSelection(storage::MeasurementListModel& model,
                                                   QTableView& grid)
    : FModel(model), FGrid(grid) {}

std::optional<qint64> MeasurementListSelection::SID() const {
    return FModel.SidAt(CurrentRow());
}

int MeasurementListSelection::CurrentRow() const {
    return FGrid.currentIndex().isValid() ? FGrid.currentIndex().row() : -1;
}

void MeasurementListSelection::Refresh(int row) {
    FModel.Refresh();
    Select(std::min(row, FModel.rowCount() - 1));
}

void MeasurementListSelection::SelectLast() {
    Select(FModel.rowCount() - 1);
}

void MeasurementListSelection::Select(int row) {
    if (row < 0 || row >= FModel.rowCount())
        return;
    const QModelIndex index = FModel.index(row, 0);
    FGrid.setCurrentIndex(index);
    FGrid.scrollTo(index);
}

} // namespace gauge::form
