/*
 * Helpers for the export tests. ExportFixture owns a database in its folder, stores short or long
 * tests in it, builds export jobs and runs exports, turning an ExportError into a test failure.
 * RunProgram and Python run outside programs with UTF-8 output and return their exit code and
 * output. FilesIn lists a folder.
 */
#include "export_test_support.h"

#include "export_error.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <vector>

namespace gauge::testing {

ExportFixture::ExportFixture(const QLocale& locale) : FLocale(locale) {
    FDb = std::make_unique<TestDatabase>(FDir.filePath(QStringLiteral("db.mdb")), locale);
}

void ExportFixture::Save(const StoredTest& test) {
    TestHeader header;
    header.SID = test.SID;
    header.测试名称 = test.名称;
    header.测试批次 = test.批次;
    // Every test stored here shares this one fixed test time. Readings are timed 0.2 apart,
    // starting at 0.
    header.测试时间 = QStringLiteral("2024/5/6 10:11:12");
    header.单位 = test.单位;
    header.上限 = test.上限;
    header.下限 = test.下限;
    header.描述 = test.描述;
    std::vector<float> times;
    for (qsizetype k = 0; k < test.读数.size(); ++k)
        times.push_back(0.2f * float(k));
    const std::vector<QString> readings(test.读数.begin(), test.读数.end());
    FDb->保存测试(header, {times, readings});
}

void ExportFixture::SaveLong(qint64 SID, qint64 count) {
    TestHeader header;
    header.SID = SID;
    header.测试名称 = QStringLiteral("Long test");
    header.测试批次 = QStringLiteral("L-1");
    header.单位 = QStringLiteral("N");
    header.上限 = 100;
    header.下限 = 1;
    std::vector<float> times(std::size_t(count), 0.0f);
    std::vector<QString> readings{std::size_t(count)};
    for (qint64 k = 0; k < count; ++k) {
        times[std::size_t(k)] = 0.2f * float(k);
        // Readings are written in the fixture's locale with three decimals and repeat every 1000
        // samples. Sample 1234 reads 12.579, with a comma before the decimals in a locale that
        // uses one.
        readings[std::size_t(k)] = FLocale.toString(12.345 + 0.001 * double(k % 1000), 'f', 3);
    }
    FDb->保存测试(header, {times, readings});
}

ExportJob ExportFixture::Job(ExportFormat format, const QString& name,
                             const StoredTest& test) const {
    ExportJob job;
    job.格式 = format;
    job.目标 = Path(name);
    job.表头行 = QStringList{test.批次};
    job.工作表标题 = test.名称;
    job.区域 = FLocale;
    return job;
}

ExportResult ExportFixture::Export(qint64 SID, const ExportJob& job) {
    try {
        return ExportTest(*FDb, SID, job);
    } catch (const ExportError& error) {
        // The failure is recorded and a default result with 已写 false is returned, so the calling
        // test goes on and can check that result.
        ADD_FAILURE() << "export failed: " << error.what();
        return {};
    }
}

ProgramRun RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    // Waits at most 60 seconds. A program still running then is killed, and the empty ProgramRun
    // is returned.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString()
                      << " did not finish: " << process.errorString().toStdString();
        process.kill();
        return run;
    }
    // A program that crashed reports -1 rather than an exit code that means nothing.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Python(const QString& code, const QStringList& arguments) {
    const ProgramRun run = RunProgram(QStringLiteral("/usr/bin/python3"),
                                      QStringList{QStringLiteral("-c"), code} + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.out.trimmed();
}

QStringList FilesIn(const QString& folder) {
    // Hidden files are listed too and the names come sorted, so a test can compare the whole
    // folder.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace gauge::testing
