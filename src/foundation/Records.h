#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Chord.h"

// Plain records of the JSON data files. Field names are the file keys; their order is the
// key order of the written files.

/// One chord of the chord-bar file: the seven values of a `Chord`, one to one.
struct ChordCollectionItem {
    int id = 0;           ///< `Chord::Id`
    std::string root;     ///< `Chord::Root`
    std::string mod;      ///< `Chord::Mod`
    std::string full;     ///< `Chord::Full`
    std::string alt;      ///< `Chord::Alt`
    std::string frets;    ///< `Chord::Frets`
    std::string fingers;  ///< `Chord::Fingers`

    /// Empty item (all defaults).
    ChordCollectionItem() = default;
    /// Copies the seven values of `chord`.
    explicit ChordCollectionItem(const Chord& chord);
};

/// The chord bar's chords in bar order ("chord_collection.json").
struct ChordCollection {
    std::vector<ChordCollectionItem> chordCollectionList;  ///< one item per chord, bar order

    /// Empty collection.
    ChordCollection() = default;
    /// One item per chord of `chords`, order kept.
    explicit ChordCollection(const std::vector<Chord>& chords);
    /// New chords carrying the items' values, in order.
    std::vector<Chord> GetChordList() const;
};

/// A strumming or picking pattern of the pattern catalogue.
struct Pattern {
    std::string name;          ///< shown name
    std::string image;         ///< resource path of its picture
    int bpm = 0;               ///< tempo in beats per minute
    int beat = 0;              ///< beat count
    std::vector<int> strings;  ///< strings per step
    std::vector<int> times;    ///< timing per step
    int idx = 0;               ///< position in the catalogue
};

/// The pattern catalogue ("Patterns.json").
struct PatternList {
    std::vector<Pattern> data;  ///< all patterns
};

/// The chosen patterns ("/UserPattern.json"), as positions in `PatternList::data`.
struct UserPatterns {
    std::vector<int> PatIdx;  ///< pattern positions in slot order
};

/// One song of the song catalogue.
struct Song {
    std::string name;    ///< shown name
    std::string genre;   ///< shown genre
    int rank = 0;        ///< catalogue rank value
    std::string path;    ///< resource path prefix of its event tracks
    int ID = 0;          ///< song id, key of `UserSong`
    int sampleRate = 0;  ///< samples per second of its event tracks
};

/// The song catalogue ("Songs.json").
struct Songlist {
    std::vector<Song> songList;  ///< all songs
};

/// The stored result of one song.
struct UserSong {
    int ID = 0;        ///< `Song::ID`
    std::string name;  ///< song name when first stored
    int rank = 0;      ///< latest result (stars)
};

/// All stored song results ("/user_song.json").
struct UserSonglist {
    std::vector<UserSong> userSongList;  ///< one entry per song id
};

/// A scale of the scale catalogue.
struct Scale {
    std::string scaleName;  ///< shown name
    std::vector<int> mode;  ///< semitone steps of the scale
};

/// The scale catalogue ("ScaleBank.json").
struct ScaleBank {
    std::vector<Scale> scaleList;  ///< all scales
};

/// A chord progression of the progression catalogue.
struct Progression {
    int id = 0;            ///< progression number
    std::vector<int> cid;  ///< chord ids in play order
    std::string name;      ///< shown name
    int patType = 0;       ///< pattern list (strum or finger)
    int patIdx = 0;        ///< pattern position in that list
};

/// The progression catalogue ("CrdProgression.json").
struct ProgressionList {
    std::vector<Progression> progressions;  ///< all progressions
};

/// An instrument: `name` is its clip folder, `bgPath` its background picture.
struct Guitar {
    std::string name;    ///< clip folder under "Audios/"
    std::string bgPath;  ///< resource path of the background picture
};

/// The instrument catalogue ("Guitars.json").
struct Guitars {
    std::vector<Guitar> guitarList;  ///< instrument of page i at index i
};

/// The user profile ("/userPortrait.json"): usage flags and counters.
struct UserPortrait {
    bool first_Open = false;          ///< app not yet past the intro pages
    bool isBeginner = false;          ///< song panel never opened
    bool isReviewed = false;          ///< a rating was asked for
    int64_t lastReviewTimestamp = 0;  ///< when a rating was asked, seconds since 1970-01-01
    bool PatLibViewed = false;        ///< pattern panel opened once
    bool GuitarLibViewd = false;      ///< "GuitarLib" screen started once
    bool ChordLibViewed = false;      ///< "ChordLib" screen started once
    int SongPlayTimes = 0;            ///< song games started
    bool isTermAccept = false;        ///< terms of use accepted
    int playChordsCount = 0;          ///< chords played (read by a review strategy)
    int playProgressionCount = 0;     ///< progressions started

    /// The profile of a first start: `first_Open` and `isBeginner` true, the rest false or 0.
    static UserPortrait NewProfile();
};
