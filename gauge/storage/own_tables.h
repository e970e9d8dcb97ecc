#pragma once
// Writing and reading our own tables beside the original two, within the caller's
// transaction: a saved test's record (counts and origin) and the audit trail.

#include "measurement.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace gauge::storage {

// Who acts on the database, for the audit trail.
struct AuditActor {
    QString Station;
    QString Operator;
};

// Inserts the record of the test just listed under `SID`; returns its record id.
qint64 InsertMeasurementRecord(const QSqlDatabase& db, qint64 SID, const MeasurementRecord& record);

// "save", "recover" or "delete".
void InsertAudit(const QSqlDatabase& db, const QString& action, const AuditActor& actor,
                 std::optional<qint64> recordId, const MeasurementHeader& header,
                 qint64 sampleCount);

// The record id and origin of the test listed under `SID`; none for a test saved before our
// tables existed.
struct StoredRecord {
    qint64 RecordId = 0;
    CaptureCounts Counts;
    MeasurementOrigin Origin;
};
std::optional<StoredRecord> ReadMeasurementRecord(const QSqlDatabase& db, qint64 SID);

} // namespace gauge::storage
