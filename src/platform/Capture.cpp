/*
 * Keeps the run's one capture backend, and feeds a decoded file as if it were a live input.
 */
#include "platform/Capture.h"

#include <algorithm>
#include <cmath>

#include "platform/ClipData.h"
#include "platform/StaticState.h"

namespace engine {

namespace {

std::unique_ptr<Capture> gCapture;

[[maybe_unused]] const bool kStaticsRegistered = registerStaticReset([] { gCapture.reset(); });

}  // namespace

void setCapture(std::unique_ptr<Capture> c) {
    // Destroys the previous backend, so a reference obtained earlier from capture() does not
    // survive this call.
    gCapture = std::move(c);
}

Capture& capture() {
    if (!gCapture)
        gCapture = std::make_unique<NoCapture>("No microphone: this run listens to no input");
    return *gCapture;
}

FileCapture::FileCapture(const std::filesystem::path& file) : name_(file.filename().string()) {
    std::string error;
    const auto clip = decodeClip(file, kRate, &error);
    if (!clip) {
        problem_ = "The input file " + file.string() + " cannot be read: " + error;
        return;
    }
    samples_.resize(clip->frames());
    for (std::size_t i = 0; i < samples_.size(); ++i)
        samples_[i] =
            0.5f * ClipData::kScale * (float(clip->stereo[2 * i]) + clip->stereo[2 * i + 1]);
}

void FileCapture::read(double now, std::vector<float>& out) {
    if (!available())
        return;
    if (start_ < 0)
        start_ = now;
    // The total due is counted from the first read, not per call, so rounding errors do not add
    // up: 0.5 s after that read 22050 samples are due in all. The first read itself gives none,
    // and a clock that steps back adds none.
    const std::size_t due = std::size_t(std::llround(std::max(0.0, (now - start_) * kRate)));
    // After its end the file goes on as silence, as a quiet room would.
    for (; next_ < due; ++next_)
        out.push_back(next_ < samples_.size() ? samples_[next_] : 0.0f);
}

}  // namespace engine
