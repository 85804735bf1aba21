#include "listening/Tuner.h"

#include <algorithm>
#include <cmath>

namespace Logic {

namespace {

constexpr std::size_t kWindow = 8192;  // longest stretch read, samples (0.19 s)
constexpr std::size_t kBlock = 512;    // analysed every this many samples (12 ms)
constexpr double kSilence = 0.003;     // RMS below this (-50 dBFS) is no tone
constexpr double kOnsetRise = 2.0;     // a block this much louder than the last is a pluck
const int kStrings[6] = {40, 45, 50, 55, 59, 64};  // E2 A2 D3 G3 B3 E4, low to high
const char* const kStringNames[6] = {"6th (E)", "5th (A)", "4th (D)",
                                     "3rd (G)", "2nd (B)", "1st (E)"};

}  // namespace

void Tuner::setA4(double hz) {
    a4_ = std::clamp(hz, kMinA4, kMaxA4);
    reading_.heard = false;
}

std::string Tuner::noteName(int midi) {
    static const char* const names[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};
    const int pc = ((midi % 12) + 12) % 12;
    return names[pc] + std::to_string(midi / 12 - 1);
}

int Tuner::nearestString(double midi) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(midi - kStrings[i]) < std::abs(midi - kStrings[best]))
            best = i;
    return 6 - best;
}

void Tuner::feed(const float* samples, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        window_.push_back(samples[i]);
        ++sinceOnset_;
        ++sinceAnalysis_;
        ++sinceHeard_;
        if (sinceAnalysis_ >= kBlock) {
            sinceAnalysis_ = 0;
            if (window_.size() > kWindow)
                window_.erase(window_.begin(), window_.end() - kWindow);
            analyse();
        }
    }
}

void Tuner::analyse() {
    double sum = 0;
    const std::size_t from = window_.size() >= kBlock ? window_.size() - kBlock : 0;
    for (std::size_t i = from; i < window_.size(); ++i)
        sum += double(window_[i]) * window_[i];
    const double level = std::sqrt(sum / double(std::max<std::size_t>(1, window_.size() - from)));
    // A new pluck: read only what came after it, so the old tone does not blur the new one.
    if (level > kSilence && level > kOnsetRise * level_)
        sinceOnset_ = kBlock;
    level_ = level;
    double hz = 0;
    if (level > kSilence) {
        const std::size_t span = std::min({window_.size(), kWindow, std::max(sinceOnset_, kBlock)});
        if (span >= std::size_t(PitchReader::kCoarseSize))
            hz = reader_.read(window_.data() + window_.size() - span, span);
    }
    const double lowest = 40 - 2, highest = 76 + 2;  // low E to the 12th fret of high E
    const double midi = hz > 0 ? 69 + 12 * std::log2(hz / a4_) : 0;
    if (hz <= 0 || midi < lowest - 3 || midi > highest + 3) {
        if (double(sinceHeard_) > kHoldSeconds * PitchReader::kRate)
            reading_.heard = false;
        return;
    }
    sinceHeard_ = 0;
    const int note = int(std::lround(midi));
    if (reading_.heard && note != reading_.midi) {
        // A different note must be read twice in a row before it is shown: one stray
        // reading (an octave slip, the attack's noise) never flickers across the display.
        if (pending_ != note) {
            pending_ = note;
            return;
        }
        smoothed_ = midi;
    } else if (!reading_.heard) {
        smoothed_ = midi;
    } else {
        // The same note: eased towards the new reading, so the needle glides.
        smoothed_ += 0.5 * (midi - smoothed_);
    }
    pending_ = 0;
    reading_.heard = true;
    reading_.hz = a4_ * std::pow(2.0, (smoothed_ - 69) / 12);
    reading_.midi = int(std::lround(smoothed_));
    reading_.note = noteName(reading_.midi);
    reading_.cents = std::clamp((smoothed_ - reading_.midi) * 100, -50.0, 50.0);
    reading_.string = nearestString(smoothed_);
    reading_.stringName = kStringNames[6 - reading_.string];
    reading_.inTune = std::abs(reading_.cents) <= kInTuneCents;
}

}  // namespace Logic
