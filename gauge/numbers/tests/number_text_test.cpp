// Number texts under a decimal point and a decimal comma: display texts read back in their
// locale, stored texts read under either separator, places written, decimals counted.
#include "numbers/number_text.h"
#include "testing/qstring_printer.h"

#include <gtest/gtest.h>
#include <optional>

namespace gauge::numbers {
namespace {

const QLocale C(QLocale::C);
const QLocale De(QLocale::German, QLocale::Germany);

TEST(DisplayNumber, ReadsDisplayTextsInTheLocale) {
    struct Case {
        QLocale locale;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {C, "12.345", 12.345},  {C, "-0.500", -0.5}, {C, "  7.5", 7.5},      {C, "0", 0.0},
        {De, "12,345", 12.345}, {De, "-0,5", -0.5},  {De, "1000,0", 1000.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDisplay(QString::fromUtf8(c.text), c.locale), c.value) << c.text;
}

// Anything that is no finite number in the locale fails with the same message, including a
// number in another locale's notation and a text with a group separator.
TEST(DisplayNumber, RefusesWhatIsNoNumber) {
    struct Case {
        QLocale locale;
        const char* text;
    };
    const Case cases[] = {
        {C, ""},        {C, "   "},    {C, "nan"},   {C, "inf"},      {C, "-inf"}, {C, "12,5"},
        {C, "1,234.5"}, {C, "12.5 N"}, {De, "12.5"}, {De, "1.234,5"}, {De, "nan"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        try {
            ParseDisplay(text, c.locale);
            ADD_FAILURE() << "converted '" << c.text << "'";
        } catch (const ConversionError& error) {
            EXPECT_EQ(QString::fromStdString(error.what()),
                      QLatin1Char('\'') + text +
                          QStringLiteral("' is not a valid floating point value"));
        }
    }
}

TEST(StoredNumber, ReadsEitherSeparatorAndRefusesWhatIsNoFiniteNumber) {
    const auto none = std::nullopt;
    const struct {
        const char* Text;
        std::optional<double> CValue;
        std::optional<double> DeValue;
    } cases[] = {
        {"12.500", 12.5, 12.5}, // a file written under a decimal point, read under de_DE
        {"12,500", none, 12.5}, // a comma is never read as a thousands separator
        {"-7.000", -7.0, -7.0},  {"-3,25", none, -3.25}, {" 0.2 ", 0.2, 0.2},
        {"1.234,5", none, none}, {"", none, none},       {"abc", none, none},
        {"nan", none, none},     {"-inf", none, none},   {"1e400", none, none},
        {"-", none, none},       {"5.", 5.0, 5.0},       {"-0.5", -0.5, -0.5},
        {"1e3", 1000.0, 1000.0}, {"--1", none, none},    {"1-", none, none},
        {"0.1.2", none, none},   {"12 5", none, none},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(Read(text, C), c.CValue) << c.Text;
        EXPECT_EQ(Read(text, De), c.DeValue) << c.Text;
    }
}

// What the locale itself reads, failing that the C locale, without group separators.
std::optional<double> ReadIn(const QString& text, const QLocale& strict) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = strict.toDouble(text, &ok);
    if (!ok)
        value = c.toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Stored numbers in their usual form are read straight; the result must be the locale's own.
TEST(StoredNumber, UsualFormReadsAsTheLocaleReadsIt) {
    const QLocale locales[] = {C, De, QLocale(QLocale::Swedish, QLocale::Sweden),
                               QLocale(QLocale::Arabic, QLocale::Egypt)};
    for (const QLocale& locale : locales) {
        QLocale strict = locale;
        strict.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
        const Reader read(locale);
        for (int k = -20000; k <= 20000; k += 7) {
            for (const int places : {0, 1, 3}) {
                const double value = k / 997.0;
                const QString text = strict.toString(value, 'f', places);
                ASSERT_EQ(read(text), ReadIn(text, strict)) << text.toStdString();
            }
        }
    }
}

// The decimals a stored text shows go with its number, whichever separator it was written with.
TEST(StoredNumber, KeepsTheDecimalsOfTheText) {
    const auto none = std::nullopt;
    const struct {
        QLocale locale;
        const char* text;
        std::optional<StoredNumber> number;
    } cases[] = {
        {De, "12,500", StoredNumber{12.5, 3}},
        {De, "0,2", StoredNumber{0.2, 1}},
        // No group separators in stored numbers: this is the C locale's 1.234.
        {De, "1.234", StoredNumber{1.234, 3}},
        {De, "-7", StoredNumber{-7, 0}},
        {De, "OL", none},
        {De, "", none},
        {De, "nan", none},
        {De, "inf", none},
        {C, "12.500", StoredNumber{12.5, 3}},
        {C, "1107", StoredNumber{1107, 0}},
        {C, " -0.20 ", StoredNumber{-0.2, 2}},
        {C, "1e3", StoredNumber{1000, 0}},
        {C, "1.5e-3", StoredNumber{0.0015, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reader(c.locale).WithDecimals(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(FixedText, WritesThePlacesWithoutGroupsOrNegativeZero) {
    const struct {
        QLocale locale;
        double value;
        int places;
        const char* text;
    } cases[] = {
        {C, 12.5, 3, "12.500"},    {De, 12.5, 3, "12,500"},  {C, 1234567.0, 1, "1234567.0"},
        {De, 1234.5, 0, "1235"},   {C, -0.0004, 3, "0.000"}, {C, -0.0, 1, "0.0"},
        {C, -0.0006, 3, "-0.001"}, {C, 0.2, 1, "0.2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fixed(c.value, c.places, c.locale), QString::fromUtf8(c.text)) << c.text;
}

// From 1e9 on a number on screen has an exponent; its text reads back as the same number.
TEST(ExponentText, WritesHugeNumbersShortWithAnExponent) {
    const struct {
        QLocale locale;
        double value;
        bool exponent;
        const char* text;
    } cases[] = {
        {C, 999999999.5, false, ""}, {C, -999999999.0, false, ""},
        {C, 1e9, true, "1e+09"},     {De, -2.5e9, true, "-2,5E+09"},
        {C, 1e308, true, "1e+308"},  {De, 3.4028234663852886e38, true, "3,4028234663852886E+38"},
        {C, qInf(), false, ""},      {C, qQNaN(), false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NeedsExponent(c.value), c.exponent) << c.value;
        if (!c.exponent)
            continue;
        EXPECT_EQ(ExponentText(c.value, c.locale), QString::fromUtf8(c.text)) << c.value;
        EXPECT_EQ(Read(ExponentText(c.value, c.locale), c.locale), c.value) << c.value;
    }
}

} // namespace
} // namespace gauge::numbers
