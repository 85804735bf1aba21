// Starts land on their due sample in what the device is given: the test plays the device itself,
// pulling buffers on a scripted clock beside the frame loop's scripted clock, and finds the known
// clip in the pulled output by least squares.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ClipPlacement.h"
#include "platform/Engine.h"
#include "platform/WavWriter.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlAudio.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

struct Rig {
    fs::path dir = fs::temp_directory_path() / ("six_due_start_" + std::to_string(getpid()));
    std::vector<float> burst = testing_audio::noiseBurst();
    Clip clip;

    Rig() {
        fs::create_directories(dir);
        clip.file = dir / "burst.wav";
        clip.resourcePath = "burst";
        WavWriter w;
        w.open(clip.file, kRate, 2);
        std::vector<int16_t> pcm;
        for (float v : burst) {
            pcm.push_back(int16_t(std::lround(v * 32767)));
            pcm.push_back(int16_t(std::lround(v * 32767)));
        }
        w.write(pcm.data(), pcm.size() * sizeof(int16_t));
    }
    ~Rig() { fs::remove_all(dir); }
};

}  // namespace

// The loop's frames come 9-24 ms apart and once 40 ms late; the device pulls its 256-frame
// buffers on time except for stalls of 15 ms it then catches up. Every start handed over in
// reach sits on its due sample, spaced as its due times to the sample.
TEST(DueStart, StartsSitOnTheirDueSamplesInTheDeviceOutput) {
    Rig rig;
    std::vector<double> dues;
    for (int k = 0; k < 12; ++k) {
        dues.push_back(0.05 + 0.083 * k + 0.0017 * (k % 5));
    }
    std::vector<float> left;
    {
        auto owned = std::make_unique<sdl::SdlAudio>();
        sdl::SdlAudio& audio = *owned;
        ASSERT_TRUE(audio.isOpen());
        audio.holdDevice();
        Engine engine(std::move(owned), std::make_unique<HeadlessDevice>(rig.dir),
                      Resources(rig.dir));
        audio.preload(rig.clip);
        audio.waitForDecoding();
        std::vector<int> voices;
        for (int i = 0; i < 3; ++i) {
            voices.push_back(audio.createVoice());
        }
        const int buffer = audio.bufferFrames();
        std::vector<Sint16> pcm(size_t(buffer) * 2);
        const double frameGaps[] = {0.016, 0.009, 0.024, 0.016, 0.020};
        double loopAt = 0;    // when the loop runs its next frame, s
        double pulledAt = 0;  // when the device pulled its last buffer, s
        long pulls = 0;
        size_t next = 0;
        for (int frame = 0; next < dues.size(); ++frame) {
            ASSERT_LT(frame, 2000);
            const double gap = frameGaps[frame % 5] + (frame == 23 ? 0.040 : 0.0);
            loopAt += gap;
            // The device's pulls before the loop wakes: buffer n at n buffers' time, every 40th
            // 15 ms late, and the ones due meanwhile at once after it.
            while (true) {
                const double stall = pulls % 40 == 39 ? 0.015 : 0.0;
                const double at = std::max(pulledAt, double(pulls) * buffer / kRate + stall);
                if (at > loopAt) {
                    break;
                }
                pulledAt = at;
                audio.pull(pcm.data(), buffer);
                for (int i = 0; i < buffer; ++i) {
                    left.push_back(float(pcm[2 * size_t(i)]) / 32767.0f);
                }
                ++pulls;
            }
            engine.tick(float(gap));
            // Each start due by the end of the next frame is handed over now, with its due time.
            while (next < dues.size() && dues[next] <= engine.clock().unscaledTime() + 0.016) {
                audio.playAt(voices[next % voices.size()], rig.clip, 1.0f, dues[next]);
                ++next;
            }
        }
        for (int i = 0; i < 40; ++i) {
            audio.pull(pcm.data(), buffer);
            for (int j = 0; j < buffer; ++j) {
                left.push_back(float(pcm[2 * size_t(j)]) / 32767.0f);
            }
        }
    }
    const long first = testing_audio::firstAbove(left, 0.02f);
    ASSERT_GE(first, 0);
    const long onset0 = testing_audio::bestLag(left, rig.burst, first - 200, first + 200);
    // On the device's clock the first start sounds a 30 fps frame and one or two buffers (the
    // one being mixed ahead, and its own) after its due time.
    const double after = double(onset0) / kRate - dues[0];
    EXPECT_GE(after, 1.0 / 30 + 256.0 / kRate - 1.0 / kRate);
    EXPECT_LE(after, 1.0 / 30 + 512.0 / kRate + 1.0 / kRate);
    for (size_t k = 1; k < dues.size(); ++k) {
        const long expect = onset0 + std::lround((dues[k] - dues[0]) * kRate);
        const long onset = testing_audio::bestLag(left, rig.burst, expect - 441, expect + 441);
        EXPECT_LE(std::abs(onset - expect), 1)
            << "start " << k << " off by " << (onset - expect) << " samples";
    }
}

// Touches handed over late keep their spacing; a voice released with the start of another dies
// away from that start's first sample and is silent once its release is over.
TEST(DueStart, LateTouchesKeepTheirSpacingAndAReleaseEndsOnTheNextStart) {
    Rig rig;
    Clip hum;  // a steady level of 0.25
    hum.file = rig.dir / "hum.wav";
    hum.resourcePath = "hum";
    {
        engine::WavWriter w;
        ASSERT_TRUE(w.open(hum.file, kRate, 2));
        const std::vector<int16_t> pcm(size_t(kRate) * 2, int16_t(std::lround(0.25 * 32767)));
        w.write(pcm.data(), pcm.size() * sizeof(int16_t));
    }
    std::vector<float> left;
    {
        auto owned = std::make_unique<sdl::SdlAudio>();
        sdl::SdlAudio& audio = *owned;
        ASSERT_TRUE(audio.isOpen());
        audio.holdDevice();
        Engine engine(std::move(owned), std::make_unique<HeadlessDevice>(rig.dir),
                      Resources(rig.dir));
        audio.preload(rig.clip);
        audio.preload(hum);
        audio.waitForDecoding();
        std::vector<int> voices;
        for (int i = 0; i < 4; ++i)
            voices.push_back(audio.createVoice());
        std::vector<Sint16> pcm(size_t(audio.bufferFrames()) * 2);
        const auto pull = [&](int buffers) {
            for (int b = 0; b < buffers; ++b) {
                audio.pull(pcm.data(), audio.bufferFrames());
                for (int i = 0; i < audio.bufferFrames(); ++i)
                    left.push_back(float(pcm[2 * size_t(i)]) / 32767.0f);
            }
        };
        pull(8);
        engine.tick(0.05f);
        // Three touches made 45, 25 and 5 ms ago, read only now.
        const double now = engine.clock().realNow();
        for (int k = 0; k < 3; ++k)
            audio.playTouch(voices[size_t(k)], rig.clip, 1.0f, now - 0.045 + 0.020 * k);
        pull(40);
        engine.tick(0.3f);
        // A steady voice, then a burst that replaces it.
        audio.play(voices[3], hum, 1.0f);
        pull(20);
        engine.tick(0.1f);
        audio.playTouch(voices[0], rig.clip, 1.0f, engine.clock().realNow());
        audio.fadeOutWith(voices[3], voices[0], 0.03f);
        pull(40);
    }
    const long first = testing_audio::firstAbove(left, 0.02f);
    ASSERT_GE(first, 0);
    const long t0 = testing_audio::bestLag(left, rig.burst, first - 200, first + 200);
    for (int k = 1; k < 3; ++k) {
        const long expect = t0 + 882 * k;
        const long got = testing_audio::bestLag(left, rig.burst, expect - 200, expect + 200);
        EXPECT_LE(std::abs(got - expect), 1) << "touch " << k << " off by " << (got - expect);
    }
    // The hum's first sample, then the burst that replaced it: 30 ms later all is silent.
    const std::vector<float> late(left.begin() + t0 + kRate / 5, left.end());
    const long hum0 = testing_audio::firstAbove(late, 0.2f);
    ASSERT_GT(hum0, 0);
    const long from = hum0 + kRate / 20;
    const std::vector<float> rest(late.begin() + from, late.end());
    long replaced = testing_audio::firstAbove(rest, 0.3f);  // the burst on top of the hum
    ASSERT_GT(replaced, 0);
    replaced = testing_audio::bestLag(rest, rig.burst, replaced - 300, replaced + 50);
    const long gone = replaced + kRate * 3 / 100 + 1;
    ASSERT_LT(size_t(gone + 4410), rest.size());
    for (long i = gone; i < gone + 4410; ++i)
        ASSERT_EQ(rest[size_t(i)], 0.0f) << "still sounding " << (i - replaced) << " samples on";
    // Halfway through the release the hum is at about half its level (burst subtracted).
    const long mid = replaced + kRate * 15 / 1000;
    EXPECT_NEAR(rest[size_t(mid)] - rig.burst[size_t(mid - replaced)], 0.125f, 0.01f);
}
