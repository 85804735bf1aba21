/*
 * Turns the argument list into AppOptions, or into one message for the user. A table maps each
 * option that takes a value to a setter, which checks the value and stores it; an empty string
 * from the setter means accepted. Parsing runs left to right and stops at the first error. No file
 * or folder is touched here, so whether a path exists is left to the run modes.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <functional>
#include <map>

#include "foundation/flow/PageSettings.h"

#ifndef SIX_VERSION
#define SIX_VERSION "0.0.0"
#endif

namespace app {

bool isLanguageName(const std::string& name) {
    // An empty name would pass the loop below, so it is refused here, as is one over 40 bytes.
    if (name.empty() || name.size() > 40) {
        return false;
    }
    // The unsigned char matters: std::isalpha is undefined for negative values, which a plain char
    // may give for non-ASCII bytes. Hyphens, digits and spaces fail, so "pt-BR" is refused.
    for (unsigned char c : name) {
        if (!std::isalpha(c)) {
            return false;
        }
    }
    return true;
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    using Setter = std::function<std::string(const std::string&)>;
    // Makes a setter for one path field. The inner lambda refers to the field inside `r`, not to
    // the parameter, so it stays valid after this call returns, but only as long as `r` lives.
    const auto path = [](std::optional<std::filesystem::path>& field) {
        return [&field](const std::string& v) -> std::string {
            if (v.empty()) {
                return "needs a non-empty path";
            }
            field = v;
            return {};
        };
    };
    const auto url = [](std::optional<std::string>& field) {
        return [&field](const std::string& v) -> std::string {
            if (!Util::PageSettings::isWebAddress(v)) {
                return "needs an http:// or https:// address";
            }
            field = v;
            return {};
        };
    };
    // Setters write straight into `r.options`, so a repeated option keeps its last value. --mic
    // takes any text, even an empty one.
    const std::map<std::string, Setter> valued = {
        {"--data-dir", path(o.dataDir)},
        {"--assets-dir", path(o.assetsDir)},
        {"--screenshot", path(o.screenshotDir)},
        {"--audio-out", path(o.audioOut)},
        {"--script", path(o.script)},
        {"--mic-in", path(o.micIn)},
        {"--mic",
         [&o](const std::string& v) -> std::string {
             o.mic = v;
             return {};
         }},
        {"--privacy-url", url(o.privacyUrl)},
        {"--terms-url", url(o.termsUrl)},
        {"--lang",
         [&o](const std::string& v) -> std::string {
             if (!isLanguageName(v)) {
                 return "needs an English language name such as German";
             }
             o.language = v;
             return {};
         }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Parsing goes on after --help and --version, so an error later in the line still wins
        // over them.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        std::optional<std::string> value;
        // Splits at the first '=' only: "--data-dir=a=b" gives the option "--data-dir" and the
        // value "a=b". "--data-dir=" gives an empty value, not a missing one, and the setter
        // refuses it.
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const auto it = valued.find(arg);
        if (it == valued.end()) {
            // Quotes the argument as typed, since `arg` may have lost its "=value" part.
            r.error = "unknown option: " + args[i];
            return r;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                r.error = arg + " needs a value";
                return r;
            }
            // The next argument is taken whatever it looks like: "--data-dir --help" names a
            // folder "--help" and prints no help. The increment keeps the loop from reading it
            // again as an option.
            value = args[++i];
        }
        if (std::string why = it->second(*value); !why.empty()) {
            r.error = arg + " " + why;
            return r;
        }
    }
    return r;
}

std::string versionText() {
    return std::string("sixstrings ") + SIX_VERSION + "\n";
}

// Printed as it stands, line breaks included. Nothing ties it to the table in parseCommandLine, so
// a new or changed option has to be entered in both.
std::string usageText() {
    return R"(Usage: sixstrings [options]

Six Strings, a guitar practice app. Without options it opens a window on the start screen.

Options:
  --help                 Print this help and exit.
  --version              Print the version and exit.
  --data-dir DIR         Persistent data folder (profile, chord bar, ...). Default: the
                         system's per-user folder (window) or a fresh temporary folder
                         (--script and --screenshot runs).
  --assets-dir DIR       Packaged assets folder (pictures, clips, chords.db, catalogues).
                         Default: the build's assets folder, else "assets" next to the program.
  --lang NAME            Use this language instead of the system's (English name: German, ...).
  --privacy-url URL      Privacy-policy page address (overrides settings.json).
  --terms-url URL        Terms-of-use page address (overrides settings.json).
  --screenshot DIR       Without --script: render every screen offscreen after 1.5 s and write
                         DIR/<Screen>.png, then exit. With --script: folder of its screenshots.
  --audio-out FILE.wav   Also write what the app sounds to a 44100 Hz 16-bit stereo WAV file.
  --mic-in FILE.wav      Hear this file instead of the microphone, from the moment the app
                         first listens, in step with the clock (virtual in --script runs).
  --mic NAME             Listen to the capture device of this name (default: the system's).
  --script FILE          Run a scripted session without a window (virtual clock, 60 fps) and
                         exit: 0 all went well, 1 an expectation failed, 2 the script is invalid.
)";
}

}  // namespace app
