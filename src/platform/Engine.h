#pragma once
// The engine: owns the clock, screens, input, resources, tweens and backends; runs frames.

#include <memory>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Keyboard.h"
#include "platform/MidiIn.h"
#include "platform/Resources.h"
#include "platform/Screens.h"
#include "platform/StoreReview.h"
#include "platform/Tween.h"

namespace engine {

/// One engine per process (or test); Engine::current() reaches it.
class Engine {
  public:
    /// Becomes the current engine; throws std::logic_error if another one is alive.
    Engine(std::unique_ptr<AudioBackend> audio, std::unique_ptr<Device> device,
           Resources resources);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();        ///< The running engine (std::logic_error if none).
    static Engine* currentOrNull();  ///< The running engine, or null.

    Clock& clock() { return clock_; }              ///< Frame time.
    Screens& screens() { return screens_; }        ///< Loaded screen and kept-alive elements.
    Input& input() { return input_; }              ///< Pointer routing and the wheel.
    Keyboard& keyboard() { return keyboard_; }     ///< Key presses to the app's bindings.
    MidiIn& midi() { return midi_; }               ///< MIDI messages to the app's bindings.
    Resources& resources() { return resources_; }  ///< Packaged resources.
    AudioBackend& audio() { return *audio_; }      ///< Voices.
    Device& device() { return *device_; }          ///< Device services.
    Tweens& tweens() { return tweens_; }           ///< Running tweens.
    StoreReview* storeReview() { return storeReview_.get(); }  ///< Review service (null: none).
    WallClock* wallClock() { return wallClock_.get(); }        ///< Calendar clock (null: none).
    /// Installs the backend's review service and calendar clock (before the first screen).
    void setServices(std::unique_ptr<StoreReview> review, std::unique_ptr<WallClock> wall) {
        storeReview_ = std::move(review);
        wallClock_ = std::move(wall);
    }

    /// One frame of realDt real seconds: clock, start(), update(dt), routines, tweens, layouts,
    /// removal of destroyed elements, then a due screen switch. Pointer events are delivered
    /// by the backend before the call.
    void tick(float realDt);
    bool inFrame() const { return inFrame_; }  ///< True while tick() runs.
    /// True if the last frame had a tween or a timed routine running (something will move or
    /// is waiting on time), so the window loop keeps its full frame rate.
    bool animating() const { return animating_; }
    /// Drops tweens and pointer links to an element being freed (called by ~Element).
    void forgetElement(const Element* e);
    void requestQuit() { quit_ = true; }          ///< Asks the main loop to end.
    bool quitRequested() const { return quit_; }  ///< True once requestQuit() was called.

  private:
    static Engine* current_;
    Clock clock_;
    Resources resources_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<StoreReview> storeReview_;
    std::unique_ptr<WallClock> wallClock_;
    Tweens tweens_;
    Screens screens_;
    Input input_;
    Keyboard keyboard_;
    MidiIn midi_;
    bool inFrame_ = false, quit_ = false, animating_ = false;
};

}  // namespace engine
