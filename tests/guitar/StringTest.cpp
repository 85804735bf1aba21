/*
 * Plays the guitar screen through touches and direct calls, and checks what the six strings sound,
 * how they look and when their voices end. Many tests first tune the strings with
 * ChordCollectionLogic::SetGuitarStringAudio, then read the controllers and the headless audio's
 * record of events. That record keeps growing, so tests clear it just before the action they
 * measure. Expected clips are tone numbers: an open string's tone plus the fret it is pressed at.
 */
#include "GuitarFixture.h"
#include "foundation/ChordDao.h"
#include "foundation/UserDao.h"
#include "guitar/ChordCollectionLogic.h"
#include "guitar/GuitarStringController.h"
#include "guitar/GuitarStringPool.h"
#include "guitar/MainCameraController.h"
#include "guitar/ResourceManager.h"
#include "guitar/StrDetector.h"
#include "guitar/Strum.h"
#include "platform/Log.h"
#include "platform/Tween.h"

using Controller::GuitarStringController;
using Logic::ChordCollectionLogic;

namespace {

GuitarStringController& ctl(engine::Element& e) {
    return *e.getComponent<GuitarStringController>();
}

// Open tones from string 6 to string 1. A chord's fret list runs the same way, so its index 0
// belongs to string 6 and its index 5 to string 1.
const std::vector<std::string> kOpenStrum{"3", "8", "13", "18", "22", "27"};

}  // namespace

TEST_F(GuitarTest, TuningToAChordClosesMutedStrings) {
    loadGuitar();
    auto& pool = ObjectPool::GuitarStringPool::Instance();
    for (int n = 1; n <= 6; ++n)
        EXPECT_FALSE(ctl(el("String_" + std::to_string(n))).isClosed) << n;  // start: all open

    ChordCollectionLogic::SetGuitarStringAudio(*Dao::ChordDao::GetChordById(1));  // C
    auto& s6 = ctl(el("String_6"));
    EXPECT_TRUE(s6.isClosed);
    EXPECT_TRUE(s6.closedImg->activeSelf());
    EXPECT_EQ(pool.GetGuitarStringNote(6), 3);  // a muted string keeps its old tone
    // Measured from the open tones 27, 22, 18, 13 and 8, these are frets 0, 1, 0, 2 and 3; string
    // 2, for example, gives 22 + 1 = 23.
    const int want[] = {27, 23, 18, 15, 11};    // strings 1..5
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(pool.GetGuitarStringNote(n), want[n - 1]) << n;
        EXPECT_FALSE(ctl(el("String_" + std::to_string(n))).isClosed) << n;
        EXPECT_FALSE(ctl(el("String_" + std::to_string(n))).closedImg->activeSelf()) << n;
    }
    // String numbers run from 1 to 6; the numbers just outside, 0 and 7, give null and not a
    // neighbouring string.
    EXPECT_EQ(pool.GetGuitarStringItemByName(0), nullptr);
    EXPECT_EQ(pool.GetGuitarStringItemByName(7), nullptr);
    EXPECT_EQ(pool.GetGuitarStringItemByName(3), &el("String_3"));

    // Touching the closed string: no sound, no animation.
    h->audio().clear();
    h->tap(stringCentre(6));
    EXPECT_TRUE(h->audio().starts().empty());
    EXPECT_FALSE(h->engine().tweens().isTweening(s6.strRect));
    EXPECT_FALSE(h->engine().tweens().isTweening(s6.shadowImage));
    // An open string struck the same way does sound, which shows that the silence above comes from
    // string 6 being closed and not from a touch that missed.
    h->tap(stringCentre(5));
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"11"}));

    // Opening again with the empty chord.
    ChordCollectionLogic::SetGuitarStringAudio(*Util::DataBank::Instance().emptyStr);
    EXPECT_FALSE(s6.isClosed);
    EXPECT_FALSE(s6.closedImg->activeSelf());
}

TEST_F(GuitarTest, StrumsSoundEveryStringInCrossingOrder) {
    loadGuitar();
    struct Case {
        const char* name;
        int from, to;
        bool oneMove;
        std::vector<std::string> want;
    };
    // A stroke from string 1 to string 6 meets the highest tone first, so its expected order is
    // the open strum reversed.
    const std::vector<std::string> down(kOpenStrum.rbegin(), kOpenStrum.rend());
    const Case cases[] = {
        {"swipe 6 to 1 over frames", 6, 1, false, kOpenStrum},
        {"one move event 6 to 1", 6, 1, true, kOpenStrum},
        {"one move event 1 to 6", 1, 6, true, down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->audio().clear();
        // From the outer edge of the first band to the outer edge of the last.
        const float dir = stringCentre(c.to).y > stringCentre(c.from).y ? 1.f : -1.f;
        // dir is the sign of the stroke's travel in y. Taking it off at the start and adding it at
        // the end lengthens the stroke by 55 units on both sides, whichever way it runs.
        engine::Vec2 a = stringCentre(c.from) - engine::Vec2{0, dir * 55};
        engine::Vec2 b = stringCentre(c.to) + engine::Vec2{0, dir * 55};
        if (c.oneMove) {
            // A single move event jumps over the strings in between, so the crossed strings have
            // to be found from the path between the two points, not from where the finger is seen.
            h->press(0, a);
            h->move(0, b);
            h->release(0);
        } else {
            h->swipe({a, b}, 0.25f);
        }
        EXPECT_EQ(startedClips(), c.want);
        h->advance(0.5f);
    }
}

TEST_F(GuitarTest, RestingFingerSoundsOnceAndSameToneSharesVoice) {
    loadGuitar();
    h->audio().clear();
    const engine::Vec2 p = stringCentre(3);
    h->press(0, p);
    for (int i = 0; i < 20; ++i) {
        // The finger wanders up to 24 units sideways and 8 up or down, well within the band's 55
        // units either side of its centre, so these 20 moves must not strike the string again.
        h->move(0, p + engine::Vec2{float(i % 5) * 6, float(i % 3) * 8 - 8});
        h->step();
    }
    h->release(0);
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"18"}));
    // Leaving the band and coming back sounds it again.
    h->press(0, p);
    h->move(0, stringCentre(2));
    h->move(0, p);
    h->release(0);
    // The record was not cleared, so the first 18 is the resting finger's. The new press, string 2
    // and the return to string 3 add 18, 22 and 18.
    EXPECT_EQ(startedClips(), (std::vector<std::string>{"18", "18", "22", "18"}));

    // Strings 5 and 4 both on tone 13: one voice, the second strike restarts it.
    ChordCollectionLogic::SetGuitarStringAudio(chord("0,5,0,0,0,0"));
    // Fret 5 on string 5 gives 8 + 5 = 13, which is the open tone of string 4.
    h->audio().clear();
    h->tap(stringCentre(5));
    h->advance(0.1f);
    h->tap(stringCentre(4));
    const auto starts = h->audio().starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].voice, starts[1].voice);
    EXPECT_EQ(starts[0].clip, "Audios/Acoustic/13");
    EXPECT_EQ(ctl(el("String_5")).audioSource, ctl(el("String_4")).audioSource);
    EXPECT_TRUE(ctl(el("String_4")).audioSource->isPlaying());
}

TEST_F(GuitarTest, StrikeAnimationJumpsAndEasesBack) {
    loadGuitar();
    auto& s = ctl(el("String_2"));
    s.playString();
    EXPECT_FLOAT_EQ(s.strRect->rect().localScale.y, 2.5f);
    EXPECT_FLOAT_EQ(s.strImage->color.a, 0.4f);
    EXPECT_FLOAT_EQ(s.shadowRect->rect().localScale.y, 2.5f);
    EXPECT_FLOAT_EQ(s.shadowImage->color.a, 0.2f);
    h->advance(0.1f);
    // InCubic: little change after half the time.
    EXPECT_GT(s.strRect->rect().localScale.y, 2.0f);
    s.playString();  // a new strike restarts from the jump
    EXPECT_FLOAT_EQ(s.strRect->rect().localScale.y, 2.5f);
    // This is counted from the second strike and is longer than the whole 0.2 s animation, so the
    // values below are the resting ones and no tween may be left.
    h->advance(0.25f);
    EXPECT_FLOAT_EQ(s.strRect->rect().localScale.y, 1);
    EXPECT_FLOAT_EQ(s.strImage->color.a, 1);
    EXPECT_FLOAT_EQ(s.shadowRect->rect().localScale.y, 1);
    EXPECT_NEAR(s.shadowImage->color.a, 0.68f, 1e-5);
    EXPECT_FALSE(h->engine().tweens().isTweening(s.strRect));
    EXPECT_FALSE(h->engine().tweens().isTweening(s.shadowImage));
}

TEST_F(GuitarTest, TwelveStringLook) {
    setInstrument("Twelve");
    loadGuitar();
    const float heights[] = {18, 21, 27, 27, 32, 37};
    for (int n = 1; n <= 6; ++n) {
        auto& s = ctl(el("String_" + std::to_string(n)));
        EXPECT_FLOAT_EQ(s.strRect->rect().size().y, heights[n - 1]) << n;
        ASSERT_NE(s.strImage->picture, nullptr);
        EXPECT_EQ(s.strImage->picture->resourcePath, "Images/cord" + std::to_string(n));
    }
    EXPECT_FLOAT_EQ(ctl(el("String_1")).strRect->rect().size().x, engine::kCanvasSize.x);
    // Any other instrument keeps the screen's own strings.
    h->load("Blank");
    // The instrument is written while the blank screen is up, so that the next loadGuitar builds
    // the strings with it.
    setInstrument("Classic");
    loadGuitar();
    EXPECT_EQ(ctl(el("String_6")).strImage->picture->resourcePath, "Images/String");
}

TEST_F(GuitarTest, SetStrToneGivesTheVoiceOfATone) {
    loadGuitar();
    auto& s = ctl(el("String_1"));
    s.setStrTone(13);
    EXPECT_EQ(s.nowTone, 13);
    // The controller holds the very voice that a lookup by tone returns, not one of its own; this
    // is what lets two strings on one tone share a voice.
    EXPECT_EQ(s.audioSource, Logic::ResourceManager::GetAudioSourceByNote(13));
    s.setStrTone(99);  // no voice for it
    EXPECT_EQ(s.audioSource, nullptr);
}

TEST_F(GuitarTest, PlayButtonPulsesWhileBeginner) {
    setProfile(true);
    loadGuitar();
    auto& flash = el("PlayHighlight");
    auto* main = el("MainCamera").getComponent<Controller::MainCameraController>();
    ASSERT_TRUE(flash.activeSelf());
    EXPECT_EQ(main->routineCount(), 1u);
    // Each 0.6 s beat fades the highlight out and grows it, then resets it: find the resets.
    std::vector<double> resets;
    float lastAlpha = main->playBt->color.a;
    float maxScale = 1;
    // At 60 frames a second this is 3 s, room for 3 / 0.6 = 5 beats. The 0.02 s tolerance below
    // allows a reset to land one frame early or late.
    for (int f = 0; f < 60 * 3; ++f) {
        h->step();
        const float a = main->playBt->color.a;
        maxScale = std::max(maxScale, flash.rect().localScale.y);
        // Alpha falls during a beat, so a rise of more than 0.5 within one frame can only be the
        // reset.
        if (a > lastAlpha + 0.5f)
            resets.push_back(h->clock().time());
        lastAlpha = a;
    }
    ASSERT_EQ(resets.size(), 5u);
    for (size_t i = 1; i < resets.size(); ++i)
        EXPECT_NEAR(resets[i] - resets[i - 1], 0.6, 0.02) << i;
    EXPECT_GT(maxScale, 1.25f);
    // The flag is changed in the loaded profile, not in the file. The 1.3 s that follow span two
    // full beats, enough for the running pulse to notice the change and end.
    Dao::UserPortraitDao::portrait->isBeginner = false;
    h->advance(1.3f);
    EXPECT_EQ(main->routineCount(), 0u);
}

TEST_F(GuitarTest, NoPulseForAReturningUser) {
    setProfile(false);
    loadGuitar();
    EXPECT_FALSE(el("PlayHighlight").activeSelf());
    EXPECT_EQ(el("MainCamera").getComponent<Controller::MainCameraController>()->routineCount(),
              0u);
}

TEST_F(GuitarTest, StrDetectorLogsTwoTouchesInAWindow) {
    loadGuitar();
    auto& d = el("MainCamera").addComponent<Controller::StrDetector>();
    // Drops what loading the screen logged, so that the count below covers the detector's lines
    // alone.
    engine::Log::clear();
    d.startDetec();
    // Two touches inside one detection window must produce a single "Strum" line, after which the
    // detector is idle again with its count back at 0.
    d.recordStrum();
    d.recordStrum();
    h->frames(3);
    h->advance(0.3f);
    EXPECT_EQ(d.count, 0);
    EXPECT_FALSE(d.isDetecting);
    int strums = 0;
    for (const auto& l : engine::Log::lines())
        strums += l.text == "Strum";
    EXPECT_EQ(strums, 1);
}

TEST_F(GuitarTest, StrumAcrossStringsKeepsItsDirectionSpeedAndStroke) {
    loadGuitar();
    ChordCollectionLogic::SetGuitarStringAudio(*Dao::ChordDao::GetChordById(1));  // C: 6 closed
    // Turns a wanted gap of 0.015 s between neighbouring strings into the hand speed that
    // strumStrings takes.
    const float speed = Logic::strumSpeedForGap(0.015);
    ASSERT_GT(speed, 0.0f);
    struct Case {
        Logic::StrumDirection direction;
        std::vector<std::string> want;
    };
    // Both cases pass the same list of strings, so the direction alone decides the order: Down
    // starts at string 6 and Up at string 1.
    const Case cases[] = {{Logic::StrumDirection::Down, {"11", "15", "18", "23", "27"}},
                          {Logic::StrumDirection::Up, {"27", "23", "18", "15", "11"}}};
    for (const Case& c : cases) {
        h->audio().clear();
        // Taken before the strum, since the start times below are measured from this moment.
        const double t0 = h->clock().realNow();
        Logic::strumStrings({1, 2, 3, 4, 5, 6}, c.direction, speed);
        EXPECT_EQ(startedClips(), c.want);
        const auto starts = h->audio().starts();
        ASSERT_EQ(starts.size(), 5u);
        // String 6 is closed: the first sounding string is where the strum starts, but the
        // hand crossed the silent one first on the way down.
        const double first = c.direction == Logic::StrumDirection::Down ? 0.015 : 0.0;
        for (size_t k = 0; k < starts.size(); ++k) {
            // Going down, string 6 uses up the first slot in silence, so string 5 sounds at 0.015
            // s and string 1 at 0.075 s. Going up, string 1 sounds at 0 and string 5 at 0.06 s.
            EXPECT_NEAR(starts[k].time - t0, first + 0.015 * double(k), 1e-6) << k;
            EXPECT_FLOAT_EQ(starts[k].volume, starts[0].volume);
        }
        h->advance(3);
    }
    // A faster hand is louder, on an even scale in decibels; a press sits halfway.
    EXPECT_FLOAT_EQ(Controller::strokeGain(1000), 0.25f);
    EXPECT_FLOAT_EQ(Controller::strokeGain(30000), 1.0f);
    // The geometric mean, about 5477, lies halfway in decibels: the gain doubles from 0.25 to 0.5
    // over the lower half and doubles again to 1 over the upper half.
    EXPECT_NEAR(Controller::strokeGain(std::sqrt(1000.0f * 30000.0f)), 0.5f, 1e-4f);
    // Speed 0 stands for a press without movement and gets the middle gain, not the 0.25 of the
    // slow end. Speeds above 30000 stay capped at 1.
    EXPECT_FLOAT_EQ(Controller::strokeGain(0), 0.5f);
    EXPECT_FLOAT_EQ(Controller::strokeGain(1e9f), 1.0f);
}

TEST_F(GuitarTest, AStringsNewToneEndsItsOldOneUnlessAnotherStringHoldsIt) {
    loadGuitar();
    // Strings 5 and 4 both on tone 13; string 3 on 18.
    ChordCollectionLogic::SetGuitarStringAudio(chord("0,5,0,0,0,0"));
    h->tap(stringCentre(5));
    h->tap(stringCentre(4));
    h->tap(stringCentre(3));
    h->advance(0.1f);
    // String 5 moves on to 8: string 4 still sounds 13, so it keeps ringing. String 3 moves on
    // to 20: its 18 dies away from the new start's time.
    ChordCollectionLogic::SetGuitarStringAudio(chord("0,0,0,2,0,0"));
    // Cleared after retuning, so the events below come from the two new strikes. A string's old
    // tone is let go when the string is next struck.
    h->audio().clear();
    h->tap(stringCentre(5));
    h->tap(stringCentre(3));
    const double t = h->clock().realNow();
    std::vector<std::string> released;
    for (const engine::AudioEvent& e : h->audio().events())
        if (e.kind == engine::AudioEvent::Release) {
            released.push_back(e.clip);
            EXPECT_NEAR(e.time, t, 1e-9);
            EXPECT_FLOAT_EQ(e.fade, GuitarStringController::kReleaseSeconds);
        }
    // Tone 13 must be missing here although string 5 left it: both strings share that voice, and
    // releasing it would also silence string 4.
    EXPECT_EQ(released, (std::vector<std::string>{"Audios/Acoustic/18"}));
    EXPECT_TRUE(Logic::ResourceManager::GetAudioSourceByNote(13)->isPlaying());
    // Long enough for the release fade to run out, after which the voice of tone 18 must have
    // stopped.
    h->advance(0.1f);
    EXPECT_FALSE(Logic::ResourceManager::GetAudioSourceByNote(18)->isPlaying());
    EXPECT_EQ(ctl(el("String_3")).soundingTone(), 20);
    EXPECT_EQ(ctl(el("String_4")).soundingTone(), 13);
}

TEST_F(GuitarTest, AMoveAfterARestIsTakenAtAStrummingHandsSpeed) {
    loadGuitar();
    h->audio().clear();
    // 70 units lie beyond the 55-unit half band, so the press itself touches no string and all six
    // starts come from the one long move.
    const engine::Vec2 a = stringCentre(6) + engine::Vec2{0, 70},
                       b = stringCentre(1) - engine::Vec2{0, 70};
    h->press(0, a);
    h->advance(1);  // the finger rests, then one long move
    h->move(0, b);
    h->release(0);
    const auto starts = h->audio().starts();
    ASSERT_EQ(starts.size(), 6u);
    // If the stroke were spread over the second of rest, the strings would sound far apart. The
    // time between the first and last must instead be their distance divided by handSpeed.
    const double spread = starts.back().time - starts.front().time;
    const double gap = double(stringCentre(6).y - stringCentre(1).y);
    EXPECT_NEAR(spread, gap / double(engine::Input::handSpeed), 1e-4);
    EXPECT_LE(starts.back().time, h->clock().realNow() + 1e-9);  // never after the event
}
