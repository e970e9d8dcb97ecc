/*
 * Sets up a measurement database in a temporary folder and saves tests into it, either a given
 * test or a long generated one. It also assembles export jobs against that database. Job fills in
 * the format, target, header line, sheet title and locale. For then attaches stored test SID as
 * the subject, and Export runs the export, turning an ExportError into a test failure with an
 * empty result.
 */
#include "export_test_support.h"

#include "exports/export_error.h"

#include <QDir>
#include <gtest/gtest.h>
#include <vector>

namespace gauge::testing {

ExportFixture::ExportFixture(const QLocale& locale) : FLocale(locale) {
    // FDir is declared before FDb, so the folder exists when the database file is created inside
    // it.
    FDb = std::make_unique<storage::MeasurementDatabase>(FDir.filePath(QStringLiteral("db.mdb")),
                                                         locale);
}

void ExportFixture::Save(const StoredMeasurement& test) {
    storage::MeasurementHeader header;
    header.SID = test.SID;
    header.Name = test.Name;
    header.Batch = test.Batch;
    // A fixed saved time keeps the exports independent of the clock.
    header.SavedAt = QStringLiteral("2024/5/6 10:11:12");
    header.Unit = test.Unit;
    header.UpperLimit = test.UpperLimit;
    header.LowerLimit = test.LowerLimit;
    header.Description = test.Description;
    std::vector<float> times;
    for (qsizetype k = 0; k < test.Readings.size(); ++k)
        times.push_back(0.2f * float(k));
    const std::vector<QString> readings(test.Readings.begin(), test.Readings.end());
    FDb->Save({header, {times, readings}});
}

void ExportFixture::SaveLong(qint64 SID, qint64 count) {
    storage::MeasurementHeader header;
    header.SID = SID;
    header.Name = QStringLiteral("Long test");
    header.Batch = QStringLiteral("L-1");
    header.Unit = QStringLiteral("N");
    header.UpperLimit = 100;
    header.LowerLimit = 1;
    std::vector<float> times(std::size_t(count), 0.0f);
    std::vector<QString> readings{std::size_t(count)};
    for (qint64 k = 0; k < count; ++k) {
        times[std::size_t(k)] = 0.2f * float(k);
        // k % 1000 makes the readings repeat: k = 0 gives 12.345, k = 499 gives 12.844 and k =
        // 1000 gives 12.345 again. They are formatted in the fixture's locale.
        readings[std::size_t(k)] = FLocale.toString(12.345 + 0.001 * double(k % 1000), 'f', 3);
    }
    FDb->Save({header, {times, readings}});
}

exports::ExportJob ExportFixture::Job(exports::ExportFormat format, const QString& name,
                                      const StoredMeasurement& test) const {
    exports::ExportJob job;
    job.Format = format;
    job.Target = Path(name);
    job.HeaderLines = QStringList{test.Batch};
    job.SheetTitle = test.Name;
    job.Locale = FLocale;
    return job;
}

exports::ExportJob ExportFixture::For(qint64 SID, exports::ExportJob job) const {
    // The chart painter is moved out before Subject is replaced, so a painter the test set
    // survives.
    job.Subject = exports::SubjectOf(*FDb, SID, std::move(job.Subject.Chart));
    return job;
}

exports::ExportResult ExportFixture::Export(qint64 SID, const exports::ExportJob& job) {
    try {
        return exports::ExportMeasurement(For(SID, job));
    } catch (const exports::ExportError& error) {
        ADD_FAILURE() << "export failed: " << error.what();
        return {};
    }
}

QStringList FilesIn(const QString& folder) {
    // Hidden files are listed, so a leftover ".name.XXXXXX.partial" would show up; the list is
    // sorted by name.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace gauge::testing
