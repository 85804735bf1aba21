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
#include "songgame/SongCheck.h"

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
    ASSERT_GE(songs.size(), 20u);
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
    // Every shape of the chord table as the tones it sounds on strings high..1.
    std::set<std::vector<int>> shapes;
    SQLite::Database db((assets / "chords.db").string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT frets FROM Chord");
    while (q.executeStep()) {
        auto s = songtool::parseShape(q.getColumn(0).getString());
        if (!s)
            continue;
        std::vector<int> tones{s->high};
        for (int k = s->high; k >= 1; --k)
            tones.push_back(s->fret[k] < 0 ? -100 : openTone(k) + s->fret[k]);
        shapes.insert(tones);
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
            EXPECT_EQ(covered->first, 1) << "a strum reaches the top string";
            std::vector<int> tones{covered->second};
            for (int s = covered->second; s >= 1; --s)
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
        // Each strum sounds only tones of a chord symbol, its root among them, and the strums
        // follow the symbols in their order (a strum may stay on a chord or skip one).
        size_t k = 0, sym = 0, matched = 0;
        for (auto& n : t.strings.events) {
            auto c = Logic::coveredStrings(n.payload);
            std::set<int> pcs;
            for (int s = c->first; s <= c->second; ++s)
                pcs.insert((t.tone.events[k++].payload) % 12);
            if (c->first == c->second)
                continue;
            auto fits = [&](const Symbol& x) {
                return pcs.count(x.root) &&
                       std::includes(x.pcs.begin(), x.pcs.end(), pcs.begin(), pcs.end());
            };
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
