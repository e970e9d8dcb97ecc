#pragma once
// Helpers of the chart's tests: readable QString failures and running the independent readers.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace gauge::testing {

struct ProgramResult {
    int exitCode = -1;
    QString output; // standard output and error, merged
};

inline ProgramResult RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("did not finish: ") + program};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Runs a Python script with the system's interpreter, which sees Debian's modules (PIL).
inline ProgramResult RunPython(const QString& script, const QStringList& arguments = {}) {
    return RunProgram(QStringLiteral(GAUGE_PYTHON),
                      QStringList{QStringLiteral("-c"), script} + arguments);
}

} // namespace gauge::testing
