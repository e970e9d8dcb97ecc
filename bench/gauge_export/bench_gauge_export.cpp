// A stored test of 65,535 rows (the most a 16-bit sample number counts) and one of a million,
// exported to every format: seconds, file size and peak memory, each export in a process of
// its own so that one format's memory does not hide another's. The Excel writer is set beside
// openpyxl's write-only mode writing the same rows from the same database in the same run.
// A format that refuses a test of that size says so; it is then measured through its writer
// alone (bounded by a time limit), to show why it refuses.
//
//   bench_gauge_export [ROWS...]   (default 65535 1000000)

#include "exports/export_error.h"
#include "exports/measurement_export.h"
#include "process_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using namespace gauge;

// An export that takes longer than this is stopped and reported as such.
constexpr int TimeLimitSeconds = 600;

const char* OpenpyxlScript = R"(
import sqlite3, sys, time
from openpyxl import Workbook
start = time.perf_counter()
db = sqlite3.connect(sys.argv[1])
wb = Workbook(write_only=True)
ws = wb.create_sheet('Long test')
ws.append(['L-1'])
ws.append(['PID', 'Test time', 'Test data'])
for pid, t, v in db.execute('SELECT PID, 测试时间, 测试数据 FROM 测试数据 WHERE SID=? ORDER BY PID',
                            (int(sys.argv[2]),)):
    ws.append([pid, float(t), float(v)])
wb.save(sys.argv[3])
print(time.perf_counter() - start)
)";

void Store(storage::MeasurementDatabase& db, qint64 SID, qint64 rows) {
    storage::MeasurementHeader header;
    header.SID = SID;
    header.Name = QStringLiteral("Long test");
    header.Batch = QStringLiteral("L-1");
    header.Unit = QStringLiteral("N");
    header.UpperLimit = 20;
    header.LowerLimit = 5;
    std::vector<float> times(std::size_t(rows), 0.0f);
    std::vector<QString> readings{std::size_t(rows)};
    for (qint64 k = 0; k < rows; ++k) {
        times[std::size_t(k)] = 0.2f * float(k);
        readings[std::size_t(k)] = QString::number(12.345 + 0.001 * double(k % 1000), 'f', 3);
    }
    db.Save({header, {times, readings}});
}

// In a process of its own: one export, printed as "ok <seconds> <peak MB>" or
// "refused <peak MB> <why>". The peak is the process's own high-water mark (getrusage would
// count the parent's memory at the fork).
int ExportOne(const QStringList& arguments) {
    const auto format = exports::ExportFormat(arguments[0].toInt());
    const QString databasePath = arguments[1];
    const qint64 SID = arguments[2].toLongLong();
    const QString target = arguments[3];
    const bool writerAlone = arguments.size() > 4;
    const storage::MeasurementDatabase db(databasePath, QLocale::c());
    exports::ExportJob job;
    job.Format = format;
    job.Target = target;
    job.HeaderLines = QStringList{QStringLiteral("L-1")};
    job.SheetTitle = QStringLiteral("Long test");
    job.Locale = QLocale::c();
    QElapsedTimer timer;
    timer.start();
    try {
        if (writerAlone) {
            // Past the format's own limit: its writer, without the checks around it.
            exports::ExportDocument document;
            document.Columns = job.Columns;
            document.HeaderLines = job.HeaderLines;
            document.SheetTitle = job.SheetTitle;
            document.Measurement = *db.ReadHeader(SID);
            document.RowCount = db.SampleCount(SID);
            const std::unique_ptr<exports::ExportWriter> writer = exports::MakeWriter(format);
            exports::SampleCells cells(job.Columns, job.Locale);
            writer->Begin(target, document);
            db.ForEachSample(SID, [&](const storage::SampleRow& row) {
                writer->WriteRow(cells.Of(row));
                return true;
            });
            writer->Finish({});
        } else {
            job.Subject = exports::SubjectOf(db, SID);
            exports::ExportMeasurement(job);
        }
    } catch (const exports::ExportError& error) {
        std::printf("refused %.0f %s\n", bench::StatusMiB("VmHWM"), error.what());
        return 0;
    }
    std::printf("ok %.3f %.0f\n", double(timer.nsecsElapsed()) / 1e9, bench::StatusMiB("VmHWM"));
    return 0;
}

struct Run {
    bool finished = false;
    QString out;
};

Run RunSelf(const QStringList& arguments) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--one")} + arguments);
    Run run;
    if (!child.waitForFinished(TimeLimitSeconds * 1000)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    run.finished = child.exitCode() == 0;
    run.out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    if (!run.finished)
        run.out = QString::fromUtf8(child.readAllStandardError()).trimmed().left(200);
    return run;
}

double Megabytes(const QString& path) {
    return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

void Measure(const QTemporaryDir& dir, const QString& databasePath, qint64 SID, qint64 rows) {
    std::printf("\n%lld rows\n", static_cast<long long>(rows));
    std::printf("  %-40s %10s %12s %14s\n", "format", "seconds", "file (MB)", "peak mem (MB)");
    double ourXlsx = 0;
    for (const exports::ExportFormatInfo& format : exports::ExportFormats()) {
        const QString target = dir.filePath(
            QStringLiteral("out-%1-%2.%3").arg(rows).arg(int(format.Format)).arg(format.Extension));
        const QStringList arguments{QString::number(int(format.Format)), databasePath,
                                    QString::number(SID), target};
        Run run = RunSelf(arguments);
        QString name = format.Name;
        if (run.finished && run.out.startsWith(QLatin1String("refused"))) {
            std::printf("  %-40s refused: %s\n", qPrintable(format.Name),
                        qPrintable(run.out.section(QLatin1Char(' '), 2)));
            run = RunSelf(arguments + QStringList{QStringLiteral("--writer-alone")});
            name = QStringLiteral("  (its writer alone)");
        }
        if (!run.finished) {
            std::printf("  %-40s %s\n", qPrintable(name),
                        run.out.isEmpty()
                            ? qPrintable(QStringLiteral("stopped after %1 s").arg(TimeLimitSeconds))
                            : qPrintable(QStringLiteral("failed: ") + run.out));
            QFile::remove(target);
            continue;
        }
        const QStringList figures = run.out.split(QLatin1Char(' '));
        const double seconds = figures.value(1).toDouble();
        std::printf("  %-40s %10.2f %12.1f %14.0f\n", qPrintable(name), seconds, Megabytes(target),
                    figures.value(2).toDouble());
        if (format.Format == exports::ExportFormat::Xlsx)
            ourXlsx = seconds;
        QFile::remove(target);
    }

    const QString python = dir.filePath(QStringLiteral("openpyxl-%1.xlsx").arg(rows));
    QProcess openpyxl;
    openpyxl.start(QStringLiteral(GAUGE_PYTHON),
                   {QStringLiteral("-c"), QString::fromUtf8(OpenpyxlScript), databasePath,
                    QString::number(SID), python});
    if (!openpyxl.waitForFinished(TimeLimitSeconds * 1000) || openpyxl.exitCode() != 0) {
        openpyxl.kill();
        std::printf("  openpyxl write-only: did not finish\n");
        return;
    }
    const double theirs = QString::fromUtf8(openpyxl.readAllStandardOutput()).trimmed().toDouble();
    std::printf("  %-40s %10.2f %12.1f\n", "openpyxl write-only (Python)", theirs,
                Megabytes(python));
    if (ourXlsx > 0)
        std::printf("  Excel: openpyxl takes %.1f times as long\n", theirs / ourXlsx);
    QFile::remove(python);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--one") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return ExportOne(application.arguments().mid(2));
    }
    QCoreApplication application(argc, argv);
    std::vector<qint64> sizes;
    for (const QString& argument : application.arguments().mid(1))
        sizes.push_back(argument.toLongLong());
    if (sizes.empty())
        sizes = {65535, 1000000};

    // The database and the files go beside the build, not into a /tmp that may live in memory.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-export-XXXXXX")));
    const QString databasePath = dir.filePath(QStringLiteral("db.mdb"));
    {
        storage::MeasurementDatabase db(databasePath, QLocale::c());
        for (std::size_t i = 0; i < sizes.size(); ++i)
            Store(db, qint64(i + 1), sizes[i]);
    }
    std::printf("Export of a stored test (3 columns, one header line); peak memory is the whole "
                "export process's, Qt included.\n");
    {
        const Run idle = RunSelf({QStringLiteral("1"), databasePath, QStringLiteral("999"),
                                  dir.filePath(QStringLiteral("none.csv"))});
        std::printf("A process that refuses at once (Qt and the database alone) peaks at %s MB.\n",
                    qPrintable(idle.out.section(QLatin1Char(' '), 1, 1)));
    }
    for (std::size_t i = 0; i < sizes.size(); ++i)
        Measure(dir, databasePath, qint64(i + 1), sizes[i]);
    return 0;
}
