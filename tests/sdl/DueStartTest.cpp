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
