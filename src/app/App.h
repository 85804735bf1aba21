#pragma once
// The program's modes: window, screenshots of every screen, scripted session.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/Engine.h"

namespace app {

/// The packaged assets folder: for a program installed in PREFIX/bin, PREFIX/share/sixstrings/
/// assets if it exists; else the baked-in build folder if it exists; else "assets" next to the
/// program at `programPath`.
std::filesystem::path defaultAssetsDir(const std::filesystem::path& programPath);
/// Page addresses for the run: defaults, then `dataDir`/settings.json, then the options.
void applyPageSettings(const AppOptions& options, const std::filesystem::path& dataDir);
/// Registers the screens and templates on `engine`.
void setUpEngine(engine::Engine& engine);

/// The per-user data folder of a window run: ".../SixStrings" (on Linux
/// ~/.local/share/SixStrings).
std::filesystem::path defaultDataDir();
/// The log's copy of a window run: $XDG_STATE_HOME/SixStrings/sixstrings.log (default
/// ~/.local/state/SixStrings/sixstrings.log).
std::filesystem::path logFile();
/// Opens the window on "Splash" with real audio; returns the exit code.
int runWindow(const AppOptions& options, const std::filesystem::path& assetsDir);
/// Writes one PNG per screen into options.screenshotDir; returns the exit code.
int runScreenshots(const AppOptions& options, const std::filesystem::path& assetsDir,
                   std::ostream& out, std::ostream& err);
/// Runs options.script on the headless backend; 0 passed, 1 failed, 2 invalid script.
int runScript(const AppOptions& options, const std::filesystem::path& assetsDir, std::ostream& out,
              std::ostream& err);
/// The whole program: parses `args` (without the program name) and runs the chosen mode.
int runApp(const std::filesystem::path& programPath, const std::vector<std::string>& args);

}  // namespace app
