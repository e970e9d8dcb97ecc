#pragma once
// The samples of one test as the data grid shows them: PID, elapsed time and reading, in PID
// order, values aligned to the right. Rows are read as the grid scrolls to them.

#include <QSqlQueryModel>

namespace gauge::storage {

class MeasurementDatabase;

class SampleTableModel : public QSqlQueryModel {
public:
    explicit SampleTableModel(const MeasurementDatabase& database, QObject* parent = nullptr);

    // Applies the test filter of test `SID`. Raises DatabaseError.
    void ApplyFilter(qint64 SID);
    // Shows no rows, under the same column titles. Raises DatabaseError.
    void Clear();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void Select(const QString& condition, const QString& failure);

    const MeasurementDatabase& FDatabase;
};

} // namespace gauge::storage
