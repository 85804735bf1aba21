// The packaged song catalogue as built: every song passes the game's check for every
// instrument, lies under a guitarist's hands, uses the chord table's shapes, covers the three
// levels, is credited in NOTICE, and its melody is heard right by aubio's note detector.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "Arranger.h"
#include "SongFiles.h"
#include "ToneRender.h"
#include "foundation/JsonRecord.h"
#include "platform/Log.h"
#include "songgame/MelodyVoice.h"
#include "songgame/SongCheck.h"
#include "songgame/SongDifficulty.h"

namespace fs = std::filesystem;
using songtool::openTone;

namespace {

struct Catalogue : ::testing::Test {
    fs::path assets;
    std::vector<Song> songs;
    std::vector<std::string> instruments;
    void SetUp() override {
        engine::Log::setEcho(false);
        const char* dir = std::getenv("SIX_ASSETS_DIR");
        ASSERT_NE(dir, nullptr);
        assets = dir;
        auto text = engine::readFile(assets / "Songs.json");
        ASSERT_TRUE(text);
        auto list = Util::FromJson<Songlist>(*text, "Songs.json");
        ASSERT_TRUE(list);
        songs = list->songList;
        auto guitars = Util::FromJson<Guitars>(*engine::readFile(assets / "Guitars.json"), "");
        ASSERT_TRUE(guitars);
        for (auto& g : guitars->guitarList)
            instruments.push_back(g.name);
    }
    Logic::SongTracks tracks(const Song& s) {
        engine::Resources res(assets);
        auto t = Logic::loadSongTracks(s, res, {});
        EXPECT_TRUE(t) << s.name;
        return t ? *t : Logic::SongTracks{};
    }
};

// Pitch class of a note name such as "F#".
int pc(const std::string& n) {
    static const std::string letters = "C D EF G A B";
    int p = int(letters.find(n[0]));
    if (n.size() > 1)
        p += n[1] == '#' ? 1 : -1;
    return (p + 12) % 12;
}

// Longest common subsequence length: the detector may split or merge a note now and then.
size_t lcs(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<std::vector<size_t>> t(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            t[i][j] =
                a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

// A chord symbol of an ABC file as music theory spells it: root and pitch classes.
struct Symbol {
    int root;
    std::set<int> pcs;
};

// The chord symbols of an ABC file in order, read from its text (not through abc2midi).
std::vector<Symbol> chordSymbols(const std::string& abc) {
    static const std::map<std::string, std::vector<int>> kinds = {
        {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}},
    };
    std::vector<Symbol> out;
    // The tune's body starts after its key line; header fields may quote other text.
    const size_t body = abc.find("\nK:");
    for (size_t at = abc.find('"', body == std::string::npos ? 0 : body); at != std::string::npos;
         at = abc.find('"', at + 1)) {
        const size_t end = abc.find('"', at + 1);
        if (end == std::string::npos)
            break;
        std::string name = abc.substr(at + 1, end - at - 1);
        at = end;
        if (name.empty() || name[0] < 'A' || name[0] > 'G')
            continue;
        std::string root(1, name[0]);
        if (name.size() > 1 && (name[1] == '#' || name[1] == 'b'))
            root += name[1];
        auto kind = kinds.find(name.substr(root.size()));
        if (kind == kinds.end()) {
            ADD_FAILURE() << "unknown chord symbol " << name;
            continue;
        }
        Symbol sym{pc(root), {}};
        for (int i : kind->second)
            sym.pcs.insert((sym.root + i) % 12);
        if (out.empty() || out.back().pcs != sym.pcs)
            out.push_back(sym);
    }
    return out;
}

}  // namespace

TEST_F(Catalogue, EverySongPassesTheGamesCheck) {
    ASSERT_GE(songs.size(), 60u);
    engine::Resources res(assets);
    std::set<std::string> names, genres;
    for (size_t i = 0; i < songs.size(); ++i) {
        names.insert(songs[i].name);
        genres.insert(songs[i].genre);
        for (auto& inst : instruments) {
            const auto r = Logic::checkSong(songs[i], int(i), res, {}, inst);
            EXPECT_TRUE(r) << inst << ": " << r.reason;
        }
    }
    EXPECT_EQ(names.size(), songs.size()) << "two songs share a name";
    EXPECT_GE(genres.size(), 4u);
}

TEST_F(Catalogue, NotesLieUnderTheHandsAndChordsAreTableShapes) {
    // Every run of adjacent sounding strings of every chord table shape (a strum may leave
    // out the shape's top strings so that the tune note is its highest), as (lowest string,
    // tones from the highest string number down).
    std::set<std::vector<int>> shapes;
    SQLite::Database db((assets / "chords.db").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT frets FROM Chord");
    while (q.executeStep()) {
        auto s = songtool::parseShape(q.getColumn(0).getString());
        if (!s)
            continue;
        for (int hi = 6; hi >= 2; --hi)
            for (int lo = hi - 1; lo >= 1 && s->fret[lo] >= 0 && s->fret[hi] >= 0; --lo) {
                std::vector<int> tones{lo, hi};
                for (int k = hi; k >= lo; --k)
                    tones.push_back(openTone(k) + s->fret[k]);
                shapes.insert(tones);
            }
    }
    int pickOnly = 0, strumOnly = 0, mixed = 0;
    for (auto& song : songs) {
        SCOPED_TRACE(song.name);
        const auto t = tracks(song);
        size_t k = 0;
        int picks = 0, strums = 0, lastFret = -1;
        for (auto& n : t.strings.events) {
            auto covered = Logic::coveredStrings(n.payload);
            ASSERT_TRUE(covered);
            if (covered->first == covered->second) {
                ++picks;
                const int fret = t.tone.events[k++].payload - 37 - openTone(covered->first);
                EXPECT_GE(fret, 0);
                EXPECT_LE(fret, 12);
                if (fret > 0 && lastFret > 0) {
                    EXPECT_LE(std::abs(fret - lastFret), 5) << "leap at " << n.startSample;
                }
                lastFret = fret;
                continue;
            }
            ++strums;
            lastFret = -1;
            EXPECT_GE(covered->second - covered->first, 2) << "a strum of three strings or more";
            std::vector<int> tones{covered->first, covered->second};
            for (int s = covered->second; s >= covered->first; --s)
                tones.push_back(t.tone.events[k++].payload - 37);
            EXPECT_TRUE(shapes.count(tones))
                << "strum at " << n.startSample << " is no chord table shape";
        }
        for (auto& b : t.bass.events) {
            EXPECT_GE(b.payload - 37, 3);
            EXPECT_LE(b.payload - 37, 14);
        }
        EXPECT_FALSE(t.bass.events.empty());
        (picks && strums ? mixed : picks ? pickOnly : strumOnly)++;
    }
    EXPECT_GE(pickOnly, 5);
    EXPECT_GE(strumOnly, 5);
    EXPECT_GE(mixed, 5);
}

TEST_F(Catalogue, StrumsAndBassFollowTheChordSymbols) {
    for (auto& song : songs) {
        SCOPED_TRACE(song.name);
        const std::string slug = song.path.substr(7, song.path.size() - 8);  // "Tracks/<slug>/"
        auto abc = engine::readFile(fs::path(SIX_SONG_SOURCES) / (slug + ".abc"));
        ASSERT_TRUE(abc);
        const auto symbols = chordSymbols(*abc);
        ASSERT_FALSE(symbols.empty());
        const auto t = tracks(song);
        // Each strum sounds exactly the pitch classes of a chord symbol, its root among them,
        // and the strums follow the symbols in their order (a strum may stay on a chord or
        // skip one).
        size_t k = 0, sym = 0, matched = 0;
        for (auto& n : t.strings.events) {
            auto c = Logic::coveredStrings(n.payload);
            std::set<int> pcs;
            for (int s = c->first; s <= c->second; ++s)
                pcs.insert((t.tone.events[k++].payload) % 12);
            if (c->first == c->second)
                continue;
            auto fits = [&](const Symbol& x) { return pcs.count(x.root) && pcs == x.pcs; };
            while (sym < symbols.size() && !fits(symbols[sym]))
                ++sym;
            ASSERT_LT(sym, symbols.size()) << "strum at " << n.startSample << " is off the chords";
            ++matched;
        }
        // The bass plays the symbols' roots in their order, most of them.
        size_t r = 0, roots = 0;
        int last = -1;
        for (auto& b : t.bass.events) {
            const int root = b.payload % 12;
            if (root == last)
                continue;
            last = root;
            while (r < symbols.size() && symbols[r].root != root)
                ++r;
            ASSERT_LT(r, symbols.size()) << "bass " << b.payload << " is off the chord roots";
            ++roots;
        }
        EXPECT_GE(roots * 10, symbols.size() * 6) << "the bass leaves out many chords";
    }
}

TEST_F(Catalogue, EverySongHasADifficultyAndTheyReachFromEasyToHard) {
    const auto d = Logic::readDifficulties(assets / Logic::kDifficultyFile);
    std::set<int> seen;
    for (auto& s : songs) {
        auto it = d.find(s.path);
        ASSERT_NE(it, d.end()) << s.name << " has no difficulty";
        seen.insert(it->second);
    }
    EXPECT_GE(seen.size(), 4u) << "difficulties bunch together";
    EXPECT_TRUE(seen.count(1));
}

TEST_F(Catalogue, NoticeNamesEverySongsSource) {
    auto notice = engine::readFile(SIX_NOTICE_FILE);
    ASSERT_TRUE(notice);
    for (auto& s : songs)
        EXPECT_NE(notice->find(s.name), std::string::npos) << s.name << " is not in NOTICE";
}

TEST_F(Catalogue, MelodiesSoundAsTheyAreKnown) {
    // The openings as a guitarist knows them, checked on the rendered sound by aubionotes:
    // the picked songs as built, the others' tunes as their ABC gives them, picked.
    const std::map<std::string, std::vector<std::string>> known = {
        {"Twinkle, Twinkle, Little Star",
         {"C", "C", "G", "G", "A", "A", "G", "F", "F", "E", "E", "D", "D", "C"}},
        {"Mary Had a Little Lamb",
         {"E", "D", "C", "D", "E", "E", "E", "D", "D", "D", "E", "G", "G"}},
        {"Frère Jacques", {"G", "A", "B", "G", "G", "A", "B", "G", "B", "C", "D", "B", "C", "D"}},
        {"Ode to Joy", {"E", "E", "F", "G", "G", "F", "E", "D", "C", "C", "D", "E", "E", "D", "D"}},
        {"Minuet in G",
         {"D", "G", "A", "B", "C", "D", "G", "G", "E", "C", "D", "E", "F#", "G", "G", "G"}},
        {"Greensleeves",
         {"A", "C", "D", "E", "F", "E", "D", "B", "G", "A", "B", "C", "A", "A", "G#", "A"}},
        {"Morning Mood", {"B", "G#", "F#", "E", "F#", "G#", "B", "G#", "F#", "E", "F#", "G#"}},
        {"Amazing Grace",
         {"D", "G", "B", "G", "B", "A", "G", "E", "D", "D", "G", "B", "G", "B", "A", "B", "D"}},
        {"Oh! Susanna",
         {"C", "D", "E", "G", "G", "A", "G", "E", "C", "D", "E", "E", "D", "C", "D"}},
        {"When the Saints Go Marching In",
         {"C", "E", "F", "G", "C", "E", "F", "G", "C", "E", "F", "G", "E", "C", "E", "D"}},
        {"Oh My Darling, Clementine",
         {"C", "C", "C", "G", "E", "E", "E", "C", "C", "E", "G", "G", "F", "E", "D"}},
        {"Michael, Row the Boat Ashore", {"C", "E", "G", "E", "G", "A", "G", "E", "G", "A", "G"}},
        {"Auld Lang Syne", {"D", "G", "G", "G", "B", "A", "G", "A", "B", "G", "G", "B", "D", "E"}},
        {"Canon in D", {"F#", "E", "D", "C#", "B", "A", "B", "C#"}},
        {"Row, Row, Row Your Boat",
         {"C", "C", "C", "D", "E", "E", "D", "E", "F", "G", "C", "C", "C", "G", "G", "G"}},
        {"London Bridge Is Falling Down",
         {"G", "A", "G", "F", "E", "F", "G", "D", "E", "F", "E", "F", "G"}},
        {"Yankee Doodle", {"C", "C", "D", "E", "C", "E", "D", "G", "C", "C", "D", "E", "C", "B"}},
        {"Camptown Races", {"G", "G", "E", "G", "A", "G", "E", "E", "D", "E", "D"}},
        {"Jingle Bells",
         {"E", "E", "E", "E", "E", "E", "E", "G", "C", "D", "E", "F", "F", "F", "F"}},
        {"Deck the Halls",
         {"G", "F", "E", "D", "C", "D", "E", "C", "D", "E", "F", "D", "E", "D", "C", "B", "C"}},
        {"We Wish You a Merry Christmas",
         {"D", "G", "G", "A", "G", "F#", "E", "C", "E", "A", "A", "B", "A", "G", "F#", "D"}},
        {"Silent Night", {"D", "E", "D", "B", "D", "E", "D", "B", "A", "A", "F#", "G", "G", "D"}},
    };
    songtool::ChordShapes shapes(assets / "chords.db");
    char tmpl[] = "/tmp/six_songs_ear_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    size_t heardSongs = 0;
    for (auto& song : songs) {
        auto it = known.find(song.name);
        if (it == known.end())
            continue;
        ++heardSongs;
        SCOPED_TRACE(song.name);
        const fs::path wav = dir / "song.wav";
        std::string why;
        auto played = tracks(song);
        const bool picked = std::all_of(played.strings.events.begin(), played.strings.events.end(),
                                        [](auto& e) { return e.payload < 10; });
        if (!picked) {
            const std::string slug = song.path.substr(7, song.path.size() - 8);
            auto source =
                songtool::readSongFile(fs::path(SIX_SONG_SOURCES) / (slug + ".abc"), &why);
            ASSERT_TRUE(source) << why;
            auto a = songtool::arrange(*source, songtool::Level::Pick, shapes, song.sampleRate);
            played = {a.strings, a.tone, a.bass};
        }
        ASSERT_TRUE(
            songtool::renderSong(played, song.sampleRate, assets, "Acoustic", false, wav, &why))
            << why;
        FILE* p = popen(("aubionotes -i '" + wav.string() + "' 2>/dev/null").c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::vector<int> heard;
        char line[256];
        while (fgets(line, sizeof line, p)) {
            double midi = 0, on = 0, off = 0;
            if (std::sscanf(line, "%lf %lf %lf", &midi, &on, &off) == 3)
                heard.push_back(int(std::lround(midi)) % 12);
        }
        pclose(p);
        std::vector<int> expected;
        for (auto& n : it->second)
            expected.push_back(pc(n));
        // Every note heard in order. The detector may hear a quickly repeated note as one, so
        // repeats count once; a stray detection or two between the notes is the detector's.
        auto collapse = [](std::vector<int>& v) {
            v.erase(std::unique(v.begin(), v.end()), v.end());
        };
        collapse(expected);
        collapse(heard);
        heard.resize(std::min(heard.size(), expected.size() + 2));
        EXPECT_EQ(lcs(expected, heard), expected.size())
            << "heard " << ::testing::PrintToString(heard);
    }
    fs::remove_all(dir);
    EXPECT_EQ(heardSongs, known.size()) << "a known song is missing from the catalogue";
}

namespace {

// Power of x[from, from + n) at frequency f under a Hann window, as a share of the window's
// energy: about 1 for a lone sine, less as other tones share the window.
double shareAt(const std::vector<float>& x, size_t from, size_t n, double f, int rate) {
    if (from + n > x.size())
        return 0;
    const double w = 2 * M_PI * f / rate, coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0, energy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double v = x[from + i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n)));
        energy += v * v;
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return energy > 1e-12 ? power / (energy * double(n) / 3) : 0;
}

// The strongest share of pitch class pc, any octave from E2 to E6, just after `at` seconds.
double heardShare(const std::vector<float>& x, double at, double window, int pc, int rate) {
    double best = 0;
    for (int midi = 40; midi <= 88; ++midi)
        if (midi % 12 == pc)
            best = std::max(best, shareAt(x, size_t((at + 0.005) * rate), size_t(window * rate),
                                          440.0 * std::pow(2.0, (midi - 69) / 12.0), rate));
    return best;
}

}  // namespace

TEST_F(Catalogue, EveryTuneNoteSoundsAtItsTimeAtEveryLevel) {
    // The tune as abc2midi plays the ABC, against the sound of a perfect play: at every level
    // each tune note's pitch class sounds just after its time, from the strings or from the
    // tune's own voice, and never only from the bass (left out here).
    songtool::ChordShapes shapes(assets / "chords.db");
    songtool::ClipBank clips(assets, "Acoustic");
    songtool::MixOptions mix;
    mix.withBass = false;
    mix.melodyVolume = Controller::MelodyVoice::kVolume;
    mix.maxSeconds = 0.6;  // the check listens only just after each note
    const songtool::Level levels[] = {songtool::Level::Pick, songtool::Level::Strum,
                                      songtool::Level::Both};
    for (auto& song : songs) {
        SCOPED_TRACE(song.name);
        const std::string slug = song.path.substr(7, song.path.size() - 8);
        std::string why;
        auto source = songtool::readSongFile(fs::path(SIX_SONG_SOURCES) / (slug + ".abc"), &why);
        ASSERT_TRUE(source) << why;
        const auto& tune = source->melody;
        auto abc = engine::readFile(fs::path(SIX_SONG_SOURCES) / (slug + ".abc"));
        ASSERT_TRUE(abc);
        const auto symbols = chordSymbols(*abc);
        const double first =
            std::min(tune.front().seconds, source->strums.empty() ? tune.front().seconds
                                                                  : source->strums.front().seconds);
        for (auto level : levels) {
            SCOPED_TRACE(int(level));
            auto a = songtool::arrange(*source, level, shapes, song.sampleRate);
            const Logic::SongTracks played{a.strings, a.tone, a.bass, a.melody};
            const auto x = songtool::mixSong(played, song.sampleRate, clips, mix, &why);
            ASSERT_FALSE(x.empty()) << why;
            int missing = 0;
            std::string where;
            for (size_t i = 0; i < tune.size(); ++i) {
                const double at = tune[i].seconds - first + 0.5;
                const double next =
                    i + 1 < tune.size() ? tune[i + 1].seconds - first + 0.5 : at + 1;
                const double window = std::clamp(next - at - 0.01, 0.04, 0.1);
                // Notes that sound share 0.013 or more; a tune note left out reads under 0.005.
                if (heardShare(x, at, window, tune[i].midi % 12, song.sampleRate) < 0.008) {
                    ++missing;
                    where += " " + std::to_string(at).substr(0, 5);
                }
            }
            EXPECT_EQ(missing, 0) << "tune notes not heard at" << where;
            // Every strum sounds exactly the tones of one of the song's chord symbols, its root
            // among them; at level both a strum on a tune note has it as its highest tone.
            size_t k = 0;
            for (auto& n : a.strings.events) {
                auto c = Logic::coveredStrings(n.payload);
                std::vector<int> t;
                for (int s = c->first; s <= c->second; ++s)
                    t.push_back(a.tone.events[k++].payload);
                if (t.size() == 1)
                    continue;
                std::set<int> pcs;
                for (int v : t)
                    pcs.insert(v % 12);
                EXPECT_TRUE(
                    std::any_of(symbols.begin(), symbols.end(),
                                [&](const Symbol& x) { return x.pcs == pcs && pcs.count(x.root); }))
                    << "strum at " << n.startSample << " is no whole chord of the song";
                if (level != songtool::Level::Both)
                    continue;
                const double at = double(n.startSample) / song.sampleRate;
                for (auto& m : tune)
                    if (std::abs(m.seconds - first + 0.5 - at) < 0.01) {
                        EXPECT_EQ(t.back() % 12, m.midi % 12) << "strum at " << at;
                        EXPECT_EQ(t.back(), *std::max_element(t.begin(), t.end()));
                    }
            }
        }
    }
}
