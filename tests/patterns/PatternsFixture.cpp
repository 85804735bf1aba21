/*
 * Sets up a headless app for the pattern tests and turns its recorded audio events back into tone
 * numbers. A test first loads the guitar screen, then attaches a player to it, runs frames on the
 * engine clock and compares the due times and tones that were recorded.
 */
#include "PatternsFixture.h"

#include <nlohmann/json.hpp>

#include "app/GuitarScreen.h"
#include "guitar/ChordCollectionLogic.h"

void PatternsTest::SetUp() {
    HeadlessAppTest::SetUp();
    ASSERT_TRUE(hasClip("Audios/Acoustic/27"));
    h->screens().registerScreen("Guitar", screens::buildGuitarScreen);
    h->load("Blank");
    storeProfile(returningUser());
}

void PatternsTest::loadGuitar() {
    h->load("Guitar");
    h->step();
    // Drops whatever sounded while loading, so a test's record starts empty.
    h->audio().clear();
}

std::vector<Heard> PatternsTest::heard() const {
    std::vector<Heard> out;
    for (const engine::AudioEvent& e : h->audio().starts()) {
        // "Audios/Acoustic/27" gives tone 27 and "Audios/mute" gives 100; a name without a slash
        // is used whole.
        const size_t slash = e.clip.rfind('/');
        const std::string last = slash == std::string::npos ? e.clip : e.clip.substr(slash + 1);
        int tone = 0;
        if (last == "mute")
            tone = 100;
        else if (last == "mute2")
            tone = 101;
        else if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos)
            tone = std::stoi(last);
        else
            continue;  // not a tone: the metronome's clicks
        out.push_back({e.time, tone});
    }
    return out;
}

std::vector<int> PatternsTest::tonesBetween(double from, double to) const {
    std::vector<int> out;
    // Both bounds move down by 1e-9, so despite rounding a start due at `from` counts here and one
    // due at `to` belongs to the next window.
    for (const Heard& x : heard())
        if (x.t >= from - 1e-9 && x.t < to - 1e-9)
            out.push_back(x.tone);
    return out;
}

Pattern PatternsTest::pattern(int bpm, int beat, const std::vector<std::pair<int, int>>& notes,
                              const std::string& image, int idx) {
    Pattern p;
    p.name = "test " + std::to_string(bpm) + "/" + std::to_string(beat);
    p.image = image;
    p.bpm = bpm;
    p.beat = beat;
    p.idx = idx;
    for (auto [step, code] : notes) {
        p.times.push_back(step);
        p.strings.push_back(code);
    }
    return p;
}

Logic::PlayPatternLogic& PatternsTest::newPlayer() {
    return h->screens()
        .currentRoot()
        .createChild("TestPlayer")
        .addComponent<Logic::PlayPatternLogic>();
}

void PatternsTest::tune(const std::string& frets) {
    Chord c;
    c.Id = 9000;
    c.Root = c.Mod = c.Full = c.Alt = "T";
    c.Frets = frets;
    c.Fingers = "0,0,0,0,0,0";
    Logic::ChordCollectionLogic::SetGuitarStringAudio(c);
}

void PatternsTest::runUntil(double t) {
    // The tolerance keeps a clock that is short of `t` only by rounding from running one frame
    // more.
    while (now() + 1e-9 < t)
        h->step();
}

std::string catalogueJson(int strum, int finger) {
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    int s = 0, f = 0;
    for (int i = 0; s < strum || f < finger; ++i) {
        // Alternate where both remain, so the lists are not in one block each.
        const bool isStrum = f >= finger || (s < strum && i % 2 == 0);
        (isStrum ? s : f)++;
        nlohmann::ordered_json p;
        p["name"] = (isStrum ? "Strum " : "Finger ") + std::to_string(i);
        p["image"] = isStrum ? "strum" : "finger";
        p["bpm"] = 120;
        p["beat"] = 44;
        p["strings"] = {5, 4, 5, 4, 5, 4, 5, 4};
        p["times"] = {0, 0, 4, 4, 8, 8, 12, 12};
        p["idx"] = i;
        data.push_back(p);
    }
    nlohmann::ordered_json root;
    root["data"] = data;
    return root.dump();
}
