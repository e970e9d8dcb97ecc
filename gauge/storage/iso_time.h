#pragma once
// Times in our own tables and files: ISO 8601 with milliseconds and the offset from UTC, so a
// time read on another station still says when it was.

#include <QDateTime>
#include <QString>

namespace gauge::storage {

inline QString IsoTimeText(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace gauge::storage
