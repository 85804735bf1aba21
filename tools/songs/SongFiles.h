#pragma once
// Song files on disk: ABC through abc2midi, the packaged catalogue's tracks, and songs the user
// imports into the data folder.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Arranger.h"
#include "foundation/Records.h"

namespace songtool {

/// Folder under the assets (packaged songs) and the data folder (imported songs) that holds
/// one folder of three tracks per song; a song's `path` is this + "/" + its slug + "/".
inline constexpr const char* kPackagedTracks = "Tracks";
inline constexpr const char* kUserTracks = "UserSongs";
/// Samples per second of every song this tool writes.
inline constexpr int kSampleRate = 44100;

/// Largest song file read (MIDI or ABC), bytes.
inline constexpr std::uintmax_t kMaxSongFileBytes = 16u << 20;

/// Converts the first tune of an ABC file to MIDI bytes with abc2midi (run directly, no
/// shell), in a scratch folder under workDir (default: the system's temporary folder) that is
/// removed afterwards; nullopt and *why if abc2midi is missing or fails.
std::optional<std::string> abcToMidi(const std::filesystem::path& abc, std::string* why,
                                     const std::filesystem::path& workDir = {});

/// The value of a "%%six-<key>" line of an ABC file ("level", "source"), if present.
std::optional<std::string> abcDirective(const std::filesystem::path& abc, const std::string& key);

/// A file name part made of the name's letters and digits ("Oh! Susanna" -> "oh_susanna").
std::string slugOf(const std::string& name);

/// Writes the three tracks to folder/strings.mid, tone.mid, bass.mid, the tune's voice to
/// melody.mid where the arrangement has one (removing an older one where not), and the
/// metronome's beats.mid when it has beats; false on failure.
bool writeTracks(const std::filesystem::path& folder, const Arrangement& a);

/// The music of a MIDI or ABC file (by extension or an "X:" header), at most
/// kMaxSongFileBytes; workDir as for abcToMidi.
std::optional<SongSource> readSongFile(const std::filesystem::path& file, std::string* why,
                                       const std::filesystem::path& workDir = {});

/// Builds the packaged catalogue: for each song of catalogue (path "Tracks/<slug>/") reads
/// songsDir/<slug>.abc, arranges it at its "%%six-level" and writes the tracks under
/// outAssets. Returns the number of faults (each printed), 0 when all is well.
int buildCatalogue(const std::filesystem::path& catalogue, const std::filesystem::path& songsDir,
                   const std::filesystem::path& chordsDb, const std::filesystem::path& outAssets);

/// How long an import waits for another one into the same data folder.
inline constexpr std::chrono::milliseconds kImportLockWait{60'000};

/// Options of an import.
struct ImportOptions {
    std::string name;                ///< shown name; default the file's title or file name
    std::string genre = "My songs";  ///< shown genre
    std::optional<Level> level;      ///< default: both when the file has chords, else pick
};

/// Imports a user's MIDI or ABC file as a playable song: tracks under
/// dataDir/UserSongs/<slug>/, the song appended to dataDir/Songs.json (made from the packaged
/// catalogue first if absent; a song imported again under the same name is replaced in
/// place). The song must pass the game's song check. Holds the data folder's SongStoreLock
/// throughout and sweeps what killed imports left; a crash at any instant leaves every song
/// playable. Returns the song, or nullopt and *why.
std::optional<Song> importSong(const std::filesystem::path& file,
                               const std::filesystem::path& assetsDir,
                               const std::filesystem::path& dataDir, const ImportOptions& options,
                               std::string* why);

/// The songs a session sees: dataDir/Songs.json if present (and dataDir given), else the
/// packaged one.
std::optional<Songlist> readCatalogue(const std::filesystem::path& assetsDir,
                                      const std::filesystem::path& dataDir);

/// The default data folder of the app (as SDL_GetPrefPath makes it on Linux).
std::filesystem::path defaultDataDir();

}  // namespace songtool
