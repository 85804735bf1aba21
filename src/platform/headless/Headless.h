#pragma once
// Deterministic backend for tests: virtual clock, scripted pointers, recording audio, and
// device services the test sets.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/headless/RecordingStoreReview.h"

namespace engine {

/// One thing a voice did, at a virtual time.
struct AudioEvent {
    enum Kind { Start, Stop, Release };
    double time = 0;    ///< Unscaled engine time at which it sounds (a start's due time), s.
    int voice = -1;     ///< Voice id.
    std::string clip;   ///< Clip resource path.
    Kind kind = Start;  ///< Started, stopped, or dying away from `time` over `fade`.
    float volume = 1;   ///< Volume at start.
    float fade = 0;     ///< A release's length, s.
};

/// Audio backend that records what voices do; a voice sounds for its clip's length.
class RecordingAudio : public AudioBackend {
  public:
    int createVoice() override;
    void destroyVoice(int voice) override;
    void play(int voice, const Clip& clip, float volume) override;
    /// Records the start at its due time, so the offline mix places it on that sample.
    void playAt(int voice, const Clip& clip, float volume, double due) override;
    /// Records the start at the touch's own time.
    void playTouch(int voice, const Clip& clip, float volume, double at) override;
    /// Records a release from the start time of `other`'s last start (now if none).
    void fadeOutWith(int voice, int other, float seconds) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setVolume(int voice, float volume) override;

    const std::vector<AudioEvent>& events() const { return events_; }  ///< Everything, in order.
    std::vector<std::string> startedClips() const;          ///< Clip paths of the starts, in order.
    std::vector<AudioEvent> starts() const;                 ///< The start events, in order.
    int voiceCount() const { return int(voices_.size()); }  ///< Voices alive.
    void clear() { events_.clear(); }                       ///< Forgets the recorded events.

  private:
    struct Voice {
        std::string clip;
        double start = 0, length = 0;
        bool sounding = false;
        float volume = 1;
        double until = -1;  // end of a release (-1: none)
    };
    static double now();
    std::map<int, Voice> voices_;
    std::vector<AudioEvent> events_;
    int nextVoice_ = 0;
};

/// Device services whose values the test sets.
class HeadlessDevice : public Device {
  public:
    explicit HeadlessDevice(std::filesystem::path dataPath) : dataPath_(std::move(dataPath)) {}
    Rect safeArea() const override { return safeArea_; }
    Vec2 displaySize() const override { return displaySize_; }
    void setNeverSleep() override { neverSleep_ = true; }
    bool neverSleep() const override { return neverSleep_; }
    std::string systemLanguage() const override { return language_; }
    bool openUrl(const std::string& url) override;
    std::filesystem::path persistentDataPath() const override { return dataPath_; }
    /// Records the wish (a test reads it back with fullscreen()).
    bool setFullscreen(bool on) override {
        fullscreen_ = on;
        return true;
    }
    bool fullscreen() const override { return fullscreen_; }  ///< The last wish.
    /// The devices the test gave with setAudioDevices().
    std::vector<std::string> audioDevices(bool capture) const override {
        return capture ? inputs_ : outputs_;
    }
    /// Sets the sound devices the device lists.
    void setAudioDevices(std::vector<std::string> outputs, std::vector<std::string> inputs) {
        outputs_ = std::move(outputs);
        inputs_ = std::move(inputs);
    }

    void setSafeArea(Rect r) { safeArea_ = r; }        ///< Sets the safe area, px.
    void setDisplaySize(Vec2 s) { displaySize_ = s; }  ///< Sets the display size, px.
    void setLanguage(std::string english) { language_ = std::move(english); }  ///< "German"...
    const std::vector<std::string>& openedUrls() const { return urls_; }       ///< Pages opened.

  private:
    std::filesystem::path dataPath_;
    Rect safeArea_{0, 0, 1920, 1080};
    Vec2 displaySize_{1920, 1080};
    bool neverSleep_ = false;
    bool fullscreen_ = false;
    std::vector<std::string> outputs_, inputs_;
    std::string language_ = "English";
    std::vector<std::string> urls_;
};

/// `n` points along `path` at equal arc-length steps, the last one at its end (scripted drags
/// move there one point per frame); `path` must not be empty.
std::vector<Vec2> pathSamples(const std::vector<Vec2>& path, int n);

/// A complete engine on the headless backend, with a fresh temporary persistent-data folder
/// (removed afterwards) and the given assets folder (default: env SIX_ASSETS_DIR, else ".").
class HeadlessEngine {
  public:
    explicit HeadlessEngine(std::filesystem::path assetsDir = defaultAssetsDir());
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    static std::filesystem::path defaultAssetsDir();  ///< SIX_ASSETS_DIR or ".".

    Engine& engine() { return *engine_; }                    ///< The engine.
    RecordingAudio& audio() { return *audio_; }              ///< The recording audio backend.
    HeadlessDevice& device() { return *device_; }            ///< The device services.
    Screens& screens() { return engine_->screens(); }        ///< Shortcut.
    Resources& resources() { return engine_->resources(); }  ///< Shortcut.
    Clock& clock() { return engine_->clock(); }              ///< Shortcut.
    const std::filesystem::path& dataDir() const { return dataDir_; }  ///< Temp persistent folder.

    RecordingStoreReview& storeReview() { return *review_; }  ///< The recording review service.
    VirtualWallClock& wallClock() { return *wall_; }          ///< The calendar clock.

    void step(float dt = 1.0f / 60);            ///< Runs one frame of dt seconds.
    void advance(float seconds, int fps = 60);  ///< Runs round(seconds*fps) frames of 1/fps.
    void frames(int n, int fps = 60);           ///< Runs n frames of 1/fps.
    /// Loads a screen now and runs one frame so that it is current.
    void load(const std::string& screen);

    void press(int id, Vec2 canvasPos);    ///< Pointer down (no frame runs).
    void move(int id, Vec2 canvasPos);     ///< One move event, however far (no frame runs).
    void release(int id);                  ///< Pointer up where it last was (no frame runs).
    void tap(Vec2 canvasPos, int id = 0);  ///< Press and release at once.
    /// Press at path[0], move along the path over `seconds` with one move per frame, release.
    void swipe(const std::vector<Vec2>& path, float seconds, int id = 0, int fps = 60);
    /// Canvas centre of a (found) element, for pointing at it.
    static Vec2 centerOf(const Element& e) { return e.rect().canvasRect().center(); }

  private:
    std::filesystem::path dataDir_;
    RecordingAudio* audio_ = nullptr;
    HeadlessDevice* device_ = nullptr;
    RecordingStoreReview* review_ = nullptr;
    VirtualWallClock* wall_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::map<int, Vec2> last_;
};

}  // namespace engine
