// The tune's own voice: plays a strummed song's melody quietly on its samples, follows a
// restart, and stays silent when the song panel's toggle is off (a choice that is kept).
#include "SongFixture.h"

#include "platform/Toggle.h"
#include "songgame/MelodyVoice.h"

namespace {

constexpr int P(int tone) {
    return tone + 37;
}

// A strum every second and a tune of three notes between and on them.
TestSong strummed() {
    TestSong s{"tune", 44100, {}, {}, {}};
    for (std::int64_t at : {0, 44100}) {
        s.strings.push_back({at, 61});
        for (int t : {3, 10, 15, 19, 22, 27})
            s.tone.push_back({0, P(t)});
    }
    s.melody = {{0, P(31)}, {22050, P(29)}, {44100, P(34)}};
    return s;
}

// The starts of the tune's voices since the last clear: (time since the game start, clip,
// volume).
std::vector<engine::AudioEvent> tuneStarts(engine::HeadlessEngine& h) {
    std::vector<engine::AudioEvent> out;
    for (const engine::AudioEvent& e : h.audio().starts())
        if (e.volume < 0.99f)
            out.push_back(e);
    return out;
}

}  // namespace

TEST_F(SongGameTest, TheTuneSoundsQuietlyOnItsSamplesUnlessTurnedOff) {
    loadGuitarWith({strummed()});
    auto& toggle = *el("MelodyToggle").getComponent<engine::Toggle>();
    EXPECT_TRUE(toggle.isOn()) << "on by default";
    play(0);
    h->audio().clear();
    runTo(dueAt(44100) + 0.5);
    auto starts = tuneStarts(*h);
    ASSERT_EQ(starts.size(), 3u);
    const char* clips[] = {"Audios/Acoustic/31", "Audios/Acoustic/29", "Audios/Acoustic/34"};
    const std::int64_t at[] = {0, 22050, 44100};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(starts[i].clip, clips[i]);
        EXPECT_NEAR(starts[i].time - gameStart, dueAt(at[i]), 1e-4);
        EXPECT_FLOAT_EQ(starts[i].volume, Controller::MelodyVoice::kVolume);
    }

    // A retry starts the tune again from its first note.
    game().stopGame();
    play(0);
    h->audio().clear();
    runTo(dueAt(0) + 0.1);
    EXPECT_EQ(tuneStarts(*h).size(), 1u);
    game().stopGame();

    // Turned off on the panel: the strums alone, and the choice outlives the app's run.
    list().showSongPanel();
    h->tap(engine::HeadlessEngine::centerOf(el("MelodyToggle")));
    EXPECT_FALSE(Controller::MelodyVoice::enabled());
    Controller::MelodyVoice::resetCache();
    EXPECT_FALSE(Controller::MelodyVoice::enabled());
    play(0);
    h->audio().clear();
    runTo(dueAt(44100) + 0.5);
    EXPECT_TRUE(tuneStarts(*h).empty());
    EXPECT_TRUE(game().isGameStart) << "the game goes on without it";
}
