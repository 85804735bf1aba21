#include "app/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <system_error>

#include "app/AppScreens.h"
#include "app/DataFolder.h"
#include "app/HeadlessSession.h"
#include "app/OfflineMix.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/WindowState.h"
#include "desktop/KeyBindings.h"
#include "desktop/MidiPorts.h"
#include "foundation/DataFolderMove.h"
#include "foundation/flow/PageSettings.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/DesktopStoreReview.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDevice.h"
#include "settings/PreferenceApplier.h"
#include "settings/Preferences.h"

#ifndef SIX_ASSETS_DIR
#define SIX_ASSETS_DIR ""
#endif
#ifndef SIX_INSTALL_ASSETS
#define SIX_INSTALL_ASSETS "share/sixstrings/assets"
#endif
#ifndef SIX_INSTALL_BINDIR
#define SIX_INSTALL_BINDIR "bin"
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

// Settle time of a screen before its screenshot, s of virtual time.
constexpr float kSettleSeconds = 1.5f;

// A script or screenshot run on a folder in use waits this long for it, then gives up; a
// window is refused at once, as a browser refuses a profile in use.
constexpr std::chrono::seconds kOffscreenLockWait(60);

// Exit code of a run refused before it starts (bad command line, unusable data folder).
constexpr int kRefused = 2;

// Device services of the window with the system language replaced by --lang.
class LanguageDevice : public engine::Device {
  public:
    LanguageDevice(std::unique_ptr<engine::Device> inner, std::string language)
        : inner_(std::move(inner)), language_(std::move(language)) {}
    engine::Rect safeArea() const override { return inner_->safeArea(); }
    engine::Vec2 displaySize() const override { return inner_->displaySize(); }
    void setNeverSleep() override { inner_->setNeverSleep(); }
    bool neverSleep() const override { return inner_->neverSleep(); }
    std::string systemLanguage() const override { return language_; }
    bool openUrl(const std::string& url) override { return inner_->openUrl(url); }
    fs::path persistentDataPath() const override { return inner_->persistentDataPath(); }
    bool setFullscreen(bool on) override { return inner_->setFullscreen(on); }
    bool fullscreen() const override { return inner_->fullscreen(); }
    std::vector<std::string> audioDevices(bool capture) const override {
        return inner_->audioDevices(capture);
    }

  private:
    std::unique_ptr<engine::Device> inner_;
    std::string language_;
};

// Offscreen runs need no display.
void useDummyVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
}

std::optional<fs::path> ensureFolder(const fs::path& dir, std::ostream& err) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        err << "sixstrings: cannot use folder " << dir.string() << "\n";
        return std::nullopt;
    }
    return dir;
}

// Mixes what the session's voices played into `wav`; false (and a message) on failure.
// Why --audio-out may not be written: the recording would replace a file of the data folder
// (a profile, a song) or of the packaged assets. "" when it may.
std::string audioOutProblem(const fs::path& wav, const std::optional<fs::path>& dataDir,
                            const fs::path& assetsDir) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(fs::absolute(wav, ec), ec);
    auto inside = [&](const fs::path& folder) {
        std::error_code e;
        const fs::path f = fs::weakly_canonical(fs::absolute(folder, e), e);
        if (e || f.empty())
            return false;
        const auto rel = target.lexically_relative(f);
        return !rel.empty() && *rel.begin() != "..";
    };
    if (dataDir && inside(*dataDir))
        return "--audio-out " + engine::Log::escaped(wav.string()) +
               " lies in the data folder; choose a file outside it";
    if (inside(assetsDir))
        return "--audio-out " + engine::Log::escaped(wav.string()) +
               " lies in the assets folder; choose a file outside it";
    return {};
}

bool writeMix(HeadlessSession& session, const fs::path& wav, std::ostream& err) {
    std::string why;
    if (!writeOfflineMix(session.audio().events(), session.engine().resources(), session.time(),
                         wav, why)) {
        err << "sixstrings: " << why << "\n";
        return false;
    }
    return true;
}

}  // namespace

fs::path defaultAssetsDir(const fs::path& programPath) {
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(programPath, ec);
    if (ec) {
        exe = programPath;
    }
    // An installed program: PREFIX/bin/sixstrings reads PREFIX/share/sixstrings/assets.
    const fs::path bin = SIX_INSTALL_BINDIR;
    if (exe.parent_path().filename() == bin.filename()) {
        const fs::path installed = exe.parent_path().parent_path() / SIX_INSTALL_ASSETS;
        if (fs::is_directory(installed, ec)) {
            return installed;
        }
    }
    const fs::path baked = SIX_ASSETS_DIR;
    if (!baked.empty() && fs::is_directory(baked, ec)) {
        return baked;
    }
    return exe.parent_path() / "assets";
}

void applyPageSettings(const AppOptions& options, const fs::path& dataDir) {
    Util::PageSettings& s = Util::PageSettings::current();
    s.reset();
    s.loadFile(dataDir / "settings.json");
    if (options.privacyUrl) {
        s.setPrivacyPolicyUrl(*options.privacyUrl);
    }
    if (options.termsUrl) {
        s.setTermsOfUseUrl(*options.termsUrl);
    }
}

void setUpEngine(engine::Engine& engine) {
    screens::registerAppScreens(engine);
    settings::PreferenceApplier::install();
    desktop::KeyBindings::install();
}

namespace {

// A headless run of the app: its data in --data-dir or in a temporary folder removed with the
// run, the page settings applied and the screens registered.
struct OffscreenRun {
    OffscreenRun(const AppOptions& options, const fs::path& assetsDir)
        : temp(options.dataDir ? nullptr : std::make_unique<TempFolder>()),
          dataDir(options.dataDir ? *options.dataDir : temp->path()),
          session(assetsDir, dataDir, options.language) {
        applyPageSettings(options, dataDir);
        setUpEngine(session.engine());
    }
    std::unique_ptr<TempFolder> temp;
    fs::path dataDir;
    HeadlessSession session;
};

}  // namespace

namespace {

// Says `text` on stderr, in the log and, where a display is, in a message box (a user who
// started the app from a menu sees no terminal).
void tellUser(SDL_MessageBoxFlags kind, const std::string& text, SDL_Window* parent = nullptr) {
    std::cerr << "sixstrings: " << text << "\n";
    if (kind == SDL_MESSAGEBOX_ERROR) {
        engine::Log::error(text);
    } else {
        engine::Log::warning(text);
    }
    SDL_ShowSimpleMessageBox(kind, "Six Strings", text.c_str(), parent);
}

// SDL falls back on drivers that show nothing when no display is reachable.
bool showsNothing(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
           std::strcmp(driver, "dummy") == 0;
}

// The smallest window: the canvas at two thirds, where the smallest labels are 8.7 px high.
constexpr int kMinWindowWidth = 1280;
constexpr int kMinWindowHeight = 720;

}  // namespace

fs::path defaultDataDir() {
    if (char* pref = SDL_GetPrefPath("", "SixStrings")) {
        fs::path dir = pref;
        SDL_free(pref);
        return dir;
    }
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : ".") / ".local" / "share" / "SixStrings";
}

fs::path logFile() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path base = state != nullptr && *state == '/'
                              ? fs::path(state)
                              : fs::path(home != nullptr ? home : ".") / ".local" / "state";
    return base / "SixStrings" / "sixstrings.log";
}

int runWindow(const AppOptions& options, const fs::path& assetsDir) {
    std::string why;
    // A window needs a display; without one SDL would run on a driver that shows nothing.
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
        (!driverChosen && showsNothing(SDL_GetCurrentVideoDriver()))) {
        std::cerr << "sixstrings: no display to open a window on (DISPLAY and WAYLAND_DISPLAY "
                     "reach none); --screenshot and --script run without one\n";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return kRefused;
    }
    struct VideoHold {
        ~VideoHold() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    } video;
    // An unusable --data-dir is said before any window opens.
    fs::path dataDir;
    if (options.dataDir) {
        if (std::string problem = dataFolderProblem(*options.dataDir); !problem.empty()) {
            std::cerr << "sixstrings: cannot use " << options.dataDir->string()
                      << " as the data folder: " << problem << "\n";
            return kRefused;
        }
        dataDir = *options.dataDir;
    } else {
        dataDir = defaultDataDir();
        // Earlier builds kept their data one folder deeper.
        const Util::DataFolderMoveResult moved =
            Util::moveDataFolder(dataDir / "SixStrings", dataDir);
        if (moved.busy) {
            tellUser(SDL_MESSAGEBOX_ERROR,
                     "the data folder " + (dataDir / "SixStrings").string() +
                         " is in use by an older Six Strings; close it first");
            return kRefused;
        }
        if (!moved.error.empty()) {
            engine::Log::error("data folder move: " + moved.error);
        }
    }
    const std::unique_ptr<DataFolderLock> lock =
        openDataFolder(dataDir, std::chrono::milliseconds(0), why);
    if (!lock) {
        tellUser(SDL_MESSAGEBOX_ERROR, why);
        return kRefused;
    }
    if (options.audioOut) {
        if (std::string problem = audioOutProblem(*options.audioOut, dataDir, assetsDir);
            !problem.empty()) {
            tellUser(SDL_MESSAGEBOX_ERROR, problem);
            return kRefused;
        }
    }
    // A window run keeps a copy of its log where the desktop keeps programs' state.
    if (engine::Log::setFile(logFile().string())) {
        engine::Log::info("log copy: " + engine::Log::escaped(logFile().string(), 4096) +
                          ", data folder: " + engine::Log::escaped(dataDir.string(), 4096));
    }
    engine::sdl::SdlAppOptions place;
    if (const std::optional<WindowState> s = loadWindowState(dataDir)) {
        place.x = s->x;
        place.y = s->y;
        place.width = s->width;
        place.height = s->height;
        place.maximized = s->maximized;
        place.fullscreen = s->fullscreen;
    }
    place.minWidth = kMinWindowWidth;
    place.minHeight = kMinWindowHeight;
    place.iconFile = (assetsDir / "Images" / "AppIcon.svg").string();
    engine::sdl::SdlApp window(place);
    std::unique_ptr<engine::Device> device = window.makeDevice(dataDir);
    // The language and sound device chosen in the settings, unless the command line says.
    settings::Preferences::load(dataDir);
    const settings::Preferences& prefs = settings::Preferences::current();
    if (options.language) {
        device = std::make_unique<LanguageDevice>(std::move(device), *options.language);
    } else if (!prefs.language.empty()) {
        device = std::make_unique<LanguageDevice>(std::move(device), prefs.language);
    }
    auto audio = std::make_unique<engine::sdl::SdlAudio>(options.audioOut, prefs.audioOutput);
    engine::sdl::SdlAudio* recorder = audio.get();
    if (!audio->isOpen()) {
        tellUser(SDL_MESSAGEBOX_WARNING,
                 "no sound device could be opened: the app runs, but plays no sound",
                 window.window());
    }
    engine::Engine engine(std::move(audio), std::move(device), engine::Resources(assetsDir));
    engine.setServices(std::make_unique<engine::sdl::DesktopStoreReview>(),
                       std::make_unique<engine::sdl::SystemWallClock>());
    applyPageSettings(options, dataDir);
    setUpEngine(engine);
    desktop::MidiPorts::install();
    engine.screens().loadNow("Splash");
    int rc = window.run(engine);
    // A recording that could not be made whole is a failed run, said at its end.
    if (options.audioOut && !recorder->stopCapture()) {
        std::cerr << "sixstrings: " << recorder->captureError() << "\n";
        rc = rc == 0 ? 1 : rc;
    }
    const engine::sdl::WindowPlace p = window.place();
    if (!saveWindowState(dataDir, {p.x, p.y, p.width, p.height, p.maximized, p.fullscreen})) {
        engine::Log::warning("cannot store the window's place");
    }
    return rc;
}

namespace {

// Checks and locks --data-dir of an offscreen run; false (and the message) when it cannot be
// used. Without --data-dir the run has a fresh folder of its own and needs no lock.
bool lockOffscreenFolder(const AppOptions& options, std::unique_ptr<DataFolderLock>& lock,
                         std::ostream& err) {
    if (!options.dataDir) {
        return true;
    }
    std::string why;
    lock = openDataFolder(*options.dataDir, kOffscreenLockWait, why);
    if (!lock) {
        err << "sixstrings: " << why << "\n";
        return false;
    }
    return true;
}

// False (and the message) when --audio-out names a file of the data or assets folder.
bool audioOutAllowed(const AppOptions& options, const fs::path& assetsDir, std::ostream& err) {
    if (!options.audioOut) {
        return true;
    }
    const std::string problem = audioOutProblem(*options.audioOut, options.dataDir, assetsDir);
    if (!problem.empty()) {
        err << "sixstrings: " << problem << "\n";
    }
    return problem.empty();
}

}  // namespace

int runScreenshots(const AppOptions& options, const fs::path& assetsDir, std::ostream& out,
                   std::ostream& err) {
    useDummyVideo();
    std::unique_ptr<DataFolderLock> lock;
    if (!audioOutAllowed(options, assetsDir, err) || !lockOffscreenFolder(options, lock, err)) {
        return kRefused;
    }
    const std::optional<fs::path> shots = ensureFolder(*options.screenshotDir, err);
    if (!shots) {
        return 1;
    }
    OffscreenRun run(options, assetsDir);
    HeadlessSession& session = run.session;
    int failures = 0;
    for (const std::string& name : screens::appScreenNames()) {
        session.engine().screens().loadNow(name);
        session.frame();
        session.advance(kSettleSeconds);
        const fs::path png = *shots / (name + ".png");
        if (session.engine().screens().currentName() != name) {
            err << "sixstrings: screen " << name << " left for \""
                << session.engine().screens().currentName() << "\" while settling\n";
        }
        if (engine::sdl::saveScreenshot(session.engine().screens(), png)) {
            out << "screenshot " << png.string() << "\n";
        } else {
            err << "sixstrings: cannot write " << png.string() << "\n";
            ++failures;
        }
    }
    if (options.audioOut && !writeMix(session, *options.audioOut, err)) {
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

int runScript(const AppOptions& options, const fs::path& assetsDir, std::ostream& out,
              std::ostream& err) {
    useDummyVideo();
    const fs::path scriptFile = *options.script;
    const std::optional<std::string> text = engine::readFile(scriptFile);
    if (!text) {
        err << "sixstrings: cannot read script " << scriptFile.string() << "\n";
        return 2;
    }
    const ParsedScript parsed = parseScript(*text);
    if (!parsed.error.empty()) {
        err << scriptFile.string() << ": " << parsed.error << "\n";
        return 2;
    }
    fs::path shotDir = options.screenshotDir ? *options.screenshotDir : scriptFile.parent_path();
    if (shotDir.empty()) {
        shotDir = ".";
    }
    if (!ensureFolder(shotDir, err)) {
        return 1;
    }
    std::unique_ptr<DataFolderLock> lock;
    if (!audioOutAllowed(options, assetsDir, err) || !lockOffscreenFolder(options, lock, err)) {
        return kRefused;
    }
    OffscreenRun run(options, assetsDir);
    HeadlessSession& session = run.session;
    // The script begins once the start screen has run its first frame (the switch takes one).
    session.engine().screens().loadNow("Splash");
    session.frame();
    session.frame();
    int rc =
        runScriptSteps(session, parsed.steps, shotDir, scriptFile.filename().string(), out, err);
    if (options.audioOut && !writeMix(session, *options.audioOut, err)) {
        rc = rc == 0 ? 1 : rc;
    }
    return rc;
}

int runApp(const fs::path& programPath, const std::vector<std::string>& args) {
    const ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "sixstrings: " << parsed.error << "\n(see sixstrings --help)\n";
        return 2;
    }
    const AppOptions& o = parsed.options;
    if (o.help) {
        std::cout << usageText();
        return 0;
    }
    if (o.version) {
        std::cout << versionText();
        return 0;
    }
    const fs::path assets = o.assetsDir ? *o.assetsDir : defaultAssetsDir(programPath);
    if (!fs::is_directory(assets)) {
        std::cerr << "sixstrings: no assets folder at " << assets.string()
                  << " (use --assets-dir)\n";
        return 2;
    }
    engine::Log::info("assets: " + engine::Log::escaped(assets.string(), 4096));
    try {
        if (o.script) {
            return runScript(o, assets, std::cout, std::cerr);
        }
        if (o.screenshotDir) {
            return runScreenshots(o, assets, std::cout, std::cerr);
        }
        return runWindow(o, assets);
    } catch (const std::exception& e) {
        std::cerr << "sixstrings: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace app
