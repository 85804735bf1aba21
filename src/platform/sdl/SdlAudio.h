#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/sdl/WavWriter.h"

namespace engine::sdl {

/// Voices on SDL2_mixer: one mixer channel per voice (voice id = channel), clips cached by file.
class SdlAudio : public AudioBackend {
  public:
    /// Opens the audio device at 44100 Hz stereo with a 256-frame buffer (512 if that fails);
    /// with `captureFile` set, everything mixed is also written to that WAV file.
    explicit SdlAudio(std::optional<std::filesystem::path> captureFile = std::nullopt);
    /// Stops the capture, halts every channel, frees the clips and closes the device.
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// A new voice: the lowest free mixer channel, growing the channel count when all are taken.
    int createVoice() override;
    /// Halts the voice's channel and frees it for reuse.
    void destroyVoice(int voice) override;
    /// Plays `clip` on the voice from its start at `volume` (0..1), halting what it sounded.
    void play(int voice, const Clip& clip, float volume) override;
    /// Halts the voice's channel.
    void stop(int voice) override;
    /// True while the voice's channel sounds.
    bool isPlaying(int voice) const override;
    /// Changes the voice's own volume (0..1) while it sounds.
    void setVolume(int voice, float volume) override;
    void preload(const Clip& clip) override;  ///< Decodes the clip into the cache now.

    /// True if the audio device is open (false: no device, every call is silent).
    bool isOpen() const { return open_; }
    /// Output buffer size in sample frames that the device was opened with (256 or 512).
    int bufferFrames() const { return bufferFrames_; }
    /// Output sample rate in Hz that the device runs at.
    int sampleRate() const { return sampleRate_; }
    /// Mixer channels allocated so far.
    int channelCount() const { return static_cast<int>(voiceVolume_.size()); }
    /// Stops writing the capture file and closes it (also done by the destructor).
    void stopCapture();

  private:
    Mix_Chunk* chunkFor(const std::filesystem::path& file);
    void applyVolume(int channel);
    static void postMix(void* self, Uint8* stream, int len);

    bool open_ = false;
    int bufferFrames_ = 0;
    int sampleRate_ = 0;
    std::vector<float> voiceVolume_;
    std::vector<bool> used_;
    std::map<std::string, Mix_Chunk*> chunks_;
    WavWriter capture_;
};

}  // namespace engine::sdl
