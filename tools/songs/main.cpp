// six_songtool: builds the song catalogue's tracks, imports a user's own songs, writes scripted
// sessions that play a song, and renders a song's tones to WAV.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SongFiles.h"
#include "SongScript.h"
#include "ToneRender.h"
#include "foundation/DataFolderMove.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "songgame/MelodyVoice.h"
#include "songgame/NoteLabels.h"

namespace fs = std::filesystem;
using namespace songtool;

namespace {

// Goes to standard output when help is asked for and to standard error after a usage mistake.
const char* kUsage = R"(usage:
  six_songtool build --catalogue Songs.json --songs DIR --chords chords.db --out ASSETS
  six_songtool import FILE.mid|FILE.abc [--name NAME] [--genre GENRE] [--level pick|strum|both]
                      [--data-dir DIR] [--assets-dir DIR] [-- FILE]
  six_songtool script --song ID [--before FILE] [--after FILE] [--untouched] --out SCRIPT
                      [--data-dir DIR] [--assets-dir DIR]
  six_songtool show --song ID [--data-dir DIR] [--assets-dir DIR]
  six_songtool wav --song ID [--instrument NAME] [--no-bass] [--no-melody] --out FILE.wav
                      [--data-dir DIR] [--assets-dir DIR]
)";

// Options are stored under their full spelling, dashes included. A flag holds "1", and an option
// given twice keeps its last value. Use has() to tell an absent option from one given an empty
// value.
struct Args {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    bool has(const std::string& k) const { return options.count(k) > 0; }
    std::string get(const std::string& k, const std::string& def = "") const {
        auto it = options.find(k);
        return it == options.end() ? def : it->second;
    }
};

// The options each command takes; anything else is a typing error worth a message.
const std::map<std::string, std::vector<std::string>> kOptions = {
    {"build", {"--catalogue", "--songs", "--chords", "--out"}},
    {"import", {"--name", "--genre", "--level", "--data-dir", "--assets-dir"}},
    {"script",
     {"--song", "--before", "--after", "--untouched", "--out", "--data-dir", "--assets-dir"}},
    {"show", {"--song", "--data-dir", "--assets-dir"}},
    {"wav",
     {"--song", "--instrument", "--no-bass", "--no-melody", "--out", "--data-dir", "--assets-dir"}},
};

// Sorts the arguments into options and positionals. On false the caller prints the usage text and
// exits with 2, so the messages here only add what the usage can't tell.
bool parse(int argc, char** argv, Args& a) {
    if (argc < 2)
        return false;
    a.command = argv[1];
    auto known = kOptions.find(a.command);
    if (known == kOptions.end())
        return false;
    // These options stand alone; any other known option takes the argument after it. A new flag
    // must be listed here as well as in kOptions, or it would swallow the next argument.
    static const char* flags[] = {"--untouched", "--no-bass", "--no-melody"};
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        // After "--" every argument is a file, even one whose name starts with "--".
        if (s == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        // Only a leading "--" marks an option, so a name such as "-x.mid" counts as a file even
        // before the separator.
        if (optionsEnded || s.rfind("--", 0) != 0) {
            a.positional.push_back(s);
            continue;
        }
        // The check is per command: --no-bass is accepted by wav but refused by show.
        if (std::find(known->second.begin(), known->second.end(), s) == known->second.end()) {
            std::cerr << "six_songtool " << a.command << ": unknown option "
                      << engine::Log::escaped(s) << " (a file named so goes after \"--\")\n";
            return false;
        }
        bool flag = false;
        for (auto f : flags)
            flag = flag || s == f;
        if (flag) {
            a.options[s] = "1";
        } else if (i + 1 < argc) {
            // The next argument is taken as the value whatever it looks like, so a value may
            // itself begin with "--". The increment keeps the loop from reading it again.
            a.options[s] = argv[++i];
        } else {
            std::cerr << "six_songtool: " << engine::Log::escaped(s) << " needs a value\n";
            return false;
        }
    }
    return true;
}

// The command line comes first, then the folder set at build time, then "assets" relative to the
// working directory.
fs::path assetsDirOf(const Args& a) {
#ifdef SIX_ASSETS_DIR_DEFAULT
    return a.get("--assets-dir", SIX_ASSETS_DIR_DEFAULT);
#else
    return a.get("--assets-dir", "assets");
#endif
}

// A folder named on the command line is used as it is, with no move. The default one may be
// changed on disk by this call, and the call throws if the older folder is busy; main turns that
// into exit code 1.
fs::path dataDirOf(const Args& a) {
    if (a.has("--data-dir"))
        return fs::path(a.get("--data-dir"));
    // The app's folder, moved up from where earlier builds kept it, as the app does.
    const fs::path dir = defaultDataDir();
    const Util::DataFolderMoveResult moved = Util::moveDataFolder(dir / "SixStrings", dir);
    if (moved.busy)
        throw std::runtime_error("the data folder " + (dir / "SixStrings").string() +
                                 " is in use by an older Six Strings; close it first");
    return dir;
}

// An empty name means the option wasn't given and yields no text. A named file that can't be read
// throws, so a script isn't written without the steps the user asked for.
std::string readOrEmpty(const std::string& file) {
    if (file.empty())
        return "";
    auto t = engine::readFile(file);
    if (!t)
        throw std::runtime_error("cannot read " + file);
    return *t;
}

// The song with this ID and its tracks, as the game would load them. A scripted session
// starts on a fresh data folder, so a script without --data-dir sees the packaged songs only.
bool loadSong(const Args& a, Song& song, Logic::SongTracks& tracks) {
    const fs::path assets = assetsDirOf(a);
    // An empty data path makes readCatalogue use the packaged list. The show and wav commands look
    // in the user's data folder even without --data-dir.
    const fs::path data = a.command == "script" && !a.has("--data-dir") ? fs::path() : dataDirOf(a);
    auto list = readCatalogue(assets, data);
    if (!list) {
        std::cerr << "six_songtool: no Songs.json in " << data << " or " << assets << "\n";
        return false;
    }
    // A missing --song and text that isn't a number both leave id at -1, which the range check
    // below turns into the message about valid IDs.
    int id = -1;
    try {
        id = std::stoi(a.get("--song", "-1"));
    } catch (...) {
    }
    // The ID is used as a position in the list. The empty list is handled apart because size() - 1
    // would wrap around to a huge number in the message.
    if (id < 0 || size_t(id) >= list->songList.size()) {
        if (list->songList.empty())
            std::cerr << "six_songtool: the catalogue has no songs\n";
        else
            std::cerr << "six_songtool: --song must be an ID from 0 to "
                      << list->songList.size() - 1 << "\n";
        return false;
    }
    // song is filled before its tracks are loaded, so after a false return it may already be set
    // while tracks is unchanged.
    song = list->songList[size_t(id)];
    engine::Resources res(assets);
    std::string why;
    auto t = Logic::loadSongTracks(song, res, data, &why);
    if (!t) {
        std::cerr << "six_songtool: " << why << "\n";
        return false;
    }
    tracks = std::move(*t);
    return true;
}

// The song as a player reads it: each note's time, strings and frets, and the bass.
std::string showSong(const Song& song, const Logic::SongTracks& t) {
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    auto noteName = [](int tone) {
        // Tone 3 is MIDI note 40: 40 % 12 = 4 gives E and 40 / 12 - 1 = 2 gives the octave, so it
        // prints as E2.
        const int midi = tone + 37;
        return std::string(names[midi % 12]) + std::to_string(midi / 12 - 1);
    };
    std::ostringstream out;
    out << engine::Log::escaped(song.name) << " (" << engine::Log::escaped(song.genre) << "), "
        << t.strings.events.size() << " notes, " << t.bass.events.size() << " bass notes\n";
    // Position in the tone track, shared by picks and strums. Each covered string must advance it
    // exactly once, or every later note would show the wrong fret.
    size_t k = 0;
    char line[160];
    for (const auto& n : t.strings.events) {
        const auto c = Logic::coveredStrings(n.payload);
        if (!c)
            continue;
        const double s = double(n.startSample) / song.sampleRate;
        if (c->first == c->second) {
            // The fret is the distance from the open string's tone. When the tone track runs out,
            // tone 0 stands in and the listing goes on, whereas mixSong stops with an error.
            const int tone = k < t.tone.events.size() ? t.tone.events[k++].payload - 37 : 0;
            std::snprintf(line, sizeof line, "%8.3f  pick   string %d fret %2d  %s\n", s, c->first,
                          tone - openTone(c->first), noteName(tone).c_str());
        } else {
            std::string frets;
            std::vector<int> tones;
            // Strings go from 6 down to 1, the order in which chord shapes are usually written and
            // in which a strum's tones are taken from the track. A strum over strings 5 to 1 with
            // frets 3, 2, 0, 1, 0 gives "x32010".
            for (int str = 6; str >= 1; --str) {
                if (str > c->second || str < c->first) {
                    frets += "x";
                    continue;
                }
                const int tone = k < t.tone.events.size() ? t.tone.events[k++].payload - 37 : 0;
                frets += std::to_string(tone - openTone(str));
                // Only the sounding strings are collected, since the chord is named from its
                // tones.
                tones.push_back(tone);
            }
            // The chord's name as the field shows it on the bar.
            std::snprintf(line, sizeof line, "%8.3f  strum  %d-%d %-4s    %-12s %s\n", s,
                          n.payload / 10, n.payload % 10,
                          n.payload / 10 > n.payload % 10 ? "down" : "up", frets.c_str(),
                          Controller::chordNameOf(tones).c_str());
        }
        out << line;
    }
    return out.str();
}

}  // namespace

// Exit codes are 0 for success, 1 when the work itself fails and 2 for a mistake on the command
// line. Each command checks its required arguments before it reads or writes files.
int main(int argc, char** argv) {
    engine::Log::setEcho(false);
    // Help is handled before parsing, because neither word is a command in kOptions and parse
    // would reject it with exit code 2.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "help")) {
        std::cout << kUsage;
        return 0;
    }
    Args a;
    if (!parse(argc, argv, a)) {
        std::cerr << kUsage;
        return 2;
    }
    // The helpers for the data folder and the script's surrounding steps report failure by
    // throwing; the handler below prints the reason in one place.
    try {
        if (a.command == "build") {
            for (auto k : {"--catalogue", "--songs", "--chords", "--out"})
                if (!a.has(k)) {
                    std::cerr << kUsage;
                    return 2;
                }
            const int faults = buildCatalogue(a.get("--catalogue"), a.get("--songs"),
                                              a.get("--chords"), a.get("--out"));
            // The count is reduced to 1 because a process's exit status keeps only its low eight
            // bits on Linux, where 256 faults would read as success.
            return faults == 0 ? 0 : 1;
        }
        if (a.command == "import") {
            if (a.positional.size() != 1) {
                std::cerr << kUsage;
                return 2;
            }
            ImportOptions o;
            o.name = a.get("--name");
            // Passing the current value as the fallback keeps the default genre defined in
            // ImportOptions alone.
            o.genre = a.get("--genre", o.genre);
            // Without the option the level stays unset, which leaves the choice to the import. An
            // explicit level is checked before the import begins.
            if (a.has("--level")) {
                Level l;
                if (!parseLevel(a.get("--level"), l)) {
                    std::cerr << "six_songtool: --level is pick, strum or both\n";
                    return 2;
                }
                o.level = l;
            }
            std::string why;
            auto song = importSong(a.positional[0], assetsDirOf(a), dataDirOf(a), o, &why);
            if (!song) {
                std::cerr << "six_songtool: " << engine::Log::escaped(a.positional[0]) << ": "
                          << why << "\n";
                return 1;
            }
            // Names come from the file: escaped, so no byte of it reaches the terminal raw.
            std::cout << "Imported \"" << engine::Log::escaped(song->name) << "\" as song "
                      << song->ID << " into " << engine::Log::escaped(dataDirOf(a).string())
                      << "\n";
            return 0;
        }
        if (a.command == "show") {
            Song song;
            Logic::SongTracks tracks;
            if (!loadSong(a, song, tracks))
                return 1;
            std::cout << showSong(song, tracks);
            return 0;
        }
        if (a.command == "script" || a.command == "wav") {
            // Checked before the song is loaded, so a missing output name costs no work and can't
            // move the data folder.
            if (!a.has("--out")) {
                std::cerr << kUsage;
                return 2;
            }
            Song song;
            Logic::SongTracks tracks;
            if (!loadSong(a, song, tracks))
                return 1;
            if (a.command == "script") {
                // The whole text is built before the output file is opened. If a --before or
                // --after file can't be read, an existing script is left as it was.
                const std::string text =
                    writeScript(tracks, song.sampleRate, readOrEmpty(a.get("--before")),
                                readOrEmpty(a.get("--after")), !a.has("--untouched"));
                // Binary mode keeps the line ends as writeScript made them on every platform.
                std::ofstream out(a.get("--out"), std::ios::binary);
                out << text;
                return out.good() ? 0 : 1;
            }
            std::string why;
            // The instrument is the name of a folder under the assets' Audios. With --no-melody
            // the volume is 0, at which mixSong leaves out the tune's notes altogether.
            if (!renderSong(tracks, song.sampleRate, assetsDirOf(a),
                            a.get("--instrument", "Acoustic"), !a.has("--no-bass"), a.get("--out"),
                            &why, a.has("--no-melody") ? 0.0f : Controller::MelodyVoice::kVolume)) {
                std::cerr << "six_songtool: " << why << "\n";
                return 1;
            }
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "six_songtool: " << e.what() << "\n";
        return 1;
    }
    // Each command in kOptions returns from its own branch above. One added to that table without
    // a branch here would end with the usage text.
    std::cerr << kUsage;
    return 2;
}
