// The tools' shared helpers: numbers as users type them, quoting what they typed, percentiles
// of long runs in constant memory, and bit rates.
#include "baud_rate.h"
#include "numbers.h"
#include "percentiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace tool {
namespace {

TEST(ParseNumber, TakesDecimalAndHexWithinTheRangeAndNamesTheOptionOtherwise) {
    EXPECT_EQ(ParseNumber("0", 0, 10, "--x"), 0u);
    EXPECT_EQ(ParseNumber("0x1F", 0, 100, "--x"), 31u);
    EXPECT_EQ(ParseNumber("4294967295", 0, 0xFFFFFFFF, "--x"), 0xFFFFFFFFu);
    // Each bad input fails differently: empty, signed, above the range, trailing garbage, a bare
    // prefix, a leading space, a hex digit without the prefix, and a value past 64 bits.
    for (const char* bad : {"", "-1", "11", "1x", "0x", " 1", "010a", "99999999999999999999999"}) {
        try {
            ParseNumber(bad, 1, 10, "--retries");
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const UsageError& e) {
            // rfind at position 0 checks that the message starts with this text.
            EXPECT_EQ(std::string(e.what()).rfind("--retries must be a number from 1 to 10", 0), 0u)
                << e.what();
        }
    }
}

TEST(Printable, EscapesWhatCannotBeShownAndCutsLongText) {
    EXPECT_EQ(Printable("coil"), "coil");
    EXPECT_EQ(Printable(std::string("a\0b\n\xff", 5)), "a\\x00b\\x0A\\xFF");
    // A 50 MiB input with limit 10 must come back as ten characters followed by the ellipsis.
    EXPECT_EQ(Printable(std::string(50 * 1024 * 1024, 'x'), 10), "xxxxxxxxxx...");
}

TEST(Percentiles, TheHistogramAgreesWithTheSortedRun) {
    // The fixed seed makes the run reproducible, and the lognormal spread puts values over many
    // powers of two.
    std::mt19937 random(3);
    std::lognormal_distribution<double> ms(0.0, 1.5);
    std::vector<double> values;
    DurationHistogram histogram;
    for (int i = 0; i < 20000; ++i) {
        const double value = ms(random);
        values.push_back(value);
        histogram.Add(value);
    }
    std::sort(values.begin(), values.end());
    EXPECT_EQ(histogram.Count(), values.size());
    EXPECT_EQ(histogram.Min(), values.front());
    EXPECT_EQ(histogram.Max(), values.back());
    for (const double p : {0.01, 0.5, 0.9, 0.99}) {
        const double exact = Percentile(values, p);
        // The tolerance is the promised 0.4 % plus 1 µs for small values, whose bins are one
        // microsecond wide and report their low edge.
        EXPECT_NEAR(histogram.Percentile(p), exact, exact * 0.004 + 0.001) << p;
    }
    EXPECT_EQ(Percentile({}, 0.5), 0.0);
    EXPECT_EQ(DurationHistogram().Percentile(0.5), 0.0);
    // Rank ceil(0.5 * 4) = 2 picks the second value, not the average of the middle two.
    EXPECT_EQ(Percentile({1, 2, 3, 4}, 0.5), 2.0) << "nearest rank";
}

TEST(BaudRate, StandardRatesHaveTheirOwnValueAndOthersAreCustom) {
    EXPECT_EQ(BaudRateOf(9600), quelnet::br9600);
    EXPECT_EQ(BaudRateOf(256000), quelnet::br256000);
    // 250000 has no enumerator of its own, so it maps to brCustom and is then kept as the
    // connection's custom rate.
    EXPECT_EQ(BaudRateOf(250000), quelnet::brCustom);
    quelnet::TModbusConnection connection;
    SetBitRate(connection, 250000);
    EXPECT_EQ(connection.BaudRate(), quelnet::brCustom);
    EXPECT_EQ(connection.CustomBaudRate(), 250000u);
    SetBitRate(connection, 9600);
    EXPECT_EQ(connection.BaudRate(), quelnet::br9600);
}

} // namespace
} // namespace tool
