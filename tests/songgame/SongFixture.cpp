/*
 * Turns songs written as plain lists into MIDI files and a catalogue in the data folder, loads the
 * "Guitar" screen on them and plays it through buttons, taps and stepped frames. SetUp only
 * registers the screen; loadGuitarWith must run before the accessors, which look up elements of
 * the loaded screen by name. play() records gameStart, from which runTo() measures, and dueAt()
 * gives times on that same scale.
 */
#include "SongFixture.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/GuitarScreen.h"
#include "guitar/ResourceManager.h"

namespace {

// MIDI files store numbers with the high byte first, whatever the host's byte order: 480 becomes
// 01 e0.
void put16(std::string& s, int v) {
    s += char((v >> 8) & 0xff);
    s += char(v & 0xff);
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 3; i >= 0; --i)
        s += char((v >> (8 * i)) & 0xff);
}
// Variable-length number: seven bits per byte, the high bit set on all but the last. The groups
// are collected lowest first and written in reverse, so 200 gives 81 48. Zero still yields one
// byte, and five bytes hold any 32-bit value.
void putVar(std::string& s, std::uint32_t v) {
    char buf[5];
    int n = 0;
    buf[n++] = char(v & 0x7f);
    while ((v >>= 7) != 0)
        buf[n++] = char(0x80 | (v & 0x7f));
    while (n > 0)
        s += buf[--n];
}

}  // namespace

std::string midiBytes(const std::vector<std::pair<std::int64_t, int>>& events, int sampleRate,
                      int samplesPerTick) {
    // 480 ticks per quarter; the tempo makes one tick samplesPerTick samples.
    const int ppqn = 480;
    // With the defaults this is 441 * 480 * 1e6 / 44100 = 4,800,000 microseconds per quarter, so a
    // tick lasts 10 ms. The value must fit the three bytes written below.
    const auto tempo = std::uint32_t(double(samplesPerTick) * ppqn * 1e6 / sampleRate);
    struct Ev {
        std::int64_t tick;
        int order;  // note-offs before note-ons at one tick
        int status, note;
    };
    std::vector<Ev> evs;
    for (auto [sample, note] : events) {
        // The division drops a remainder, so a start between two ticks would move to the earlier
        // one.
        const std::int64_t tick = sample / samplesPerTick;
        evs.push_back({tick, 1, 0x90, note});
        evs.push_back({tick + 1, 0, 0x80, note});
    }
    // Stability matters: tests put several tones at sample 0 and rely on them being read in the
    // order given.
    std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string track;
    putVar(track, 0);
    track += "\xff\x51\x03";
    track += char((tempo >> 16) & 0xff);
    track += char((tempo >> 8) & 0xff);
    track += char(tempo & 0xff);
    std::int64_t now = 0;
    for (const Ev& e : evs) {
        // Times are stored as the distance from the previous event, which is why the events must
        // be sorted first.
        putVar(track, std::uint32_t(e.tick - now));
        now = e.tick;
        track += char(e.status);
        track += char(e.note);
        track += char(e.status == 0x90 ? 100 : 0);
    }
    putVar(track, 0);
    track += "\xff\x2f";
    // Appended apart from the two bytes before it, because += with a C string stops at a zero
    // byte.
    track += '\0';
    std::string out = "MThd";
    put32(out, 6);
    put16(out, 0);
    put16(out, 1);
    put16(out, ppqn);
    out += "MTrk";
    // The chunk's length goes before its data, so the track is built in a string of its own first.
    put32(out, std::uint32_t(track.size()));
    return out + track;
}

void SongGameTest::SetUp() {
    HeadlessAppTest::SetUp();
    // A failure here keeps the test body from running without the tone clips.
    ASSERT_TRUE(hasClip("Audios/Acoustic/27"));
    h->screens().registerScreen("Guitar", screens::buildGuitarScreen);
    h->load("Blank");
    storeProfile(returningUser());
}

void SongGameTest::loadGuitarWith(const std::vector<TestSong>& songs) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < songs.size(); ++i) {
        const TestSong& s = songs[i];
        // The name forms the folder, so two songs of one catalogue need different names or the
        // second overwrites the first's tracks.
        const std::string path = "Songs/" + s.name + "/";
        list.push_back({{"name", s.name},
                        {"genre", "Test"},
                        {"rank", 0},
                        {"path", path},
                        {"ID", int(i)},
                        {"sampleRate", s.sampleRate}});
        // These three tracks are written even when empty; only the melody file is left out.
        putData(path + "strings.mid", midiBytes(s.strings, s.sampleRate));
        putData(path + "tone.mid", midiBytes(s.tone, s.sampleRate));
        putData(path + "bass.mid", midiBytes(s.bass, s.sampleRate));
        if (!s.melody.empty())
            putData(path + "melody.mid", midiBytes(s.melody, s.sampleRate));
    }
    putData("Songs.json", nlohmann::ordered_json{{"songList", list}}.dump());
    // Loaded only after the files are written, so the screen is built from this test's songs.
    h->load("Guitar");
    h->step();
}

engine::Vec2 SongGameTest::stringCentre(int n) const {
    return engine::HeadlessEngine::centerOf(el("String_" + std::to_string(n)));
}

void SongGameTest::touch(int n) {
    h->tap(stringCentre(n));
}

void SongGameTest::play(int i) {
    // Taken before the click with no frame between, so the game starts at this very clock time.
    gameStart = h->clock().unscaledTime();
    list().showSongPanel();
    el("SongPlay_" + std::to_string(i)).getComponent<engine::Button>()->click();
}

double SongGameTest::dueAt(std::int64_t s, int sampleRate) const {
    // A note reaches its due time 2.24 s after its place in the song: sample 44100 is due at 3.24
    // s.
    return 2.24 + double(s) / sampleRate;
}

void SongGameTest::runTo(double seconds) {
    // Runs whole frames and stops on the first at or past the target; the small tolerance saves an
    // extra frame when summed frame times fall just short. A time already passed runs nothing, so
    // calls must go forward in time.
    while (h->clock().unscaledTime() - gameStart < seconds - 1e-6)
        h->step();
}

std::vector<std::string> SongGameTest::startedTones() const {
    std::vector<std::string> out;
    for (const std::string& c : h->audio().startedClips())
        out.push_back(c.substr(c.rfind('/') + 1));
    return out;
}

engine::AudioSource* SongGameTest::voice(int t) {
    return Logic::ResourceManager::GetAudioSourceByNote(t);
}

// Like the accessors below, this dereferences the component at once, so "Guitar" must be loaded.
Controller::CrdGameController& SongGameTest::game() const {
    return *el("NoteField").getComponent<Controller::CrdGameController>();
}
Controller::NoteSpwaner& SongGameTest::spawner() const {
    return *el("NoteField").getComponent<Controller::NoteSpwaner>();
}
Controller::GameDJ& SongGameTest::dj() const {
    return *el("NoteField").getComponent<Controller::GameDJ>();
}
Controller::HitMatcher& SongGameTest::matcher() const {
    return *el("HitMatcher").getComponent<Controller::HitMatcher>();
}
Controller::ResDialog& SongGameTest::results() const {
    return *el("NoteField").getComponent<Controller::ResDialog>();
}
Controller::SongListController& SongGameTest::list() const {
    return *el("SongListLogic").getComponent<Controller::SongListController>();
}
Controller::GuitarStringController& SongGameTest::str(int n) const {
    return *el("String_" + std::to_string(n)).getComponent<Controller::GuitarStringController>();
}
