// The packaged catalogues, checked against the pattern rules and music theory. Chord shapes
// are read from the built chord table and their pitch classes worked out from the frets.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

nlohmann::json readJson(const std::string& name) {
    std::ifstream in(std::string(SIX_SOURCE_DIR) + "/assets/" + name);
    EXPECT_TRUE(in) << name;
    return nlohmann::json::parse(in);
}

// Pitch class (C = 0) of a root spelled with sharps or flats.
int pitchClass(const std::string& root) {
    static const std::map<std::string, int> names{
        {"C", 0},  {"C#", 1}, {"Db", 1},  {"D", 2},   {"D#", 3}, {"Eb", 3},
        {"E", 4},  {"F", 5},  {"F#", 6},  {"Gb", 6},  {"G", 7},  {"G#", 8},
        {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}};
    auto it = names.find(root);
    return it == names.end() ? -1 : it->second;
}

// Intervals above the root of each chord quality a progression may name: {required, allowed}.
// The fifth may be left out of a voicing; the root and the third (or suspension) may not.
struct Quality {
    std::set<int> required, allowed;
};
const std::map<std::string, Quality>& qualities() {
    static const std::map<std::string, Quality> q{
        {"", {{0, 4}, {0, 4, 7}}},           {"m", {{0, 3}, {0, 3, 7}}},
        {"7", {{0, 4, 10}, {0, 4, 7, 10}}},  {"maj7", {{0, 4, 11}, {0, 4, 7, 11}}},
        {"m7", {{0, 3, 10}, {0, 3, 7, 10}}}, {"m7b5", {{0, 3, 6, 10}, {0, 3, 6, 10}}},
        {"dim", {{0, 3, 6}, {0, 3, 6}}},     {"sus4", {{0, 5}, {0, 5, 7}}},
        {"sus2", {{0, 2}, {0, 2, 7}}},       {"6", {{0, 4, 9}, {0, 4, 7, 9}}},
    };
    return q;
}

// Splits "F#m7b5" into root "F#" and quality "m7b5".
std::pair<std::string, std::string> splitName(const std::string& name) {
    const size_t n = name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1;
    return {name.substr(0, n), name.substr(n)};
}

// Pitch classes sounded by frets "a,b,c,d,e,f" (string 6 first) in standard tuning.
std::set<int> soundedClasses(const std::string& frets) {
    const int open[6] = {4, 9, 2, 7, 11, 4};  // E A D G B E
    std::set<int> out;
    std::stringstream s(frets);
    std::string part;
    for (int i = 0; i < 6 && std::getline(s, part, ','); ++i) {
        const int f = std::stoi(part);
        if (f >= 0)
            out.insert((open[i] + f) % 12);
    }
    return out;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string w; s >> w;)
        out.push_back(w);
    return out;
}

}  // namespace

TEST(Catalogue, PatternsFollowTheRules) {
    const auto data = readJson("Patterns.json")["data"];
    ASSERT_GE(data.size(), 100u);
    std::set<std::string> names;
    std::map<std::string, int> perImage;
    std::set<int> beats;
    for (size_t i = 0; i < data.size(); ++i) {
        const auto& p = data[i];
        const std::string name = p["name"];
        SCOPED_TRACE(name);
        EXPECT_EQ(p["idx"].get<int>(), int(i)) << "idx is the position";
        EXPECT_TRUE(names.insert(name).second) << "names are unique";
        EXPECT_GE(name.size(), 8u);
        const std::string image = p["image"];
        EXPECT_TRUE(image == "strum" || image == "finger");
        perImage[image]++;
        const int beat = p["beat"], bpm = p["bpm"];
        beats.insert(beat);
        // a beat is a quarter or an eighth; two, three, four or six of them a bar
        EXPECT_TRUE(beat / 10 == 4 || beat / 10 == 8) << beat;
        EXPECT_TRUE(std::set<int>({2, 3, 4, 6}).count(beat % 10)) << beat;
        const int steps = (beat % 10) * 16 / (beat / 10);
        const double bar = 60.0 / bpm * (beat / 10) * 0.0625 * steps;
        EXPECT_GE(bpm, 50);
        EXPECT_LE(bpm, 320);
        EXPECT_GE(bar, 0.5) << "a bar a player can follow, s";
        EXPECT_LE(bar, 5.0);
        const auto strings = p["strings"].get<std::vector<int>>();
        const auto times = p["times"].get<std::vector<int>>();
        ASSERT_EQ(strings.size(), times.size());
        ASSERT_FALSE(strings.empty());
        for (size_t k = 0; k < strings.size(); ++k) {
            EXPECT_GE(times[k], 0);
            EXPECT_LT(times[k], steps) << "every step inside its bar";
            if (k > 0) {
                EXPECT_LE(times[k - 1], times[k]) << "in time order";
            }
            const int c = strings[k], a = c / 10, b = c % 10;
            const bool known = (c >= 0 && c <= 6) || c == 100 || c == 101 ||
                               (c >= 11 && c <= 66 && a >= 1 && a <= 6 && b >= 1 && b <= 6);
            EXPECT_TRUE(known) << "code " << c;
            if (image == "finger") {
                EXPECT_TRUE(c <= 6 || c == 31 || c == 13) << "picking plucks strings: " << c;
            }
        }
    }
    EXPECT_GE(perImage["strum"], 40);
    EXPECT_GE(perImage["finger"], 30);
    EXPECT_EQ(beats, (std::set<int>{42, 43, 44, 86}));
}

TEST(Catalogue, ProgressionsAreRealChordsInAKey) {
    const char* assets = std::getenv("SIX_ASSETS_DIR");
    ASSERT_NE(assets, nullptr);
    SQLite::Database db(std::string(assets) + "/chords.db", SQLite::OPEN_READONLY);
    const auto patterns = readJson("Patterns.json")["data"];
    std::vector<std::string> strum, finger;
    for (const auto& p : patterns)
        (p["image"] == "strum" ? strum : finger).push_back(p["name"]);

    const auto list = readJson("CrdProgression.json")["progressions"];
    ASSERT_GE(list.size(), 30u);
    std::set<std::string> names;
    // scales as semitones above the tonic: major, natural minor, harmonic minor
    const std::vector<std::set<int>> scales{
        {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 8, 11}};
    for (const auto& p : list) {
        const std::string name = p["name"];
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "names are unique";
        const auto cid = p["cid"].get<std::vector<int>>();
        ASSERT_GE(cid.size(), 3u);
        const int type = p["patType"], idx = p["patIdx"];
        EXPECT_LT(size_t(idx), (type == 0 ? strum : finger).size()) << "a cell of its list";

        std::vector<std::string> played;
        std::set<int> roots;
        for (int id : cid) {
            SQLite::Statement q(db, "SELECT full, root, frets FROM Chord WHERE id = ?");
            q.bind(1, id);
            ASSERT_TRUE(q.executeStep()) << "chord " << id << " is in the table";
            const std::string full = q.getColumn(0).getString();
            const auto [root, quality] = splitName(full);
            EXPECT_EQ(root, q.getColumn(1).getString());
            ASSERT_TRUE(qualities().count(quality)) << full;
            const int r = pitchClass(root);
            ASSERT_GE(r, 0) << full;
            // the shape sounds the chord it is named: root, third, nothing foreign
            const std::set<int> sounded = soundedClasses(q.getColumn(2).getString());
            std::set<int> rel;
            for (int pc : sounded)
                rel.insert((pc - r + 12) % 12);
            for (int need : qualities().at(quality).required)
                EXPECT_TRUE(rel.count(need)) << full << " lacks " << need;
            for (int got : rel)
                EXPECT_TRUE(qualities().at(quality).allowed.count(got)) << full << " has " << got;
            played.push_back(full);
            roots.insert(r);
        }
        // the name lists its chords: all of them, or each once in order of appearance
        const std::vector<std::string> listed = words(name.substr(name.find(':') + 1));
        std::vector<std::string> firsts;
        for (const std::string& c : played)
            if (std::find(firsts.begin(), firsts.end(), c) == firsts.end())
                firsts.push_back(c);
        EXPECT_TRUE(listed == played || listed == firsts);
        // every root lies in the scale of a key whose tonic opens or closes the progression
        const std::string& first = played.front();
        const std::string& last = played.back();
        bool inKey = false;
        for (int tonic : {pitchClass(splitName(first).first), pitchClass(splitName(last).first)})
            for (const auto& scale : scales) {
                bool all = true;
                for (int r : roots)
                    all = all && scale.count((r - tonic + 12) % 12);
                inKey = inKey || all;
            }
        EXPECT_TRUE(inKey);
    }
}

// The shuffles swing as triplets: a 12-step bar of four beats, each split in three, the
// downstroke on the beat and the upstroke on its third part (long-short 2:1, not 3:1).
TEST(Catalogue, ShufflesSwingAsTriplets) {
    int shuffles = 0;
    const auto catalogue = readJson("Patterns.json");
    for (const auto& p : catalogue["data"]) {
        const std::string name = p["name"];
        if (name.find("Shuffle") == std::string::npos)
            continue;
        SCOPED_TRACE(name);
        ++shuffles;
        const int beat = p["beat"], bpm = p["bpm"];
        const int steps = (beat % 10) * 16 / (beat / 10);
        ASSERT_EQ(steps, 12);
        const double bar = 60.0 / bpm * (beat / 10) * 0.0625 * steps;
        const double beatSeconds = bar / 4;
        EXPECT_GE(60 / beatSeconds, 60) << "a shuffle tempo, beats per minute";
        EXPECT_LE(60 / beatSeconds, 140);
        std::set<int> onBeats;
        for (int t : p["times"].get<std::vector<int>>()) {
            EXPECT_TRUE(t % 3 == 0 || t % 3 == 2) << "step " << t << " is on a triplet";
            if (t % 3 == 0)
                onBeats.insert(t / 3);
        }
        EXPECT_EQ(onBeats, (std::set<int>{0, 1, 2, 3})) << "all four beats sound";
    }
    EXPECT_EQ(shuffles, 2);
}

// Over every chord of the default bar, every pattern sounds something on its first step.
TEST(Catalogue, NoPatternIsSilentOnItsDownbeat) {
    const char* assets = std::getenv("SIX_ASSETS_DIR");
    ASSERT_NE(assets, nullptr);
    SQLite::Database db(std::string(assets) + "/chords.db", SQLite::OPEN_READONLY);
    std::vector<std::pair<std::string, std::vector<int>>> bar;  // name, frets string 6 first
    for (int id : {1355, 305, 1051, 1, 751, 605}) {
        SQLite::Statement q(db, "SELECT full, frets FROM Chord WHERE id = ?");
        q.bind(1, id);
        ASSERT_TRUE(q.executeStep()) << id;
        std::vector<int> frets;
        std::stringstream s(q.getColumn(1).getString());
        for (std::string part; std::getline(s, part, ',');)
            frets.push_back(std::stoi(part));
        ASSERT_EQ(frets.size(), 6u);
        bar.emplace_back(q.getColumn(0).getString(), frets);
    }
    // String n (1 highest .. 6 lowest) is open for a chord unless its fret is -1.
    auto sounds = [](const std::vector<int>& frets, int n) { return frets[size_t(6 - n)] >= 0; };
    const auto catalogue = readJson("Patterns.json");
    for (const auto& p : catalogue["data"]) {
        const auto strings = p["strings"].get<std::vector<int>>();
        const auto times = p["times"].get<std::vector<int>>();
        for (const auto& [chord, frets] : bar) {
            bool heard = false;
            for (size_t k = 0; k < times.size() && times[k] == 0; ++k) {
                const int c = strings[k];
                if (c == 0 || c == 100 || c == 101) {
                    heard = true;
                } else if (c <= 6) {
                    heard = heard || sounds(frets, c);
                } else {
                    const int a = c / 10, b = c % 10;
                    for (int n = std::min(a, b); n <= std::max(a, b); ++n)
                        heard = heard || sounds(frets, n);
                }
            }
            EXPECT_TRUE(heard) << p["name"].get<std::string>() << " over " << chord;
        }
    }
}
