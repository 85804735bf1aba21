// Starts land on their due sample in what the device really plays: SDL's disk driver writes the
// callback's output to a file, and the known clip is found there by least squares.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/ClipPlacement.h"
#include "platform/Engine.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/WavWriter.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope.
class EnvScope {
  public:
    EnvScope(const char* name, const std::string& value) : name_(name) {
        const char* before = SDL_getenv(name);
        saved_ = before != nullptr ? before : "";
        SDL_setenv(name, value.c_str(), 1);
    }
    ~EnvScope() { SDL_setenv(name_, saved_.c_str(), 1); }

  private:
    const char* name_;
    std::string saved_;
};

}  // namespace

TEST(DueStart, StartsSitOnTheirDueSamplesInTheDeviceOutput) {
    const fs::path dir = fs::temp_directory_path() / ("six_due_start_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::vector<float> burst = testing_audio::noiseBurst();
    Clip clip;
    clip.file = dir / "burst.wav";
    clip.resourcePath = "burst";
    {
        sdl::WavWriter w;
        ASSERT_TRUE(w.open(clip.file, 44100, 2));
        std::vector<int16_t> pcm;
        for (float v : burst) {
            pcm.push_back(int16_t(std::lround(v * 32767)));
            pcm.push_back(int16_t(std::lround(v * 32767)));
        }
        w.write(pcm.data(), pcm.size() * sizeof(int16_t));
    }
    const fs::path raw = dir / "device.raw";
    // Due times off any frame or buffer boundary, some closer together than a frame.
    std::vector<double> dues;
    for (int k = 0; k < 12; ++k) {
        dues.push_back(0.05 + 0.083 * k + 0.0017 * (k % 5));
    }
    {
        EnvScope driver("SDL_AUDIODRIVER", "disk");
        EnvScope file("SDL_DISKAUDIOFILE", raw.string());
        auto owned = std::make_unique<sdl::SdlAudio>();
        sdl::SdlAudio& audio = *owned;
        ASSERT_TRUE(audio.isOpen());
        Engine engine(std::move(owned), std::make_unique<HeadlessDevice>(dir), Resources(dir));
        audio.preload(clip);
        audio.waitForDecoding();
        std::vector<int> voices;
        for (int i = 0; i < 3; ++i) {
            voices.push_back(audio.createVoice());
        }
        // The disk driver paces its buffers by whole milliseconds, so its clock runs fast of the
        // wall clock and stalls when the machine is busy; the loop reads time from the stream
        // position instead, as a sound card's clock would give it.
        long long lastFrames = audio.streamFrames();
        size_t next = 0;
        const Uint32 frameMs[] = {16, 9, 24, 16, 20};
        for (int frame = 0; next < dues.size() && frame < 2000; ++frame) {
            SDL_Delay(frameMs[frame % 5]);
            const long long frames = audio.streamFrames();
            engine.tick(float(double(frames - lastFrames) / 44100.0));
            lastFrames = frames;
            // Each start due by the end of the next frame is handed over now, with its due time
            // (a busy machine may wake this loop late).
            while (next < dues.size() && dues[next] <= engine.clock().unscaledTime() + 0.016) {
                audio.playAt(voices[next % voices.size()], clip, 1.0f, dues[next]);
                ++next;
            }
        }
        ASSERT_EQ(next, dues.size());
        SDL_Delay(200);
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> left(bytes.size() / 4);
    for (size_t i = 0; i < left.size(); ++i) {
        int16_t v = 0;
        std::memcpy(&v, &bytes[4 * i], 2);
        left[i] = float(v) / 32767.0f;
    }
    fs::remove_all(dir);
    const long first = testing_audio::firstAbove(left, 0.02f);
    ASSERT_GE(first, 0);
    const long onset0 = testing_audio::bestLag(left, burst, first - 200, first + 200);
    for (size_t k = 1; k < dues.size(); ++k) {
        const long expect = onset0 + std::lround((dues[k] - dues[0]) * 44100);
        const long onset = testing_audio::bestLag(left, burst, expect - 441, expect + 441);
        EXPECT_LE(std::abs(onset - expect), 44)
            << "start " << k << " off by " << (onset - expect) << " samples";
    }
}

// Touches handed over late keep their spacing; a voice released with the start of another dies
// away from that start's first sample and is silent once its release is over.
TEST(DueStart, LateTouchesKeepTheirSpacingAndAReleaseEndsOnTheNextStart) {
    const fs::path dir =
        fs::temp_directory_path() / ("six_touch_start_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::vector<float> burst = testing_audio::noiseBurst();
    const auto writeClip = [&](const std::string& name, const std::vector<float>& v) {
        Clip clip;
        clip.file = dir / (name + ".wav");
        clip.resourcePath = name;
        sdl::WavWriter w;
        EXPECT_TRUE(w.open(clip.file, 44100, 2));
        std::vector<int16_t> pcm;
        for (float x : v) {
            pcm.push_back(int16_t(std::lround(x * 32767)));
            pcm.push_back(int16_t(std::lround(x * 32767)));
        }
        w.write(pcm.data(), pcm.size() * sizeof(int16_t));
        return clip;
    };
    const Clip noise = writeClip("burst", burst);
    const Clip hum = writeClip("hum", std::vector<float>(44100, 0.25f));  // a steady level
    const fs::path raw = dir / "device.raw";
    {
        EnvScope driver("SDL_AUDIODRIVER", "disk");
        EnvScope file("SDL_DISKAUDIOFILE", raw.string());
        auto owned = std::make_unique<sdl::SdlAudio>();
        sdl::SdlAudio& audio = *owned;
        ASSERT_TRUE(audio.isOpen());
        Engine engine(std::move(owned), std::make_unique<HeadlessDevice>(dir), Resources(dir));
        audio.preload(noise);
        audio.preload(hum);
        audio.waitForDecoding();
        std::vector<int> voices;
        for (int i = 0; i < 4; ++i)
            voices.push_back(audio.createVoice());
        SDL_Delay(50);
        engine.tick(0.05f);
        // Three touches made 45, 25 and 5 ms ago, read only now.
        const double now = engine.clock().realNow();
        for (int k = 0; k < 3; ++k)
            audio.playTouch(voices[size_t(k)], noise, 1.0f, now - 0.045 + 0.020 * k);
        SDL_Delay(300);
        engine.tick(0.3f);
        // A steady voice, then a burst that replaces it.
        audio.play(voices[3], hum, 1.0f);
        SDL_Delay(100);
        engine.tick(0.1f);
        audio.playTouch(voices[0], noise, 1.0f, engine.clock().realNow());
        audio.fadeOutWith(voices[3], voices[0], 0.03f);
        SDL_Delay(300);
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> left(bytes.size() / 4);
    for (size_t i = 0; i < left.size(); ++i) {
        int16_t v = 0;
        std::memcpy(&v, &bytes[4 * i], 2);
        left[i] = float(v) / 32767.0f;
    }
    fs::remove_all(dir);
    const long first = testing_audio::firstAbove(left, 0.02f);
    ASSERT_GE(first, 0);
    const long t0 = testing_audio::bestLag(left, burst, first - 200, first + 200);
    for (int k = 1; k < 3; ++k) {
        const long expect = t0 + 882 * k;
        const long got = testing_audio::bestLag(left, burst, expect - 200, expect + 200);
        EXPECT_LE(std::abs(got - expect), 4) << "touch " << k << " off by " << (got - expect);
    }
    // The hum's first sample, then the burst that replaced it: 30 ms later all is silent.
    const std::vector<float> late(left.begin() + t0 + 44100 / 5, left.end());
    const long hum0 = testing_audio::firstAbove(late, 0.2f);
    ASSERT_GT(hum0, 0);
    const long from = hum0 + 44100 / 20;
    const std::vector<float> rest(late.begin() + from, late.end());
    long replaced = testing_audio::firstAbove(rest, 0.3f);  // the burst on top of the hum
    ASSERT_GT(replaced, 0);
    replaced = testing_audio::bestLag(rest, burst, replaced - 300, replaced + 50);
    const long gone = replaced + 44100 * 3 / 100 + 1;
    for (long i = gone; i < gone + 4410; ++i)
        ASSERT_EQ(rest[size_t(i)], 0.0f) << "still sounding " << (i - replaced) << " samples on";
    // Halfway through the release the hum is at about half its level (burst subtracted).
    const long mid = replaced + 44100 * 15 / 1000;
    EXPECT_NEAR(rest[size_t(mid)] - burst[size_t(mid - replaced)] * 1.0f, 0.125f, 0.02f);
}
