#pragma once
// The test list as the test-list grid shows it: one row per saved test in the order of saving,
// eleven read-only columns with their titles.

#include <QSqlQueryModel>
#include <optional>

namespace gauge::storage {

class MeasurementDatabase;

class MeasurementListModel : public QSqlQueryModel {
public:
    // A cell's key when the list is sorted by its column: its value, numbers as numbers; the
    // time of saving, a text in the user's locale, by the order of saving (the SID).
    static constexpr int SortRole = Qt::UserRole;

    MeasurementListModel(const MeasurementDatabase& database, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Reads the list again, after a save or a deletion. Raises DatabaseError.
    void Refresh();
    // The SID of a row, if the row exists.
    std::optional<qint64> SidAt(int row) const;

private:
    const MeasurementDatabase& FDatabase;
};

} // namespace gauge::storage
