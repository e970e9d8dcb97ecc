// Exporting a stored test as a whole: which rows, which columns, the errors an operator can
// meet, and cancelling, with the files read back by Python.
#include "export_test_support.h"
#include "exports/export_error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::FilesIn;
using testing::Python;
using testing::StoredMeasurement;

// The records of a CSV file, joined by "|" per record.
QStringList CsvRecords(const QString& path) {
    // Python's csv module undoes the quoting. Each record prints with its fields joined by "|",
    // and the split gives one entry per record.
    return Python(QStringLiteral("import csv, sys\n"
                                 "for r in csv.reader(open(sys.argv[1], newline='', "
                                 "encoding='utf-8')): print('|'.join(r))"),
                  {path})
        .split(QLatin1Char('\n'));
}

QByteArray Content(const QString& path) {
    QFile file(path);
    // A file that cannot be opened compares as "<missing>", which no expected content equals.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ExportMeasurement, WritesOnlyTheSelectedTest) {
    ExportFixture fixture;
    // These SIDs share digits with 12. Only test 12's two readings may appear, and the older file
    // must be replaced without leaving a staged file.
    for (const qint64 SID : {1, 12, 112, 120}) {
        StoredMeasurement test;
        test.SID = SID;
        test.Readings = {QString::number(SID) + QStringLiteral(".500"),
                         QString::number(SID) + QStringLiteral(".750")};
        fixture.Save(test);
    }
    const QString path = fixture.Path(QStringLiteral("t12.csv"));
    Write(path, "an older export");
    const ExportResult result =
        fixture.Export(12, fixture.Job(ExportFormat::Csv, QStringLiteral("t12.csv")));
    EXPECT_TRUE(result.Written);
    EXPECT_EQ(result.RowCount, 2);
    EXPECT_EQ(CsvRecords(path),
              (QStringList{QStringLiteral("B-01"), QStringLiteral("PID|Test time|Test data"),
                           QStringLiteral("1|0.0|12.500"), QStringLiteral("2|0.2|12.750")}));
    EXPECT_EQ(FilesIn(fixture.Path(QString())),
              (QStringList{QStringLiteral("db.mdb"), QStringLiteral("t12.csv")}));
}

TEST(ExportMeasurement, WritesTheChosenColumnsInTheirOrder) {
    ExportFixture fixture;
    fixture.Save({});
    ExportJob job = fixture.Job(ExportFormat::Csv, QStringLiteral("columns.csv"));
    // Each pair names a column and the caption the file gives it. The reading comes first, so it
    // leads every row.
    job.Columns = {{QStringLiteral("测试数据"), QStringLiteral("Reading")},
                   {QStringLiteral("PID"), QStringLiteral("No.")}};
    fixture.Export(1, job);
    EXPECT_EQ(CsvRecords(job.Target),
              (QStringList{QStringLiteral("B-01"), QStringLiteral("Reading|No."),
                           QStringLiteral("5.000|1"), QStringLiteral("-7.000|2"),
                           QStringLiteral("3.000|3")}));
}

// Each case must raise an ExportError whose message holds the given text. Test 2 is saved with no
// readings, and test 3 is never saved. After every case kept.csv must be unchanged and no other
// file may appear.
TEST(ExportMeasurement, RefusesWithAMessageAndLeavesTheFolderAsItWas) {
    ExportFixture fixture;
    fixture.Save({});
    StoredMeasurement empty;
    empty.SID = 2;
    empty.Readings.clear();
    fixture.Save(empty);
    const QString existing = fixture.Path(QStringLiteral("kept.csv"));
    Write(existing, "kept as it was");

    const struct {
        const char* what;
        qint64 SID;
        std::function<void(ExportJob&)> change;
        QString message;
    } cases[] = {
        {"no file chosen", 1, [](ExportJob& job) { job.Target.clear(); },
         QStringLiteral("No file chosen")},
        {"a folder that does not exist", 1,
         [&](ExportJob& job) { job.Target = fixture.Path(QStringLiteral("missing/out.csv")); },
         QStringLiteral("does not exist")},
        {"a folder for a file", 1, [&](ExportJob& job) { job.Target = fixture.Path(QString()); },
         QStringLiteral("it is a folder")},
        {"a test without samples", 2, [](ExportJob&) {}, QStringLiteral("has no samples")},
        {"a test that is not stored", 3, [](ExportJob&) {},
         QStringLiteral("test 3 is not in the database")},
        {"no columns", 1, [](ExportJob& job) { job.Columns.clear(); },
         QStringLiteral("No column is chosen")},
        {"one separator for both", 1,
         [](ExportJob& job) { job.Settings.Values.GroupSeparator = QStringLiteral("."); },
         QStringLiteral("must differ")},
    };
    for (const auto& c : cases) {
        ExportJob job = fixture.Job(ExportFormat::Csv, QStringLiteral("kept.csv"));
        c.change(job);
        try {
            ExportMeasurement(fixture.For(c.SID, job));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ExportError& error) {
            EXPECT_TRUE(error.Message().contains(c.message)) << c.what << ": " << error.what();
        }
        EXPECT_EQ(Content(existing), QByteArray("kept as it was")) << c.what;
        EXPECT_EQ(FilesIn(fixture.Path(QString())),
                  (QStringList{QStringLiteral("db.mdb"), QStringLiteral("kept.csv")}))
            << c.what;
    }
}

TEST(ExportMeasurement, RefusesMoreRowsThanTheFormatHolds) {
    ExportFixture fixture;
    // Exactly MaxLines samples must already be refused, leaving neither a file nor a staged file.
    fixture.SaveLong(1, FormatInfo(ExportFormat::Odt).MaxLines);
    try {
        ExportMeasurement(
            fixture.For(1, fixture.Job(ExportFormat::Odt, QStringLiteral("big.odt"))));
        ADD_FAILURE() << "no error";
    } catch (const ExportError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Choose another format")))
            << error.what();
    }
    EXPECT_EQ(FilesIn(fixture.Path(QString())), QStringList{QStringLiteral("db.mdb")});
}

// The callback sets the flag on its first report, so each export stops early. The previous content
// must remain and only the database and that file may stay. The file is removed afterwards so that
// the next format's listing holds only its own file.
TEST(ExportMeasurement, CancelLeavesNoHalfFileInAnyFormat) {
    ExportFixture fixture;
    fixture.SaveLong(1, 5000);
    for (const ExportFormatInfo& format : ExportFormats()) {
        const QString name = QStringLiteral("out.") + format.Extension;
        Write(fixture.Path(name), "the previous export");
        // Each format gets a fresh flag, so the next export is not cancelled before it starts.
        std::atomic<bool> cancel = false;
        qint64 reported = 0;
        const ExportResult result = ExportMeasurement(
            fixture.For(1, fixture.Job(format.Format, name)),
            [&](qint64 done, qint64) {
                reported = done;
                cancel = true;
            },
            &cancel);
        EXPECT_FALSE(result.Written) << format.Name.toStdString();
        EXPECT_GT(reported, 0) << format.Name.toStdString();
        EXPECT_EQ(Content(fixture.Path(name)), QByteArray("the previous export"))
            << format.Name.toStdString();
        EXPECT_EQ(FilesIn(fixture.Path(QString())), (QStringList{QStringLiteral("db.mdb"), name}))
            << format.Name.toStdString();
        QFile::remove(fixture.Path(name));
    }
}

TEST(ExportMeasurement, ReportsProgressUpToTheTotal) {
    ExportFixture fixture;
    fixture.SaveLong(1, 3000);
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::PdfReport}) {
        std::vector<std::pair<qint64, qint64>> reports;
        ExportMeasurement(fixture.For(1, fixture.Job(format, QStringLiteral("p.") +
                                                                 FormatInfo(format).Extension)),
                          [&](qint64 done, qint64 total) { reports.emplace_back(done, total); });
        // The report reads the rows twice: once for its statistics, once for its table.
        const qint64 total = format == ExportFormat::PdfReport ? 6000 : 3000;
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), std::pair(total, total));
        // done must never go down from one report to the next.
        for (std::size_t i = 1; i < reports.size(); ++i)
            EXPECT_LE(reports[i - 1].first, reports[i].first);
    }
}

} // namespace
} // namespace gauge::exports
