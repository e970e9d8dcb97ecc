/*
 * Builds a whole stored test (a header named after its SID plus time and reading texts) and writes
 * it with the database's own Save, so the review tests read the rows as the application writes
 * them.
 */
#include "stored_measurements.h"

namespace gauge::testing {

void SaveReadings(storage::MeasurementDatabase& database, qint64 SID, double upperLimit,
                  double lowerLimit, const QStringList& reading, const std::vector<float>& seconds,
                  const QString& unit) {
    storage::MeasurementHeader header;
    header.SID = SID;
    header.Name = QStringLiteral("Test %1").arg(SID);
    header.Unit = unit;
    header.UpperLimit = upperLimit;
    header.LowerLimit = lowerLimit;
    std::vector<float> time = seconds;
    // Times given in `seconds` are kept; only the later rows get 0.2 s × their index. For example,
    // {0, 0.5} with four readings gives 0, 0.5, 0.4, 0.6.
    for (qsizetype k = static_cast<qsizetype>(time.size()); k < reading.size(); ++k)
        time.push_back(0.2f * static_cast<float>(k));
    const std::vector<QString> text(reading.begin(), reading.end());
    database.Save({header, {time, text}});
}

} // namespace gauge::testing
