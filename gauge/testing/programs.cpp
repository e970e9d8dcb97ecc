/*
 * Runs outside programs for the tests, in layers over RunProgram. RunProgram forces UTF-8 for
 * Python's streams and the C.UTF-8 locale, writes any input, waits up to a minute and collects the
 * exit code and both outputs. Python, PythonSqlite and Sqlite3 fail the test on a nonzero exit and
 * return standard output trimmed. PythonSqlite connects `db` to the file given as sys.argv[1] and
 * commits after the code, so statements that change the file are kept.
 */
#include "programs.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace gauge::testing {

QString PythonProgram() {
    return QStringLiteral(GAUGE_PYTHON);
}

ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                      const QByteArray& input) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // UTF-8 streams make Python print the Chinese table names and texts the same way whatever the
    // system locale is.
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString()
                      << " did not finish: " << process.errorString().toStdString();
        // A process that hangs is killed, and the run comes back without reading any output.
        process.kill();
        return run;
    }
    // A crash counts as exit code -1, so a crashed program never passes as a success.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ProgramRun RunPython(const QString& code, const QStringList& arguments) {
    // The code follows -c, so the extra arguments reach the script as sys.argv[1] onwards.
    return RunProgram(PythonProgram(), QStringList{QStringLiteral("-c"), code} + arguments);
}

QString Python(const QString& code, const QStringList& arguments) {
    const ProgramRun run = RunPython(code, arguments);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    return run.Out.trimmed();
}

QString PythonSqlite(const QString& path, const QString& code) {
    // Python's sqlite3 keeps changes in an open transaction, so the closing commit is what writes
    // them to the file.
    return Python(QStringLiteral("import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n") +
                      code + QStringLiteral("\ndb.commit()\n"),
                  {path});
}

QString Sqlite3(const QString& path, const QString& sql) {
    const ProgramRun run =
        RunProgram(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path}, sql.toUtf8());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    return run.Out.trimmed();
}

} // namespace gauge::testing
