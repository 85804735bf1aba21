// Voices mixed by our own callback on SDL's dummy audio driver, its buffers pulled by the test,
// and the WAV capture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/WavWriter.h"

using namespace engine;
using namespace engine::sdl;

namespace {

uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::vector<unsigned char> readAll(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Plays the device's part: mixes `frames` output frames in its buffer size.
void pullFrames(SdlAudio& audio, int frames) {
    std::vector<Sint16> pcm(size_t(audio.bufferFrames()) * 2);
    for (int done = 0; done < frames; done += audio.bufferFrames()) {
        audio.pull(pcm.data(), audio.bufferFrames());
    }
}

class Audio : public ::testing::Test {
  protected:
    void SetUp() override {
        // Own folder per test and process: ctest runs the cases side by side.
        dir = std::filesystem::temp_directory_path() /
              ("six_sdl_audio_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // A 0.2 s, 440 Hz tone as the clip.
        clip.file = dir / "tone.wav";
        clip.resourcePath = "tone";
        WavWriter w;
        ASSERT_TRUE(w.open(clip.file, 44100, 2));
        std::vector<int16_t> samples;
        for (int i = 0; i < 8820; ++i) {
            const auto v = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / 44100.0));
            samples.push_back(v);
            samples.push_back(v);
        }
        w.write(samples.data(), samples.size() * sizeof(int16_t));
        w.close();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    Clip clip;
};

}  // namespace

TEST_F(Audio, WavWriterPatchesTheHeaderOnClose) {
    const auto bytes = readAll(clip.file);
    ASSERT_EQ(bytes.size(), 44u + 8820 * 4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 24), 44100u);
    EXPECT_EQ(le32(bytes, 28), 44100u * 4);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(le32(bytes, 40), 8820u * 4);
    WavWriter bad;
    EXPECT_FALSE(bad.open(dir / "missing" / "x.wav", 44100, 2));
}

TEST_F(Audio, VoicesAreChannelsThatGrowAndAreReused) {
    SdlAudio audio;
    ASSERT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.bufferFrames(), 256);
    EXPECT_EQ(audio.sampleRate(), 44100);
    std::set<int> ids;
    for (int i = 0; i < 40; ++i) {
        ids.insert(audio.createVoice());
    }
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), 39);
    EXPECT_GE(audio.channelCount(), 40);
    audio.destroyVoice(7);
    EXPECT_EQ(audio.createVoice(), 7);

    audio.play(3, clip, 0.5f);
    EXPECT_TRUE(audio.isPlaying(3));
    EXPECT_FALSE(audio.isPlaying(4));
    EXPECT_FLOAT_EQ(audio.voiceVolume(3), 0.5f);
    audio.setVolume(3, 1.0f);
    EXPECT_FLOAT_EQ(audio.voiceVolume(3), 1.0f);
    audio.setVolume(3, 7.0f);  // out of range is limited
    EXPECT_FLOAT_EQ(audio.voiceVolume(3), 1.0f);
    audio.play(3, clip, 1.0f);  // restarts from the start
    EXPECT_TRUE(audio.isPlaying(3));
    audio.stop(3);
    EXPECT_FALSE(audio.isPlaying(3));

    Clip missing;
    missing.file = dir / "none.wav";
    audio.play(5, missing, 1.0f);
    audio.waitForDecoding();
    EXPECT_FALSE(audio.isPlaying(5));
    EXPECT_FALSE(audio.isPlaying(-1));
    EXPECT_FALSE(audio.isPlaying(1000));
    audio.play(1000, clip, 1.0f);
    audio.stop(-3);
}

TEST_F(Audio, CaptureWritesWhatIsMixed) {
    const auto out = dir / "mix.wav";
    {
        SdlAudio audio(out);
        ASSERT_TRUE(audio.isOpen());
        audio.holdDevice();
        const int voice = audio.createVoice();
        audio.preload(clip);
        audio.waitForDecoding();
        audio.play(voice, clip, 1.0f);
        // The test pulls the device's buffers itself: 0.25 s, the clip's 0.2 s and some silence.
        pullFrames(audio, 11025);
        EXPECT_FALSE(audio.isPlaying(voice));
    }
    const auto bytes = readAll(out);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
    EXPECT_EQ(le32(bytes, 24), 44100u);
    // At least the clip's 0.2 s were mixed, and they are not silent.
    EXPECT_GE(bytes.size() - 44, 8820u * 4);
    int16_t peak = 0;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
        peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
    }
    EXPECT_GT(peak, 6000);
}

// A machine without a sound device still records what --audio-out asks for; without a
// recording there is nothing to open.
TEST_F(Audio, WithoutADeviceOnlyARecordingOpens) {
    const char* before = SDL_getenv("SDL_AUDIODRIVER");
    const std::string saved = before != nullptr ? before : "";
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudio silent(std::nullopt);
        EXPECT_FALSE(silent.isOpen());
    }
    {
        SdlAudio recording(dir / "mix.wav");
        EXPECT_TRUE(recording.isOpen());
    }
    SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "mix.wav"));
}

// Clips decode on the worker; claims keep them, the last unload frees them, and a file that
// cannot be decoded is tried once however often it is asked for.
TEST_F(Audio, DecodedClipsLiveWhileClaimedAndFailuresAreRemembered) {
    SdlAudio audio;
    ASSERT_TRUE(audio.isOpen());
    audio.preload(clip);
    audio.preload(clip);
    audio.waitForDecoding();
    EXPECT_TRUE(audio.isDecoded(clip));
    EXPECT_EQ(audio.decodedBytes(), 8820u * 2 * sizeof(short));
    audio.unload(clip);
    EXPECT_GT(audio.decodedBytes(), 0u);
    audio.unload(clip);
    EXPECT_EQ(audio.decodedBytes(), 0u);

    Clip broken;
    broken.file = dir / "broken.ogg";
    broken.resourcePath = "broken";
    std::ofstream(broken.file, std::ios::binary) << "OggS" << std::string(300, '\x01');
    Log::clear();
    const int voice = audio.createVoice();
    for (int i = 0; i < 5; ++i) {
        audio.preload(broken);
        audio.waitForDecoding();
        audio.play(voice, broken, 1.0f);
        EXPECT_FALSE(audio.isPlaying(voice));
        audio.unload(broken);
    }
    EXPECT_EQ(audio.failedClips(), 1u);
    int errors = 0;
    for (const LogLine& l : Log::lines()) {
        errors += l.level == LogLevel::Error && l.text.find("broken.ogg") != std::string::npos;
    }
    EXPECT_EQ(errors, 1);
}

// A start on a clip still being decoded waits for it instead of being lost.
TEST_F(Audio, AStartBeforeTheDecoderFinishesSoundsWhenItIsReady) {
    SdlAudio audio;
    ASSERT_TRUE(audio.isOpen());
    audio.holdDevice();
    const int voice = audio.createVoice();
    audio.play(voice, clip, 1.0f);  // never preloaded: queued now
    EXPECT_TRUE(audio.isPlaying(voice));
    audio.waitForDecoding();
    EXPECT_TRUE(audio.isDecoded(clip));
    EXPECT_TRUE(audio.isPlaying(voice));
    pullFrames(audio, 11025);
    EXPECT_FALSE(audio.isPlaying(voice));  // it sounded to its end
}
