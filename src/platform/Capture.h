#pragma once
// Capture: the microphone as the listening features see it, a stream of mono samples at
// 44.1 kHz; backends are the SDL capture device and a WAV file fed in step with the clock.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What every capture backend provides: the samples heard since the last read.
class Capture {
  public:
    static constexpr int kRate = 44100;  ///< Samples per second of what read() gives.
    virtual ~Capture() = default;
    /// True while samples come in (a device is open, or a file is being fed).
    virtual bool available() const = 0;
    /// Why nothing comes in, a sentence for the user; empty while available().
    virtual std::string problem() const = 0;
    /// Name of the input listened to (device or file).
    virtual std::string inputName() const = 0;
    /// Names of the inputs that can be chosen (the system's capture devices); may be empty.
    virtual std::vector<std::string> inputs() const { return {}; }
    /// Listens to input `name` instead ("" = the system's default); false if it cannot.
    virtual bool choose(const std::string& name) {
        (void)name;
        return false;
    }
    /// Stops listening until the next read (a device is closed, so nobody hears the room while
    /// no feature listens); a file goes on in step with the clock.
    virtual void pause() {}
    /// Appends to `out` the mono samples (-1..1) captured since the last call, up to `now`
    /// (unscaled engine time, s; the clock's realNow()). Called once a frame by a listener.
    virtual void read(double now, std::vector<float>& out) = 0;
};

/// Installs the run's capture backend (null: none), replacing the last one.
void setCapture(std::unique_ptr<Capture> capture);
/// The run's capture backend; a backend that says why nothing is heard if none was set.
Capture& capture();

/// A WAV (or any file libsndfile reads) fed as the captured stream: from the first read on,
/// each read gives the file's samples up to `now`, so a virtual clock plays it in step.
class FileCapture : public Capture {
  public:
    explicit FileCapture(const std::filesystem::path& file);
    bool available() const override { return problem_.empty(); }
    std::string problem() const override { return problem_; }
    std::string inputName() const override { return name_; }
    void read(double now, std::vector<float>& out) override;

  private:
    std::vector<float> samples_;
    std::string problem_;
    std::string name_;
    double start_ = -1;  // engine time of the first read, s
    std::size_t next_ = 0;
};

/// No input at all, with the reason given.
class NoCapture : public Capture {
  public:
    explicit NoCapture(std::string why) : why_(std::move(why)) {}
    bool available() const override { return false; }
    std::string problem() const override { return why_; }
    std::string inputName() const override { return ""; }
    void read(double now, std::vector<float>& out) override {
        (void)now;
        (void)out;
    }

  private:
    std::string why_;
};

}  // namespace engine
