/*
 * Carries microphone samples from SDL's audio thread to the caller of read() through pending_,
 * which mutex_ guards. The constructor only starts SDL's audio; the device opens on the first
 * read(), or at once through choose(). A failed open leaves problem_ set, and that stops later
 * reads from retrying until pause() clears it or choose() tries again.
 */
#include "platform/sdl/SdlCapture.h"

#include <algorithm>
#include <cstring>

#include "platform/Log.h"

namespace engine::sdl {

namespace {

// At most this much waits for a reader (a listener that stopped reading must not grow it).
constexpr std::size_t kMaxPending = 2 * Capture::kRate;

}  // namespace

SdlCapture::SdlCapture(const std::string& name) : name_(name) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ =
            std::string("No microphone: the sound system cannot start (") + SDL_GetError() + ")";
        return;
    }
    started_ = true;
}

SdlCapture::~SdlCapture() {
    close();
}

std::vector<std::string> SdlCapture::inputs() const {
    std::vector<std::string> names;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
        if (const char* s = SDL_GetAudioDeviceName(i, 1))
            names.emplace_back(s);
    return names;
}

bool SdlCapture::choose(const std::string& name) {
    close();
    open(name);
    return available();
}

void SdlCapture::open(const std::string& name) {
    name_ = name;
    // When SDL's audio never started, the constructor's message must stay in problem_, so this
    // returns before the clear below.
    if (!started_)
        return;
    problem_.clear();
    // SDL returns -1 when it cannot list devices though opening one may still work, so only an
    // exact 0 means no microphone.
    if (SDL_GetNumAudioDevices(1) == 0) {
        problem_ = "No microphone found: connect one to use the tuner";
        Log::warning("no capture device");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    // Small buffers: a pluck reaches the tuner within a few milliseconds of the device.
    want.samples = 256;
    want.callback = &SdlCapture::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no format changes: SDL converts to the wanted format, so callback() can
    // count on mono floats.
    device_ = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, &have, 0);
    if (device_ == 0) {
        problem_ = std::string("The microphone cannot be opened (is access to it refused?): ") +
                   SDL_GetError();
        Log::warning(problem_);
        return;
    }
    Log::info("listening to " + inputName());
    SDL_PauseAudioDevice(device_, 0);
}

void SdlCapture::pause() {
    close();
    // The next listener tries again (a device may have been plugged in meanwhile).
    if (started_)
        problem_.clear();
}

void SdlCapture::close() {
    if (device_ != 0) {
        // Closed before mutex_ is taken: SDL waits for a running callback, which needs that same
        // mutex.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.clear();
}

void SdlCapture::callback(void* self, Uint8* stream, int len) {
    auto* c = static_cast<SdlCapture*>(self);
    const std::size_t n = std::size_t(len) / sizeof(float);
    std::lock_guard<std::mutex> lock(c->mutex_);
    // New samples go at the end, and the oldest go first on overflow: 88200 waiting plus 256 new
    // drops the first 256.
    const std::size_t at = c->pending_.size();
    c->pending_.resize(at + n);
    std::memcpy(c->pending_.data() + at, stream, n * sizeof(float));
    if (c->pending_.size() > kMaxPending)
        c->pending_.erase(c->pending_.begin(), c->pending_.end() - long(kMaxPending));
}

void SdlCapture::read(double now, std::vector<float>& out) {
    (void)now;
    if (device_ == 0 && started_ && problem_.empty())
        open(name_);
    std::lock_guard<std::mutex> lock(mutex_);
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace engine::sdl
