#include "stored_measurements.h"

#include <QProcess>
#include <gtest/gtest.h>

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
    for (qsizetype k = static_cast<qsizetype>(time.size()); k < reading.size(); ++k)
        time.push_back(0.2f * static_cast<float>(k));
    const std::vector<QString> text(reading.begin(), reading.end());
    database.Save(header, {time, text});
}

void Python(const QString& path, const QString& code) {
    QProcess python;
    python.start(QStringLiteral(GAUGE_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n") +
                      code + QStringLiteral("\ndb.commit()\n"),
                  path});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

} // namespace gauge::testing
