#pragma once
// The one checked reader of Standard MIDI Files for the game and the song tool: every byte
// string either gives a whole, bounded file or a refusal with a reason, in time linear in its
// size. Times come from the tempo map in exact integer arithmetic.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Largest MIDI file read, bytes (a long song's track is well under 1 MB).
inline constexpr std::size_t kMaxMidiFileBytes = 16u << 20;
/// Most channel messages a file may hold, all tracks together.
inline constexpr std::size_t kMaxMidiMessages = 2'000'000;
/// Latest time a note may start, seconds (two hours: no song lasts longer).
inline constexpr std::int64_t kMaxMidiSeconds = 2 * 3600;

/// One channel message of a track (note on/off, controller, ...).
struct MidiMessage {
    std::uint64_t tick = 0;   ///< absolute time, ticks from the start of the track
    std::uint8_t status = 0;  ///< status byte: kind in the high nibble, channel in the low one
    std::uint8_t data1 = 0;   ///< first data byte (the note number of a note message)
    std::uint8_t data2 = 0;   ///< second data byte (the velocity), 0 for one-byte messages
    /// True for a note-on with a velocity above 0 (a note-on of velocity 0 ends a note).
    bool isNoteOn() const { return (status & 0xf0) == 0x90 && data2 > 0; }
    int channel() const { return status & 0x0f; }  ///< MIDI channel 0..15
};

/// One track chunk.
struct MidiTrack {
    std::string name;                   ///< first track-name meta event, cut to kMaxName bytes
    std::vector<MidiMessage> messages;  ///< channel messages in file order (time order)
    static constexpr std::size_t kMaxName = 256;  ///< longest name kept, bytes
};

/// A parsed Standard MIDI File (format 0 or 1, timed in ticks per quarter note).
class MidiFile {
  public:
    /// Parses `bytes`; nullopt and the reason in *why (for a user) if the file is not a whole
    /// SMF, uses SMPTE timing or format 2, or exceeds a bound above.
    static std::optional<MidiFile> parse(std::string_view bytes, std::string* why = nullptr);

    int format() const { return format_; }                            ///< 0 or 1
    int ticksPerQuarter() const { return ppqn_; }                     ///< the header's division
    const std::vector<MidiTrack>& tracks() const { return tracks_; }  ///< in file order

    /// Seconds from the start to `tick`, through the tempo map (120 bpm before any tempo).
    double seconds(std::uint64_t tick) const;
    /// Samples from the start to `tick` at `sampleRate`, rounded to the nearest; exact.
    std::int64_t samples(std::uint64_t tick, int sampleRate) const;
    /// The tick at `seconds` (fractional), through the tempo map.
    double tickAt(double seconds) const;
    /// The first time signature (numerator, denominator), 4/4 if the file has none at tick 0.
    std::pair<int, int> meter() const { return meter_; }

  private:
    // Microseconds x ticks reach 2^76 in the largest file: wider than 64 bits.
    __extension__ typedef unsigned __int128 Wide;
    struct Tempo {
        std::uint64_t tick;  // where it takes effect
        std::uint32_t usPerQuarter;
        Wide usTicks;  // microseconds x ticks-per-quarter from the start to tick
    };
    const Tempo& tempoAt(std::uint64_t tick) const;
    // microseconds x ppqn from the start to tick
    Wide usTicksAt(std::uint64_t tick) const;

    int format_ = 0;
    int ppqn_ = 0;
    std::vector<MidiTrack> tracks_;
    std::vector<Tempo> tempos_;  // by tick; the first at tick 0
    std::pair<int, int> meter_{4, 4};
};

}  // namespace engine
