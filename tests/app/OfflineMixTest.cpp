// The offline mix of a headless run's voices.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <vector>

#include "app/HeadlessSession.h"
#include "app/OfflineMix.h"
#include "platform/ClipPlacement.h"

namespace fs = std::filesystem;
using engine::AudioEvent;

namespace {

// Writes a mono WAV holding `value` for `seconds` at `rate`.
void writeConstant(const fs::path& file, float value, double seconds, int rate) {
    // Writing needs rate, channels and format set before sf_open, which otherwise refuses the
    // file.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    // A failed ASSERT leaves only this helper; the calling SetUp carries on.
    ASSERT_NE(f, nullptr);
    // Both clips of the fixture come out at 22050 samples: 0.5 s at 44100 Hz and 1 s at 22050 Hz.
    std::vector<float> data(size_t(seconds * rate), value);
    sf_writef_float(f, data.data(), sf_count_t(data.size()));
    sf_close(f);
}

std::vector<short> readStereo(const fs::path& file, SF_INFO& info) {
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (f == nullptr) {
        return {};
    }
    // Samples stay interleaved, so in a stereo file frame i has its left sample at 2 * i and its
    // right one at 2 * i + 1.
    std::vector<short> data(size_t(info.frames) * size_t(info.channels));
    sf_readf_short(f, data.data(), info.frames);
    sf_close(f);
    return data;
}

class OfflineMix : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(assets.path() / "Audios");
        writeConstant(assets.path() / "Audios/quarter.wav", 0.25f, 0.5, 44100);
        // At half the mix's rate, this clip lasts its full second only if the mix resamples it;
        // copied sample for sample it would end after 0.5 s.
        writeConstant(assets.path() / "Audios/half22k.wav", 0.5f, 1.0, 22050);
    }
    // Left-channel sample at time t (s).
    short at(const std::vector<short>& pcm, double t) { return pcm[2 * size_t(t * 44100)]; }

    app::TempFolder assets, data;
    // Members are built in the order declared, so assets must stay above resources, which takes
    // its path. The clips are written later, in SetUp.
    engine::Resources resources{assets.path()};
};

}  // namespace

TEST_F(OfflineMix, RestartsStopsAndEndsEachVoiceWhereTheRunSaid) {
    // Each event holds its time in seconds, voice, clip name without extension, action and volume.
    // Voice 0 should sound from 0 to 0.6 s and voice 1 from 0.2 to 0.4 s.
    const std::vector<AudioEvent> events = {
        {0.0, 0, "Audios/quarter", AudioEvent::Start, 1.0f},
        {0.1, 0, "Audios/quarter", AudioEvent::Start, 1.0f},  // restart: sounds until 0.6
        {0.2, 1, "Audios/half22k", AudioEvent::Start, 0.5f},
        {0.4, 1, "Audios/half22k", AudioEvent::Stop, 0.5f},
    };
    const fs::path wav = data.path() / "mix.wav";
    std::string error;
    ASSERT_TRUE(app::writeOfflineMix(events, resources, 1.0, wav, error)) << error;
    SF_INFO info{};
    const std::vector<short> pcm = readStereo(wav, info);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 44100);
    // Both voices reach this level, 8191: the first clip is 0.25 at full volume, the second 0.5 at
    // half volume. The tolerances below absorb rounding.
    const short q = short(0.25f * 32767);
    EXPECT_NEAR(at(pcm, 0.05), q, 2);
    // A restart has to replace the voice's earlier sound: if both went on, three parts would add
    // up here and give 3 * q.
    EXPECT_NEAR(at(pcm, 0.3), 2 * q, 3);  // both voices
    EXPECT_NEAR(at(pcm, 0.5), q, 2);      // the restarted clip still sounds, the other stopped
    // Silence here needs the stop as well, since voice 1's clip would otherwise run until 1.2 s.
    EXPECT_EQ(at(pcm, 0.65), 0);
    EXPECT_EQ(pcm[2 * 22050], pcm[2 * 22050 + 1]);  // mono clips reach both channels
}

TEST_F(OfflineMix, ScalesByEachVoicesVolumeAndLimitsAtFullScale) {
    // Three voices of the same clip at `volume` (the event's volume already holds the group's).
    const auto events = [](float volume) {
        // The last event names a clip that SetUp never writes; the mix must still succeed without
        // it.
        return std::vector<AudioEvent>{
            {0.0, 0, "Audios/half22k", AudioEvent::Start, volume},
            {0.0, 1, "Audios/half22k", AudioEvent::Start, volume},
            {0.0, 2, "Audios/half22k", AudioEvent::Start, volume},
            {0.5, 3, "Audios/missing", AudioEvent::Start, volume},
        };
    };
    std::string error;
    const fs::path loud = data.path() / "loud.wav", soft = data.path() / "soft.wav";
    ASSERT_TRUE(app::writeOfflineMix(events(1.0f), resources, 0.8, loud, error)) << error;
    ASSERT_TRUE(app::writeOfflineMix(events(0.25f), resources, 0.8, soft, error)) << error;
    SF_INFO info{};
    // Three voices at 0.5 add up to 1.5, which must be held at full scale rather than wrap around.
    EXPECT_EQ(at(readStereo(loud, info), 0.3), 32767);
    // At a quarter of the volume the sum is 3 * 0.5 * 0.25 = 0.375, below the limit, so it must
    // come through unchanged.
    EXPECT_NEAR(at(readStereo(soft, info), 0.3), short(0.375f * 32767), 3);
    // The parent folders do not exist, so the file cannot be created and the call must say why.
    EXPECT_FALSE(
        app::writeOfflineMix(events(1.0f), resources, 0.1, data.path() / "no/such/x.wav", error));
    EXPECT_NE(error, "");
}

// Starts due between frames sit on their own samples, also across the mix's block edges; found
// from outside by placing the known clip in the WAV by least squares.
TEST_F(OfflineMix, EachStartSitsOnItsDueSample) {
    const std::vector<float> burst = testing_audio::noiseBurst();
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        // Float samples keep the burst as generated, with no 16-bit rounding in the clip.
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f =
            sf_open((assets.path() / "Audios/burst.wav").string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        sf_writef_float(f, burst.data(), sf_count_t(burst.size()));
        sf_close(f);
    }
    std::vector<AudioEvent> events;
    std::vector<double> dues;
    for (int k = 0; k < 14; ++k) {
        // The first start falls at frame 542.43, the next at 6615.44. The last is due at 1.794 s,
        // well inside the 2.1 s mix.
        dues.push_back(0.0123 + 0.137 * k + 0.00071 * (k % 4));  // 0.74 s is a block edge
        // Three voices take turns, so every start from the fourth on reuses a voice.
        events.push_back({dues.back(), k % 3, "Audios/burst", AudioEvent::Start, 0.8f});
    }
    const fs::path wav = data.path() / "grid.wav";
    std::string error;
    ASSERT_TRUE(app::writeOfflineMix(events, resources, 2.1, wav, error)) << error;
    SF_INFO info{};
    const std::vector<short> pcm = readStereo(wav, info);
    std::vector<float> left(pcm.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = float(pcm[2 * i]) / 32767.0f;
    }
    for (double due : dues) {
        const long expect = std::lround(due * 44100);
        // The search covers 10 ms either side. Starts are at least 0.134 s apart, so a window
        // holds one due time, and the earliest begins at frame 101, still inside the recording.
        const long onset = testing_audio::bestLag(left, burst, expect - 441, expect + 441);
        // 44 samples are about 1 ms.
        EXPECT_LE(std::abs(onset - expect), 44) << "due " << due << " at " << onset;
    }
}
