/*
 * Gathers a test's origin: the gauge model, unit and gravity as the readout shows them, the host
 * name, the operator, the application's name and version, and the start time given.
 */
#include "measurement_origin.h"

#include "shown_readout.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace gauge::form {

QString StationName() {
    return QSysInfo::machineHostName();
}

storage::MeasurementOrigin OriginNow(const ShownReadout& shown, const QString& operatorName,
                                     const QDateTime& startedAt) {
    storage::MeasurementOrigin origin;
    // Trimmed, so blanks around the shown texts do not reach the record.
    origin.GaugeModel = shown.Texts.Model.trimmed();
    origin.GaugeUnit = shown.Texts.Unit.trimmed();
    origin.Gravity = shown.Texts.Gravity.trimmed();
    origin.Station = StationName();
    origin.Operator = operatorName;
    // Trimmed, so a missing version leaves no trailing space.
    origin.Program =
        QStringLiteral("%1 %2")
            .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion())
            .trimmed();
    origin.StartedAt = startedAt;
    return origin;
}

} // namespace gauge::form
