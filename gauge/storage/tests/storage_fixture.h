#pragma once
// A database file in a temporary directory, and tests made up for saving into it.

#include "storage/measurement_database.h"
#include "testing/qstring_printer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace gauge::testing {

// The samples of a made-up test, as the capture buffers would hold them: 0.2 s apart, readings
// as a display with two decimals shows them.
struct MadeUpSamples {
    std::vector<float> Seconds;
    std::vector<QString> Readings;

    explicit MadeUpSamples(qsizetype count, const QLocale& locale = QLocale(QLocale::C)) {
        Seconds.reserve(static_cast<std::size_t>(count));
        Readings.reserve(static_cast<std::size_t>(count));
        for (qsizetype k = 0; k < count; ++k) {
            Seconds.push_back(static_cast<float>(0.2 * static_cast<double>(k)));
            Readings.push_back(
                locale.toString(static_cast<double>(k % 2000 - 1000) / 100.0, 'f', 2));
        }
    }
    storage::CapturedSamples View() const { return {Seconds, Readings}; }
};

inline storage::MeasurementHeader MadeUpHeader(qint64 SID) {
    storage::MeasurementHeader header;
    header.SID = SID;
    header.Name = QStringLiteral("Spring %1").arg(SID);
    header.Batch = QStringLiteral("B-%1").arg(SID);
    header.SavedAt = QStringLiteral("12 Dec 2026 20:28:50");
    header.Unit = QStringLiteral("N");
    header.UpperLimit = 6.5;
    header.LowerLimit = 4.25;
    header.Description = QStringLiteral("描述 %1").arg(SID);
    header.Max = 9.99;
    header.Min = -10;
    return header;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Path() const { return FDir.filePath(QStringLiteral("db.mdb")); }
    storage::MeasurementDatabase& Open(const QLocale& locale = QLocale(QLocale::C)) {
        FDb = std::make_unique<storage::MeasurementDatabase>(Path(), locale);
        return *FDb;
    }
    // Saves made-up tests with these SIDs, `count` samples each.
    void SaveMeasurements(std::initializer_list<qint64> SIDs, qsizetype count) {
        const MadeUpSamples samples(count);
        for (const qint64 SID : SIDs)
            FDb->Save({MadeUpHeader(SID), samples.View()});
    }

    QTemporaryDir FDir;
    std::unique_ptr<storage::MeasurementDatabase> FDb;
};

} // namespace gauge::testing
