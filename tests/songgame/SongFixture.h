#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Records.h"
#include "songgame/CrdGameController.h"
#include "songgame/GameDJ.h"
#include "songgame/HitMatcher.h"
#include "songgame/NoteSpwaner.h"
#include "songgame/ResDialog.h"
#include "songgame/SongListController.h"
#include "support/HeadlessAppTest.h"

/// A song written by a test: (start sample, payload) per track.
struct TestSong {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::pair<std::int64_t, int>> strings, tone, bass;
    std::vector<std::pair<std::int64_t, int>> melody{};  ///< the tune's voice; none if empty
};

/// Writes a format-0 Standard MIDI File whose ticks are exactly `samplesPerTick` samples (keep
/// start samples multiples of it) at `sampleRate` (one note-on and note-off per event).
std::string midiBytes(const std::vector<std::pair<std::int64_t, int>>& events, int sampleRate,
                      int samplesPerTick = 441);

/// The shared headless fixture with the real "Guitar" screen and a returning user's profile;
/// the test writes its songs into the data folder (catalogue "Songs.json", tracks under "Songs/").
class SongGameTest : public HeadlessAppTest {
  protected:
    void SetUp() override;

    /// Writes the catalogue of `songs` (ID = position) and their tracks, then loads "Guitar".
    void loadGuitarWith(const std::vector<TestSong>& songs);
    /// Canvas centre of string n's touch band.
    engine::Vec2 stringCentre(int n) const;
    /// Presses and releases on string n (no frame runs).
    void touch(int n);
    /// Plays catalogue song i as its PLAY button would.
    void play(int i);
    /// Seconds since the game started at which sample s is due.
    double dueAt(std::int64_t s, int sampleRate = 44100) const;
    /// Advances frames until the game clock reaches `seconds` since the start (60 fps).
    void runTo(double seconds);
    /// The clip tones started since the last clear (clip file names), in order.
    std::vector<std::string> startedTones() const;
    /// The voice of tone t in the bank, or null.
    static engine::AudioSource* voice(int t);

    Controller::CrdGameController& game() const;
    Controller::NoteSpwaner& spawner() const;
    Controller::GameDJ& dj() const;
    Controller::HitMatcher& matcher() const;
    Controller::ResDialog& results() const;
    Controller::SongListController& list() const;
    Controller::GuitarStringController& str(int n) const;

    double gameStart = 0;  ///< Unscaled engine time at the last play(), s.
};
