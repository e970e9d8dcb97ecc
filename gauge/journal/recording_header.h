#pragma once
// What a recording journal says of its test, enough to save it as the window would have: the
// New dialog's texts, the unit fixed at Start and the limits shown, and where, when and by
// whom it was recorded.

#include "storage/measurement.h"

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
    storage::MeasurementOrigin Origin;
};

} // namespace gauge::journal
