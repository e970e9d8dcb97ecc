/*
 * Wraps one named Qt SQLite connection per instance. The constructor opens the file and prepares
 * the original tables, then migrates the schema. Reads go through Run, and writes run inside
 * Transaction, which begins IMMEDIATE and rolls back unless Commit succeeded. Save writes the list
 * row, the record and an audit entry, then every sample with progress. Delete audits, then removes
 * the test from three tables. SamplesOf hands out a walk that opens its own connection when
 * called.
 */
#include "measurement_database.h"

#include "numbers/number_text.h"
#include "original_tables.h"
#include "own_tables.h"
#include "schema_migration.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace gauge::storage {
namespace {

// Progress is reported every this many rows: often enough for the window to stay responsive
// (a few milliseconds of writing), rarely enough to cost nothing.
constexpr qint64 ProgressStep = 2048;

// An empty driver text is replaced, so a message never ends with a bare ": ".
QString ErrorText(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// Builds "what: error" and throws it as a DatabaseError.
[[noreturn]] void Fail(const QString& what, const QSqlError& error) {
    throw DatabaseError((what + QStringLiteral(": ") + ErrorText(error)).toStdString());
}

// The returned query sits before its first row; callers step it with next().
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QString& what) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        Fail(what, query.lastError());
    return query;
}

// Rolls back unless committed, so that every way out of a write leaves the file as it was.
class Transaction {
public:
    // If BEGIN fails, the constructor throws before the object exists, so no rollback runs for a
    // transaction that never started.
    Transaction(QSqlDatabase db, const QString& what) : FDb(std::move(db)) {
        // Immediate: the write lock is taken now, so that what the transaction reads (the next
        // SID) stays true until it commits, whatever other programs do meanwhile.
        QSqlQuery begin(FDb);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            Fail(what, begin.lastError());
    }
    // Runs during unwinding from any Fail after BEGIN, so a half-written test is rolled back.
    ~Transaction() {
        if (!FCommitted)
            FDb.rollback();
    }
    void Commit(const QString& what) {
        if (!FDb.commit())
            Fail(what, FDb.lastError());
        // Set only once commit has succeeded. If commit fails, Fail throws and the destructor
        // still rolls back.
        FCommitted = true;
    }

private:
    QSqlDatabase FDb;
    bool FCommitted = false;
};

// The user's long time without the time zone, as the time of saving has always been shown:
// the zone fields ("t", outside quoted text) go, with the brackets or blanks around them.
QString LongTimeFormat(const QLocale& locale) {
    // For instance, "HH:mm:ss t" becomes "HH:mm:ss " and then, trimmed, "HH:mm:ss"; "HH:mm:ss (t)"
    // loses the "t", then the empty "()", then the trailing blank.
    QString kept;
    bool quoted = false;
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        // The apostrophes themselves are kept, and a "t" inside quotes is literal text and stays.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            kept += c;
    }
    kept.remove(QStringLiteral("()"));
    // Collapses the double blank left where the zone sat between other fields.
    kept.replace(QStringLiteral("  "), QStringLiteral(" "));
    return kept.trimmed();
}

} // namespace

MeasurementDatabase::MeasurementDatabase(const QString& path, const QLocale& locale)
    : FPath(path), FLocale(numbers::Strict(locale)) {
    // Qt registers connections by name. The counter gives each instance its own name, so several
    // databases, such as the temporary one in SamplesOf, can be open at once.
    static QAtomicInteger<quint64> instances;
    FConnectionName = QStringLiteral("gauge-db-%1").arg(++instances);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
    db.setDatabaseName(path);
    // The local handle is cleared before removeDatabase, so no handle still refers to the
    // connection when it is removed.
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(FConnectionName);
        Fail(QStringLiteral("Cannot open the test database %1").arg(path), error);
    }
    // A constructor that throws never runs the destructor, so the same cleanup happens here before
    // rethrowing.
    try {
        CreateTables();
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(FConnectionName);
        throw;
    }
}

// The inner scope releases the handle before the connection is removed.
MeasurementDatabase::~MeasurementDatabase() {
    {
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

// false means the connection is not opened here; the constructor already opened it.
QSqlDatabase MeasurementDatabase::Connection() const {
    return QSqlDatabase::database(FConnectionName, false);
}

void MeasurementDatabase::CreateTables() {
    const QSqlDatabase db = Connection();
    PrepareOriginalTables(db, FPath);
    MigrateSchema(db, SqlDialect::Sqlite());
}

// SID is a number, so the filter text is only digits, for example 42 gives "SID=42".
QString MeasurementDatabase::FilterOf(qint64 SID) {
    return QStringLiteral("SID=") + QString::number(SID);
}

// Takes the last row inserted by rowid, not the largest SID; an empty list gives none.
std::optional<qint64> MeasurementDatabase::LastSid() const {
    QSqlQuery query =
        Run(Connection(), QStringLiteral("SELECT SID FROM 测试列表 ORDER BY rowid DESC LIMIT 1"),
            QStringLiteral("Cannot read the test list"));
    if (!query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

// With duplicate SIDs, ORDER BY rowid LIMIT 1 picks the earliest row.
std::optional<MeasurementHeader> MeasurementDatabase::ReadHeader(qint64 SID) const {
    QSqlQuery query =
        Run(Connection(),
            QStringLiteral("SELECT SID, 测试名称, 测试批次, 测试时间, 单位, 上限, 下限, "
                           "描述, 最大值, 最小值 FROM 测试列表 WHERE ") +
                FilterOf(SID) + QStringLiteral(" ORDER BY rowid LIMIT 1"),
            QStringLiteral("Cannot read test %1").arg(SID));
    if (!query.next())
        return std::nullopt;
    MeasurementHeader header;
    header.SID = query.value(0).toLongLong();
    header.Name = query.value(1).toString();
    header.Batch = query.value(2).toString();
    header.SavedAt = query.value(3).toString();
    header.Unit = query.value(4).toString();
    header.UpperLimit = query.value(5).toDouble();
    header.LowerLimit = query.value(6).toDouble();
    header.Description = query.value(7).toString();
    // A NULL extreme, as Save writes for a test without samples, stays none.
    if (!query.isNull(8))
        header.Max = query.value(8).toDouble();
    if (!query.isNull(9))
        header.Min = query.value(9).toDouble();
    return header;
}

std::optional<StoredRecord> MeasurementDatabase::ReadRecord(qint64 SID) const {
    return ReadMeasurementRecord(Connection(), SID);
}

qint64 MeasurementDatabase::SampleCount(qint64 SID) const {
    QSqlQuery query =
        Run(Connection(), QStringLiteral("SELECT count(*) FROM 测试数据 WHERE ") + FilterOf(SID),
            QStringLiteral("Cannot count the samples of test %1").arg(SID));
    // A query that returns no row counts as 0.
    return query.next() ? query.value(0).toLongLong() : 0;
}

// Throws before writing anything if the two spans differ in length. The SID comes from the header
// and is returned unchanged.
qint64 MeasurementDatabase::Save(const MeasurementRecord& record, const SaveProgress& progress) {
    const MeasurementHeader& header = record.Header;
    const CapturedSamples& samples = record.Samples;
    const QString what = QStringLiteral("The test was not saved");
    if (samples.Seconds.size() != samples.Readings.size())
        throw std::invalid_argument("a sample needs both its time and its reading");
    const auto total = static_cast<qint64>(samples.Seconds.size());
    // With no progress callback set, reporting does nothing.
    const auto report = [&](qint64 written) {
        if (progress)
            progress(written, total);
    };
    const QSqlDatabase db = Connection();
    // Everything below shares one transaction, so any Fail removes the list row, the record, the
    // audit entry and the samples together.
    Transaction transaction(db, what);
    QSqlQuery list(db);
    if (!list.prepare(QStringLiteral(
            "INSERT INTO 测试列表 (SID, 测试名称, 测试批次, 测试时间, 单位, 上限, 下限, 描述, "
            "最大值, 最小值) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        Fail(what, list.lastError());
    list.addBindValue(header.SID);
    list.addBindValue(header.Name);
    list.addBindValue(header.Batch);
    list.addBindValue(header.SavedAt);
    list.addBindValue(header.Unit);
    list.addBindValue(header.UpperLimit);
    list.addBindValue(header.LowerLimit);
    list.addBindValue(header.Description);
    // A test without samples has no extremes: NULL, as its statistics show none.
    const auto extreme = [](const std::optional<double>& value) {
        // A null QVariant typed as double makes SQLite store NULL.
        return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
    };
    list.addBindValue(extreme(header.Max));
    list.addBindValue(extreme(header.Min));
    if (!list.exec())
        Fail(what, list.lastError());
    const qint64 recordId = InsertMeasurementRecord(db, header.SID, record);
    // A test recovered from a journal is audited as "recover", any other as "save".
    InsertAudit(db, record.Origin.Recovered ? QStringLiteral("recover") : QStringLiteral("save"),
                FActor, recordId, header, total);
    report(0);

    QSqlQuery data(db);
    if (!data.prepare(QStringLiteral(
            "INSERT INTO 测试数据 (SID, PID, 测试时间, 测试数据) VALUES (?, ?, ?, ?)")))
        Fail(what, data.lastError());
    // The SID goes in as a number (the column is numeric), PID counts every sample from 1.
    data.bindValue(0, header.SID);
    // SID stays bound at position 0; only PID, time and reading are rebound for each row.
    for (qint64 k = 0; k < total; ++k) {
        const auto i = static_cast<std::size_t>(k);
        data.bindValue(1, k + 1);
        // The float is formatted with one decimal in the locale, for example 2.04 gives "2.0" or
        // "2,0".
        data.bindValue(2, ElapsedTimeText(samples.Seconds[i]));
        data.bindValue(3, samples.Readings[i]);
        if (!data.exec())
            Fail(what, data.lastError());
        // With 5000 samples the reports are 0, 2048, 4096 and 5000. With 4096, the k + 1 < total
        // check stops a second 4096 after the final report.
        if ((k + 1) % ProgressStep == 0 && k + 1 < total)
            report(k + 1);
    }
    report(total);
    // The final report comes before the commit, so a display may show the total just before the
    // write is final.
    transaction.Commit(what);
    return header.SID;
}

// The header and sample count are read inside the transaction, before the rows go. An unknown SID
// gets no audit, and the deletes below simply match nothing.
void MeasurementDatabase::Delete(qint64 SID) {
    const QString what = QStringLiteral("The test was not deleted");
    const QSqlDatabase db = Connection();
    Transaction transaction(db, what);
    if (const auto header = ReadHeader(SID)) {
        const auto stored = ReadMeasurementRecord(db, SID);
        InsertAudit(db, QStringLiteral("delete"), FActor,
                    stored ? std::optional(stored->RecordId) : std::nullopt, *header,
                    SampleCount(SID));
    }
    // Samples, list row and record row are deleted in one transaction, so a failure leaves all
    // three in place.
    Run(db, QStringLiteral("DELETE FROM 测试数据 WHERE ") + FilterOf(SID), what);
    Run(db, QStringLiteral("DELETE FROM 测试列表 WHERE ") + FilterOf(SID), what);
    Run(db,
        QStringLiteral("DELETE FROM %1 WHERE sid=%2")
            .arg(QString::fromUtf8(MeasurementRecordTable))
            .arg(SID),
        what);
    transaction.Commit(what);
}

void MeasurementDatabase::ForEachSample(qint64 SID, const SampleVisitor& visit) const {
    QSqlQuery query(Connection());
    // Forward-only lets Qt drop rows already visited, which keeps a long test's walk small in
    // memory.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT PID, 测试时间, 测试数据 FROM 测试数据 WHERE ") +
                    FilterOf(SID) + QStringLiteral(" ORDER BY PID")))
        Fail(QStringLiteral("Cannot read the samples of test %1").arg(SID), query.lastError());
    // A single row object is refilled for each sample.
    SampleRow row;
    while (query.next()) {
        row.PID = query.value(0).toLongLong();
        row.Time = query.value(1).toString();
        row.Reading = query.value(2).toString();
        // A visitor that returns false ends the walk early.
        if (!visit(row))
            break;
    }
}

SampleWalk SamplesOf(const MeasurementDatabase& database, qint64 SID) {
    // Path, locale and SID are captured by value, so the walk outlives the database object. Each
    // call opens a fresh connection.
    return [path = database.Path(), locale = database.Locale(), SID](const SampleVisitor& visit) {
        // Opening a missing file would create an empty database in its place.
        if (!QFileInfo::exists(path))
            throw DatabaseError(
                QStringLiteral("The test database %1 cannot be found.").arg(path).toStdString());
        // The temporary database closes and unregisters its connection when the call ends.
        const MeasurementDatabase source(path, locale);
        source.ForEachSample(SID, visit);
    };
}

// The short date and the long time without a zone, separated by one blank.
QString MeasurementDatabase::SavedAtText(const QDateTime& when) const {
    return FLocale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           FLocale.toString(when.time(), LongTimeFormat(FLocale));
}

QString MeasurementDatabase::ElapsedTimeText(float seconds) const {
    return numbers::Fixed(static_cast<double>(seconds), 1, FLocale);
}

} // namespace gauge::storage
