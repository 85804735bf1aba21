#pragma once
// Timing judgement of song notes and the figures of one play.

#include <array>
#include <string>
#include <vector>

namespace Practice {

/// How one note was played.
enum class Judgement { Perfect, Good, Early, Late, Miss };

/// Offsets within this of a note's time are perfect, s (either side; see README).
inline constexpr double kPerfectWindow = 0.050;
/// Offsets within this are good, s; beyond it (up to the hit window) early or late.
inline constexpr double kGoodWindow = 0.100;

/// The judgement of a hit `offset` seconds after its note's time (negative = early).
Judgement judge(double offset);
/// Its word as shown at the hit line ("Perfect", "Good", "Early", "Late", "Miss").
const char* judgementName(Judgement j);

/// The running figures of one play: counts, combo, offsets.
class PlayStats {
  public:
    static constexpr int kBins = 15;           ///< Histogram bins across the hit window.
    static constexpr double kBinWidth = 0.02;  ///< One bin, s (the middle bin is centred on 0).

    /// Counts a judged note: hit with its offset (s), or missed.
    void add(bool hit, double offset);
    /// Forgets everything (a new play).
    void clear() { *this = PlayStats{}; }

    int judged() const { return judged_; }                       ///< Notes judged so far.
    int hits() const { return hits_; }                           ///< Notes hit.
    int count(Judgement j) const { return counts_[size_t(j)]; }  ///< Notes judged j.
    int combo() const { return combo_; }                         ///< Hits in a row up to now.
    int maxCombo() const { return maxCombo_; }                   ///< Longest run of hits.
    /// Share of the best score so far, 0..1: perfect 1, good 0.6, early or late 0.2, miss 0.
    double accuracy() const;
    /// Mean offset of the hits, s (0 without hits).
    double meanOffset() const;
    /// Standard deviation of the hits' offsets, s (0 with fewer than two).
    double spread() const;
    /// Hits per bin of kBinWidth, from early (bin 0) to late; offsets beyond go to the ends.
    std::array<int, kBins> histogram() const;
    const std::vector<double>& offsets() const { return offsets_; }  ///< Every hit's offset, s.

  private:
    int judged_ = 0, hits_ = 0, combo_ = 0, maxCombo_ = 0;
    double points_ = 0;
    std::array<int, 5> counts_{};
    std::vector<double> offsets_;
};

}  // namespace Practice
