/*
 * Writes an export as one SQLite table through Qt's SQL module, with each writer on its own named
 * connection. Begin opens the file and creates the table from the document's columns. It then
 * starts a transaction and prepares one INSERT, which WriteRow rebinds for every row. Finish
 * commits and closes. FOpen and FInTransaction tell Close what is left to undo, so a destructor
 * after a failure rolls back and removes the connection.
 */
#include "sqlite_writer.h"

#include "exports/export_error.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace gauge::exports {
namespace {

// A driver error with an empty or blank text still gives a message, "database error".
[[noreturn]] void Fail(const QSqlError& error) {
    throw ExportError(error.text().trimmed().isEmpty() ? QStringLiteral("database error")
                                                       : error.text().trimmed());
}

void Run(QSqlQuery& query, const QString& sql) {
    if (!query.exec(sql))
        Fail(query.lastError());
}

// The column type of a field: a sample number is an integer; times and readings keep their
// stored texts, as the test database does.
QString ColumnType(const QString& field) {
    return field == QLatin1String("PID") ? QStringLiteral("INTEGER") : QStringLiteral("TEXT");
}

} // namespace

// Example: a"b becomes "a""b", so any field or table text can stand as a name.
QString SqlIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

SqliteWriter::SqliteWriter() {
    // A counter shared by all writers gives each one its own connection name, gauge-export-1,
    // gauge-export-2 and so on, so two exports at once do not share one Qt connection.
    static QAtomicInteger<quint64> instances;
    FConnectionName = QStringLiteral("gauge-export-%1").arg(++instances);
}

SqliteWriter::~SqliteWriter() {
    Close();
}

void SqliteWriter::Begin(const QString& path, const ExportDocument& document) {
    {
        // FOpen is set before open so that Close also removes a connection whose open failed. The
        // handle lives only in this block because Qt expects no handle left when the connection is
        // removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
        db.setDatabaseName(path);
        FOpen = true;
        if (!db.open())
            Fail(db.lastError());
    }
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    QSqlQuery query(db);
    // The file is staged and renamed into place when complete: no journal is needed.
    Run(query, QStringLiteral("PRAGMA journal_mode=OFF"));
    Run(query, QStringLiteral("PRAGMA synchronous=OFF"));

    QStringList definitions;
    QStringList names;
    QStringList marks;
    for (const ExportColumn& column : document.Columns) {
        // The same field twice would be the same column name twice.
        QString name = column.Field;
        // Names are compared in quoted form: a second "Time" becomes "Time_2", a third "Time_3".
        // ColumnType still reads the original field, so a renamed PID stays INTEGER.
        for (int n = 2; names.contains(SqlIdentifier(name)); ++n)
            name = column.Field + QLatin1Char('_') + QString::number(n);
        names << SqlIdentifier(name);
        definitions << SqlIdentifier(name) + QLatin1Char(' ') + ColumnType(column.Field);
        marks << QStringLiteral("?");
    }
    const QString table = SqlIdentifier(document.Settings.TableName.trimmed());
    Run(query, QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") +
                   definitions.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // All rows go into one transaction, committed in Finish. FInTransaction lets Close roll back
    // an export that never finished.
    if (!db.transaction())
        Fail(db.lastError());
    FInTransaction = true;
    FInsert = std::make_unique<QSqlQuery>(db);
    if (!FInsert->prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                          names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                          marks.join(QStringLiteral(", ")) + QLatin1Char(')')))
        Fail(FInsert->lastError());
}

void SqliteWriter::WriteRow(std::span<const ExportCell> cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const ExportCell& cell = cells[i];
        QVariant value;
        switch (cell.Type) {
        case ExportCell::Kind::Integer:
            value = cell.IntegerValue;
            break;
        case ExportCell::Kind::Number:
        case ExportCell::Kind::Text:
            // A reading is bound as its text, not converted to a number.
            value = cell.TextValue;
            break;
        // An empty cell binds a null QVariant, which stores NULL.
        case ExportCell::Kind::Empty:
            break;
        }
        FInsert->bindValue(int(i), value);
    }
    if (!FInsert->exec())
        Fail(FInsert->lastError());
}

void SqliteWriter::Finish(const stats::MeasurementStatistics&) {
    // The prepared query is released before the commit. FInTransaction is cleared after the
    // commit, so the Close below does not roll back.
    FInsert.reset();
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    if (!db.commit())
        Fail(db.lastError());
    FInTransaction = false;
    Close();
}

void SqliteWriter::Close() {
    if (!FOpen)
        return;
    FInsert.reset();
    {
        // The scope ends the handle before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        if (FInTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
    FOpen = false;
}

} // namespace gauge::exports
