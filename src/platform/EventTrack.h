#pragma once
// Event tracks read from Standard MIDI Files: note-ons timed in samples through the tempo map.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One event: when it starts and what it carries.
struct TrackEvent {
    std::int64_t startSample = 0;  ///< Start, in samples at the reader's sample rate.
    int payload = 0;               ///< The MIDI note number.
    friend bool operator==(const TrackEvent&, const TrackEvent&) = default;
};

/// An ordered list of events (by start sample, then file order).
struct EventTrack {
    std::string name;                ///< Track name meta event, if any.
    std::vector<TrackEvent> events;  ///< Note-ons with velocity > 0, in time order.
};

/// Standard MIDI File reader (format 0 and 1, PPQN or SMPTE division, running status).
class MidiReader {
  public:
    /// The file's tracks (tempo-only tracks included, empty); nullopt if the bytes are not an SMF.
    static std::optional<std::vector<EventTrack>> read(std::string_view bytes, int sampleRate);
    /// All note-ons of all tracks merged into one track, in time order.
    static std::optional<EventTrack> readMerged(std::string_view bytes, int sampleRate);
};

}  // namespace engine
