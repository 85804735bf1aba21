// Tone queues: the order the tone track is read in, run-out queues, voices for a song.
#include "SongFixture.h"

#include "guitar/ResourceManager.h"

namespace {

// Payload of a tone: tone number + 37.
constexpr int P(int tone) {
    return tone + 37;
}

std::vector<int> queue(const Controller::GameDJ& dj, int str) {
    return {dj.toneData[size_t(str - 1)].begin(), dj.toneData[size_t(str - 1)].end()};
}

}  // namespace

TEST_F(SongGameTest, StrumPayloadsInBothDirectionsFillTheQueuesAlike) {
    loadGuitarWith({});
    const std::vector<engine::TrackEvent> tones = {{0, P(3)},  {0, P(10)}, {0, P(15)},
                                                   {0, P(20)}, {0, P(23)}, {0, P(27)}};
    std::array<std::vector<int>, 6> seen[2];
    for (int run = 0; run < 2; ++run) {
        dj().Silence();
        dj().getAllToneData({{0, run == 0 ? 61 : 16}}, tones, {});
        for (int s = 1; s <= 6; ++s)
            seen[run][size_t(s - 1)] = queue(dj(), s);
    }
    EXPECT_EQ(seen[0], seen[1]);
    // Read from the highest string number down: the first tone belongs to string 6.
    EXPECT_EQ(seen[0][5], std::vector<int>{3});
    EXPECT_EQ(seen[0][0], std::vector<int>{27});
}

TEST_F(SongGameTest, ToneTrackIsReadNoteAfterNoteAndHighStringFirst) {
    loadGuitarWith({});
    // Pick on 2, a strum 5..4 written 45, a one-string strum 33, a pick on 2 again.
    dj().getAllToneData({{0, 2}, {4410, 45}, {8820, 33}, {13230, 2}},
                        {{0, P(25)}, {0, P(10)}, {0, P(14)}, {0, P(20)}, {0, P(24)}},
                        {{0, P(3)}, {0, P(25)}});
    EXPECT_EQ(queue(dj(), 2), (std::vector<int>{25, 24}));
    EXPECT_EQ(queue(dj(), 5), std::vector<int>{10});
    EXPECT_EQ(queue(dj(), 4), std::vector<int>{14});
    EXPECT_EQ(queue(dj(), 3), std::vector<int>{20});
    // Strings notes first, in order of first appearance, then new bass tones.
    EXPECT_EQ(dj().distincTones, (std::vector<int>{25, 10, 14, 20, 24, 3}));
}

TEST_F(SongGameTest, ARunOutQueueSoundsTheOpenString) {
    // One note on string 2 with tone 25: string 2 starts on 25, every other string is open.
    loadGuitarWith({{"one", 44100, {{0, 2}}, {{0, P(25)}}, {}}});
    play(0);
    const int open[6] = {27, 22, 18, 13, 8, 3};
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(str(s).nowTone, s == 2 ? 25 : open[s - 1]) << s;
    // Missed at 0.21 s past due, string 2 moves on to its open tone and sounds it.
    runTo(dueAt(0) + 0.25);
    EXPECT_EQ(str(2).nowTone, 22);
    h->audio().clear();
    touch(2);
    EXPECT_EQ(startedTones(), std::vector<std::string>{"22"});
    for (int s : {0, 1, 7, -1})
        EXPECT_EQ(Controller::GameDJ::openTone(s), s == 1 ? 27 : 3) << s;
}

TEST_F(SongGameTest, EveryToneOfASongGetsOneVoice) {
    // 27 already has a voice (open string); 45 and bass 30 have none before the song.
    loadGuitarWith(
        {{"voices", 44100, {{0, 1}, {44100, 1}}, {{0, P(27)}, {0, P(45)}}, {{0, P(30)}}}});
    auto* before27 = voice(27);
    ASSERT_NE(before27, nullptr);
    EXPECT_EQ(voice(45), nullptr);
    play(0);
    h->step();
    EXPECT_EQ(voice(27), before27);
    ASSERT_NE(voice(45), nullptr);
    ASSERT_NE(voice(30), nullptr);
    EXPECT_EQ(voice(45)->clip->resourcePath, "Audios/Acoustic/45");
    auto count = [](const std::string& name) {
        int n = 0;
        for (engine::Element* e : Logic::ResourceManager::_audioGameObjects)
            n += e->name() == name;
        return n;
    };
    game().stopGame();
    play(0);  // a second load makes none again
    for (const char* name : {"audio_27", "audio_45", "audio_30"})
        EXPECT_EQ(count(name), 1) << name;
}

TEST_F(SongGameTest, AReplayedSongSoundsItsQueuedToneAfterTouchesOutsideTheGame) {
    loadGuitarWith({{"again", 44100, {{44100, 1}}, {{0, P(30)}}, {}}});
    play(0);
    el("QuitGame").getComponent<Controller::test>()->onClick();
    list().closeSongPanel();
    h->audio().clear();
    touch(1);  // outside a game: the open string's voice
    ASSERT_EQ(startedTones(), std::vector<std::string>{"27"});
    play(0);  // the same first tone as before on string 1
    h->audio().clear();
    touch(1);
    EXPECT_EQ(startedTones(), std::vector<std::string>{"30"});
}
