#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/Chord.h"
#include "foundation/Records.h"

namespace Dao {

/// Largest user file read (profile, chord bar, song results, choices), bytes; a larger one is
/// kept as a damaged copy and its defaults used.
inline constexpr std::size_t kMaxUserFileBytes = 1u << 20;

/// The chord bar's file "chord_collection.json" (starts as the packaged copy).
class UserChordDao {
  public:
    UserChordDao() = delete;
    /// The chord bar's chords; an empty or unreadable file gives an empty list and stays as
    /// it is (an unreadable one is also kept as ".damaged-<date>"); chords whose frets or
    /// fingers are out of range are left out with a warning; with no file at all the default
    /// chords are written and returned.
    static std::vector<Chord> GetChordsFromFile();
    /// Replaces the chord-bar file with `chords`, in order.
    static void WriteChordsFile(const std::vector<Chord>& chords);
};

/// The chosen instrument "/user_guitar.json".
class UserGuitarDao {
  public:
    UserGuitarDao() = delete;
    /// The user's instrument, read anew on every call; creates the file with the default
    /// instrument ("Acoustic", "Images/SkinAcoustic") when absent.
    static Guitar GetUserGuitar();
    /// Replaces "/user_guitar.json" with `guitar`.
    static void SetUserGuitar(const Guitar& guitar);
};

/// The chosen patterns "/UserPattern.json".
class UserPatternDao {
  public:
    UserPatternDao() = delete;
    /// The chosen patterns; creates the file with 0, 1, 2, 3, 4 when absent.
    static UserPatterns GetUserPatternFromFile();
    /// Replaces "/UserPattern.json" with `PatIdx` (the pattern file, not the profile).
    static void WritePortraitFile(const std::vector<int>& PatIdx);
};

/// The song results "/user_song.json".
class UserSongDao {
  public:
    UserSongDao() = delete;
    /// All stored results; creates the file with an empty list when absent.
    static std::vector<UserSong> GetUserSongList();
    /// Stores one result: the first entry with the same `ID` takes the new `rank` (its
    /// `name` stays), otherwise `userSong` is appended.
    static void AddUserSong(const UserSong& userSong);
};

/// The user profile "/userPortrait.json", held in memory for the whole run.
class UserPortraitDao {
  public:
    UserPortraitDao() = delete;
    /// The shared profile; null until `GetPortraitFromFile()` has run. Always reach the
    /// profile through this field: every load replaces the record.
    static inline std::shared_ptr<UserPortrait> portrait;
    /// Loads the profile into `portrait` and returns it; creates the file with the new
    /// profile when absent; an empty or unreadable file gives all false and 0, untouched, and an
    /// unreadable one is first kept beside itself as ".damaged-<date>". A bad value costs only
    /// its own field.
    static std::shared_ptr<UserPortrait> GetPortraitFromFile();
    /// Replaces "/userPortrait.json" with `portrait`.
    static void WritePortraitFile(const UserPortrait& portrait);
};

}  // namespace Dao
