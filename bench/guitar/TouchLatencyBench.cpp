// Touch to sound: the window loop runs the "Guitar" screen (SDL's dummy video driver, software
// drawing) with SDL's disk audio driver, which writes to a file what the audio callback
// produced. Another thread presses string 3 at random instants; each press's sound is found in
// that file by least squares of the string's clip, and its time in the device output is taken
// from when the callback that produced it ran. Figure: press instant to first sample.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "app/GuitarScreen.h"
#include "platform/ClipData.h"
#include "platform/ClipPlacement.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

fs::path assets() {
    const char* env = std::getenv("SIX_ASSETS_DIR");
    return env != nullptr ? env : SIX_ASSETS_DIR;
}

double counterSeconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void pushMouse(Uint32 type, engine::Vec2 window) {
    SDL_Event e{};
    e.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = int(window.x);
    e.button.y = int(window.y);
    SDL_PushEvent(&e);
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Arguments: presses, shortest and longest gap between two presses (ms).
void BM_TouchToSound(benchmark::State& state) {
    const int presses = int(state.range(0));
    const double minGap = double(state.range(1)) / 1000, maxGap = double(state.range(2)) / 1000;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Log::setEcho(false);
    char tmpl[] = "/tmp/six_touch_bench_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const fs::path raw = dir / "device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    std::vector<double> pressed;
    std::vector<engine::sdl::SdlAudio::CallbackTime> callbacks;
    int bufferFrames = 0;
    for (auto _ : state) {
        engine::resetStatics();
        engine::sdl::SdlApp app;
        auto sound = std::make_unique<engine::sdl::SdlAudio>();
        engine::sdl::SdlAudio& audio = *sound;
        bufferFrames = audio.bufferFrames();
        engine::Engine engine(std::move(sound), app.makeDevice(dir / "data"),
                              engine::Resources(assets()));
        engine.screens().registerScreen("Guitar", screens::buildGuitarScreen);
        engine.screens().loadNow("Guitar");
        engine.clock().setTargetFrameRate(60);
        engine.tick(1.0f / 60);
        const engine::Element* string3 = engine.screens().find("String_3");
        if (string3 == nullptr || !audio.isOpen()) {
            state.SkipWithError("no Guitar screen or no disk audio");
            break;
        }
        const engine::Vec2 at =
            app.windowViewport().canvasToWindow(engine::HeadlessEngine::centerOf(*string3));
        audio.keepCallbackTimes();
        // Presses at random instants: closer than the 0.2 s strike, frames are being drawn
        // when most of them arrive (strumming); further apart, the screen is still.
        std::thread presser([&] {
            std::mt19937 rng(20);
            std::uniform_real_distribution<double> gap(minGap, maxGap);
            SDL_Delay(1500);  // the screen's clips decode first
            for (int i = 0; i < presses; ++i) {
                const double until = counterSeconds() + gap(rng);
                while (counterSeconds() < until)
                    SDL_Delay(1);
                pressed.push_back(counterSeconds());
                pushMouse(SDL_MOUSEBUTTONDOWN, at);
                SDL_Delay(20);
                pushMouse(SDL_MOUSEBUTTONUP, at);
            }
            SDL_Delay(400);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        app.run(engine);
        presser.join();
        callbacks = audio.callbackTimes();
    }
    // Each press restarts string 3's clip: the sound of press i is where that clip, scaled,
    // fits the device output best after the press.
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> left(bytes.size() / 4);
    for (size_t i = 0; i < left.size(); ++i) {
        int16_t v = 0;
        std::memcpy(&v, &bytes[4 * i], 2);
        left[i] = float(v) / 32767.0f;
    }
    const auto clipData = engine::decodeClip(assets() / "Audios/Acoustic/18.ogg", kRate, nullptr);
    fs::remove_all(dir);
    if (!clipData || callbacks.empty() || pressed.size() != size_t(presses)) {
        state.SkipWithError("nothing recorded");
        return;
    }
    std::vector<float> clip(size_t(kRate / 50));
    for (size_t i = 0; i < clip.size(); ++i)
        clip[i] = float(clipData->stereo[2 * i]) / 32767.0f;
    // Output frame to the instant it left the callback's buffer, and back.
    const auto timeOf = [&](long long frame) {
        auto it = std::upper_bound(callbacks.begin(), callbacks.end(), frame,
                                   [](long long f, const auto& c) { return f < c.frame; });
        const auto& c = it == callbacks.begin() ? *it : *std::prev(it);
        return c.seconds + double(frame - c.frame) / kRate;
    };
    const auto frameAt = [&](double t) {
        auto it = std::lower_bound(callbacks.begin(), callbacks.end(), t,
                                   [](const auto& c, double s) { return c.seconds < s; });
        return it == callbacks.end() ? callbacks.back().frame : it->frame;
    };
    std::vector<double> latency;
    for (double t : pressed) {
        const long from = long(frameAt(t)) - bufferFrames;
        const long onset = testing_audio::bestFitLag(left, clip, from, from + kRate / 20);
        latency.push_back((timeOf(onset) - t) * 1000);
        if (std::getenv("SIX_BENCH_VERBOSE") != nullptr) {
            auto it = std::upper_bound(callbacks.begin(), callbacks.end(), onset,
                                       [](long long f, const auto& c) { return f < c.frame; });
            const double gapMs = it - callbacks.begin() >= 2
                                     ? (std::prev(it)->seconds - std::prev(it, 2)->seconds) * 1000
                                     : 0;
            std::fprintf(stderr, "latency %.2f ms, its callback %.2f ms after the one before\n",
                         latency.back(), gapMs);
        }
    }
    const double goal = 1000.0 * bufferFrames / kRate + 2;
    state.counters["median_ms"] = percentile(latency, 0.5);
    state.counters["p99_ms"] = percentile(latency, 0.99);
    state.counters["max_ms"] = percentile(latency, 1.0);
    state.counters["goal_p99_ms"] = goal;
    state.SetLabel(std::string(maxGap <= 0.2 ? "while strumming" : "screen at rest") +
                   ": press to first sample in the device output, " + std::to_string(presses) +
                   " presses; goal: p99 within one buffer + 2 ms");
}
BENCHMARK(BM_TouchToSound)
    ->Args({200, 100, 200})
    ->Args({60, 300, 450})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
