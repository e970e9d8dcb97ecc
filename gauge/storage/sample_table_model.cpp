/*
 * Shows the samples of one test in three read-only columns, PID, time and data, ordered by PID.
 * ApplyFilter and Clear both go through Select. Select runs the query on the database's connection
 * and only then hands it to the model, so a failure raises DatabaseError and leaves the grid's
 * rows as they were. Column titles and alignments are fixed here rather than taken from the field
 * names.
 */
#include "sample_table_model.h"

#include "measurement_database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace gauge::storage {

SampleTableModel::SampleTableModel(const MeasurementDatabase& database, QObject* parent)
    : QSqlQueryModel(parent), FDatabase(database) {}

// FilterOf(12) gives "SID=12", so the query reads "... WHERE SID=12 ORDER BY PID".
void SampleTableModel::ApplyFilter(qint64 SID) {
    Select(MeasurementDatabase::FilterOf(SID),
           QStringLiteral("Cannot read the samples of test %1: ").arg(SID));
}

void SampleTableModel::Clear() {
    // A query that finds nothing keeps the columns, and with them the grid's titles.
    Select(QStringLiteral("0"), QStringLiteral("Cannot read the samples: "));
}

// The condition is pasted into the SQL as text; the only ones passed are FilterOf's and "0".
void SampleTableModel::Select(const QString& condition, const QString& failure) {
    QSqlQuery query(FDatabase.Connection());
    if (!query.exec(QStringLiteral("SELECT PID, 测试时间, 测试数据 FROM 测试数据 WHERE ") +
                    condition + QStringLiteral(" ORDER BY PID")))
        throw DatabaseError((failure + query.lastError().text()).toStdString());
    setQuery(std::move(query));
}

QVariant SampleTableModel::data(const QModelIndex& index, int role) const {
    // Every cell is right-aligned, the text columns included.
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QSqlQueryModel::data(index, role);
}

QVariant SampleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const titles[] = {"PID", "Test time", "Test data"};
    // Sections 0 to 2 are the three selected columns; any other header is left to the base model.
    if (orientation == Qt::Horizontal && section >= 0 && section < 3) {
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(titles[section]);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}

} // namespace gauge::storage
