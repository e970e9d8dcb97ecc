/*
 * Brings an opened SQLite file up to the two original tables. It lists the file's tables, refuses
 * a file that holds only tables it does not know, and collects CREATE TABLE, CREATE INDEX and
 * ALTER TABLE ADD COLUMN statements for whatever table or column is absent. The column arrays
 * drive both creation and completion, so a column added to them is added to existing files the
 * next time they are opened. When something must be added to a file that already has an original
 * table, a timestamped copy is made first. All statements then run in one transaction that is
 * rolled back on any failure.
 */
#include "original_tables.h"

#include "database_error.h"
#include "plain_cause.h"
#include "schema_migration.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <array>
#include <span>

namespace gauge::storage {
namespace {

// One declared column: its name, and the SQLite type used both in CREATE TABLE and in ADD COLUMN.
struct Column {
    const char* Name;
    const char* Type;
};

// A table name with its declared columns in creation order; the span views one of the constexpr
// arrays below.
struct Table {
    const char* Name;
    std::span<const Column> Columns;
};

// SID is numeric so that the filter "SID=12" matches test 12 and never 112 or 120.
constexpr std::array ListColumns{
    Column{"SID", "INTEGER"},   Column{"测试名称", "TEXT"}, Column{"测试批次", "TEXT"},
    Column{"测试时间", "TEXT"}, Column{"单位", "TEXT"},     Column{"上限", "REAL"},
    Column{"下限", "REAL"},     Column{"描述", "TEXT"},     Column{"最大值", "REAL"},
    Column{"最小值", "REAL"},   Column{"规格", "TEXT"}};
// SID and PID are integers, so that the SID filter and the PID ordering compare numbers rather
// than texts.
constexpr std::array SampleColumns{Column{"SID", "INTEGER"}, Column{"PID", "INTEGER"},
                                   Column{"测试时间", "TEXT"}, Column{"测试数据", "TEXT"}};
// The list table comes before the sample table, which is the order they are created and checked
// in.
const std::array OriginalTables{Table{MeasurementListTable, ListColumns},
                                Table{SampleTableName, SampleColumns}};

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Names of the file's own tables, leaving out SQLite's internal sqlite_ tables; an empty file
// gives an empty list.
QStringList TablesOf(const QSqlDatabase& db, const QString& path) {
    QSqlQuery query(db);
    // The first access to the file: what is no SQLite database, or is locked, fails here.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                   "name NOT LIKE 'sqlite_%'"))) {
        const QSqlError error = query.lastError();
        // A busy or locked file gets a message suggesting a retry; any other failure of this first
        // query is reported as "not a test database", with SQLite's own text.
        throw DatabaseError((IsBusy(error)
                                 ? QStringLiteral("Cannot open the test database: %1; try again "
                                                  "once it is free")
                                       .arg(PlainCause(error, path))
                                 : QStringLiteral("%1 is not a test database (%2)")
                                       .arg(path, error.databaseText().trimmed()))
                                .toStdString());
    }
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    return tables;
}

QStringList ColumnsOf(const QSqlDatabase& db, const QString& table) {
    QSqlQuery query(db);
    QStringList columns;
    if (query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        while (query.next())
            columns << query.value(1).toString();
    return columns;
}

// For the samples this gives "CREATE TABLE 测试数据 (SID INTEGER, PID INTEGER, 测试时间 TEXT, 测试数据 TEXT)".
QString CreateStatement(const Table& table) {
    QStringList columns;
    for (const Column& column : table.Columns)
        columns << Text(column.Name) + QLatin1Char(' ') + QLatin1String(column.Type);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(Text(table.Name), columns.join(", "));
}

// Runs one statement and raises DatabaseError with the plain cause on failure, which ends the
// transaction block below.
void Run(const QSqlDatabase& db, const QString& sql, const QString& path) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DatabaseError(QStringLiteral("Cannot complete the test database %1: %2")
                                .arg(path, PlainCause(query.lastError(), path))
                                .toStdString());
}

} // namespace

// Local time to the second, appended to the full path, so the copy sits beside the original.
QString BackupPath(const QString& path) {
    return path + QStringLiteral(".bak-") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

void PrepareOriginalTables(const QSqlDatabase& db, const QString& path) {
    const QStringList tables = TablesOf(db, path);
    const auto has = [&](const char* table) { return tables.contains(Text(table)); };
    // anyOurs lets a file holding only our own tables pass as a test database that lacks both
    // originals.
    const bool anyOriginal = has(MeasurementListTable) || has(SampleTableName);
    const bool anyOurs = has(SchemaVersionTable) || has(MeasurementRecordTable) || has(AuditTable);
    // Only a file that has tables, none of them any of the five known ones, is refused. An empty
    // or new file passes and gets both tables.
    if (!tables.isEmpty() && !anyOriginal && !anyOurs)
        throw DatabaseError(QStringLiteral("%1 is not a test database: it holds the tables of "
                                           "another program (%2). It is left as it is.")
                                .arg(path, tables.join(QStringLiteral(", ")))
                                .toStdString());

    // What a test database made elsewhere, or by an older program, lacks.
    QStringList statements;
    QStringList missing;
    for (const Table& table : OriginalTables) {
        const QString name = Text(table.Name);
        if (!tables.contains(name)) {
            statements << CreateStatement(table);
            // The (SID, PID) index is made only with a newly created sample table; it serves the
            // SID filter and the PID ordering.
            if (name == Text(SampleTableName))
                statements << QStringLiteral(
                    "CREATE INDEX 测试数据_SID_PID ON 测试数据 (SID, PID)");
            // The missing parts in words, for the message raised when no backup can be made.
            missing << QStringLiteral("the table %1").arg(name);
            continue;
        }
        // For a table that exists, each declared column it lacks is added. SQLite leaves that
        // column NULL in existing rows.
        const QStringList present = ColumnsOf(db, name);
        for (const Column& column : table.Columns) {
            if (present.contains(Text(column.Name)))
                continue;
            statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                              .arg(name, Text(column.Name), QLatin1String(column.Type));
            missing << QStringLiteral("the column %1 of %2").arg(Text(column.Name), name);
        }
    }
    // Nothing missing means nothing written and no backup made.
    if (statements.isEmpty())
        return;
    // A file with test data of its own is changed only with a copy of it as it was beside it.
    if (anyOriginal) {
        // The copy is made before the transaction begins, so it holds the file exactly as it was
        // opened.
        const QString backup = BackupPath(path);
        QFile original(path);
        if (!original.copy(backup))
            throw DatabaseError(
                QStringLiteral("%1 lacks %2, which cannot be added: a backup "
                               "copy %3 could not be made (%4). It is left as "
                               "it is.")
                    .arg(path, missing.join(QStringLiteral(", ")), backup, original.errorString())
                    .toStdString());
    }
    // BEGIN IMMEDIATE takes the write lock at once, so a file another program is writing fails
    // here rather than part way through the statements.
    Run(db, QStringLiteral("BEGIN IMMEDIATE"), path);
    try {
        for (const QString& statement : statements)
            Run(db, statement, path);
        Run(db, QStringLiteral("COMMIT"), path);
    } catch (...) {
        // Undoes any statements already applied. Its own result is ignored so that the original
        // error is the one rethrown.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace gauge::storage
