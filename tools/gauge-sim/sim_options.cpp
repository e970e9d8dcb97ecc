/*
 * Parses gauge-sim's command line into SimOptions and holds the usage text printed with errors and
 * for help. ParseOptions walks name-value pairs, reads whole numbers through tool::ParseNumber and
 * reals through strtod, and checks combinations after the loop. Each error is a
 * std::invalid_argument, whose message main prints before the usage text, then exits 64.
 */
#include "sim_options.h"

#include "numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gauge_sim {

// ParseOptions sets no defaults itself; an option not given keeps SimOptions' initial value.
const char* const Usage =
    R"(usage: gauge-sim (--port NAME | --pty LINK) [options]

A simulated gauge (torque meter or spring tester) answering as a Modbus RTU server: holding
registers 0 to 17 hold the reading, the limits, the minimum stored value, the minimum peak-hold
value and gravity as floats (high word first), then the capacity and unit indices; register 100
takes key codes (4 Unit, 5 Memo, 7 Peak, 8 Zero; others are accepted and do nothing).

  --port NAME        serve this serial port (a name without "/" means /dev/NAME)
  --pty LINK         make a pseudo-terminal pair, serve one end and make LINK a symbolic link
                     to the other end, for the client to open; the link goes away at the end
  --address N        server address, 1 to 247 (default 1)
  --baud N           bit/s (default 9600)
  --parity P         none, even or odd (default none)
  --data-bits N      7 or 8 (default 8)
  --stop-bits N      1 or 2 (default 1)
  --frame-end E      how a query's end is found: silence (the silent interval after it, the
                     default) or predicted (as soon as its length has arrived with a good
                     check, falling back to the silence for anything else)
  --variant V        torque or spring (default torque)
  --capacity N       capacity index, 0 to 18 (default 2)
  --unit N           unit index, 0 to 3 (default 0)
  --upper X          upper limit (default 25)
  --lower X          lower limit (default 15)
  --min-peak X       minimum peak-hold value (default 1)
  --gravity X        gravity acceleration (default 9.81)
  --reading X        a fixed reading; without it the reading follows pushes and releases
                     with a little noise
  --seed N           seed of the pushes and the noise (default 1)
Values are in the unit of the starting unit index; whole numbers are decimal or 0x-hex. Runs
until SIGINT, SIGTERM or SIGHUP; prints a line starting with "ready" once it serves, and one line
per key press. Exits 64 on bad usage and 69 when the line cannot be had or is lost.
)";

namespace {

// Makes the option name the subject of ParseNumber's error, as in "--address must be a number from
// 1 to 247, not '0'".
std::uint32_t Whole(const std::string& name, const std::string& text, std::uint32_t min,
                    std::uint32_t max) {
    return tool::ParseNumber(text, min, max, name);
}

// Accepts whatever strtod reads in full, including exponents. Leading spaces pass, because strtod
// skips them. Empty text, trailing characters, ERANGE, infinities and NaN are rejected.
double Real(const std::string& name, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value)) {
        throw std::invalid_argument(name + " takes a number, not '" + tool::Printable(text) + "'");
    }
    return value;
}

} // namespace

SimOptions ParseOptions(const std::vector<std::string>& args) {
    SimOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Help ends the parse at once and skips the checks after the loop, but only if no earlier
        // option has already thrown.
        if (name == "-h" || name == "--help") {
            o.help = true;
            return o;
        }
        // Every other word must be a name followed by a value; a lone last word is reported as
        // missing its value if it starts with --, and otherwise as unexpected.
        if (i + 1 >= args.size()) {
            throw std::invalid_argument(name.starts_with("--") ? name + " needs a value"
                                                               : "unexpected '" + name + "'");
        }
        // Consumes the value so that the loop's ++i reaches the next name; the value is taken as
        // it stands, so "--port --baud" sets the port to "--baud".
        const std::string& value = args[++i];
        if (name == "--port") {
            o.port = value;
        } else if (name == "--pty") {
            o.ptyLink = value;
        } else if (name == "--address") {
            // The range is checked before the narrowing cast, so the cast cannot wrap.
            o.address = static_cast<std::uint8_t>(Whole(name, value, 1, 247));
        } else if (name == "--baud") {
            // Any rate in range passes; SetBitRate later picks a standard enumerator or the custom
            // rate.
            o.baud = static_cast<std::uint32_t>(Whole(name, value, 50, 4000000));
        } else if (name == "--parity") {
            if (value != "none" && value != "even" && value != "odd") {
                throw std::invalid_argument("--parity takes none, even or odd");
            }
            o.parity = value == "none"   ? quelnet::psNone
                       : value == "even" ? quelnet::psEven
                                         : quelnet::psOdd;
        } else if (name == "--data-bits") {
            // Whole's range leaves only two values, so one comparison chooses between them.
            o.dataBits = Whole(name, value, 7, 8) == 7 ? quelnet::db7 : quelnet::db8;
        } else if (name == "--stop-bits") {
            o.stopBits = Whole(name, value, 1, 2) == 1 ? quelnet::sb1 : quelnet::sb2;
        } else if (name == "--frame-end") {
            if (value != "silence" && value != "predicted") {
                throw std::invalid_argument("--frame-end takes silence or predicted");
            }
            o.frameEnd = value == "silence" ? quelnet::feSilence : quelnet::fePredicted;
        } else if (name == "--variant") {
            if (value != "torque" && value != "spring") {
                throw std::invalid_argument("--variant takes torque or spring");
            }
            o.gauge.Family = value == "torque" ? gauge::protocol::Family::Torque
                                               : gauge::protocol::Family::Spring;
        } else if (name == "--capacity") {
            // The bounds come from the protocol's counts, so the highest index accepted is the
            // count minus one.
            o.gauge.CapacityIndex = static_cast<std::uint16_t>(
                Whole(name, value, 0, gauge::protocol::CapacityIndexCount - 1));
        } else if (name == "--unit") {
            o.gauge.UnitIndex = static_cast<std::uint16_t>(
                Whole(name, value, 0, gauge::protocol::UnitIndexCount - 1));
        } else if (name == "--upper") {
            o.gauge.UpperLimit = Real(name, value);
        } else if (name == "--lower") {
            o.gauge.LowerLimit = Real(name, value);
        } else if (name == "--min-peak") {
            o.gauge.MinPeakHold = Real(name, value);
        } else if (name == "--gravity") {
            o.gauge.Gravity = Real(name, value);
            // Only gravity must be positive; the limits may be any finite values and are compared
            // after the loop.
            if (o.gauge.Gravity <= 0) {
                throw std::invalid_argument("--gravity must be above 0");
            }
        } else if (name == "--reading") {
            // Setting the optional makes main serve this fixed reading instead of the live
            // waveform.
            o.reading = Real(name, value);
        } else if (name == "--seed") {
            o.seed = static_cast<std::uint32_t>(Whole(name, value, 0, 0xFFFFFFFFu));
        } else {
            // Printable escapes control bytes in the unknown name and cuts it after 40 characters.
            throw std::invalid_argument("unknown option '" + tool::Printable(name) + "'");
        }
    }
    // Exactly one of --port and --pty is required: giving both fails, and so does giving neither.
    if (o.port.empty() == o.ptyLink.empty()) {
        throw std::invalid_argument("give either --port NAME or --pty LINK");
    }
    // Checked after all options, so their order does not matter; equal limits are allowed.
    if (o.gauge.LowerLimit > o.gauge.UpperLimit) {
        throw std::invalid_argument("--lower must not be above --upper");
    }
    return o;
}

} // namespace gauge_sim
