// Display texts back to numbers with the user's locale.
#include "capture/number_text.h"

#include <gtest/gtest.h>

namespace gauge::capture {
namespace {

const QLocale C(QLocale::C);
const QLocale German(QLocale::German, QLocale::Germany);

TEST(NumberText, ReadsDisplayTextsInTheLocale) {
    struct Case {
        QLocale locale;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {C, "12.345", 12.345},      {C, "-0.500", -0.5},
        {C, "  7.5", 7.5},          {C, "0", 0.0},
        {German, "12,345", 12.345}, {German, "-0,5", -0.5},
        {German, "1000,0", 1000.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDisplayNumber(QString::fromUtf8(c.text), c.locale), c.value) << c.text;
}

// Anything that is no finite number in the locale fails with the same message, including a
// number in another locale's notation and a text with a group separator.
TEST(NumberText, RefusesWhatIsNoNumber) {
    struct Case {
        QLocale locale;
        const char* text;
    };
    const Case cases[] = {
        {C, ""},          {C, "   "},          {C, "nan"},      {C, "inf"},
        {C, "-inf"},      {C, "12,5"},         {C, "1,234.5"},  {C, "12.5 N"},
        {German, "12.5"}, {German, "1.234,5"}, {German, "nan"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        try {
            ParseDisplayNumber(text, c.locale);
            ADD_FAILURE() << "converted '" << c.text << "'";
        } catch (const ConversionError& error) {
            EXPECT_EQ(QString::fromStdString(error.what()),
                      QLatin1Char('\'') + text +
                          QStringLiteral("' is not a valid floating point value"));
        }
    }
}

} // namespace
} // namespace gauge::capture
