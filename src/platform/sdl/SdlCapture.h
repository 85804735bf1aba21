#pragma once
// The SDL2 capture device as the engine's Capture: mono float samples at 44.1 kHz, taken from
// the audio thread into a buffer the main thread reads once a frame.

#include <SDL.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/Capture.h"

namespace engine::sdl {

/// Listens to one SDL capture device (by name; "" = the system's default).
class SdlCapture : public Capture {
  public:
    /// Listens to the device `name` ("" = the default) from the first read on; problem() says
    /// why when it cannot.
    explicit SdlCapture(const std::string& name = "");
    ~SdlCapture() override;
    SdlCapture(const SdlCapture&) = delete;
    SdlCapture& operator=(const SdlCapture&) = delete;

    bool available() const override { return device_ != 0; }
    std::string problem() const override { return problem_; }
    std::string inputName() const override { return name_.empty() ? "System default" : name_; }
    std::vector<std::string> inputs() const override;
    bool choose(const std::string& name) override;
    void pause() override;
    void read(double now, std::vector<float>& out) override;

  private:
    static void callback(void* self, Uint8* stream, int len);
    void open(const std::string& name);
    void close();
    bool started_ = false;  // SDL's audio is up (or problem_ says why not)
    SDL_AudioDeviceID device_ = 0;
    std::string name_;
    std::string problem_;
    std::mutex mutex_;
    std::vector<float> pending_;  // captured, not yet read
};

}  // namespace engine::sdl
