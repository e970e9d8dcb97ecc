#pragma once
// "db.mdb": the test list and the samples of every saved test, in SQLite, and tables of our
// own beside them (schema_migration.h). A file that is missing is created with both original
// tables; one that exists is used as it is, completed where it lacks one of their columns
// (original_tables.h), refused when it is another program's. Either way our tables are brought
// up to date on opening.

#include "database_error.h"
#include "measurement.h"
#include "original_tables.h"
#include "own_tables.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace gauge::storage {

// Reports the samples written so far: once the list row is written (0), every few thousand
// samples (a few milliseconds apart, so that the window may process its events in between) and
// before the commit (total). An exception it raises ends the save, leaving the file as it was.
using SaveProgress = std::function<void(qint64 written, qint64 total)>;

// Called for each sample in PID order; a walk stops when it returns false.
using SampleVisitor = std::function<bool(const SampleRow&)>;
// A walk over the samples of one stored measurement that any thread may take: each walk reads
// the file through a connection of its own. Raises DatabaseError, also when the file is gone
// (it is never created for a walk).
using SampleWalk = std::function<void(const SampleVisitor& visit)>;

class MeasurementDatabase {
public:
    // Opens (or creates) the file under a connection of its own. Raises DatabaseError.
    explicit MeasurementDatabase(const QString& path = QStringLiteral("db.mdb"),
                                 const QLocale& locale = QLocale());
    ~MeasurementDatabase();
    MeasurementDatabase(const MeasurementDatabase&) = delete;
    MeasurementDatabase& operator=(const MeasurementDatabase&) = delete;

    QSqlDatabase Connection() const;
    const QString& Path() const { return FPath; }
    // The locale its texts are written and read in.
    const QLocale& Locale() const { return FLocale; }

    // "SID=12": the filter that selects exactly the samples of test 12.
    static QString FilterOf(qint64 SID);

    // The SID of the last listed test, if any.
    std::optional<qint64> LastSid() const;
    std::optional<MeasurementHeader> ReadHeader(qint64 SID) const;
    qint64 SampleCount(qint64 SID) const;
    // The record of ours of test SID; none for a test saved before our tables existed.
    std::optional<StoredRecord> ReadRecord(qint64 SID) const;
    // Who saves and deletes from now on, for the audit trail.
    void SetActor(const AuditActor& actor) { FActor = actor; }

    // Writes the list row (no extremes for a test without samples), every sample, numbered 1
    // to the count, and the test's counts in a record of our own, in one transaction: the
    // whole test or nothing. Raises DatabaseError, leaving the file as it was. While the save
    // reports progress the transaction is open: whoever reads this database meanwhile (through
    // this object or the models) sees the unfinished test, so the window keeps the operator's
    // hands off (a modal progress dialog) until the save returns.
    // Returns the test's SID. The test's origin and an audit row go into the same transaction.
    qint64 Save(const MeasurementRecord& record, const SaveProgress& progress = {});
    // Deletes the samples, then the list row, and our records of test SID. Raises DatabaseError,
    // leaving the file as it was.
    void Delete(qint64 SID);

    // Walks the samples of a test in PID order with one query; the walk stops when `visit`
    // returns false. Raises DatabaseError.
    void ForEachSample(qint64 SID, const SampleVisitor& visit) const;

    // The texts stored for a save at `when` and for a sample's elapsed time.
    QString SavedAtText(const QDateTime& when) const;
    QString ElapsedTimeText(float seconds) const;

private:
    void CreateTables();

    QString FPath;
    QString FConnectionName;
    QLocale FLocale;
    AuditActor FActor;
};

// The walk over the samples of measurement SID of `database`, for another thread.
SampleWalk SamplesOf(const MeasurementDatabase& database, qint64 SID);

} // namespace gauge::storage
