#pragma once
// Numbers stored as text in "db.mdb" (a reading as the display showed it, an elapsed time
// "0.0"), read back without raising: a text that is no finite number gives none.

#include <QLocale>
#include <QString>
#include <optional>

namespace gauge::stats {

// Reads a text in the user's locale, then, failing that, in the C locale, so that a file
// written under another decimal separator still reads. Stored numbers never carry a group
// separator, so one is refused: under de_DE "12.500" is 12.5 (C locale), never 12500.
// Blanks around the number are ignored; "nan", "inf" and the like give none.
class StoredNumberReader {
public:
    explicit StoredNumberReader(const QLocale& locale = QLocale());
    std::optional<double> operator()(QStringView text) const;

private:
    QLocale FLocale;
    QLocale FC;
    bool FPlainForm = false;
    QChar FDecimalPoint;
};

// The same for a single text.
std::optional<double> StoredNumber(const QString& text, const QLocale& locale = QLocale());

} // namespace gauge::stats
