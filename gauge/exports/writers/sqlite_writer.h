#pragma once
// A database file in place of an Access one: an SQLite file holding one table, named by the
// settings' table name, with a column per exported field. Sample numbers are stored as
// integers, times and readings as the texts they are stored as.

#include "exports/export_writer.h"

#include <QString>
#include <memory>

class QSqlQuery;

namespace gauge::exports {

class SqliteWriter final : public ExportWriter {
public:
    SqliteWriter();
    ~SqliteWriter() override;

    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

private:
    void Close();

    QString FConnectionName;
    std::unique_ptr<QSqlQuery> FInsert;
    bool FOpen = false;
    bool FInTransaction = false;
};

// An SQL identifier in double quotes, inner quotes doubled.
QString SqlIdentifier(const QString& name);

} // namespace gauge::exports
