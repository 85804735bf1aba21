#include "SongFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include <nlohmann/json.hpp>

#include "Difficulty.h"
#include "foundation/CatalogueDao.h"
#include "foundation/FileIo.h"
#include "foundation/JsonRecord.h"
#include "platform/Log.h"
#include "platform/MidiFile.h"
#include "platform/Resources.h"
#include "songgame/SongCheck.h"
#include "songgame/SongDifficulty.h"
#include "songgame/SongStore.h"

extern char** environ;

namespace songtool {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A fresh private folder for abc2midi's output, inside `parent` (an import's own folder, which
// the next import sweeps if this one is killed) or the system's temporary folder.
fs::path tempFolder(const fs::path& parent) {
    std::error_code ec;
    const fs::path base = parent.empty() ? fs::temp_directory_path(ec) : parent;
    std::string tmpl = (base / (parent.empty() ? "six_songtool_XXXXXX" : ".work_XXXXXX")).string();
    if (!mkdtemp(tmpl.data()))
        return {};
    return tmpl;
}

// Text as a JSON record keeps it: valid UTF-8, anything else replaced by U+FFFD.
std::string asStored(const std::string& text) {
    const std::string json =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(json).get<std::string>();
}

bool looksLikeAbc(const fs::path& file) {
    const std::string ext = lower(file.extension().string());
    if (ext == ".abc")
        return true;
    if (ext == ".mid" || ext == ".midi")
        return false;
    auto text = engine::readFile(file);
    return text && text->rfind("MThd", 0) != 0 && text->find("X:") != std::string::npos;
}

}  // namespace

std::optional<std::string> abcToMidi(const fs::path& abc, std::string* why,
                                     const fs::path& workDir) {
    auto fail = [&](std::string r) -> std::optional<std::string> {
        if (why)
            *why = std::move(r);
        return std::nullopt;
    };
    auto text = engine::readFile(abc);
    if (!text)
        return fail("cannot read " + abc.string());
    // The first tune's reference number: abc2midi converts that one only.
    std::string number = "1";
    for (size_t at = 0; at < text->size();) {
        const size_t end = text->find('\n', at);
        const std::string line = text->substr(at, end == std::string::npos ? end : end - at);
        if (line.rfind("X:", 0) == 0) {
            std::string n;
            for (char c : line.substr(2))
                if (std::isdigit(static_cast<unsigned char>(c)))
                    n += c;
            if (!n.empty())
                number = n;
            break;
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    const fs::path dir = tempFolder(workDir);
    if (dir.empty())
        return fail("no temporary folder");
    const fs::path out = dir / "tune.mid";
    // Arguments go to abc2midi as they are: a file name can never become a command.
    // An absolute path, so a file named like an option ("-o") stays a file name.
    std::vector<std::string> args{
        "abc2midi", fs::absolute(abc).string(), number, "-o", out.string(), "-silent"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "abc2midi", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc == 0)
        waitpid(pid, &status, 0);
    auto bytes = engine::readFile(out);
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (rc != 0)
        return fail("abc2midi is not installed (Debian package abcmidi)");
    if (!bytes || bytes->empty())
        return fail("abc2midi made no MIDI from " + abc.string());
    return bytes;
}

std::optional<std::string> abcDirective(const fs::path& abc, const std::string& key) {
    std::ifstream in(abc);
    std::string line;
    const std::string tag = "%%six-" + key;
    while (std::getline(in, line)) {
        if (line.rfind(tag, 0) != 0)
            continue;
        std::string v = line.substr(tag.size());
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front())))
            v.erase(v.begin());
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back())))
            v.pop_back();
        return v;
    }
    return std::nullopt;
}

std::string slugOf(const std::string& name) {
    std::string s;
    for (unsigned char c : name) {
        if (std::isalnum(c))
            s += char(std::tolower(c));
        else if (!s.empty() && s.back() != '_')
            s += '_';
        if (s.size() >= 40)
            break;
    }
    while (!s.empty() && s.back() == '_')
        s.pop_back();
    return s.empty() ? "song" : s;
}

bool writeTracks(const fs::path& folder, const Arrangement& a) {
    // The tune's own voice only where the player strums; a stale one would double the picks.
    std::error_code ec;
    if (a.melody.events.empty())
        fs::remove(folder / "melody.mid", ec);
    else if (!engine::MidiWriter::save(folder / "melody.mid", {a.melody}, kSampleRate))
        return false;
    // The beats are the metronome's; a song without them still plays.
    return engine::MidiWriter::save(folder / "strings.mid", {a.strings}, kSampleRate) &&
           engine::MidiWriter::save(folder / "tone.mid", {a.tone}, kSampleRate) &&
           engine::MidiWriter::save(folder / "bass.mid", {a.bass}, kSampleRate) &&
           (a.beats.events.empty() ||
            engine::MidiWriter::save(folder / "beats.mid", {a.beats}, kSampleRate));
}

std::optional<SongSource> readSongFile(const fs::path& file, std::string* why,
                                       const fs::path& workDir) {
    std::optional<std::string> bytes;
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) > kMaxSongFileBytes) {
        if (why)
            *why = "the file is larger than " + std::to_string(kMaxSongFileBytes >> 20) + " MB";
        return std::nullopt;
    }
    if (looksLikeAbc(file)) {
        bytes = abcToMidi(file, why, workDir);
    } else {
        bytes = engine::readFile(file);
        if (!bytes && why)
            *why = "cannot read " + engine::Log::escaped(file.string());
    }
    if (!bytes)
        return std::nullopt;
    return readMidiSource(*bytes, why);
}

int buildCatalogue(const fs::path& catalogue, const fs::path& songsDir, const fs::path& chordsDb,
                   const fs::path& outAssets) {
    int faults = 0;
    auto fault = [&](const std::string& what) {
        std::cerr << "songs: " << what << "\n";
        ++faults;
    };
    auto text = engine::readFile(catalogue);
    auto list = text ? Util::FromJson<Songlist>(*text, catalogue.string()) : std::nullopt;
    if (!list) {
        fault("cannot read the catalogue " + catalogue.string());
        return faults;
    }
    ChordShapes shapes(chordsDb);
    std::map<std::string, int> difficulties;
    const std::string prefix = std::string(kPackagedTracks) + "/";
    for (size_t i = 0; i < list->songList.size(); ++i) {
        const Song& song = list->songList[i];
        if (song.path.rfind(prefix, 0) != 0 || song.path.back() != '/') {
            fault(song.name + ": path must be " + prefix + "<name>/");
            continue;
        }
        const std::string slug =
            song.path.substr(prefix.size(), song.path.size() - prefix.size() - 1);
        const fs::path abc = songsDir / (slug + ".abc");
        Level level = Level::Both;
        const auto levelName = abcDirective(abc, "level");
        if (!levelName || !parseLevel(*levelName, level)) {
            fault(abc.string() + ": needs a line \"%%six-level pick|strum|both\"");
            continue;
        }
        std::string why;
        auto source = readSongFile(abc, &why);
        if (!source) {
            fault(abc.string() + ": " + why);
            continue;
        }
        const Arrangement a = arrange(*source, level, shapes, song.sampleRate);
        difficulties[song.path] =
            difficultyOf(difficultyParts({a.strings, a.tone, a.bass, a.melody}, song.sampleRate));
        if (a.droppedNotes > 0)
            fault(song.name + ": " + std::to_string(a.droppedNotes) + " notes could not be placed");
        if (!writeTracks(outAssets / song.path, a))
            fault(song.name + ": cannot write its tracks");
    }
    if (!Logic::writeDifficulties(outAssets / Logic::kDifficultyFile, difficulties))
        fault("cannot write " + (outAssets / Logic::kDifficultyFile).string());
    return faults;
}

fs::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "SixStrings";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local" / "share" / "SixStrings";
}

std::optional<Songlist> readCatalogue(const fs::path& assetsDir, const fs::path& dataDir) {
    auto packaged = [&]() -> std::optional<Songlist> {
        auto text = engine::readFile(assetsDir / "Songs.json");
        return text ? Util::FromJson<Songlist>(*text, "Songs.json") : std::nullopt;
    };
    if (dataDir.empty())
        return packaged();
    const fs::path copy = dataDir / "Songs.json";
    std::error_code ec;
    if (!fs::exists(copy, ec))
        return packaged();
    // As the app reads it: a damaged or oversized copy is kept aside and the packaged list
    // used, so an import never stops at a copy nobody can read.
    std::optional<std::string> text;
    if (fs::file_size(copy, ec) <= Dao::kMaxCatalogueBytes)
        text = engine::readFile(copy);
    if (auto list = text ? Util::FromJson<Songlist>(*text, copy.string()) : std::nullopt) {
        if (list->songList.size() > Dao::kMaxCatalogueSongs)
            list->songList.resize(Dao::kMaxCatalogueSongs);
        return list;
    }
    Util::KeepDamagedCopy(copy.string());
    return packaged();
}

std::optional<Song> importSong(const fs::path& file, const fs::path& assetsDir,
                               const fs::path& dataDir, const ImportOptions& options,
                               std::string* why) {
    auto fail = [&](std::string r) -> std::optional<Song> {
        if (why)
            *why = std::move(r);
        return std::nullopt;
    };
    // One import at a time per data folder: each reads Songs.json and writes it back whole.
    std::string reason;
    const auto lock = Logic::SongStoreLock::acquire(dataDir, kImportLockWait, reason);
    if (!lock)
        return fail(reason);
    Logic::sweepSongStore(dataDir);
    const fs::path userSongs = dataDir / kUserTracks;
    std::error_code ec;
    fs::create_directories(userSongs, ec);

    auto source = readSongFile(file, &reason, userSongs);
    if (!source)
        return fail(reason);
    if (source->melody.size() > Logic::kMaxSongNotes)
        return fail("the melody has " + std::to_string(source->melody.size()) +
                    " notes; a song holds at most " + std::to_string(Logic::kMaxSongNotes));
    std::optional<ChordShapes> shapes;
    try {
        shapes.emplace(assetsDir / "chords.db");
    } catch (const std::exception&) {
        return fail("no chord table at " +
                    engine::Log::escaped((assetsDir / "chords.db").string()));
    }
    const Level level = options.level.value_or(source->chords.empty() ? Level::Pick : Level::Both);
    Arrangement a = arrange(*source, level, *shapes, kSampleRate);
    if (a.strings.events.empty())
        return fail("nothing in the file could be placed on the strings");

    std::string name = options.name;
    if (name.empty())
        name = source->title;
    if (name.empty() || name == "note track")
        name = file.stem().string();
    // Stored as the catalogue stores it (bytes that are no UTF-8 become U+FFFD), so the same
    // file imported again finds its song instead of adding a second one.
    name = asStored(name);

    // The catalogue as the app reads it: the persistent copy, made from the packaged one.
    const fs::path catalogue = dataDir / "Songs.json";
    auto list = readCatalogue(assetsDir, dataDir);
    if (!list)
        return fail("cannot read Songs.json");
    Song song;
    song.name = name;
    song.genre = asStored(options.genre);
    song.sampleRate = kSampleRate;
    // A song imported again under its name is replaced in place (keeping its ID and stars);
    // another song whose name gives the same folder name gets a numbered one.
    const std::string slug = slugOf(name);
    size_t replace = list->songList.size();
    for (int n = 1; replace == list->songList.size(); ++n) {
        song.path =
            std::string(kUserTracks) + "/" + slug + (n > 1 ? "_" + std::to_string(n) : "") + "/";
        bool taken = false;
        for (size_t i = 0; i < list->songList.size() && !taken; ++i) {
            if (list->songList[i].path != song.path)
                continue;
            taken = true;
            if (list->songList[i].name == name)
                replace = i;
        }
        if (!taken)
            break;
    }
    if (replace == list->songList.size() && list->songList.size() >= Dao::kMaxCatalogueSongs)
        return fail("the song list is full (" + std::to_string(Dao::kMaxCatalogueSongs) +
                    " songs); import it again under the name of a song it should replace");
    song.ID = int(replace);
    // Written, synced and checked aside first: a refused file leaves a song imported before
    // untouched, and a crash leaves only the staging folder, which the next import sweeps.
    Song staged = song;
    staged.path = std::string(kUserTracks) + "/.import_" + slug + "/";
    const fs::path stagedDir = dataDir / staged.path;
    fs::remove_all(stagedDir, ec);
    fs::create_directories(stagedDir, ec);
    if (!writeTracks(stagedDir, a) || !Logic::syncFolderTree(stagedDir)) {
        fs::remove_all(stagedDir, ec);
        return fail("cannot write the tracks under " + engine::Log::escaped(stagedDir.string()));
    }
    engine::Resources assets(assetsDir);
    const auto check = Logic::checkSong(staged, staged.ID, assets, dataDir, "Acoustic");
    if (!check) {
        fs::remove_all(stagedDir, ec);
        return fail("the song would be refused: " + check.reason);
    }
    // The new tracks take the old ones' place in one step; the old ones stay (now in the
    // staging folder) until the entry is written, so the entry never names missing tracks.
    const fs::path target = dataDir / song.path;
    if (!Logic::replaceFolder(stagedDir, target, reason)) {
        fs::remove_all(stagedDir, ec);
        return fail(reason);
    }
    if (replace == list->songList.size())
        list->songList.push_back(song);
    else
        list->songList[replace] = song;
    const bool written = Util::WriteFileAtomic(catalogue.string(), Util::ToJson(*list));
    fs::remove_all(stagedDir, ec);
    if (!written)
        return fail("cannot write " + engine::Log::escaped(catalogue.string()));
    // The list shows how hard it is, like the packaged songs (a lost file only loses that).
    auto difficulties = Logic::readDifficulties(dataDir / Logic::kDifficultyFile);
    difficulties[song.path] =
        difficultyOf(difficultyParts({a.strings, a.tone, a.bass, a.melody}, kSampleRate));
    Logic::writeDifficulties(dataDir / Logic::kDifficultyFile, difficulties);
    return song;
}

}  // namespace songtool
