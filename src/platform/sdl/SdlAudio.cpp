/*
 * Plays clips by summing voices into 16-bit stereo inside SDL's audio callback, with time counted
 * in output frames (mixed_). A start request looks up its clip in a cache shared by file name,
 * works out the output frame of the first sample and marks the voice; mix() then renders it from
 * that frame on. Files not yet cached go through a queue to a worker thread, which hands the
 * samples to voices waiting for them. cacheMutex_ guards the cache and queue, the device lock
 * guards voices and stream position; code needing both takes cacheMutex_ first, since the opposite
 * order could deadlock.
 */
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine::sdl {

namespace {
constexpr int kFrequency = 44100;
constexpr int kInitialVoices = 32;

// Starts SDL audio and opens a device (`name`, else the default) with the smallest buffer it
// takes; 0 if none.
SDL_AudioDeviceID openDevice(void* self, SDL_AudioCallback callback, int& frames,
                             const std::string& name = "") {
    // SDL counts subsystem starts. A failed open gives this one back below; after a successful
    // open it is kept until the destructor.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("cannot start SDL audio: ") + SDL_GetError());
        return 0;
    }
    // A small buffer keeps the time from touch to sound short; some devices refuse it.
    for (int f : {256, 512}) {
        SDL_AudioSpec want{};
        want.freq = kFrequency;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(f);
        want.callback = callback;
        want.userdata = self;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts, so the mix always runs at 44100 Hz stereo.
        SDL_AudioDeviceID id = 0;
        // The default device is tried at the same buffer size before the loop goes on to 512, so
        // the order is named 256, default 256, named 512, default 512.
        if (!name.empty()) {
            id = SDL_OpenAudioDevice(name.c_str(), 0, &want, &have, 0);
            if (id == 0) {
                Log::warning("sound output \"" + Log::escaped(name) +
                             "\" is not there; the default is used");
            }
        }
        if (id == 0) {
            id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        }
        if (id != 0) {
            frames = f;
            return id;
        }
        Log::warning("cannot open audio with " + std::to_string(f) + " frames: " + SDL_GetError());
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}

double engineNow() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().unscaledTime() : 0.0;
}

double realNow() {
    Engine* e = Engine::currentOrNull();
    return e ? e->clock().realNow() : 0.0;
}

// mix() stamps each run with this clock and frameForTouch() subtracts that stamp, so both must
// read the same counter.
double counterSeconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

// Touches closer together than this are one gesture whose spacing is kept, s.
constexpr double kBurstGap = 0.1;
// Longest a burst is moved back, s: beyond it a touch sounds with the next buffer.
constexpr double kMaxTouchShift = 0.05;

// Holds the device's lock (the callback's) for a scope; nothing when no device is open.
class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID id) : id_(id) {
        if (id_ != 0)
            SDL_LockAudioDevice(id_);
    }
    ~DeviceLock() {
        if (id_ != 0)
            SDL_UnlockAudioDevice(id_);
    }
    // A copy would unlock the device a second time.
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID id_;
};

}  // namespace

SdlAudio::SdlAudio(std::optional<std::filesystem::path> captureFile,
                   const std::string& deviceName) {
    device_ = openDevice(this, &SdlAudio::callback, bufferFrames_, deviceName);
    if (device_ == 0 && captureFile) {
        // Without a sound device the recording still works, mixed on SDL's silent driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        device_ = openDevice(this, &SdlAudio::callback, bufferFrames_);
        // SDL reads the driver hint while audio starts, so it has to be set before openDevice()
        // and can be dropped right after.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (device_ != 0) {
            Log::warning("no audio device; sound is only recorded");
        }
    }
    open_ = device_ != 0;
    // Slots exist even without a device, so createVoice() still returns valid indices and callers
    // need no special case.
    voices_.resize(kInitialVoices);
    if (!open_) {
        bufferFrames_ = 0;
        Log::error("no audio device; voices stay silent");
        if (captureFile)
            captureError_ = "no audio device to record " + Log::escaped(captureFile->string());
        return;
    }
    sampleRate_ = kFrequency;
    // Two floats per frame, allocated before the device runs, so the callback need not allocate
    // for buffers of the expected size.
    scratch_.assign(size_t(bufferFrames_) * 2, 0.0f);
    Log::info("audio open: " + std::to_string(sampleRate_) + " Hz, 2 channels, " +
              std::to_string(bufferFrames_) + " frames");
    if (captureFile) {
        // The callback's bytes go into the file unchanged and WAV samples are little-endian, so
        // recording is refused where the native 16-bit order differs.
        if (AUDIO_S16SYS == AUDIO_S16LSB && capture_.open(*captureFile, sampleRate_, 2)) {
            capturing_ = true;
        } else {
            captureError_ = "cannot record audio to " + Log::escaped(captureFile->string()) +
                            (capture_.error().empty() ? "" : ": " + capture_.error());
            Log::error(captureError_);
        }
    }
    // SDL opens devices paused. The worker and the callback start last because they use
    // sampleRate_, scratch_ and the capture state set above.
    worker_ = std::thread(&SdlAudio::decodeLoop, this);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    stopCapture();
    if (open_) {
        // Waits for a running callback; none runs afterwards.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        {
            // Setting quit_ under the mutex keeps the worker from missing the wake-up between
            // testing its condition and going to sleep. join() then waits for a decode still under
            // way.
            std::lock_guard lock(cacheMutex_);
            quit_ = true;
        }
        wake_.notify_all();
        worker_.join();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    voices_.clear();
    cache_.clear();
}

bool SdlAudio::stopCapture() {
    if (capturing_) {
        {
            // Once the flag is cleared under the device lock, no callback can be inside
            // capture_.write(), so the file can be closed without holding up the audio. A second
            // call skips this block and returns the same verdict.
            DeviceLock lock(device_);
            capturing_ = false;
        }
        if (!capture_.close()) {
            captureError_ = capture_.error() + "; the recording stops there";
            Log::error(captureError_);
        }
    }
    return captureError_.empty();
}

double SdlAudio::outputLatency() const {
    // With 256 frames this is 1470 + 256 = 1726 frames, about 39 ms.
    return open_ ? 1.0 / 30 + double(bufferFrames_) / sampleRate_ : 0.0;
}

long long SdlAudio::streamFrames() const {
    DeviceLock lock(device_);
    return mixed_;
}

int SdlAudio::channelCount() const {
    DeviceLock lock(device_);
    return int(voices_.size());
}

float SdlAudio::voiceVolume(int voice) const {
    DeviceLock lock(device_);
    return validVoice(voice) ? voices_[size_t(voice)].volume : 0.0f;
}

int SdlAudio::createVoice() {
    DeviceLock lock(device_);
    auto free = std::find_if(voices_.begin(), voices_.end(), [](auto& v) { return !v.used; });
    if (free == voices_.end()) {
        // Growing may move the voices in memory, so they are addressed by index and pointers to
        // them must not outlive the lock. The slot count doubles: 32, 64, 128.
        voices_.resize(std::max<size_t>(voices_.size() * 2, kInitialVoices));
        free = std::find_if(voices_.begin(), voices_.end(), [](auto& v) { return !v.used; });
    }
    *free = Voice{};
    free->used = true;
    return int(free - voices_.begin());
}

void SdlAudio::destroyVoice(int voice) {
    DeviceLock lock(device_);
    // Resetting the slot also drops its share of the samples; the cache entry and its claims are
    // untouched.
    if (validVoice(voice))
        voices_[size_t(voice)] = Voice{};
}

SdlAudio::Entry& SdlAudio::entryFor(const std::string& file) {
    // Only the first request for a file inserts an entry and queues it; later ones find the same
    // entry. References into a std::map survive other insertions. An entry made by start() begins
    // with no claims.
    auto [it, fresh] = cache_.try_emplace(file);
    if (fresh) {
        queue_.push_back(file);
        wake_.notify_one();
    }
    return it->second;
}

void SdlAudio::preload(const Clip& clip) {
    if (!open_)
        return;
    std::lock_guard lock(cacheMutex_);
    entryFor(clip.file.string()).claims++;
}

void SdlAudio::unload(const Clip& clip) {
    if (!open_)
        return;
    std::lock_guard lock(cacheMutex_);
    auto it = cache_.find(clip.file.string());
    // After two preloads the first unload only lowers the count to 1; the second reaches 0 and
    // goes on to free the entry. Voices already playing hold their own share of the samples and
    // sound on.
    if (it == cache_.end() || --it->second.claims > 0)
        return;
    // A file that failed stays known, so it is never decoded (nor leaked by the decoder) again.
    if (it->second.state == State::Failed)
        return;
    // A file still queued is dropped undecoded. This must come before the cache erase, because
    // it->first is the key inside that entry.
    std::erase(queue_, it->first);
    cache_.erase(it);
}

bool SdlAudio::isDecoded(const Clip& clip) const {
    std::lock_guard lock(cacheMutex_);
    auto it = cache_.find(clip.file.string());
    // A failed file counts too: the question is whether the decoder is done with it.
    return it != cache_.end() && it->second.state != State::Queued;
}

size_t SdlAudio::decodedBytes() const {
    std::lock_guard lock(cacheMutex_);
    size_t n = 0;
    for (auto& [file, e] : cache_)
        n += e.data ? e.data->bytes() : 0;
    return n;
}

size_t SdlAudio::failedClips() const {
    std::lock_guard lock(cacheMutex_);
    return size_t(std::count_if(cache_.begin(), cache_.end(),
                                [](auto& kv) { return kv.second.state == State::Failed; }));
}

void SdlAudio::waitForDecoding() {
    std::unique_lock lock(cacheMutex_);
    // An empty queue is not enough, because the file being decoded has already been taken off it;
    // decoding_ covers that gap.
    idle_.wait(lock, [&] { return (queue_.empty() && !decoding_) || quit_ || !open_; });
}

void SdlAudio::decodeLoop() {
    std::unique_lock lock(cacheMutex_);
    while (true) {
        wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
        if (quit_)
            return;
        const std::string file = queue_.front();
        queue_.pop_front();
        decoding_ = true;
        // Decoding runs unlocked so that preload() and start() are not held up by it. The cache
        // may change meanwhile, so the entry is looked up again afterwards.
        lock.unlock();
        std::string error;
        auto data = decodeClip(file, sampleRate_, &error);
        if (!data)
            Log::error("cannot load clip " + file + ": " + error);
        lock.lock();
        decoding_ = false;
        auto it = cache_.find(file);
        // The entry may have been unloaded during decoding, in which case the result is dropped.
        // If it was unloaded and requested again, this result fills the new entry and the repeated
        // decode finds it no longer Queued.
        if (it != cache_.end() && it->second.state == State::Queued) {
            it->second.state = data ? State::Ready : State::Failed;
            it->second.data = data;
            // Starts that came before the samples begin now, or at their due frame if later.
            DeviceLock device(device_);
            for (Voice& v : voices_) {
                if (v.used && v.playing && v.waitingFor == file) {
                    v.waitingFor.clear();
                    v.data = data;
                    // With due 5000 and mixed_ 4096 the voice starts at 5000; with mixed_ at 8192
                    // it starts there, still from the clip's first sample. After a failed decode,
                    // data is null and the voice ends.
                    v.start = std::max(v.due, mixed_);
                    v.playing = data != nullptr;
                }
            }
        }
        if (queue_.empty())
            idle_.notify_all();
    }
}

long long SdlAudio::frameFor(double due) {
    const double now = engineNow();
    const double latency = outputLatency() * sampleRate_;
    const double nowFrame = now * sampleRate_ + offset_;
    // Engine time and the device's clock are tied once and kept, so starts of one grid keep
    // their spacing to the sample; a drift beyond the latency's slack ties them again.
    if (!anchored_ || nowFrame < double(mixed_ + bufferFrames_) ||
        nowFrame > double(mixed_) + latency + sampleRate_ / 10.0) {
        // Ties the present to one latency ahead of the stream. At 10 s with mixed_ 400000, offset_
        // is 400000 + 1726 - 441000 = -39274, so a due of 10.5 s lands on frame 423776, which is
        // 22050 frames after the tie point.
        offset_ = double(mixed_) + latency - now * sampleRate_;
        anchored_ = true;
    }
    return std::max(mixed_, std::llround(due * sampleRate_ + offset_));
}

long long SdlAudio::frameForTouch(double at) {
    // The stream frame the device plays one buffer after now: the buffer being produced while
    // the callback ran goes out one buffer later.
    const double wallNow = counterSeconds();
    // Extrapolates from the last callback by elapsed time, which gives a position between buffers
    // that mixed_, moving in whole buffers, cannot.
    const double live =
        double(callbackFrame_ + bufferFrames_) + (wallNow - callbackSeconds_) * sampleRate_;
    // A burst keeps one tie of touch time to stream frame, so its spacing holds to the sample
    // whatever the callbacks' cadence. Its first touch sounds with the next buffer; the rest
    // follow at their own times after it, the whole burst moving back if one would be late.
    const double tiedNow = touchFrame0_ + (realNow() - touchTime0_) * sampleRate_;
    // A tie more than 2 ms (about 88 frames) away from the live estimate is also given up, even in
    // the middle of a burst.
    const bool fresh =
        at - lastTouch_ > kBurstGap || std::fabs(tiedNow - live) > 0.002 * sampleRate_;
    if (fresh) {
        touchTime0_ = realNow();
        touchFrame0_ = live;
    }
    // Taking the maximum keeps a touch delivered out of order from moving the burst's last time
    // backwards.
    lastTouch_ = std::max(lastTouch_, at);
    const long long frame = std::llround(touchFrame0_ + (at - touchTime0_) * sampleRate_);
    // If mixed_ is 10256 and a first touch works out at frame 10124, the shift is 132 and it
    // sounds at 10256. A touch 20 ms after it is due at 11006 and sounds at 11138, still 882
    // frames later. The shift is negative when a first touch lies ahead of mixed_, pulling it
    // forward to the next buffer.
    if (fresh || frame + touchShift_ < mixed_)
        touchShift_ =
            std::min<long long>(mixed_ - frame, std::llround(kMaxTouchShift * sampleRate_));
    return std::max(mixed_, frame + touchShift_);
}

void SdlAudio::start(int voice, const Clip& clip, float volume, When when) {
    if (!open_ || !validVoice(voice))
        return;
    const std::string file = clip.file.string();
    // Held to the end, so the worker cannot publish the clip between the state being read and the
    // voice being marked as waiting, which would leave it waiting forever.
    std::lock_guard cache(cacheMutex_);
    Entry& entry = entryFor(file);
    DeviceLock lock(device_);
    Voice& v = voices_[size_t(voice)];
    if (!v.used)
        return;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    // A plain play starts at mixed_, the first frame not yet mixed. The other two kinds read and
    // update timing state, so this needs the device lock.
    v.start = v.due = when.kind == When::Due     ? frameFor(when.time)
                      : when.kind == When::Touch ? frameForTouch(when.time)
                                                 : mixed_;
    // Cancels a fade left from the voice's previous sound.
    v.releaseAt = kNever;
    v.waitingFor.clear();
    v.data.reset();
    v.playing = false;
    switch (entry.state) {
        case State::Ready:
            v.data = entry.data;
            v.playing = true;
            break;
        case State::Queued:
            Log::warning("clip " + clip.resourcePath + " is still decoding; it sounds when ready");
            v.waitingFor = file;
            v.playing = true;
            break;
        case State::Failed:  // logged once by the decoder
            break;
    }
}

void SdlAudio::play(int voice, const Clip& clip, float volume) {
    start(voice, clip, volume, When{});
}

void SdlAudio::playAt(int voice, const Clip& clip, float volume, double due) {
    start(voice, clip, volume, When{When::Due, due});
}

void SdlAudio::playTouch(int voice, const Clip& clip, float volume, double at) {
    start(voice, clip, volume, When{When::Touch, at});
}

void SdlAudio::fadeOutWith(int voice, int other, float seconds) {
    DeviceLock lock(device_);
    if (!validVoice(voice) || !voices_[size_t(voice)].playing)
        return;
    // Falls back to fading from the next buffer when `other` is unknown or not playing, so the new
    // sound has to be started before this call.
    long long from = mixed_;
    if (validVoice(other) && voices_[size_t(other)].playing) {
        const Voice& o = voices_[size_t(other)];
        from = o.waitingFor.empty() ? o.start : o.due;
    }
    Voice& v = voices_[size_t(voice)];
    v.releaseAt = std::max(from, mixed_);
    // At least one frame, because mix() divides by this length; zero or negative seconds give a
    // near-instant cut. 0.05 s gives 2205 frames.
    v.releaseFrames = std::max(1LL, std::llround(double(std::max(0.0f, seconds)) * sampleRate_));
}

void SdlAudio::keepCallbackTimes() {
    DeviceLock lock(device_);
    keepTimes_ = true;
    times_.clear();
}

std::vector<SdlAudio::CallbackTime> SdlAudio::callbackTimes() const {
    DeviceLock lock(device_);
    return times_;
}

void SdlAudio::stop(int voice) {
    DeviceLock lock(device_);
    if (validVoice(voice)) {
        voices_[size_t(voice)].playing = false;
        // Without this the decoder could find the voice by its file name later on.
        voices_[size_t(voice)].waitingFor.clear();
    }
}

bool SdlAudio::isPlaying(int voice) const {
    DeviceLock lock(device_);
    return open_ && validVoice(voice) && voices_[size_t(voice)].playing;
}

void SdlAudio::setVolume(int voice, float volume) {
    DeviceLock lock(device_);
    if (validVoice(voice))
        voices_[size_t(voice)].volume = std::clamp(volume, 0.0f, 1.0f);
}

void SdlAudio::holdDevice() {
    // Once paused, SDL fills the device with silence and never calls the callback again.
    if (open_)
        SDL_PauseAudioDevice(device_, 1);
}

void SdlAudio::pull(Sint16* out, int frames) {
    if (!open_ || frames <= 0)
        return;
    // SDL holds this lock around its own callback; here mix() is called directly, so it has to be
    // taken by hand.
    DeviceLock lock(device_);
    mix(reinterpret_cast<Uint8*>(out), frames * int(2 * sizeof(Sint16)));
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
    static_cast<SdlAudio*>(self)->mix(stream, len);
}

void SdlAudio::mix(Uint8* stream, int len) {
    const long long frames = len / int(2 * sizeof(Sint16));
    // Covers a buffer larger than the one asked for at opening, such as a big pull().
    if (scratch_.size() < size_t(frames) * 2)
        scratch_.resize(size_t(frames) * 2);
    std::fill(scratch_.begin(), scratch_.begin() + frames * 2, 0.0f);
    const long long begin = mixed_, end = mixed_ + frames;
    callbackFrame_ = begin;
    callbackSeconds_ = counterSeconds();
    // Stops keeping times after 1048576 runs, about 100 minutes at 256 frames, so the list cannot
    // grow without bound.
    if (keepTimes_ && times_.size() < (size_t(1) << 20))
        times_.push_back({begin, callbackSeconds_});
    for (Voice& v : voices_) {
        if (!v.used || !v.playing || !v.data || v.start >= end)
            continue;
        // For a buffer of frames 1000 to 1256 and a start at 1100, from is 1100, src is 0 and up
        // to 156 frames are added, beginning 100 frames into the scratch buffer. In the next
        // buffer src is 156, so the clip carries on without a gap.
        const long long from = std::max(begin, v.start);
        const long long src = from - v.start;
        const long long released = v.releaseAt + v.releaseFrames;
        // The smallest of the room left in the buffer, the samples left in the clip and the frames
        // left before the fade ends. It is negative when the fade ends before the voice's first
        // frame.
        const long long n =
            std::min({end - from, (long long)v.data->frames() - src, released - from});
        if (n > 0) {
            const short* in = v.data->stereo.data() + 2 * src;
            float* out = scratch_.data() + 2 * (from - begin);
            const float gain = v.volume * ClipData::kScale;
            // The whole stretch lies before the release, so one constant gain serves both
            // channels.
            if (from + n <= v.releaseAt) {
                for (long long i = 0; i < 2 * n; ++i)
                    out[i] += float(in[i]) * gain;
            } else {
                // Dying away: a linear ramp from the release's first frame to silence.
                for (long long i = 0; i < n; ++i) {
                    // Negative before the release begins, where full gain still applies. In a
                    // 2205-frame fade, frame 441 plays at 1 - 441/2205 = 0.8 of the gain.
                    const long long into = from + i - v.releaseAt;
                    const float g =
                        into < 0
                            ? gain
                            : gain * std::max(0.0f, 1.0f - float(into) / float(v.releaseFrames));
                    out[2 * i] += float(in[2 * i]) * g;
                    out[2 * i + 1] += float(in[2 * i + 1]) * g;
                }
            }
        }
        // Ends the voice in the buffer that reaches the clip's or the fade's last frame. Negative
        // n counts as zero, so a voice faded out before it began ends here too.
        if (src + std::max(0LL, n) >= (long long)v.data->frames() ||
            from + std::max(0LL, n) >= released)
            v.playing = false;
    }
    auto* pcm = reinterpret_cast<Sint16*>(stream);
    // Overlapping voices can add up beyond full scale; clamping turns a sum of 1.5 into 32767
    // instead of letting it wrap to a negative sample.
    for (long long i = 0; i < frames * 2; ++i)
        pcm[i] = Sint16(std::lround(std::clamp(scratch_[size_t(i)], -1.0f, 1.0f) * 32767.0f));
    // Advanced once all voices are rendered; from here on new starts are placed at the next buffer
    // or later.
    mixed_ = end;
    if (capturing_)
        capture_.write(stream, size_t(len));
}

}  // namespace engine::sdl
