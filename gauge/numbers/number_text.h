#pragma once
// Numbers in the texts the application shows and stores. A display writes its numbers in the
// user's locale and reads them back in that locale only; a stored number (a reading as the
// display showed it, an elapsed time "0.0") is read in the user's locale, then in the C locale,
// so that a file written under another decimal separator still reads. A group separator is
// never written and never taken for one: under de_DE "12.500" is 12.5, never 12500.

#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>
#include <stdexcept>

namespace gauge::numbers {

// More decimals than a double holds only add noise.
inline constexpr int MostDecimals = 17;

// A display text that is no finite number in the locale.
class ConversionError : public std::runtime_error {
public:
    // The message reads "'<text>' is not a valid floating point value".
    explicit ConversionError(QStringView text);
};

// The locale as this module reads and writes with it: no group separator either way. A caller
// that converts often (once per sample) keeps one, so that no conversion copies the locale.
QLocale Strict(QLocale locale);

// The number a display text shows, read in the locale only. Blanks around it are allowed; a
// blank text, a group separator, "nan", "inf" and anything else that is no finite number raise
// ConversionError.
double ParseDisplay(QStringView text, const QLocale& locale = QLocale());

// A stored number and the decimals its text shows ("12.500" has 3).
struct StoredNumber {
    double Value = 0.0;
    int Decimals = 0;

    bool operator==(const StoredNumber&) const = default;
};

// Reads stored number texts: in the locale, failing that in the C locale. Blanks around the
// number are ignored; "nan", "inf" and the like give none.
class Reader {
public:
    explicit Reader(const QLocale& locale = QLocale());

    std::optional<double> operator()(QStringView text) const;
    std::optional<StoredNumber> WithDecimals(QStringView text) const;

private:
    // Which locale read the text, if one did.
    const QLocale* Parse(QStringView text, double& value) const;

    QLocale FLocale;
    QLocale FC;
    bool FPlainForm = false;
    QChar FDecimalPoint;
};

// The same for a single text.
std::optional<double> Read(QStringView text, const QLocale& locale = QLocale());

// `value` with `places` decimals in the locale, without a group separator. A value that rounds
// to zero reads as zero, never as "-0.000".
QString Fixed(double value, int places, const QLocale& locale = QLocale());

// From this magnitude on, a number on screen is written with an exponent: the fixed text of a
// huge reading (309 digits for 1e308) is a row of digits nobody can read.
inline constexpr double ExponentFrom = 1e9;

// Whether the screen shows `value` with an exponent: a finite magnitude from ExponentFrom on.
bool NeedsExponent(double value);

// The shortest text with an exponent that reads back as `value`, in the locale ("1e+308" in C,
// "3,5E+09" in de_DE).
QString ExponentText(double value, const QLocale& locale = QLocale());

// The decimals of the shortest text that reads back as `value`, at most 17.
int ShortestDecimals(double value);

// The decimals written in a number's text after `decimalPoint` ("12.500" has 3), or those of
// its shortest form when the text has an exponent; at most 17.
int DecimalsInText(QStringView text, QStringView decimalPoint, double value);

} // namespace gauge::numbers
