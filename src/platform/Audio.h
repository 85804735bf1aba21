#pragma once
// Audio: the backend contract (voices playing clips) and the AudioSource component.

#include <memory>
#include <string>

#include "platform/Clip.h"
#include "platform/Component.h"
#include "platform/Mixer.h"

namespace engine {

/// What every audio backend provides: voices, each playing one clip at a time.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual int createVoice() = 0;             ///< A new silent voice; returns its id (>= 0).
    virtual void destroyVoice(int voice) = 0;  ///< Stops and frees a voice.
    /// Plays clip on voice from its start (restarting it if it sounds), at linear volume.
    virtual void play(int voice, const Clip& clip, float volume) = 0;
    /// Plays clip on voice so that its first sample sounds at `due` (unscaled engine time, s),
    /// which may lie inside the current frame or a little ahead of it. Backends that cannot
    /// place a start at a sample start it now.
    virtual void playAt(int voice, const Clip& clip, float volume, double due) {
        (void)due;
        play(voice, clip, volume);
    }
    /// Plays clip on voice for a touch made at `at` (unscaled engine time on the clock's
    /// realNow() axis, s; it may lie a frame in the past): as soon as the backend can, keeping
    /// the spacing of touches made close together. Backends without such timing play it now.
    virtual void playTouch(int voice, const Clip& clip, float volume, double at) {
        (void)at;
        play(voice, clip, volume);
    }
    /// Lets what `voice` sounds die away over `seconds`, beginning on the first sample of the
    /// start last given to `other` (now if `other` has none), so a string's old tone ends as
    /// its new one begins. A later start of `voice` plays in full. Default: stops it now.
    virtual void fadeOutWith(int voice, int other, float seconds) {
        (void)other;
        (void)seconds;
        stop(voice);
    }
    virtual void stop(int voice) = 0;                     ///< Silences the voice.
    virtual bool isPlaying(int voice) const = 0;          ///< True while the voice sounds.
    virtual void setVolume(int voice, float volume) = 0;  ///< Changes a sounding voice's volume.
    /// Decodes a clip ahead of its first play, so that playing never waits on a decoder.
    /// Each call is one claim on the decoded data, given back by unload().
    virtual void preload(const Clip& clip) { (void)clip; }
    /// Gives back one preload() claim; the decoded data is freed once no claim is left.
    virtual void unload(const Clip& clip) { (void)clip; }
    /// Fixed delay from a start's due time to its sound, s (0 where starts are placed exactly).
    virtual double outputLatency() const { return 0; }
};

/// A voice on an element: plays its clip from the start, routed to a mixer group.
/// It takes a voice when it wakes and gives it back when destroyed; hiding stops it.
class AudioSource : public Component {
  public:
    std::shared_ptr<Clip> clip;         ///< Clip to play.
    MixerGroup* outputGroup = nullptr;  ///< Mixer group (its volume scales the voice).
    float volume = 1;                   ///< Own linear volume.
    bool playOnAwake = false;           ///< Play when it wakes.

    /// Sets the clip and has the backend decode it now (voices are made at screen starts).
    void setClip(std::shared_ptr<Clip> c);
    /// Plays the clip from the start, restarting if it sounds; `scale` multiplies its volume.
    void play(float scale = 1);
    /// Like play(), but the clip begins at `due` (unscaled engine time, s), sample-exact where
    /// the backend can; for starts that are due on a grid rather than at this frame.
    void playAt(double due, float scale = 1);
    /// Like play(), for a touch made at `at` (the clock's realNow() axis, s): sounds as soon as
    /// the backend can, touches close together keeping their spacing.
    void playTouch(double at, float scale = 1);
    /// Lets this voice die away over `seconds` from the start last given to `next` (a string's
    /// new tone), or now when `next` is null.
    void fadeOutWith(const AudioSource* next, float seconds);
    void stop();                          ///< Stops it.
    bool isPlaying() const;               ///< True while it sounds.
    int voice() const { return voice_; }  ///< Backend voice id (-1 before it woke).

    void awake() override;
    void onDisable() override;
    void onDestroy() override;
    ~AudioSource() override;

  private:
    bool playable() const;  // false (with a warning when disabled) if play would do nothing
    float gain() const;     // own volume times the mixer group's
    void release();
    void unloadClip();
    std::shared_ptr<Clip> loaded_;      // the clip this source claimed with preload()
    AudioBackend* loadedOn_ = nullptr;  // the backend that holds that claim
    int voice_ = -1;
    AudioBackend* backend_ = nullptr;
};

}  // namespace engine
