#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/Records.h"
#include "guitar/PlayPatternLogic.h"
#include "support/HeadlessAppTest.h"

/// One voice start heard in a run: its due time and the tone number of its clip.
struct Heard {
    double t = 0;  ///< Due time, s.
    int tone = 0;  ///< Tone number (100/101 the mutes).
};

/// The shared headless fixture with the real "Guitar" screen added, "Blank" loaded and a
/// returning user's profile stored.
class PatternsTest : public HeadlessAppTest {
  protected:
    void SetUp() override;

    /// Loads "Guitar" and runs the frame on which its start runs.
    void loadGuitar();
    /// The voice starts since the last clear, in order.
    std::vector<Heard> heard() const;
    /// Tones of the starts due in [from, to), in order.
    std::vector<int> tonesBetween(double from, double to) const;
    /// A pattern of `bpm` and `beat` with (step, code) notes in order.
    static Pattern pattern(int bpm, int beat, const std::vector<std::pair<int, int>>& notes,
                           const std::string& image = "strum", int idx = 0);
    /// A bare player on a new element of the loaded screen.
    Logic::PlayPatternLogic& newPlayer();
    /// Tunes the strings to frets "a,b,c,d,e,f" (string 6 first, -1 closes).
    static void tune(const std::string& frets);
    /// Unscaled engine time, s.
    double now() const { return h->clock().unscaledTime(); }
    /// Runs frames of 1/60 s until the clock reaches `t` (the frame that reaches it may be past).
    void runUntil(double t);
};

/// A pattern catalogue of `strum` + `finger` patterns mixed in file order; pattern i (its
/// `idx`) plays strings 5 and 4 on every beat at 120 bpm in 4/4.
std::string catalogueJson(int strum, int finger);
