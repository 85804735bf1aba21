/*
 * Loads a song's event tracks and decides whether the game can play them, giving a readable reason
 * when it cannot. checkSong tests the list position and sample rate, loads the tracks, then passes
 * them to checkSongTracks, which looks at strings, tone count, clips and spacing. The first
 * failure ends the check, so a reason names one problem even if the song has several.
 */
#include "songgame/SongCheck.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Log.h"
#include "songgame/SongStore.h"

namespace Logic {

namespace {

SongCheckResult refuse(std::string reason) {
    return {false, std::move(reason)};
}

std::string at(const engine::TrackEvent& e, int sampleRate) {
    // Dividing as double keeps the fraction; the text is then cut, not rounded, to six characters,
    // so 12.345678 shows as 12.345.
    const double s = double(e.startSample) / sampleRate;
    return "sample " + std::to_string(e.startSample) + " (" + std::to_string(s).substr(0, 6) +
           " s)";
}

}  // namespace

// Gives the lowest and highest string, whichever way the strum runs: 5 gives {5, 5}, while 25 and
// 52 both give {2, 5}.
std::optional<std::pair<int, int>> coveredStrings(int payload) {
    auto digit = [](int d) { return d >= 1 && d <= 6; };
    if (digit(payload))
        return std::pair{payload, payload};
    if (payload < 11 || payload > 66)
        return std::nullopt;
    const int a = payload / 10, b = payload % 10;
    // The range test alone lets through values such as 20 or 47, whose second digit is no string.
    if (!digit(a) || !digit(b))
        return std::nullopt;
    return std::pair{std::min(a, b), std::max(a, b)};
}

std::optional<SongTracks> loadSongTracks(const Song& song, engine::Resources& assets,
                                         const std::filesystem::path& dataDir,
                                         std::string* reason) {
    // Imported songs live in the data folder; a second Resources gives them the same path rules.
    std::optional<engine::Resources> user;
    if (!dataDir.empty())
        user.emplace(dataDir);
    SongTracks out;
    // Ends up as the folder of the last track read, bass, and the melody is looked for only there.
    engine::Resources* home = nullptr;  // the folder the song's tracks come from
    const std::array<std::pair<const char*, engine::EventTrack*>, 3> parts{
        {{"strings", &out.strings}, {"tone", &out.tone}, {"bass", &out.bass}}};
    for (auto [suffix, track] : parts) {
        const std::string path = song.path + suffix;
        // An imported song is looked up where it lives first, so playing it logs no missing
        // packaged file.
        engine::Resources* first = &assets;
        engine::Resources* second = user ? &*user : nullptr;
        // A prefix test: rfind from position 0 can match only at the start. Swapping needs user to
        // exist, so first is never null.
        if (user && song.path.rfind(std::string(kUserSongsFolder) + "/", 0) == 0)
            std::swap(first, second);
        std::shared_ptr<engine::EventTrack> t;
        // The second folder is tried only if the first has no such file; a damaged file in the
        // first fails the song instead of falling back.
        if (first->resolve(path, {".mid", ".midi"})) {
            t = first->eventTrack(path, song.sampleRate);
            home = first;
        } else if (second && second->resolve(path, {".mid", ".midi"})) {
            t = second->eventTrack(path, song.sampleRate);
            home = second;
        }
        if (!t) {
            if (reason)
                *reason = "track \"" + engine::Log::escaped(path) + "\" is missing or damaged";
            return std::nullopt;
        }
        *track = std::move(*t);
    }
    // The tune's own voice is optional (strummed songs have it), read beside the strings track.
    // Looked for quietly: a song without it is no missing file.
    const std::string melody = song.path + "melody";
    // The error_code form of exists reports a failed lookup as false instead of throwing.
    std::error_code ec;
    const bool hasMelody = home && engine::Resources::isSafeRelative(melody) &&
                           (std::filesystem::exists(home->assetsDir() / (melody + ".mid"), ec) ||
                            std::filesystem::exists(home->assetsDir() / (melody + ".midi"), ec));
    if (hasMelody && home->resolve(melody, {".mid", ".midi"})) {
        auto t = home->eventTrack(melody, song.sampleRate);
        // Optional covers absence only: a melody that is there but cannot be read refuses the
        // song.
        if (!t) {
            if (reason)
                *reason = "track \"" + melody + "\" is damaged";
            return std::nullopt;
        }
        out.melody = std::move(*t);
    }
    return out;
}

SongCheckResult checkSongTracks(const SongTracks& tracks, int sampleRate,
                                const std::function<bool(int tone)>& hasClip) {
    if (sampleRate <= 0)
        return refuse("sample rate " + std::to_string(sampleRate) + " is not positive");
    const auto& notes = tracks.strings.events;
    if (notes.empty())
        return refuse("the strings track has no notes");
    // A strum covers up to six strings and takes a tone for each, hence the sixfold limit for
    // tones.
    if (notes.size() > kMaxSongNotes || tracks.bass.events.size() > kMaxSongNotes ||
        tracks.tone.events.size() > 6 * kMaxSongNotes)
        return refuse("the song holds more than " + std::to_string(kMaxSongNotes) + " notes");

    std::array<std::vector<std::int64_t>, 7> onString;  // note starts per string 1..6
    size_t needed = 0;
    for (const auto& n : notes) {
        auto covered = coveredStrings(n.payload);
        if (!covered)
            return refuse("note " + std::to_string(n.payload) + " at " + at(n, sampleRate) +
                          " names a string outside 1..6");
        for (int s = covered->first; s <= covered->second; ++s)
            onString[s].push_back(n.startSample);
        // A hit or missed note moves every covered string on by one tone, so payload 52 needs
        // four.
        needed += size_t(covered->second - covered->first + 1);
    }
    if (tracks.tone.events.size() < needed)
        return refuse("the tone track holds " + std::to_string(tracks.tone.events.size()) +
                      " tones, the strings track needs " + std::to_string(needed));

    std::vector<int> tones;
    // Only the tones the notes will use are checked; spare ones at the end need no clip. Payload
    // 40 becomes tone 3.
    for (size_t i = 0; i < needed; ++i)
        tones.push_back(tracks.tone.events[i].payload - 37);
    for (const auto& b : tracks.bass.events)
        tones.push_back(b.payload - 37);
    for (const auto& m : tracks.melody.events)
        tones.push_back(m.payload - 37);
    std::sort(tones.begin(), tones.end());
    // Each distinct tone is looked up once, and the lowest one lacking a clip is reported.
    tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
    for (int t : tones)
        if (!hasClip(t))
            return refuse("tone " + std::to_string(t) + " has no clip");

    for (int s = 1; s <= 6; ++s) {
        auto& starts = onString[s];
        // Sorted so that comparing neighbours finds the smallest gap, whatever order the events
        // came in.
        std::sort(starts.begin(), starts.end());
        for (size_t i = 1; i < starts.size(); ++i) {
            // Compared in whole samples: gap / sampleRate < 0.1 s, without rounding.
            if ((starts[i] - starts[i - 1]) * 10 < sampleRate)
                return refuse("two notes on string " + std::to_string(s) + " less than 0.1 s " +
                              "apart at sample " + std::to_string(starts[i]));
        }
    }
    return {};
}

SongCheckResult checkSong(const Song& song, int position, engine::Resources& assets,
                          const std::filesystem::path& dataDir, const std::string& instrument) {
    const std::string who = "song \"" + engine::Log::escaped(song.name) + "\": ";
    // The results dialog uses the ID as an index into the song list, so a mismatch would rank or
    // start another song.
    if (song.ID != position)
        return refuse(who + "ID " + std::to_string(song.ID) + " is not its position " +
                      std::to_string(position));
    if (song.sampleRate <= 0)
        return refuse(who + "sample rate " + std::to_string(song.sampleRate) + " is not positive");
    std::string reason;
    auto tracks = loadSongTracks(song, assets, dataDir, &reason);
    if (!tracks)
        return refuse(who + reason);
    // Clips are looked up in the packaged assets even for imported songs. Payloads below 37 give
    // negative tones, which are refused without a lookup.
    auto hasClip = [&](int tone) {
        return tone >= 0 &&
               assets.resolve("Audios/" + instrument + "/" + std::to_string(tone), {".ogg", ".wav"})
                   .has_value();
    };
    auto result = checkSongTracks(*tracks, song.sampleRate, hasClip);
    if (!result)
        result.reason = who + result.reason;
    return result;
}

}  // namespace Logic
