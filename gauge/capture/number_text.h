#pragma once
// Display texts back to numbers, with the user's locale settings: the reading the LED shows,
// the limits the labels show.

#include <QLocale>
#include <QString>
#include <stdexcept>

namespace gauge::capture {

// A text that is no finite number in the locale.
class ConversionError : public std::runtime_error {
public:
    // The message reads "'<text>' is not a valid floating point value".
    explicit ConversionError(const QString& text);
};

// The number a display text shows. Blanks around it are allowed; a blank text, a group
// separator, "nan", "inf" and anything else that is no finite number raise ConversionError.
double ParseDisplayNumber(const QString& text, const QLocale& locale = QLocale());

// The locale as ParseDisplayNumber reads with it. A caller that converts often (once per sample)
// keeps one, so that no conversion has to copy the locale.
QLocale NumberLocale(const QLocale& locale);

} // namespace gauge::capture
