#pragma once
// Independent programs that read back what the application wrote: Python with Debian's modules
// (sqlite3, csv, openpyxl, odf, PIL), the sqlite3 shell, pdftotext, xmllint, unrtf and the like,
// so that a test never checks our writing with our own reading.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace gauge::testing {

// The interpreter that sees Debian's Python modules, whatever python3 is first on PATH.
QString PythonProgram();

struct ProgramRun {
    int ExitCode = -1; // -1 when it crashed or did not finish
    QString Out;
    QString Err;
};

// Runs a program to its end, with `input` on its standard input, under a UTF-8 locale (and
// Python writing UTF-8). A program that does not finish in a minute fails the test.
ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                      const QByteArray& input = {});

// Runs Python `code`; sys.argv[1:] are `arguments`.
ProgramRun RunPython(const QString& code, const QStringList& arguments = {});

// The same, where a failing script fails the test. Returns what it printed, trimmed.
QString Python(const QString& code, const QStringList& arguments = {});

// The same with `db` connected to the SQLite file at `path`, committed when the code is done.
QString PythonSqlite(const QString& path, const QString& code);

// Runs `sql` with the sqlite3 shell on the file; returns what it prints, trimmed.
QString Sqlite3(const QString& path, const QString& sql);

} // namespace gauge::testing
