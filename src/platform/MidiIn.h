#pragma once
// MIDI input: backends (a MIDI keyboard or guitar on any thread, a test's recording) post raw
// messages; the engine hands them to the app's handlers at the start of the next frame.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// One MIDI message (status byte first; running status already resolved by the sender).
using MidiMessage = std::vector<std::uint8_t>;

/// A queue of MIDI messages and the handlers that take them, in the order installed.
class MidiIn {
  public:
    /// A handler gets every message delivered.
    using Handler = std::function<void(const MidiMessage&)>;
    int add(Handler handler);  ///< Installs a handler; returns its id for remove().
    void remove(int id);       ///< Uninstalls a handler (no-op for an unknown id).
    /// Queues a message; any thread (a MIDI port's callback thread).
    void post(MidiMessage message);
    /// Hands the queued messages to the handlers, in arrival order (main thread; the engine
    /// calls it at the start of each frame). Returns how many were delivered.
    int deliver();
    /// Messages delivered so far.
    long delivered() const { return delivered_; }

  private:
    std::mutex mutex_;
    std::vector<MidiMessage> queue_;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
    long delivered_ = 0;
};

}  // namespace engine
