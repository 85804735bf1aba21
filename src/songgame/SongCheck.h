#pragma once
// Validation of a song before it is played: a damaged or edited song is refused at load.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "foundation/Records.h"
#include "platform/EventTrack.h"
#include "platform/Resources.h"

namespace Logic {

/// The three event tracks of one song, start samples at the song's `sampleRate`.
struct SongTracks {
    engine::EventTrack strings;   ///< notes: 1..6 picks, 10a+b strums
    engine::EventTrack tone;      ///< tone + 37 for each string of each note, in note order
    engine::EventTrack bass;      ///< tone + 37 at the sample it sounds
    engine::EventTrack melody{};  ///< optional: tone + 37 of the tune at its sample (quiet voice)
};

/// Result of a song check: ok, or the first fault found as a readable reason.
struct SongCheckResult {
    bool ok = true;                                ///< true if the song can be played
    std::string reason;                            ///< what is wrong when ok is false
    explicit operator bool() const { return ok; }  ///< Same as ok.
};

/// Most notes a song's strings track may hold (and bass notes its bass track); a song's tone
/// track holds at most six tones per note.
inline constexpr std::size_t kMaxSongNotes = 100'000;

/// Shortest time between two notes on one string, in seconds.
inline constexpr double kMinStringGapSeconds = 0.1;

/// Strings a strings-track payload covers, lowest number first: {v, v} for a pick note,
/// {min(a, b), max(a, b)} for a strum 10a + b; nullopt if a digit lies outside 1..6.
std::optional<std::pair<int, int>> coveredStrings(int payload);

/// Loads a song's tracks `path` + "strings", "tone" and "bass" from the assets folder, or, for
/// a song imported by the user, from the data folder (same path rules). nullopt if any track
/// is missing or not a MIDI file; *reason (if given) then says which. The optional "melody"
/// track is read where the strings track lies.
std::optional<SongTracks> loadSongTracks(const Song& song, engine::Resources& assets,
                                         const std::filesystem::path& dataDir,
                                         std::string* reason = nullptr);

/// Checks loaded tracks: strings track not empty, digits 1..6, enough tones, a clip for every
/// tone (hasClip, the tune's voice included), notes on one string at least kMinStringGapSeconds
/// apart.
SongCheckResult checkSongTracks(const SongTracks& tracks, int sampleRate,
                                const std::function<bool(int tone)>& hasClip);

/// Full check of the song at catalogue position `position`: `ID` equals the position, the
/// sample rate is positive, the tracks load and pass checkSongTracks with the clips
/// "Audios/{instrument}/{tone}" of the assets folder. Called by the game before it starts.
SongCheckResult checkSong(const Song& song, int position, engine::Resources& assets,
                          const std::filesystem::path& dataDir, const std::string& instrument);

}  // namespace Logic
