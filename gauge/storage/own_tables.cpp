/*
 * Writes and reads rows of our record and audit tables through prepared statements with positional
 * bindings. Every failed prepare or exec becomes a DatabaseError naming the action. No function
 * here begins or commits; each runs inside whatever transaction the caller has open on db. Empty
 * texts and invalid times are stored as typed NULLs. Reading turns a NULL back into an empty
 * string or an invalid QDateTime, so those values survive the round trip.
 */
#include "own_tables.h"

#include "database_error.h"
#include "iso_time.h"
#include "schema_migration.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace gauge::storage {
namespace {

// Runs the prepared statement with its bound values; on failure, raises with the action's words
// followed by the driver's message.
void Exec(QSqlQuery& query, const QString& what) {
    if (!query.exec())
        throw DatabaseError(
            (what + QStringLiteral(": ") + query.lastError().text().trimmed()).toStdString());
}

void Prepare(QSqlQuery& query, const QString& sql, const QString& what) {
    if (!query.prepare(sql))
        throw DatabaseError(
            (what + QStringLiteral(": ") + query.lastError().text().trimmed()).toStdString());
}

// An empty text is stored as a NULL string rather than as ''.
QVariant TextOrNull(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// A valid time is stored as ISO text; ReadMeasurementRecord parses it back with Qt::ISODateWithMs.
QVariant TimeOrNull(const QDateTime& time) {
    return time.isValid() ? QVariant(IsoTimeText(time)) : QVariant(QMetaType::fromType<QString>());
}

// An absent value is stored as a NULL of type double.
QVariant NumberOrNull(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

} // namespace

// The bound values must follow the column list in the statement: twelve columns, twelve
// placeholders, twelve values in the same order.
qint64 InsertMeasurementRecord(const QSqlDatabase& db, qint64 SID,
                               const MeasurementRecord& record) {
    const QString what = QStringLiteral("The test's record was not written");
    QSqlQuery query(db);
    Prepare(query,
            QStringLiteral("INSERT INTO %1 (sid, missed_polls, unreadable_readings, gauge_model, "
                           "gauge_unit, gravity, station, operator, program, started_at, "
                           "ended_at, recovered) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(QString::fromUtf8(MeasurementRecordTable)),
            what);
    const MeasurementOrigin& origin = record.Origin;
    for (const QVariant& value :
         {QVariant(SID), QVariant(record.Counts.MissedPolls),
          QVariant(record.Counts.UnreadableReadings), TextOrNull(origin.GaugeModel),
          TextOrNull(origin.GaugeUnit), TextOrNull(origin.Gravity), TextOrNull(origin.Station),
          TextOrNull(origin.Operator), TextOrNull(origin.Program), TimeOrNull(origin.StartedAt),
          TimeOrNull(origin.EndedAt), QVariant(origin.Recovered ? 1 : 0)})
        query.addBindValue(value);
    Exec(query, what);
    // Returns the id the driver reports for the row just inserted.
    return query.lastInsertId().toLongLong();
}

// The audit row's time is the current local time. Actor texts become NULL when empty, but header
// texts are bound as they are. An absent recordId, Max or Min is stored as NULL.
void InsertAudit(const QSqlDatabase& db, const QString& action, const AuditActor& actor,
                 std::optional<qint64> recordId, const MeasurementHeader& header,
                 qint64 sampleCount) {
    const QString what = QStringLiteral("The audit trail was not written");
    QSqlQuery query(db);
    Prepare(query,
            QStringLiteral("INSERT INTO %1 (at, action, station, operator, record_id, sid, name, "
                           "batch, saved_at, unit, upper_limit, lower_limit, description, max, "
                           "min, samples) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(QString::fromUtf8(AuditTable)),
            what);
    for (const QVariant& value :
         {TimeOrNull(QDateTime::currentDateTime()), QVariant(action), TextOrNull(actor.Station),
          TextOrNull(actor.Operator),
          recordId ? QVariant(*recordId) : QVariant(QMetaType::fromType<qint64>()),
          QVariant(header.SID), QVariant(header.Name), QVariant(header.Batch),
          QVariant(header.SavedAt), QVariant(header.Unit), QVariant(header.UpperLimit),
          QVariant(header.LowerLimit), QVariant(header.Description), NumberOrNull(header.Max),
          NumberOrNull(header.Min), QVariant(sampleCount)})
        query.addBindValue(value);
    Exec(query, what);
}

// Where several rows share the SID, the one with the highest record_id is the one read.
std::optional<StoredRecord> ReadMeasurementRecord(const QSqlDatabase& db, qint64 SID) {
    const QString what = QStringLiteral("Cannot read the record of test %1").arg(SID);
    QSqlQuery query(db);
    Prepare(query,
            QStringLiteral("SELECT record_id, missed_polls, unreadable_readings, gauge_model, "
                           "gauge_unit, gravity, station, operator, program, started_at, "
                           "ended_at, recovered FROM %1 WHERE sid = ? ORDER BY record_id DESC "
                           "LIMIT 1")
                .arg(QString::fromUtf8(MeasurementRecordTable)),
            what);
    query.addBindValue(SID);
    Exec(query, what);
    // No row means a test without a record of ours, for example one saved before these tables
    // existed.
    if (!query.next())
        return std::nullopt;
    StoredRecord stored;
    stored.RecordId = query.value(0).toLongLong();
    stored.Counts = {query.value(1).toLongLong(), query.value(2).toLongLong()};
    MeasurementOrigin& origin = stored.Origin;
    origin.GaugeModel = query.value(3).toString();
    origin.GaugeUnit = query.value(4).toString();
    origin.Gravity = query.value(5).toString();
    origin.Station = query.value(6).toString();
    origin.Operator = query.value(7).toString();
    origin.Program = query.value(8).toString();
    origin.StartedAt = QDateTime::fromString(query.value(9).toString(), Qt::ISODateWithMs);
    origin.EndedAt = QDateTime::fromString(query.value(10).toString(), Qt::ISODateWithMs);
    // Recovered is stored as 1 or 0 (see InsertMeasurementRecord); any nonzero value reads as
    // true.
    origin.Recovered = query.value(11).toInt() != 0;
    return stored;
}

} // namespace gauge::storage
