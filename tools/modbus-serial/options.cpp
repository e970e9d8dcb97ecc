/*
 * Turns the program's words into a CommandLine and prints the help. Parsing walks the words while
 * they begin with "-". It matches each whole word against the flags, or the part before "="
 * against the valued options, whose setters check and store the value. The first other word is the
 * command, and every word after it goes to the command as an argument, even one starting with "-",
 * which is how serve receives --map. After the loop, --help returns before the checks for a
 * command and a port, and ASCII mode gets its own silent-interval default. PrintHelp lists the
 * options, then each registered command with its help wrapped by Wrapped.
 */
#include "options.h"

#include "baud_rate.h"

#include <functional>
#include <map>
#include <sstream>

namespace modbus_serial {
namespace {

using namespace quelnet;

template <typename T>
T Choice(const std::string& option, const std::string& value,
         const std::map<std::string, T>& choices) {
    // Looks the value up among the accepted names. On a miss, the error lists them joined by "|"
    // in the map's sorted order; for example, "--parity x" gives "--parity takes even|none|odd,
    // not 'x'".
    const auto found = choices.find(value);
    if (found == choices.end()) {
        std::string names;
        for (const auto& [name, choice] : choices) {
            names += (names.empty() ? "" : "|") + name;
        }
        throw UsageError(option + " takes " + names + ", not '" + Printable(value) + "'");
    }
    return found->second;
}

// The largest uint32_t, used as the upper bound where an option has no limit of its own.
constexpr std::uint32_t Unlimited = 0xFFFFFFFF;

// A command's help indented under its usage and filled into lines between words.
std::string Wrapped(const std::string& help) {
    // Every line starts 6 spaces in; a word that would end past column 96 moves to a new line.
    constexpr std::size_t Indent = 6;
    constexpr std::size_t Width = 96;
    std::istringstream words(help);
    std::string text;
    std::size_t column = 0;
    for (std::string word; words >> word;) {
        // column > Indent means the line already holds a word, so a first word longer than 90
        // characters stays on its line and runs past the width. Trace: at column 90, a 6-letter
        // word gives 90+1+6 = 97 > 96 and breaks; a 5-letter word ends exactly at 96 and stays.
        if (column > Indent && column + 1 + word.size() > Width) {
            text += '\n';
            column = 0;
        }
        if (column == 0) {
            text.append(Indent, ' ');
            column = Indent;
        } else {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    // The newline ends the last line; an empty help gives just "\n".
    return text + "\n";
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
    CommandLine line;
    Options& o = line.options;
    // Records an explicit --silent-interval, so the ASCII default below does not replace it, even
    // when the value given is 0.
    bool silentIntervalGiven = false;
    using Setter = std::function<void(const std::string&)>;
    // Each setter captures o and line by reference and runs once per occurrence. A repeated option
    // overwrites the earlier value, except --address, which appends.
    const std::map<std::string, Setter> valued = {
        {"--port", [&](const std::string& v) { o.port = v; }},
        {"--baud", [&](const std::string& v) { o.baud = ParseNumber(v, 1, Unlimited, "--baud"); }},
        {"--parity",
         [&](const std::string& v) {
             o.parity = Choice<TParityScheme>("--parity", v,
                                              {{"none", psNone}, {"odd", psOdd}, {"even", psEven}});
         }},
        {"--data-bits",
         [&](const std::string& v) {
             o.dataBits = Choice<TDataBits>("--data-bits", v, {{"7", db7}, {"8", db8}});
         }},
        {"--stop-bits",
         [&](const std::string& v) {
             o.stopBits = Choice<TStopBits>("--stop-bits", v, {{"1", sb1}, {"2", sb2}});
         }},
        {"--mode",
         [&](const std::string& v) {
             o.mode = Choice<TTransmissionMode>("--mode", v, {{"rtu", tmRTU}, {"ascii", tmASCII}});
         }},
        {"--address",
         [&](const std::string& v) {
             // ParseNumber's range of 0 to 255 keeps the cast to uint8_t from losing bits. Whether
             // 0 or a value above 247 is allowed is decided later by CheckArguments, once the
             // command is known.
             o.addresses.push_back(static_cast<std::uint8_t>(ParseNumber(v, 0, 255, "--address")));
         }},
        // A server needs time to answer, and a request is sent at least once.
        {"--timeout",
         [&](const std::string& v) { o.timeout = ParseNumber(v, 1, Unlimited, "--timeout"); }},
        {"--retries",
         [&](const std::string& v) { o.retries = ParseNumber(v, 1, Unlimited, "--retries"); }},
        {"--silent-interval",
         [&](const std::string& v) {
             o.silentInterval = ParseNumber(v, 0, Unlimited, "--silent-interval");
             silentIntervalGiven = true;
         }},
        {"--frame-end",
         [&](const std::string& v) {
             o.frameEnd = Choice<TFrameEnd>("--frame-end", v,
                                            {{"silence", feSilence}, {"predicted", fePredicted}});
         }},
        {"--count",
         [&](const std::string& v) { o.count = ParseNumber(v, 0, Unlimited, "--count"); }},
        {"--interval",
         [&](const std::string& v) { o.interval = ParseNumber(v, 0, Unlimited, "--interval"); }},
        {"--turnaround-delay",
         [&](const std::string& v) {
             line.turnaroundDelay = ParseNumber(v, 0, Unlimited, "--turnaround-delay");
         }},
    };
    // Flags are matched by the whole word and take no value. "--echo=1" matches no flag, and since
    // no valued option is named --echo, it is rejected as unknown.
    const std::map<std::string, bool*> flags = {{"--echo", &o.echo},
                                                {"--rts-toggle", &o.rtsToggle},
                                                {"--trace", &line.trace},
                                                {"--help", &line.help},
                                                {"-h", &line.help}};

    std::size_t i = 0;
    // Stops at the first word not starting with "-". A lone "-" is taken as an option and rejected
    // as unknown.
    for (; i < words.size() && words[i].starts_with("-"); ++i) {
        const std::string& word = words[i];
        // Without "=", equals is npos and name is the whole word.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (const auto flag = flags.find(word); flag != flags.end()) {
            *flag->second = true;
        } else if (const auto option = valued.find(name); option != valued.end()) {
            if (equals != std::string::npos) {
                option->second(word.substr(equals + 1));
            } else if (i + 1 < words.size()) {
                // The next word is taken as the value even if it starts with "-"; for example,
                // "--port --trace" sets the port to "--trace".
                option->second(words[++i]);
            } else {
                throw UsageError(name + " needs a value");
            }
        } else {
            throw UsageError("unknown option " + Printable(word));
        }
    }
    // Returns before the checks below, so "--help" alone needs neither --port nor a command.
    if (line.help) {
        return line;
    }
    // Every word was an option, so no command is left.
    if (i == words.size()) {
        throw UsageError("no command given");
    }
    if (o.port.empty()) {
        throw UsageError("--port is required");
    }
    // USB adapters commonly pause inside an ASCII frame: the standard's gap is one second.
    if (o.mode == tmASCII && !silentIntervalGiven) {
        o.silentInterval = 1000;
    }
    line.command = words[i];
    // Everything after the command word, possibly nothing.
    line.args.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
    return line;
}

void PrintHelp(std::FILE* out) {
    std::fprintf(out, R"(Usage: modbus-serial --port NAME [OPTION...] COMMAND ARG...

Talks Modbus over a serial line: as a client it sends one request and prints the answer; the
server and monitor commands serve or watch the line until interrupted.

Options (defaults are the engine's own):
  --port NAME            serial port; a name without "/" means /dev/NAME (required)
  --baud N               bit/s (19200); a rate that is not a standard one is set as it is
  --parity none|odd|even (even)
  --data-bits 7|8        (8)
  --stop-bits 1|2        (1)
  --mode rtu|ascii       transmission mode (rtu)
  --address N            server address (1); 0 broadcasts a write command: the request is
                         sent, never answered, and ok is printed once it is out. The serve
                         command takes several, each 1 to 247; client commands use the first
  --timeout MS           time the server has to start its reply, at least 1 (1000)
  --retries N            attempts per request, the first included, at least 1 (1)
  --silent-interval N    the silence that ends a frame: character times in RTU mode (4),
                         milliseconds between characters in ASCII mode (1000)
  --frame-end silence|predicted
                         how the end of an RTU frame is found: after the silent interval
                         (silence), or as soon as the length its first bytes tell has arrived
                         with a good check, falling back to the silence (predicted)
  --turnaround-delay MS  pause after a broadcast (100)
  --echo                 the line echoes what is sent (a two-wire adapter); drop the echo
  --rts-toggle           raise RTS while sending
  --count N              repeat a client command N times, 0 until interrupted (1); then
                         print one summary line on stderr: the count of each outcome and the
                         round trip's min, median, p99 and max in milliseconds
  --interval MS          start a repetition every MS milliseconds (0: at once)
  --trace                show every frame sent (>) and received (<) on stderr, in hex
  --help                 this text

Numbers are decimal or 0x-hex.

Commands:
)");
    // AllCommands orders them by mode, client commands first. Each entry is the name, then a space
    // and its usage when there is one, then the wrapped help on the following lines.
    for (const Command* command : AllCommands()) {
        std::fprintf(out, "  %s%s%s\n%s", command->name.c_str(), command->usage.empty() ? "" : " ",
                     command->usage.c_str(), Wrapped(command->help).c_str());
    }
    std::fprintf(out, R"(
Exit status: 0 normal reply; 2 no reply; 3 exception reply (stderr: exception N: TEXT);
4 invalid frame; 5 unmatched reply; 64 bad usage, or an argument the engine refuses (stderr:
its message); 69 the port cannot be opened, or the line was lost; 130 interrupted (SIGINT,
SIGTERM, SIGHUP). With --count: 0 when every request got a normal reply, else the status of
the last one that did not; 130 when a signal ended the run, after its summary.
)");
}

} // namespace modbus_serial
