/*
 * Brings the database's own tables up to the latest schema version, one numbered step at a time.
 * MigrateSchema makes sure the version table exists and reads the version once. Then, for each
 * later step, it opens a write transaction with the dialect's BeginWrite statements, rereads the
 * version, runs the step's statements and replaces the single version row before committing. Run
 * and VersionOf turn any failed statement into a DatabaseError carrying the driver's trimmed
 * message. The step builders use the dialect only where a column type differs, so every engine
 * gets the same tables.
 */
#include "schema_migration.h"

#include "database_error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace gauge::storage {
namespace {

void Run(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DatabaseError(QStringLiteral("Cannot bring the test database's own tables up to "
                                           "date: %1")
                                .arg(query.lastError().text().trimmed())
                                .toStdString());
}

// max(version) yields one row even on an empty table, with NULL as its value, and toInt turns that
// NULL into 0; a freshly created version table therefore reads as version 0 and every step runs.
int VersionOf(const QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT max(version) FROM ") +
                    QString::fromUtf8(SchemaVersionTable)))
        throw DatabaseError(QStringLiteral("Cannot read the test database's schema version: %1")
                                .arg(query.lastError().text().trimmed())
                                .toStdString());
    return query.next() ? query.value(0).toInt() : 0;
}

// Step 1 builds the per-test counts table keyed by the dialect's never-reused record id. It also
// adds an index on sid, so the rows of one test are found without scanning the table.
QStringList PerMeasurementCounts(const SqlDialect& dialect) {
    const QString table = QString::fromUtf8(MeasurementRecordTable);
    return {QStringLiteral("CREATE TABLE %1 (record_id %2, sid INTEGER NOT NULL, "
                           "missed_polls INTEGER NOT NULL DEFAULT 0, "
                           "unreadable_readings INTEGER NOT NULL DEFAULT 0)")
                .arg(table, dialect.RecordIdColumn),
            QStringLiteral("CREATE INDEX %1_sid ON %1 (sid)").arg(table)};
}

// Step 2 issues nine ALTER TABLE statements, one per column, because SQLite adds only one column
// per statement. The NOT NULL DEFAULT 0 on recovered gives rows already present a value of 0.
QStringList MeasurementOrigins(const SqlDialect&) {
    QStringList statements;
    for (const char* column : {"gauge_model TEXT", "gauge_unit TEXT", "gravity TEXT",
                               "station TEXT", "operator TEXT", "program TEXT", "started_at TEXT",
                               "ended_at TEXT", "recovered INTEGER NOT NULL DEFAULT 0"})
        statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                          .arg(QString::fromUtf8(MeasurementRecordTable), QLatin1String(column));
    return statements;
}

// Step 3 copies the list row's fields under English column names, so an audit row stands on its
// own once the list row is gone.
QStringList AuditTrail(const SqlDialect& dialect) {
    return {QStringLiteral("CREATE TABLE %1 (audit_id %2, at TEXT NOT NULL, action TEXT NOT NULL, "
                           "station TEXT, operator TEXT, record_id INTEGER, sid INTEGER, "
                           "name TEXT, batch TEXT, saved_at TEXT, unit TEXT, upper_limit REAL, "
                           "lower_limit REAL, description TEXT, max REAL, min REAL, "
                           "samples INTEGER)")
                .arg(QString::fromUtf8(AuditTable), dialect.RecordIdColumn)};
}

} // namespace

// BEGIN IMMEDIATE takes SQLite's write lock at once, so a second program waits before it rereads
// the version rather than after.
SqlDialect SqlDialect::Sqlite() {
    return {QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
            {QStringLiteral("BEGIN IMMEDIATE")}};
}

// PostgreSQL's plain BEGIN takes no lock, so the second statement locks the version table in
// exclusive mode. A second program then waits at that lock until the first commits, and its reread
// of the version sees the step as done.
SqlDialect SqlDialect::PostgreSql() {
    return {QStringLiteral("BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"),
            {QStringLiteral("BEGIN"), QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE")
                                          .arg(QString::fromUtf8(SchemaVersionTable))}};
}

// The vector is built on the first call and kept. Versions must ascend, because MigrateSchema runs
// steps in this order and LatestSchemaVersion takes the last entry; a new step is appended with a
// higher number.
const std::vector<MigrationStep>& MigrationSteps() {
    static const std::vector<MigrationStep> steps = {
        {1, PerMeasurementCounts},
        {2, MeasurementOrigins},
        {3, AuditTrail},
    };
    return steps;
}

int LatestSchemaVersion() {
    return MigrationSteps().back().Version;
}

int MigrateSchema(const QSqlDatabase& db, const SqlDialect& dialect) {
    const QString versionTable = QString::fromUtf8(SchemaVersionTable);
    Run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (version INTEGER NOT NULL)")
                .arg(versionTable));
    // This first read only decides which steps to skip and is what the caller gets back: 0 for a
    // new file, 3 for one already current, even when this call then ran steps.
    const int found = VersionOf(db);
    for (const MigrationStep& step : MigrationSteps()) {
        if (step.Version <= found)
            continue;
        for (const QString& begin : dialect.BeginWrite)
            Run(db, begin);
        try {
            // Another program may have run the step meanwhile.
            if (VersionOf(db) < step.Version) {
                for (const QString& statement : step.Statements(dialect))
                    Run(db, statement);
                // Deleting before inserting keeps exactly one version row. Both happen in the
                // step's own transaction, so the tables and the version change together or not at
                // all.
                Run(db, QStringLiteral("DELETE FROM %1").arg(versionTable));
                Run(db, QStringLiteral("INSERT INTO %1 (version) VALUES (%2)")
                            .arg(versionTable)
                            .arg(step.Version));
            }
            Run(db, QStringLiteral("COMMIT"));
        } catch (...) {
            // The result of ROLLBACK is ignored so that the original exception and its message
            // reach the caller. Steps committed earlier stay, so the database is left at the last
            // whole step.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
    return found;
}

} // namespace gauge::storage
