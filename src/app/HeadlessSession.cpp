#include "app/HeadlessSession.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <system_error>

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
    audio_ = audio.get();
    device_ = device.get();
    engine_ = std::make_unique<engine::Engine>(std::move(audio), std::move(device),
                                               engine::Resources(assetsDir));
}

void HeadlessSession::frame() {
    engine_->tick(kFrame);
}

void HeadlessSession::advance(float seconds) {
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

void HeadlessSession::drag(const std::vector<engine::Vec2>& path, float seconds) {
    if (path.empty()) {
        return;
    }
    engine::Input& input = engine_->input();
    input.pointerDown(kPointer, path.front());
    // Points at equal distances along the path, one per frame.
    std::vector<float> acc{0};
    for (size_t i = 1; i < path.size(); ++i) {
        acc.push_back(acc.back() + (path[i] - path[i - 1]).length());
    }
    const long n = std::max(1L, std::lround(double(seconds) * fps));
    engine::Vec2 p = path.front();
    for (long k = 1; k <= n; ++k) {
        const float want = acc.back() * float(k) / float(n);
        size_t seg = 1;
        while (seg + 1 < path.size() && acc[seg] < want) {
            ++seg;
        }
        p = path.back();
        if (path.size() > 1) {
            const float len = acc[seg] - acc[seg - 1];
            const float t = len > 0 ? (want - acc[seg - 1]) / len : 1.0f;
            p = engine::lerp(path[seg - 1], path[seg], engine::clamp(t, 0, 1));
        }
        frame();
        input.pointerMove(kPointer, p);
    }
    input.pointerUp(kPointer, p);
    frame();
}

}  // namespace app
