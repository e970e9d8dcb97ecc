#pragma once
// What the export tests share: a test database in a temporary folder and the independent
// programs that read the exported files back.

#include "exports/measurement_export.h"
#include "storage/measurement_database.h"
#include "testing/programs.h"
#include "testing/qstring_printer.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace gauge::testing {

// A stored test as a test writes it.
struct StoredMeasurement {
    qint64 SID = 1;
    QString Name = QStringLiteral("Spring 5N");
    QString Batch = QStringLiteral("B-01");
    QString Unit = QStringLiteral("N");
    double UpperLimit = 6;
    double LowerLimit = 4;
    QString Description = QStringLiteral("Return spring, lot 7");
    QStringList Readings = {QStringLiteral("5.000"), QStringLiteral("-7.000"),
                            QStringLiteral("3.000")};
};

// A database in a folder of its own, removed with it.
class ExportFixture {
public:
    explicit ExportFixture(const QLocale& locale = QLocale::c());

    storage::MeasurementDatabase& Db() { return *FDb; }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    // Saves `test`, its samples 0.2 s apart.
    void Save(const StoredMeasurement& test);
    // Saves a test of `count` readings "12.345", "12.346", ...
    void SaveLong(qint64 SID, qint64 count);

    // An export job for `format` to the file `name` in the folder, with the test's header line
    // and sheet title as the window sets them.
    exports::ExportJob Job(exports::ExportFormat format, const QString& name,
                           const StoredMeasurement& test = {}) const;
    // The job with test SID of the database as its subject (a chart painter it holds is kept).
    exports::ExportJob For(qint64 SID, exports::ExportJob job) const;
    // Exports test SID; fails the test on an error.
    exports::ExportResult Export(qint64 SID, const exports::ExportJob& job);

private:
    QTemporaryDir FDir;
    QLocale FLocale;
    std::unique_ptr<storage::MeasurementDatabase> FDb;
};

// The files a folder holds, hidden ones included.
QStringList FilesIn(const QString& folder);

} // namespace gauge::testing
