/*
 * Sorts note offsets into judgements and gathers the figures of one play. Each note goes through
 * add(), which judges a hit, updates counts, combo and points, and stores the offset. The
 * remaining methods work out accuracy, mean, spread and histogram from that state on request, so
 * they can be read mid-play.
 */
#include "practice/PlayStats.h"

#include <algorithm>
#include <cmath>

namespace Practice {

Judgement judge(double offset) {
    const double a = std::abs(offset);
    if (a <= kPerfectWindow)
        return Judgement::Perfect;
    if (a <= kGoodWindow)
        return Judgement::Good;
    return offset < 0 ? Judgement::Early : Judgement::Late;
}

const char* judgementName(Judgement j) {
    switch (j) {
        case Judgement::Perfect:
            return "Perfect";
        case Judgement::Good:
            return "Good";
        case Judgement::Early:
            return "Early";
        case Judgement::Late:
            return "Late";
        case Judgement::Miss:
            break;
    }
    return "Miss";
}

void PlayStats::add(bool hit, double offset) {
    ++judged_;
    if (!hit) {
        // A miss ignores its offset, so it lowers accuracy() but leaves the mean, spread and
        // histogram untouched.
        ++counts_[size_t(Judgement::Miss)];
        combo_ = 0;
        return;
    }
    const Judgement j = judge(offset);
    ++counts_[size_t(j)];
    ++hits_;
    ++combo_;
    maxCombo_ = std::max(maxCombo_, combo_);
    points_ += j == Judgement::Perfect ? 1.0 : j == Judgement::Good ? 0.6 : 0.2;
    offsets_.push_back(offset);
}

double PlayStats::accuracy() const {
    return judged_ == 0 ? 0 : points_ / double(judged_);
}

double PlayStats::meanOffset() const {
    if (offsets_.empty())
        return 0;
    double sum = 0;
    for (double o : offsets_)
        sum += o;
    return sum / double(offsets_.size());
}

double PlayStats::spread() const {
    if (offsets_.size() < 2)
        return 0;
    const double mean = meanOffset();
    double sum = 0;
    for (double o : offsets_)
        sum += (o - mean) * (o - mean);
    // Divides by n - 1 (sample deviation), hence the need for two hits.
    return std::sqrt(sum / double(offsets_.size() - 1));
}

std::array<int, PlayStats::kBins> PlayStats::histogram() const {
    std::array<int, kBins> bins{};
    for (double o : offsets_) {
        // Adding 0.5 before floor centres the bins: 0.045 s gives floor(2.75) + 7 = bin 9, and
        // -0.045 s gives bin 5.
        const int b = int(std::floor(o / kBinWidth + 0.5)) + kBins / 2;
        ++bins[size_t(std::clamp(b, 0, kBins - 1))];
    }
    return bins;
}

}  // namespace Practice
