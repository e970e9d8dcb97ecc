/*
 * Keeps the test list and the samples in an SQLite file through a named Qt connection that each
 * TestDatabase owns. The constructor registers and opens the connection and creates either table
 * if it is missing. Every later call fetches that connection by name and runs its SQL through Run
 * or a prepared query, and a failure becomes a DatabaseError whose message ends with the driver's
 * text. Writes go through Transaction, which rolls back unless Commit succeeded, so a save or a
 * delete lands whole or not at all. Save times and elapsed seconds are formatted with the locale
 * stored at construction.
 */
#include "test_database.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace gauge {
namespace {

// Progress is reported every this many rows: often enough for the window to stay responsive
// (a few milliseconds of writing), rarely enough to cost nothing.
constexpr qint64 ProgressStep = 2048;

// Some driver errors carry no text; the fallback keeps the message from ending in a bare colon.
QString ErrorText(const QSqlError& error) {
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

[[noreturn]] void Fail(const QString& what, const QSqlError& error) {
    throw DatabaseError((what + QStringLiteral(": ") + ErrorText(error)).toStdString());
}

// The query comes back positioned before its first row, so callers step through it with next().
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const QString& what) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        Fail(what, query.lastError());
    return query;
}

// Rolls back unless committed, so that every way out of a write leaves the file as it was.
class Transaction {
public:
    // If the begin fails, Fail throws from the constructor, so the destructor never runs and no
    // rollback is attempted for a transaction that never started.
    Transaction(QSqlDatabase db, const QString& what) : FDb(std::move(db)) {
        if (!FDb.transaction())
            Fail(what, FDb.lastError());
    }
    // This rollback covers every exception thrown between construction and Commit, including one
    // raised by a progress callback.
    ~Transaction() {
        if (!FCommitted)
            FDb.rollback();
    }
    // FCommitted is set only after a successful commit, so a failed commit still rolls back in the
    // destructor.
    void Commit(const QString& what) {
        if (!FDb.commit())
            Fail(what, FDb.lastError());
        FCommitted = true;
    }

private:
    QSqlDatabase FDb;
    bool FCommitted = false;
};

// The user's long time without the time zone, as the time of saving has always been shown:
// the zone fields ("t", outside quoted text) go, with the brackets or blanks around them.
QString LongTimeFormat(const QLocale& locale) {
    QString kept;
    bool quoted = false;
    // A quote toggles the state before the character is tested, so quotes themselves and a 't'
    // inside quoted text are kept. For example, "HH:mm:ss (t)" becomes "HH:mm:ss ()", then
    // "HH:mm:ss " once the brackets go, and trimming leaves "HH:mm:ss".
    for (const QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            kept += c;
    }
    kept.remove(QStringLiteral("()"));
    kept.replace(QStringLiteral("  "), QStringLiteral(" "));
    return kept.trimmed();
}

} // namespace

TestDatabase::TestDatabase(const QString& path, const QLocale& locale)
    : FPath(path), FLocale(locale) {
    // A process-wide counter gives each object its own connection name, so two TestDatabase
    // objects, even on one file, never share or remove each other's connection.
    static QAtomicInteger<quint64> instances;
    FConnectionName = QStringLiteral("gauge-db-%1").arg(++instances);
    // Without group separators, an elapsed time of 13999.8 is stored as "13999.8" instead of
    // "13,999.8".
    FLocale.setNumberOptions(FLocale.numberOptions() | QLocale::OmitGroupSeparator);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        // The local handle is dropped before removeDatabase so that no QSqlDatabase still refers
        // to the connection when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(FConnectionName);
        Fail(QStringLiteral("Cannot open the test database %1").arg(path), error);
    }
    try {
        // If the tables cannot be read or created, the connection is closed and unregistered, so a
        // refused file leaves no connection behind, and the exception passes on.
        CreateTables();
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(FConnectionName);
        throw;
    }
}

TestDatabase::~TestDatabase() {
    {
        // The handle lives only in this block so that it is gone before removeDatabase; false
        // keeps database() from reopening a connection.
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

// Each call returns a handle to the same named connection without reopening it; the handle must
// not be used after this object is destroyed.
QSqlDatabase TestDatabase::Connection() const {
    return QSqlDatabase::database(FConnectionName, false);
}

void TestDatabase::CreateTables() {
    const QSqlDatabase db = Connection();
    const QString what = QStringLiteral("%1 is not a test database").arg(FPath);
    // Reading the table list is the first access to the file: a file that is no SQLite
    // database fails here.
    Run(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), what);
    // The table list is read once, and each original table is created only when it is absent, so
    // an existing file keeps its own column types.
    const QStringList tables = db.tables();
    if (!tables.contains(QString::fromUtf8(测试列表))) {
        Run(db,
            QStringLiteral("CREATE TABLE 测试列表 (SID INTEGER, 测试名称 TEXT, 测试批次 TEXT, "
                           "测试时间 TEXT, 单位 TEXT, 上限 REAL, 下限 REAL, 描述 TEXT, "
                           "最大值 REAL, 最小值 REAL, 规格 TEXT)"),
            what);
    }
    if (!tables.contains(QString::fromUtf8(测试数据))) {
        // SID is numeric so that the filter "SID=12" matches test 12 and never 112 or 120.
        Run(db,
            QStringLiteral("CREATE TABLE 测试数据 (SID INTEGER, PID INTEGER, 测试时间 TEXT, "
                           "测试数据 TEXT)"),
            what);
        // The (SID, PID) index serves both the per-test filter and the walk in PID order. It is
        // created only together with the table.
        Run(db, QStringLiteral("CREATE INDEX 测试数据_SID_PID ON 测试数据 (SID, PID)"), what);
    }
}

// The filter is built from a number, so it is always "SID=" followed by digits; for example, 12
// gives "SID=12".
QString TestDatabase::测试过滤(qint64 SID) {
    return QStringLiteral("SID=") + QString::number(SID);
}

// Ordering by rowid picks the latest inserted row, not the highest SID.
std::optional<qint64> TestDatabase::最后SID() const {
    QSqlQuery query =
        Run(Connection(), QStringLiteral("SELECT SID FROM 测试列表 ORDER BY rowid DESC LIMIT 1"),
            QStringLiteral("Cannot read the test list"));
    if (!query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

// When several list rows share a SID, the earliest inserted one is returned. A NULL in a REAL
// column reads as 0.0.
std::optional<TestHeader> TestDatabase::读取测试(qint64 SID) const {
    QSqlQuery query =
        Run(Connection(),
            QStringLiteral("SELECT SID, 测试名称, 测试批次, 测试时间, 单位, 上限, 下限, "
                           "描述, 最大值, 最小值 FROM 测试列表 WHERE ") +
                测试过滤(SID) + QStringLiteral(" ORDER BY rowid LIMIT 1"),
            QStringLiteral("Cannot read test %1").arg(SID));
    if (!query.next())
        return std::nullopt;
    TestHeader header;
    header.SID = query.value(0).toLongLong();
    header.测试名称 = query.value(1).toString();
    header.测试批次 = query.value(2).toString();
    header.测试时间 = query.value(3).toString();
    header.单位 = query.value(4).toString();
    header.上限 = query.value(5).toDouble();
    header.下限 = query.value(6).toDouble();
    header.描述 = query.value(7).toString();
    header.最大值 = query.value(8).toDouble();
    header.最小值 = query.value(9).toDouble();
    return header;
}

qint64 TestDatabase::样本数(qint64 SID) const {
    QSqlQuery query =
        Run(Connection(), QStringLiteral("SELECT count(*) FROM 测试数据 WHERE ") + 测试过滤(SID),
            QStringLiteral("Cannot count the samples of test %1").arg(SID));
    // count(*) always yields a row; the 0 applies only if none came back.
    return query.next() ? query.value(0).toLongLong() : 0;
}

void TestDatabase::保存测试(const TestHeader& 表头, CapturedSamples 样本,
                            const SaveProgress& 进度) {
    const QString what = QStringLiteral("The test was not saved");
    // This check throws before the transaction opens, so nothing is written and no progress is
    // reported.
    if (样本.时间.size() != 样本.读数.size())
        throw std::invalid_argument("a sample needs both its time and its reading");
    const auto total = static_cast<qint64>(样本.时间.size());
    const auto report = [&](qint64 written) {
        if (进度)
            进度(written, total);
    };
    const QSqlDatabase db = Connection();
    Transaction transaction(db, what);

    QSqlQuery list(db);
    if (!list.prepare(QStringLiteral(
            "INSERT INTO 测试列表 (SID, 测试名称, 测试批次, 测试时间, 单位, 上限, 下限, 描述, "
            "最大值, 最小值) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        Fail(what, list.lastError());
    list.addBindValue(表头.SID);
    list.addBindValue(表头.测试名称);
    list.addBindValue(表头.测试批次);
    list.addBindValue(表头.测试时间);
    list.addBindValue(表头.单位);
    list.addBindValue(表头.上限);
    list.addBindValue(表头.下限);
    list.addBindValue(表头.描述);
    list.addBindValue(表头.最大值);
    list.addBindValue(表头.最小值);
    if (!list.exec())
        Fail(what, list.lastError());
    // The first report comes only once the list row is in, so a callback that throws here still
    // rolls it back.
    report(0);

    QSqlQuery data(db);
    if (!data.prepare(QStringLiteral(
            "INSERT INTO 测试数据 (SID, PID, 测试时间, 测试数据) VALUES (?, ?, ?, ?)")))
        Fail(what, data.lastError());
    // The SID goes in as a number (the column is numeric), PID counts every sample from 1.
    data.bindValue(0, 表头.SID);
    for (qint64 k = 0; k < total; ++k) {
        const auto i = static_cast<std::size_t>(k);
        data.bindValue(1, k + 1);
        data.bindValue(2, 经过时间文本(样本.时间[i]));
        data.bindValue(3, 样本.读数[i]);
        if (!data.exec())
            Fail(what, data.lastError());
        // Reports go out at every 2048th sample except one equal to the total, so the final report
        // is not doubled. With 5000 samples the reports are 0, 2048, 4096, 5000; with 4096 they
        // are 0, 2048, 4096.
        if ((k + 1) % ProgressStep == 0 && k + 1 < total)
            report(k + 1);
    }
    // The total is reported before the commit, so a callback that throws here still discards the
    // whole test.
    report(total);
    transaction.Commit(what);
}

void TestDatabase::删除测试(qint64 SID) {
    const QString what = QStringLiteral("The test was not deleted");
    const QSqlDatabase db = Connection();
    Transaction transaction(db, what);
    // Samples go first, then the list row, both in one transaction; if either delete fails, both
    // stay.
    Run(db, QStringLiteral("DELETE FROM 测试数据 WHERE ") + 测试过滤(SID), what);
    Run(db, QStringLiteral("DELETE FROM 测试列表 WHERE ") + 测试过滤(SID), what);
    transaction.Commit(what);
}

void TestDatabase::遍历样本(qint64 SID, const std::function<bool(const SampleRow&)>& visit) const {
    QSqlQuery query(Connection());
    // A forward-only query does not keep the rows already passed, so a long test is walked without
    // holding all its rows.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT PID, 测试时间, 测试数据 FROM 测试数据 WHERE ") +
                    测试过滤(SID) + QStringLiteral(" ORDER BY PID")))
        Fail(QStringLiteral("Cannot read the samples of test %1").arg(SID), query.lastError());
    // One SampleRow is reused for every row, so visit must copy whatever it keeps beyond the call.
    SampleRow row;
    while (query.next()) {
        row.PID = query.value(0).toLongLong();
        row.测试时间 = query.value(1).toString();
        row.测试数据 = query.value(2).toString();
        if (!visit(row))
            break;
    }
}

QString TestDatabase::保存时间文本(const QDateTime& when) const {
    // In the C locale, 20:28:50 on 12 Dec 2026 becomes "12 Dec 2026 20:28:50".
    return FLocale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           FLocale.toString(when.time(), LongTimeFormat(FLocale));
}

QString TestDatabase::经过时间文本(float seconds) const {
    // The float is widened to double and given one decimal in the locale's decimal mark; 0.2 ×
    // 69999 gives "13999,8" in German.
    return FLocale.toString(static_cast<double>(seconds), 'f', 1);
}

} // namespace gauge
