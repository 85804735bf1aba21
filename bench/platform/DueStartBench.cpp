// Starts on their due sample in real time: SDL's disk driver writes what the callback mixed to a
// file while a frame loop paced by sleeps hands over the starts, and the known clip is found in
// that file by least squares. How close a busy machine keeps them is a figure, not a test (the
// test suite drives the device on a scripted clock).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/ClipPlacement.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/WavWriter.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlAudio.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Worst distance of a start from its due sample, in samples, over 12 starts in one run.
long worstStartOffset(const fs::path& dir) {
    const std::vector<float> burst = testing_audio::noiseBurst();
    Clip clip;
    clip.file = dir / "burst.wav";
    clip.resourcePath = "burst";
    {
        WavWriter w;
        w.open(clip.file, 44100, 2);
        std::vector<int16_t> pcm;
        for (float v : burst) {
            pcm.push_back(int16_t(std::lround(v * 32767)));
            pcm.push_back(int16_t(std::lround(v * 32767)));
        }
        w.write(pcm.data(), pcm.size() * sizeof(int16_t));
    }
    const fs::path raw = dir / "device.raw";
    std::vector<double> dues;
    for (int k = 0; k < 12; ++k)
        dues.push_back(0.05 + 0.083 * k + 0.0017 * (k % 5));
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", raw.string().c_str(), 1);
    {
        auto owned = std::make_unique<sdl::SdlAudio>();
        sdl::SdlAudio& audio = *owned;
        if (!audio.isOpen())
            return -1;
        Engine engine(std::move(owned), std::make_unique<HeadlessDevice>(dir), Resources(dir));
        audio.preload(clip);
        audio.waitForDecoding();
        std::vector<int> voices;
        for (int i = 0; i < 3; ++i)
            voices.push_back(audio.createVoice());
        // The disk driver paces by whole milliseconds, so the loop reads time from the stream
        // position, as a sound card's clock would give it.
        long long lastFrames = audio.streamFrames();
        size_t next = 0;
        const Uint32 frameMs[] = {16, 9, 24, 16, 20};
        for (int frame = 0; next < dues.size() && frame < 2000; ++frame) {
            SDL_Delay(frameMs[frame % 5]);
            const long long frames = audio.streamFrames();
            engine.tick(float(double(frames - lastFrames) / 44100.0));
            lastFrames = frames;
            while (next < dues.size() && dues[next] <= engine.clock().unscaledTime() + 0.016) {
                audio.playAt(voices[next % voices.size()], clip, 1.0f, dues[next]);
                ++next;
            }
        }
        SDL_Delay(200);
    }
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> left(bytes.size() / 4);
    for (size_t i = 0; i < left.size(); ++i) {
        int16_t v = 0;
        std::memcpy(&v, &bytes[4 * i], 2);
        left[i] = float(v) / 32767.0f;
    }
    const long first = testing_audio::firstAbove(left, 0.02f);
    if (first < 0)
        return -1;
    const long onset0 = testing_audio::bestLag(left, burst, first - 200, first + 200);
    long worst = 0;
    for (size_t k = 1; k < dues.size(); ++k) {
        const long expect = onset0 + std::lround((dues[k] - dues[0]) * 44100);
        const long onset = testing_audio::bestLag(left, burst, expect - 2205, expect + 2205);
        worst = std::max(worst, std::abs(onset - expect));
    }
    return worst;
}

void BM_DueStartsOnTheDiskDevice(benchmark::State& state) {
    Log::setEcho(false);
    const fs::path dir = fs::temp_directory_path() / ("six_due_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::vector<long> worst;
    for (auto _ : state)
        worst.push_back(worstStartOffset(dir));
    fs::remove_all(dir);
    std::sort(worst.begin(), worst.end());
    state.counters["median_worst_samples"] = double(worst[worst.size() / 2]);
    state.counters["max_worst_samples"] = double(worst.back());
    state.SetLabel("goal: every start within 44 samples (1 ms) of its due sample");
}
BENCHMARK(BM_DueStartsOnTheDiskDevice)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
