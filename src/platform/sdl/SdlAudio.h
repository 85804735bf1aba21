#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/ClipData.h"
#include "platform/WavWriter.h"

namespace engine::sdl {

/// Voices mixed by our own audio callback on an SDL audio device, so a start can land on any
/// sample. Clips are decoded on a worker thread and shared by file; a voice whose clip is not
/// decoded yet starts as soon as it is.
class SdlAudio : public AudioBackend {
  public:
    /// Opens the audio device at 44100 Hz stereo with a 256-frame buffer (512 if that fails);
    /// with `captureFile` set, everything mixed is also written to that WAV file. `deviceName`
    /// chooses the output device (the system's default when "" or not found).
    explicit SdlAudio(std::optional<std::filesystem::path> captureFile = std::nullopt,
                      const std::string& deviceName = "");
    /// Stops the capture and the decoder, closes the device and frees the clips.
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// A new voice: the lowest free slot, growing the slot count when all are taken.
    int createVoice() override;
    /// Silences the voice and frees it for reuse.
    void destroyVoice(int voice) override;
    /// Plays `clip` on the voice from its start at `volume` (0..1) with the next device buffer,
    /// ending what it sounded.
    void play(int voice, const Clip& clip, float volume) override;
    /// Like play(), but the clip's first sample sounds outputLatency() after `due` (unscaled
    /// engine time, s) on the output stream; a due already out of reach starts at once.
    void playAt(int voice, const Clip& clip, float volume, double due) override;
    /// Plays `clip` for a touch made at `at` (the clock's realNow() axis, s): on the first sample
    /// of the next device buffer. Touches less than 0.1 s apart form one burst that keeps their
    /// spacing to the sample after its first; when one would come too late, the rest of the
    /// burst moves back with it (by up to 50 ms).
    void playTouch(int voice, const Clip& clip, float volume, double at) override;
    /// Lets the voice die away linearly over `seconds` from the first sample of `other`'s start.
    void fadeOutWith(int voice, int other, float seconds) override;
    /// Silences the voice.
    void stop(int voice) override;
    /// True while the voice sounds or waits for its start (or for its clip's decoding).
    bool isPlaying(int voice) const override;
    /// Changes the voice's own volume (0..1) while it sounds.
    void setVolume(int voice, float volume) override;
    /// Queues the clip for decoding on the worker thread (one claim; see unload()).
    void preload(const Clip& clip) override;
    /// Gives back one claim; the decoded samples are freed when none is left.
    void unload(const Clip& clip) override;
    /// Delay from a due time to its sound, s: a 30 fps frame plus one device buffer.
    double outputLatency() const override;

    /// True if the audio device is open (false: no device, every call is silent).
    bool isOpen() const { return open_; }
    /// Output buffer size in sample frames that the device was opened with (256 or 512).
    int bufferFrames() const { return bufferFrames_; }
    /// Output sample rate in Hz that the device runs at.
    int sampleRate() const { return sampleRate_; }
    /// Voice slots allocated so far.
    int channelCount() const;
    /// The voice's own volume (0..1); 0 for an unknown voice.
    float voiceVolume(int voice) const;
    /// Blocks until every queued clip is decoded (for tests and benchmarks).
    void waitForDecoding();
    /// True once the clip's file is decoded (or known to be unreadable).
    bool isDecoded(const Clip& clip) const;
    /// Bytes of decoded samples held.
    size_t decodedBytes() const;
    /// Clips that could not be decoded, each tried once.
    size_t failedClips() const;
    /// Output frames handed to the device so far (its stream position).
    long long streamFrames() const;
    /// Stops writing the capture file and closes it (also done by the destructor); false when
    /// the recording could not be opened or a write fell short (a full disk), captureError()
    /// then says why. The file's header claims only what reached the disk.
    bool stopCapture();
    /// Why the recording failed, "" while it is whole.
    const std::string& captureError() const { return captureError_; }
    /// One run of the audio callback: the stream frame it began with and when it ran.
    struct CallbackTime {
        long long frame = 0;  ///< First output frame the callback produced.
        double seconds = 0;   ///< SDL performance counter at its start, s.
    };
    /// Starts keeping the time of every callback run (for latency benchmarks).
    void keepCallbackTimes();
    /// The callback runs kept since keepCallbackTimes(), in order.
    std::vector<CallbackTime> callbackTimes() const;
    /// Stops the device asking for buffers: from then on each buffer is mixed by pull(), so a
    /// test or benchmark runs the output stream on a clock of its own.
    void holdDevice();
    /// Mixes the next `frames` output frames (interleaved stereo, 16-bit) into `out` exactly as
    /// the device's callback does; only after holdDevice().
    void pull(Sint16* out, int frames);

  private:
    enum class State { Queued, Ready, Failed };
    struct Entry {
        State state = State::Queued;
        std::shared_ptr<const ClipData> data;
        int claims = 0;
    };
    struct Voice {
        bool used = false;
        bool playing = false;
        std::string waitingFor;  // file whose decoding this voice's start waits for
        std::shared_ptr<const ClipData> data;
        long long start = 0;  // output stream frame of the clip's first sample
        long long due = 0;    // wished start while waiting for the decoder
        float volume = 1;
        long long releaseAt = kNever;  // output frame where a release begins
        long long releaseFrames = 0;   // its length
    };
    static constexpr long long kNever = 1LL << 62;

    Entry& entryFor(const std::string& file);  // cacheMutex_ held; queues a new file
    struct When {
        enum Kind { Now, Due, Touch } kind = Now;
        double time = 0;
    };
    void start(int voice, const Clip& clip, float volume, When when);
    long long frameFor(double due);      // device locked
    long long frameForTouch(double at);  // device locked
    void decodeLoop();
    void mix(Uint8* stream, int len);
    static void callback(void* self, Uint8* stream, int len);
    bool validVoice(int voice) const { return voice >= 0 && voice < int(voices_.size()); }

    SDL_AudioDeviceID device_ = 0;
    bool open_ = false;
    int bufferFrames_ = 0;
    int sampleRate_ = 0;
    // Voices and the stream position belong to the callback: touched with the device locked.
    std::vector<Voice> voices_;
    long long mixed_ = 0;  // frames handed to the device so far
    double offset_ = 0;    // output frame = unscaled time x rate + offset_
    bool anchored_ = false;
    std::vector<float> scratch_;
    double callbackSeconds_ = 0;   // when the last callback began (performance counter, s)
    long long callbackFrame_ = 0;  // the frame it began with
    bool keepTimes_ = false;
    std::vector<CallbackTime> times_;
    double lastTouch_ = -1e9;   // realNow() time of the last touch start, s
    long long touchShift_ = 0;  // frames the current burst of touches is moved by
    double touchTime0_ = 0;     // the burst's tie: this touch time (realNow() axis, s) ...
    double touchFrame0_ = 0;    // ... is due at this output frame
    engine::WavWriter capture_;
    bool capturing_ = false;
    std::string captureError_;

    mutable std::mutex cacheMutex_;
    std::condition_variable wake_, idle_;
    std::map<std::string, Entry> cache_;
    std::deque<std::string> queue_;
    bool decoding_ = false;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace engine::sdl
