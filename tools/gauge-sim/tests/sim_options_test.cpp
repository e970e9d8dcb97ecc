// The simulator's command line.
#include "sim_options.h"

#include <gtest/gtest.h>

namespace gauge_sim {
namespace {

// Only --pty is given, so each checked field must come out as SimOptions declares it, and no fixed
// reading may be set.
TEST(SimOptions, DefaultsAreTheGaugesLine) {
    const SimOptions o = ParseOptions({"--pty", "/tmp/g"});
    EXPECT_EQ(o.ptyLink, "/tmp/g");
    EXPECT_EQ(o.address, 1);
    EXPECT_EQ(o.baud, 9600u);
    EXPECT_EQ(o.parity, quelnet::psNone);
    EXPECT_EQ(o.dataBits, quelnet::db8);
    EXPECT_EQ(o.stopBits, quelnet::sb1);
    EXPECT_FALSE(o.reading.has_value());
}

// Gauge settings and line settings are mixed in one argument list; "0x10" for --address must come
// back as 16, so a 0x prefix is accepted, and --lower accepts a negative fractional value such as
// -5.5.
TEST(SimOptions, TakesTheGaugeAndLineSettings) {
    const SimOptions o = ParseOptions({"--port",  "ttyUSB0",   "--variant", "spring",  "--capacity",
                                       "18",      "--unit",    "3",         "--upper", "50",
                                       "--lower", "-5.5",      "--reading", "12.5",    "--parity",
                                       "even",    "--address", "0x10",      "--baud",  "19200"});
    EXPECT_EQ(o.port, "ttyUSB0");
    EXPECT_EQ(o.gauge.Family, gauge::protocol::Family::Spring);
    EXPECT_EQ(o.gauge.CapacityIndex, 18);
    EXPECT_EQ(o.gauge.UnitIndex, 3);
    EXPECT_EQ(o.gauge.UpperLimit, 50.0);
    EXPECT_EQ(o.gauge.LowerLimit, -5.5);
    // reading is a std::optional<double>, so this checks both that it is set and that it holds
    // 12.5.
    EXPECT_EQ(o.reading, 12.5);
    EXPECT_EQ(o.parity, quelnet::psEven);
    EXPECT_EQ(o.address, 16);
    EXPECT_EQ(o.baud, 19200u);
}

// Each list must be refused: no port, both --port and --pty, capacity 19, unit 4, address 0 or
// 248, a non-numeric limit, an upper limit below the lower, an unknown variant, parity or flag, a
// negative capacity, a NaN reading, a flag without its value, and stray words.
TEST(SimOptions, RefusesWhatItCannotServe) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--port", "a", "--pty", "b"},
        {"--pty", "b", "--capacity", "19"},
        {"--pty", "b", "--unit", "4"},
        {"--pty", "b", "--address", "0"},
        {"--pty", "b", "--address", "248"},
        {"--pty", "b", "--upper", "x"},
        {"--pty", "b", "--upper", "1", "--lower", "2"},
        {"--pty", "b", "--variant", "scale"},
        {"--pty", "b", "--parity", "mark"},
        {"--pty", "b", "--capacity", "-1"},
        {"--pty", "b", "--gravity", "0"},
        {"--pty", "b", "--reading", "nan"},
        {"--pty"},
        {"--pty", "b", "extra", "word"},
    };
    for (const auto& args : bad) {
        std::string line;
        for (const auto& a : args) {
            line += a + " ";
        }
        // The joined words are streamed into the failure message, so a list that parses without
        // throwing is named in the output.
        EXPECT_THROW(ParseOptions(args), std::invalid_argument) << line;
    }
}

} // namespace
} // namespace gauge_sim
