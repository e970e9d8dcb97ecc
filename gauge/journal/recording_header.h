#pragma once
// What a recording journal says of its test, enough to save it as the window would have: the
// New dialog's texts, the unit and limits fixed at Start, and where and when it was recorded.

#include <QDateTime>
#include <QString>

namespace gauge::journal {

struct RecordingHeader {
    // The test database the recording belongs to (an absolute path, or a server's address).
    QString Database;
    QString Name;
    QString Batch;
    QString Description;
    QString Unit;
    QString UpperLimit; // as the window showed them
    QString LowerLimit;
    QDateTime StartedAt;
    QString Station;
    QString Program;
};

} // namespace gauge::journal
