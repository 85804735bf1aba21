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
#include "platform/sdl/WavWriter.h"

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
    /// Stops writing the capture file and closes it (also done by the destructor).
    void stopCapture();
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
    };

    Entry& entryFor(const std::string& file);  // cacheMutex_ held; queues a new file
    void start(int voice, const Clip& clip, float volume, std::optional<double> due);
    long long frameFor(double due);  // device locked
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
    WavWriter capture_;
    bool capturing_ = false;

    mutable std::mutex cacheMutex_;
    std::condition_variable wake_, idle_;
    std::map<std::string, Entry> cache_;
    std::deque<std::string> queue_;
    bool decoding_ = false;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace engine::sdl
