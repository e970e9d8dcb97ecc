#pragma once
// The test list as the test-list grid shows it: one row per saved test in the order of saving,
// eleven read-only columns with their titles.

#include <QSqlQueryModel>
#include <optional>

namespace gauge::storage {

class MeasurementDatabase;

class MeasurementListModel : public QSqlQueryModel {
public:
    MeasurementListModel(const MeasurementDatabase& database, QObject* parent = nullptr);

    // Reads the list again, after a save or a deletion. Raises DatabaseError.
    void Refresh();
    // The SID of a row, if the row exists.
    std::optional<qint64> SidAt(int row) const;

private:
    const MeasurementDatabase& FDatabase;
};

} // namespace gauge::storage
