#pragma once
// Where the test being recorded comes from, as the window knows it now: the gauge as shown,
// this station, the operator and this program.

#include "storage/measurement.h"

#include <QDateTime>
#include <QString>

namespace gauge::form {

struct ShownReadout;

storage::MeasurementOrigin OriginNow(const ShownReadout& shown, const QString& operatorName,
                                     const QDateTime& startedAt);

// This station's name, as the audit trail and the records give it.
QString StationName();

} // namespace gauge::form
