#include "measurement_list_model.h"

#include "measurement_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <array>

namespace gauge::storage {
namespace {

struct Column {
    const char* field;
    const char* title;
};

// The grid's columns in their order; the limits show lower before upper.
constexpr std::array<Column, 11> Columns = {{
    {"SID", "SID"},
    {"测试名称", "Test name"},
    {"测试批次", "Test num"},
    {"测试时间", "Test time"},
    {"单位", "Unit"},
    {"下限", "Down limit"},
    {"上限", "Up limit"},
    {"描述", "Describe"},
    {"最大值", "Max"},
    {"最小值", "Min"},
    {"规格", "Specifications"},
}};

constexpr int SidColumn = 0;
constexpr int SavedAtColumn = 3;

} // namespace

MeasurementListModel::MeasurementListModel(const MeasurementDatabase& database, QObject* parent)
    : QSqlQueryModel(parent), FDatabase(database) {
    Refresh();
}

void MeasurementListModel::Refresh() {
    QStringList fields;
    for (const Column& column : Columns)
        fields << QString::fromUtf8(column.field);
    QSqlQuery query(FDatabase.Connection());
    if (!query.exec(QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM 测试列表 ORDER BY rowid")))
        throw DatabaseError(
            ("Cannot read the test list: " + query.lastError().text()).toStdString());
    setQuery(std::move(query));
    // The grid shows every test; a long list is read at once rather than page by page.
    while (canFetchMore())
        fetchMore();
    for (int i = 0; i < static_cast<int>(Columns.size()); ++i)
        setHeaderData(i, Qt::Horizontal,
                      QString::fromUtf8(Columns[static_cast<std::size_t>(i)].title));
}

QVariant MeasurementListModel::data(const QModelIndex& index, int role) const {
    if (role != SortRole)
        return QSqlQueryModel::data(index, role);
    // SIDs grow with every save (only a deleted last one is given again, to the next save).
    const int column = index.column() == SavedAtColumn ? SidColumn : index.column();
    return QSqlQueryModel::data(index.siblingAtColumn(column), Qt::DisplayRole);
}

std::optional<qint64> MeasurementListModel::SidAt(int row) const {
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return data(index(row, SidColumn)).toLongLong();
}

} // namespace gauge::storage
