#pragma once
// Our own tables beside the original two. A table of ours keeps the schema version; opening a
// database runs, in order, each numbered step it has not had yet, in one transaction together
// with the new version, so a database is always at one version. A step is SQL in which the few
// words the database engines spell differently come from a dialect, so that every back end
// runs the same steps. A database from a later program (a higher version) is left as it is.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace gauge::storage {

// The version of our schema the database is at: one row, absent before the first step.
inline constexpr char SchemaVersionTable[] = "gauge_schema";
// One row per saved test: a record id never reused, the test's SID, the polls that went
// unanswered and the readings that were no number while it was recorded, and its origin.
inline constexpr char MeasurementRecordTable[] = "gauge_measurement";
// One row per save, recovery and deletion: when, where, by whom, and the test's list row as it
// was (a deleted test's header stays here).
inline constexpr char AuditTable[] = "gauge_audit";

// What the database engines spell differently.
struct SqlDialect {
    // A column type for an ascending record id that is never reused, as the primary key.
    QString RecordIdColumn;
    // Opens a transaction that writes at once, so that two programs opening one database do
    // not both run a step.
    QStringList BeginWrite;

    static SqlDialect Sqlite();
    static SqlDialect PostgreSql();
};

struct MigrationStep {
    int Version = 0;
    std::function<QStringList(const SqlDialect&)> Statements;
};

// Every step, in ascending version; later steps add columns or tables.
const std::vector<MigrationStep>& MigrationSteps();
int LatestSchemaVersion();

// Runs the steps the database has not had. Returns the version it found (0 for none). Raises
// DatabaseError, leaving the database at the version of the last whole step.
int MigrateSchema(const QSqlDatabase& db, const SqlDialect& dialect);

} // namespace gauge::storage
