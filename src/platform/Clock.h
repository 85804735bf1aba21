#pragma once
// Frame time of the engine: scaled and unscaled, advanced once per frame by the engine loop.

namespace engine {

/// The engine clock; time is passed in by the loop, never read from the wall clock here.
class Clock {
  public:
    float deltaTime() const { return delta_; }             ///< Scaled time of this frame, s.
    float unscaledDeltaTime() const { return unscaled_; }  ///< Real time of this frame, s.
    double time() const { return time_; }                  ///< Scaled time since start, s.
    double unscaledTime() const { return unscaledTime_; }  ///< Real time since start, s.
    float timeScale() const { return scale_; }             ///< Factor from real to scaled time.
    void setTimeScale(float scale);                        ///< Sets the time scale (>= 0).
    int targetFrameRate() const { return targetFps_; }  ///< Wished frames per second (-1 = no cap).
    void setTargetFrameRate(int fps) { targetFps_ = fps; }  ///< Sets the wished frame rate.
    long frameCount() const { return frames_; }     ///< Frames begun so far (1 in the first tick).
    static constexpr float maxDelta = 1.0f / 3.0f;  ///< Longest frame step, s (hiccups are cut).
    void advance(
        float realDt);  ///< Begins a frame of realDt real seconds (called by Engine::tick).
    /// Real seconds since this frame began, set by the window loop before it hands over input
    /// that arrived between frames (0 on the headless backend and after every advance()).
    void setSinceFrame(double seconds) { since_ = seconds < 0 ? 0 : seconds; }
    /// Unscaled time now, s: the frame's time plus what the loop reported since it began; the
    /// time axis of pointer events and of touch starts.
    double realNow() const { return unscaledTime_ + since_; }

  private:
    float delta_ = 0, unscaled_ = 0, scale_ = 1;
    double time_ = 0, unscaledTime_ = 0, since_ = 0;
    int targetFps_ = -1;
    long frames_ = 0;
};

}  // namespace engine
