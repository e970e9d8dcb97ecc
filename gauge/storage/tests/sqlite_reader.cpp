/*
 * Runs Python's sqlite3 module or the sqlite3 program as child processes against a database file,
 * both through Run. Run writes any input to standard input, waits for the process and returns its
 * standard output trimmed. A late start, a run past two minutes or a nonzero exit records a test
 * failure but still returns what was printed.
 */
#include "sqlite_reader.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace gauge::testing {
namespace {

QString Run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted(60000)) << program.toStdString();
    if (!input.isEmpty())
        process.write(input);
    // Closing standard input lets sqlite3 see the end of its SQL and exit; without it,
    // waitForFinished would wait out its timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

QString PythonSqlite(const QString& path, const QString& code) {
    // The path follows the script and reaches it as sys.argv[1].
    return Run(QStringLiteral(GAUGE_PYTHON),
               {QStringLiteral("-c"),
                QStringLiteral("import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n") + code,
                path});
}

QString Sqlite3(const QString& path, const QString& sql) {
    return Run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path}, sql.toUtf8());
}

} // namespace gauge::testing
