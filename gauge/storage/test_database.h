#pragma once
// "db.mdb": the test list and the samples of every saved test, in SQLite. A file that is
// missing is created with both tables; one that exists is used as it is.

#include "test_record.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace gauge {

inline constexpr char 测试列表[] = "测试列表";
inline constexpr char 测试数据[] = "测试数据";

// Any failure of the database, with a message for the operator.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reports the samples written so far: once the list row is written (0), every few thousand
// samples (a few milliseconds apart, so that the window may process its events in between) and
// before the commit (total). An exception it raises ends the save, leaving the file as it was.
using SaveProgress = std::function<void(qint64 written, qint64 total)>;

class TestDatabase {
public:
    // Opens (or creates) the file under a connection of its own. Raises DatabaseError.
    explicit TestDatabase(const QString& path = QStringLiteral("db.mdb"),
                          const QLocale& locale = QLocale());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QSqlDatabase Connection() const;
    const QString& Path() const { return FPath; }

    // "SID=12": the filter that selects exactly the samples of test 12.
    static QString 测试过滤(qint64 SID);

    // The SID of the last listed test, if any.
    std::optional<qint64> 最后SID() const;
    std::optional<TestHeader> 读取测试(qint64 SID) const;
    qint64 样本数(qint64 SID) const;

    // Writes the list row and every sample, numbered 1 to the count, in one transaction: the
    // whole test or nothing. Raises DatabaseError, leaving the file as it was. While the save
    // reports progress the transaction is open: whoever reads this database meanwhile (through
    // this object or the models) sees the unfinished test, so the window keeps the operator's
    // hands off (a modal progress dialog) until the save returns.
    void 保存测试(const TestHeader& 表头, CapturedSamples 样本, const SaveProgress& 进度 = {});
    // Deletes the samples, then the list row. Raises DatabaseError, leaving the file as it was.
    void 删除测试(qint64 SID);

    // Walks the samples of a test in PID order with one query; the walk stops when `visit`
    // returns false. Raises DatabaseError.
    void 遍历样本(qint64 SID, const std::function<bool(const SampleRow&)>& visit) const;

    // The texts stored for a save at `when` and for a sample's elapsed time.
    QString 保存时间文本(const QDateTime& when) const;
    QString 经过时间文本(float seconds) const;

private:
    void CreateTables();

    QString FPath;
    QString FConnectionName;
    QLocale FLocale;
};

} // namespace gauge
