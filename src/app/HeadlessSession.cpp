/*
 * Drives an engine by hand: time moves on only when a frame is run, so the same calls step it
 * through the same frames. Each input helper hands its events to the engine and then runs a frame
 * in which they can take effect. The engine owns the recording audio and the headless device; the
 * session keeps plain pointers to both for its accessors.
 */
#include "app/HeadlessSession.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/sdl/DesktopStoreReview.h"

namespace app {

namespace fs = std::filesystem;

namespace {
constexpr int kPointer = 0;
constexpr float kFrame = 1.0f / HeadlessSession::fps;
}  // namespace

TempFolder::TempFolder() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("sixstrings-" + std::to_string(rd()));
        std::error_code ec;
        // False for a name that already exists, so a folder someone else made is not adopted and
        // later deleted; another random name is tried instead.
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

HeadlessSession::HeadlessSession(const fs::path& assetsDir, const fs::path& dataDir,
                                 const std::optional<std::string>& language) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    auto audio = std::make_unique<engine::RecordingAudio>();
    auto device = std::make_unique<engine::HeadlessDevice>(dataDir);
    if (language) {
        device->setLanguage(*language);
    }
    // Taken before the moves below empty the two owners; valid for as long as engine_ lives.
    audio_ = audio.get();
    device_ = device.get();
    engine_ = std::make_unique<engine::Engine>(std::move(audio), std::move(device),
                                               engine::Resources(assetsDir));
    // Scripted runs record review requests; their calendar starts at the real date.
    engine_->setServices(
        std::make_unique<engine::RecordingStoreReview>(),
        std::make_unique<engine::VirtualWallClock>(engine::sdl::SystemWallClock().now()));
}

void HeadlessSession::frame() {
    engine_->tick(kFrame);
}

void HeadlessSession::advance(float seconds) {
    // Rounds to whole frames: 0.02 s is 1.2 frames and runs one, 0.008 s runs none.
    const long n = std::lround(double(seconds) * fps);
    for (long i = 0; i < n; ++i) {
        frame();
    }
}

void HeadlessSession::tap(engine::Vec2 canvas) {
    engine_->input().pointerDown(kPointer, canvas);
    engine_->input().pointerUp(kPointer, canvas);
    frame();
}

void HeadlessSession::key(const engine::KeyEvent& key) {
    engine_->keyboard().press(key);
    frame();
}

void HeadlessSession::wheel(engine::Vec2 canvas, engine::Vec2 notches) {
    engine_->input().wheel(canvas, notches);
    frame();
}

void HeadlessSession::drag(const std::vector<engine::Vec2>& path, float seconds) {
    if (path.empty()) {
        return;
    }
    engine::Input& input = engine_->input();
    input.pointerDown(kPointer, path.front());
    const int n = std::max(1, int(std::lround(double(seconds) * fps)));
    engine::Vec2 last = path.front();
    for (engine::Vec2 p : engine::pathSamples(path, n)) {
        // The frame comes before the move, so the press gets a frame of its own and the last move
        // shares its frame with the release.
        frame();
        input.pointerMove(kPointer, p);
        last = p;
    }
    input.pointerUp(kPointer, last);
    frame();
}

}  // namespace app
