#pragma once
// Event tracks of Standard MIDI Files: note-ons timed in samples through the file's tempo map,
// read through the checked MidiFile parser and written in the plainest form.

#include <cstdint>
#include <filesystem>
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

/// Standard MIDI File reader (format 0 and 1, ticks per quarter note, running status).
class MidiReader {
  public:
    /// The file's tracks (tempo-only tracks included, empty); nullopt and a warning line if the
    /// bytes are not a whole SMF (damaged, cut short, SMPTE timing) or exceed MidiFile's bounds.
    static std::optional<std::vector<EventTrack>> read(std::string_view bytes, int sampleRate);
    /// All note-ons of all tracks merged into one track, in time order.
    static std::optional<EventTrack> readMerged(std::string_view bytes, int sampleRate);
};

/// Standard MIDI File writer for event tracks: one tick is one sample, so a reader at the same
/// sample rate gets the start samples back exactly.
class MidiWriter {
  public:
    /// The file's bytes: format 1, one MTrk per track (the first with a 120 bpm tempo), each
    /// note-on followed by a short note-off; nullopt and a warning line if the rate cannot be
    /// expressed or an event lies outside 0..kMaxMidiSeconds or 0..127.
    static std::optional<std::string> encode(const std::vector<EventTrack>& tracks, int sampleRate);
    /// Writes encode()'s bytes to file and flushes them to the disk; false and a warning line
    /// if they cannot be made or written.
    static bool save(const std::filesystem::path& file, const std::vector<EventTrack>& tracks,
                     int sampleRate);
};

}  // namespace engine
