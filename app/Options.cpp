/*
 * Turns metrova's command-line arguments into an Options value and writes the help text, both from
 * one table of option specs. Each spec gives an option's name, its argument (none for a flag) and
 * its help line, and holds a lambda that checks the value, often through number or integer, and
 * stores it. parseOptions finds the spec for each argument, takes its value after '=' or from the
 * next argument, and stops at the first error with the option name in front of the message.
 * optionsHelp walks the same table in the same order, so an entry added there is both parsed and
 * listed.
 */
#include "app/Options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/device/Location.h"
#include "platform/foundation/Log.h"

namespace {

struct OptionSpec {
    const char* name;
    const char* argument; // nullptr for a flag
    const char* help;
    // Gets the value (empty for a flag) and returns a complaint without the option name, which
    // parseOptions puts in front; std::nullopt means the value was accepted and stored.
    std::function<std::optional<std::string>(Options&, const std::string&)> apply;
};

// Accepts only text that strtod reads whole as a finite value in [min, max], and leaves out
// untouched on failure. strtod also takes leading blanks and forms such as 1e3. The empty test is
// needed because strtod on "" stops at the terminator, so the *end test alone would let it pass.
std::optional<std::string> number(const std::string& text, double& out, double min, double max) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || !std::isfinite(v) || v < min || v > max)
        return "expects a number from " + std::to_string(int(min)) + " to " + std::to_string(int(max)) +
               ", not " + foundation::quotedForMessage(text);
    out = v;
    return std::nullopt;
}

// A whole number in [min, max], nothing else (no sign of a fraction, no trailing text).
std::optional<std::string> integer(const std::string& text, std::optional<int>& out, int min, int max) {
    // Testing the first character for a digit refuses the sign and leading blanks that strtol
    // would skip, so "-1", "+5" and " 5" all fail. errno is cleared first so that ERANGE reports
    // only this call, as for twenty nines in a row.
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || *end != 0 || errno == ERANGE ||
        v < min || v > max)
        return "expects a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
               ", not '" + text + "'";
    // The range check above makes this cast exact.
    out = int(v);
    return std::nullopt;
}

// Built once, on the first call; its order is the order of the help text. Names must differ, since
// parseOptions keeps the last entry that matches.
const std::vector<OptionSpec>& specs() {
    static const std::vector<OptionSpec> table = {
        {"--help", nullptr, "show this help and exit",
         [](Options& o, const std::string&) { return o.help = true, std::nullopt; }},
        {"--headless", nullptr, "run without a window",
         [](Options& o, const std::string&) { return o.headless = true, std::nullopt; }},
        {"--duration", "SECONDS", "headless without a script: run this long, then end (default 5)",
         [](Options& o, const std::string& v) { return number(v, o.duration, 0, 1e7); }},
        {"--snapshot", "PATH", "write the screen as PNG at the end of the run",
         [](Options& o, const std::string& v) { return o.snapshot = v, std::nullopt; }},
        {"--script", "PATH", "drive the application with a script of input commands",
         [](Options& o, const std::string& v) { return o.script = v, std::nullopt; }},
        {"--virtual-clock", nullptr, "let time jump from one due event to the next",
         [](Options& o, const std::string&) { return o.virtualClock = true, std::nullopt; }},
        {"--start-time", "SECONDS",
         "with --virtual-clock: the wall time at start, seconds since 1970 (default 2026-01-01 00:00 UTC)",
         [](Options& o, const std::string& v) {
             // startTime is an optional, so the value is parsed into a local and stored only when
             // valid; after an error the option stays unset.
             double t = 0;
             auto error = number(v, t, 0, 2e9);
             if (!error)
                 o.startTime = t;
             return error;
         }},
        {"--zoom", "F", "scale the window by F",
         [](Options& o, const std::string& v) { return number(v, o.zoom, 0.1, 10); }},
        {"--device", "NAME", "device profile: iphone, iphone6 (default), iphone6plus, ipad",
         [](Options& o, const std::string& v) { return o.device = v, std::nullopt; }},
        {"--launched-in-background", nullptr, "start as a paired watch would, in the background",
         [](Options& o, const std::string&) { return o.launchedInBackground = true, std::nullopt; }},
        {"--audio-file", "PATH", "measure a WAV file (looped) instead of the microphone",
         [](Options& o, const std::string& v) { return o.audioFile = v, std::nullopt; }},
        {"--deny-microphone", nullptr, "refuse the microphone permission",
         [](Options& o, const std::string&) { return o.denyMicrophone = true, std::nullopt; }},
        {"--camera-file", "PATH", "show an image or a video file (looped) instead of the camera",
         [](Options& o, const std::string& v) { return o.cameraFile = v, std::nullopt; }},
        {"--deny-camera", nullptr, "refuse the camera permission",
         [](Options& o, const std::string&) { return o.denyCamera = true, std::nullopt; }},
        {"--print-levels", nullptr, "print every level update on standard output",
         [](Options& o, const std::string&) { return o.printLevels = true, std::nullopt; }},
        {"--no-mail", nullptr, "behave as a device without a mail account",
         [](Options& o, const std::string&) { return o.noMail = true, std::nullopt; }},
        {"--location", "LAT,LON[,ALT]",
         "stand at this place (degrees, metres above sea level) instead of asking the location service",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // An empty result from parsePlace leaves location unset and returns the message
             // below.
             o.location = device::parsePlace(v);
             if (!o.location)
                 return "needs a latitude (-90 to 90) and a longitude (-180 to 180), and maybe an altitude "
                        "(-11000 to 100000 metres), such as 48.85,2.35 or 45.83,6.86,4808";
             return std::nullopt;
         }},
        {"--torch", "sim", "simulate a torch: its state in the window title and the debug log",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // The only value accepted; the argument is there so that other torch kinds could
             // share the option.
             if (v != "sim")
                 return "knows only sim, not " + foundation::quotedForMessage(v);
             o.simulatedTorch = true;
             return std::nullopt;
         }},
        {"--simulate-sensors", nullptr,
         "simulate every motion, field and pressure sensor (a device lying at the --location place)",
         [](Options& o, const std::string&) { return o.simulateSensors = true, std::nullopt; }},
        {"--acceleration-file", "PATH", "replay an acceleration recording (accdata.txt, looped) as the accelerometer",
         [](Options& o, const std::string& v) { return o.accelerationFile = v, std::nullopt; }},
        {"--simulate-acceleration", "MODE",
         "the acceleration simulator as the accelerometer: random, loop or once (a recording: the "
         "--acceleration-file, else Documents/accdata.txt)",
         [](Options& o, const std::string& v) -> std::optional<std::string> {
             // The index of the match is the stored mode (random 0, loop 1, once 2), as
             // Options::accelerationSimulator reads it. The comparison is exact, so "Loop" fails.
             static const char* const kModes[] = {"random", "loop", "once"};
             for (int mode = 0; mode < 3; ++mode)
                 if (v == kModes[mode])
                     return o.accelerationSimulator = mode, std::nullopt;
             return "knows random, loop and once, not " + foundation::quotedForMessage(v);
         }},
        {"--record-acceleration", "SECONDS",
         "record the accelerometer this long into Documents/accdata.txt, then offer it by e-mail",
         [](Options& o, const std::string& v) {
             // Parsed into a local, like --start-time, so a bad value leaves the optional empty;
             // the lower bound of 1 refuses a recording of 0 seconds.
             double seconds = 0;
             auto error = number(v, seconds, 1, 1e6);
             if (!error)
                 o.recordAcceleration = seconds;
             return error;
         }},
        {"--record-rate", "N", "with --record-acceleration: samples a second (1-100, default 10)",
         [](Options& o, const std::string& v) { return integer(v, o.recordRate, 1, 100); }},
        {"--tool", "N", "open tool N (0-14; 9 is the sound-level meter) as the last used tool",
         [](Options& o, const std::string& v) { return integer(v, o.tool, 0, 14); }},
    };
    return table;
}

} // namespace

// Reads the arguments left to right. A repeated option overwrites the earlier value. The first
// error ends the parse with r.error set and r.options holding only what came before it.
OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Only an argument that starts with "--" is split, at its first '=': "--zoom=2" gives the
        // name "--zoom" and the value "2". "--duration=" gives an empty value, which number then
        // refuses.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const auto& s : specs())
            if (arg == s.name)
                spec = &s;
        if (!spec) {
            // Quotes the whole argument, "=value" included, so the message shows what was typed.
            r.error = "unknown option " + foundation::quotedForMessage(args[i]) + " (see --help)";
            return r;
        }
        // Without an inline value the next argument is taken whatever it looks like, so "--script
        // --headless" uses "--headless" as the path. At the end of the list the message is, for
        // instance, "--zoom needs F".
        if (spec->argument && !hasInlineValue) {
            if (i + 1 >= args.size()) {
                r.error = arg + " needs " + spec->argument;
                return r;
            }
            value = args[++i];
        } else if (!spec->argument && hasInlineValue) {
            r.error = arg + " takes no value";
            return r;
        }
        // The option name leads the complaint: "--duration abc" reads "--duration expects a number
        // from 0 to 10000000, not" followed by the quoted text.
        if (auto err = spec->apply(r.options, value)) {
            r.error = arg + " " + *err;
            return r;
        }
    }
    return r;
}

std::string optionsHelp() {
    std::string out = "Usage: metrova [OPTIONS]\n\nA sound-level meter.\n\nOptions:\n";
    for (const auto& s : specs()) {
        std::string left = std::string("  ") + s.name + (s.argument ? std::string(" ") + s.argument : "");
        // Pads the name column to 32 characters so that every help text starts in one column: "
        // --launched-in-background" has 26 and gets 6 blanks. A left part of 32 or more gets two
        // blanks instead.
        if (left.size() < 32)
            left.resize(32, ' ');
        else
            left += "  ";
        out += left + s.help + "\n";
    }
    // Fixed text, since these variables are read elsewhere and have no spec in the table.
    out += "\nEnvironment:\n"
           "  METROVA_HOME    folder of the application's data (default $XDG_DATA_HOME/metrova)\n"
           "  METROVA_BUNDLE  folder of the application's resources (default: bundle beside the program)\n"
           "  METROVA_DEVICE  device profile, as --device\n"
           "  METROVA_DEBUG   print debug messages\n";
    return out;
}
