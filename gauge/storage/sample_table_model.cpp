#include "sample_table_model.h"

#include "measurement_database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace gauge::storage {

SampleTableModel::SampleTableModel(const MeasurementDatabase& database, QObject* parent)
    : QSqlQueryModel(parent), FDatabase(database) {}

void SampleTableModel::ApplyFilter(qint64 SID) {
    QSqlQuery query(FDatabase.Connection());
    if (!query.exec(QStringLiteral("SELECT PID, 测试时间, 测试数据 FROM 测试数据 WHERE ") +
                    MeasurementDatabase::FilterOf(SID) + QStringLiteral(" ORDER BY PID")))
        throw DatabaseError(("Cannot read the samples of test " + QString::number(SID) + ": " +
                             query.lastError().text())
                                .toStdString());
    setQuery(std::move(query));
}

void SampleTableModel::Clear() {
    clear();
}

QVariant SampleTableModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QSqlQueryModel::data(index, role);
}

QVariant SampleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const titles[] = {"PID", "Test time", "Test data"};
    if (orientation == Qt::Horizontal && section >= 0 && section < 3) {
        if (role == Qt::DisplayRole)
            return QString::fromLatin1(titles[section]);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}

} // namespace gauge::storage
