/*
 * Runs an engine frame by frame under the caller's control: step(), frames() and advance() tick
 * it, and press(), move() and release() hand pointer events to its input between ticks. The audio
 * backend makes no sound; it logs voice events against the engine's unscaled time and works out
 * from that time whether a voice still sounds. HeadlessEngine hands the backend, device and
 * services over to the engine and keeps plain pointers to them for its accessors. The temporary
 * data folder is made before the engine and removed after it.
 */
#include "platform/headless/Headless.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <system_error>

#include "platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

double RecordingAudio::now() {
    Engine* e = Engine::currentOrNull();
    // Without a current engine the time is 0, so the backend can be called on its own.
    return e ? e->clock().unscaledTime() : 0.0;
}

int RecordingAudio::createVoice() {
    // Ids count up and are not reused, so a logged id keeps meaning one voice.
    const int id = nextVoice_++;
    voices_[id] = Voice{};
    return id;
}

void RecordingAudio::destroyVoice(int voice) {
    // Stopping first logs a Stop event for a voice that is still sounding.
    if (isPlaying(voice))
        stop(voice);
    voices_.erase(voice);
}

void RecordingAudio::play(int voice, const Clip& clip, float volume) {
    playAt(voice, clip, volume, now());
}

void RecordingAudio::playAt(int voice, const Clip& clip, float volume, double due) {
    auto it = voices_.find(voice);
    if (it == voices_.end())
        return;
    Voice& v = it->second;
    // Replacing the whole state puts until back to -1, so a release of the previous sound cannot
    // cut off the new one.
    v = Voice{clip.resourcePath, due, clip.length, true, volume};
    // Logged with the due time, so events stand in call order, which may differ from time order.
    events_.push_back({v.start, voice, v.clip, AudioEvent::Start, volume});
}

void RecordingAudio::playTouch(int voice, const Clip& clip, float volume, double at) {
    playAt(voice, clip, volume, at);
}

void RecordingAudio::fadeOutWith(int voice, int other, float seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !isPlaying(voice))
        return;
    auto o = voices_.find(other);
    // The release is tied to the other voice's start, not to the call: if that start is due at 2.0
    // and seconds is 0.5, this voice ends at 2.5.
    const double from = o != voices_.end() && o->second.sounding ? o->second.start : now();
    it->second.until = from + std::max(0.0f, seconds);
    events_.push_back({from, voice, it->second.clip, AudioEvent::Release, it->second.volume,
                       std::max(0.0f, seconds)});
}

void RecordingAudio::stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !isPlaying(voice))
        return;
    it->second.sounding = false;
    events_.push_back({now(), voice, it->second.clip, AudioEvent::Stop, it->second.volume});
}

bool RecordingAudio::isPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.sounding)
        return false;
    const Voice& v = it->second;
    // Nothing updates voices per frame; the end is worked out on each call. A 1.5 s clip started
    // at 2.0 plays until 3.5, or until its release ends if that is sooner. A start still ahead
    // already counts as playing.
    if (v.until >= 0 && now() >= v.until)
        return false;
    // a clip of unknown length sounds until stopped
    return v.length <= 0 || now() - v.start < v.length;
}

// Logs no event; the new volume shows up in a later Stop or Release.
void RecordingAudio::setVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.volume = volume;
}

std::vector<std::string> RecordingAudio::startedClips() const {
    std::vector<std::string> out;
    for (auto& e : events_)
        if (e.kind == AudioEvent::Start)
            out.push_back(e.clip);
    return out;
}

std::vector<AudioEvent> RecordingAudio::starts() const {
    std::vector<AudioEvent> out;
    for (auto& e : events_)
        if (e.kind == AudioEvent::Start)
            out.push_back(e);
    return out;
}

bool HeadlessDevice::openUrl(const std::string& url) {
    urls_.push_back(url);
    return true;
}

fs::path HeadlessEngine::defaultAssetsDir() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    // An empty variable counts as unset.
    return env && *env ? fs::path(env) : fs::path(".");
}

namespace {
fs::path makeTempDir() {
    std::random_device rd;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = base / ("six-data-" + std::to_string(rd()) + std::to_string(attempt));
        std::error_code ec;
        // False also when the folder already exists, so two engines never share one; the loop then
        // tries another name.
        if (fs::create_directory(p, ec))
            return p;
    }
    throw std::runtime_error("Cannot create a temporary data folder");
}
}  // namespace

HeadlessEngine::HeadlessEngine(fs::path assetsDir) : dataDir_(makeTempDir()) {
    auto audio = std::make_unique<RecordingAudio>();
    auto device = std::make_unique<HeadlessDevice>(dataDir_);
    // Taken before the moves below, which leave the unique_ptrs empty.
    audio_ = audio.get();
    device_ = device.get();
    try {
        engine_ = std::make_unique<Engine>(std::move(audio), std::move(device),
                                           Resources(std::move(assetsDir)));
        auto review = std::make_unique<RecordingStoreReview>();
        auto wall = std::make_unique<VirtualWallClock>();
        review_ = review.get();
        wall_ = wall.get();
        engine_->setServices(std::move(review), std::move(wall));
    } catch (...) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);  // no destructor runs for a failed constructor
        throw;
    }
}

HeadlessEngine::~HeadlessEngine() {
    // The engine goes first, so it is gone before its data folder is deleted; the error code keeps
    // the removal from throwing in a destructor.
    engine_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

void HeadlessEngine::step(float dt) {
    engine_->tick(dt);
}

void HeadlessEngine::advance(float seconds, int fps) {
    // Rounds to the nearest frame: 0.33 s at 60 fps is 19.8, so 20 frames run.
    frames(int(std::lround(double(seconds) * fps)), fps);
}

void HeadlessEngine::frames(int n, int fps) {
    for (int i = 0; i < n; ++i)
        engine_->tick(1.0f / float(fps));
}

void HeadlessEngine::load(const std::string& screen) {
    engine_->screens().loadNow(screen);
    step();
}

void HeadlessEngine::press(int id, Vec2 p) {
    last_[id] = p;
    engine_->input().pointerDown(id, p);
}

void HeadlessEngine::move(int id, Vec2 p) {
    last_[id] = p;
    engine_->input().pointerMove(id, p);
}

void HeadlessEngine::release(int id) {
    auto it = last_.find(id);
    // An id that was never pressed or moved is released at a default Vec2.
    engine_->input().pointerUp(id, it == last_.end() ? Vec2{} : it->second);
}

void HeadlessEngine::tap(Vec2 p, int id) {
    press(id, p);
    release(id);
}

std::vector<Vec2> pathSamples(const std::vector<Vec2>& path, int n) {
    // acc[i] is the path length from the start to point i.
    std::vector<float> acc{0};
    for (size_t i = 1; i < path.size(); ++i)
        acc.push_back(acc.back() + (path[i] - path[i - 1]).length());
    std::vector<Vec2> out;
    for (int k = 1; k <= n; ++k) {
        // For (0,0), (3,0), (3,4) acc is 0, 3, 7. With n = 2 the first sample wants 3.5, which
        // lies 0.5 into the second segment, so t = 0.125 gives (3, 0.5); the second is the end.
        // The start point itself is not returned.
        const float want = acc.back() * float(k) / float(n);
        size_t seg = 1;
        while (seg + 1 < path.size() && acc[seg] < want)
            ++seg;
        Vec2 p = path.back();
        if (path.size() > 1) {
            const float len = acc[seg] - acc[seg - 1];
            // Repeated points make a segment of length 0; t = 1 avoids dividing by it.
            const float t = len > 0 ? (want - acc[seg - 1]) / len : 1.0f;
            p = lerp(path[seg - 1], path[seg], clamp(t, 0, 1));
        }
        out.push_back(p);
    }
    return out;
}

void HeadlessEngine::swipe(const std::vector<Vec2>& path, float seconds, int id, int fps) {
    if (path.empty())
        return;
    press(id, path.front());
    // At least one move, so a swipe of 0 seconds still reaches the end of the path.
    const int n = std::max(1, int(std::lround(double(seconds) * fps)));
    for (Vec2 p : pathSamples(path, n)) {
        // The frame runs before the move, so the engine ticks once with the pointer down at the
        // start, and the release follows the last move with no frame between.
        step(1.0f / float(fps));
        move(id, p);
    }
    release(id);
}

}  // namespace engine
