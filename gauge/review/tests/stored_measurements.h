#pragma once
// Stored tests for the review's tests: whole tests written into a real "db.mdb" by the
// application's own save.

#include "storage/measurement_database.h"
#include "testing/programs.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace gauge::testing {

// Saves test `SID` with these reading texts, 0.2 s apart unless `seconds` gives each row's time.
void SaveReadings(storage::MeasurementDatabase& database, qint64 SID, double upperLimit,
                  double lowerLimit, const QStringList& reading,
                  const std::vector<float>& seconds = {},
                  const QString& unit = QStringLiteral("N"));

} // namespace gauge::testing
