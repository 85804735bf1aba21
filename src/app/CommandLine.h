#pragma once
// The command line of the sixstrings program.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Everything the command line can ask for.
struct AppOptions {
    bool help = false;                                   ///< --help: print usage and exit.
    bool version = false;                                ///< --version: print version and exit.
    std::optional<std::filesystem::path> dataDir;        ///< --data-dir: persistent data folder.
    std::optional<std::filesystem::path> assetsDir;      ///< --assets-dir: packaged assets folder.
    std::optional<std::string> language;                 ///< --lang: English language name.
    std::optional<std::string> privacyUrl;               ///< --privacy-url: privacy page address.
    std::optional<std::string> termsUrl;                 ///< --terms-url: terms page address.
    std::optional<std::filesystem::path> screenshotDir;  ///< --screenshot: PNG output folder.
    std::optional<std::filesystem::path> audioOut;       ///< --audio-out: WAV file to write.
    std::optional<std::filesystem::path> script;         ///< --script: scripted session file.
    std::optional<std::filesystem::path> micIn;  ///< --mic-in: WAV file heard as the microphone.
    std::optional<std::string> mic;              ///< --mic: name of the capture device.
};

/// Outcome of parsing: the options, or an error message for the user.
struct ParseResult {
    AppOptions options;  ///< Valid when error is empty.
    std::string error;   ///< Why the command line was refused ("" if accepted).
};

/// Parses argv[1..] ("--opt value" or "--opt=value"); unknown options and missing values are
/// errors.
ParseResult parseCommandLine(const std::vector<std::string>& args);
/// The --help text.
std::string usageText();
/// The --version text ("sixstrings 0.1.0").
std::string versionText();
/// True for a language name made of letters only ("German", "ChineseSimplified").
bool isLanguageName(const std::string& name);

}  // namespace app
