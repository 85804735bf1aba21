// Voices mixed by our own callback on SDL's dummy audio driver, its buffers pulled by the test,
// and the WAV capture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "platform/Log.h"
#include "platform/WavWriter.h"
#include "platform/sdl/SdlAudio.h"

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

// A RIFF WAV read by its chunks, as any player reads it: the RIFF size, the rate and where
// the "data" chunk lies and how long it says it is.
struct WavChunks {
    uint32_t riffSize = 0, rate = 0, channels = 0;
    size_t dataAt = 0;
    uint32_t dataSize = 0;
};

WavChunks chunksOf(const std::vector<unsigned char>& b) {
    WavChunks w;
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return w;
    w.riffSize = le32(b, 4);
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const uint32_t size = le32(b, at + 4);
        if (id == "fmt " && at + 16 <= b.size()) {
            w.channels = b[at + 10] | (b[at + 11] << 8);
            w.rate = le32(b, at + 12);
        } else if (id == "data") {
            w.dataAt = at + 8;
            w.dataSize = size;
            break;
        }
        at += 8 + size + (size & 1);
    }
    return w;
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

TEST_F(Audio, WavWriterWritesHonestSizesEvenOnAFullDisk) {
    const auto bytes = readAll(clip.file);
    const WavChunks w = chunksOf(bytes);
    EXPECT_EQ(w.riffSize, bytes.size() - 8);
    EXPECT_EQ(w.rate, 44100u);
    EXPECT_EQ(w.channels, 2u);
    EXPECT_EQ(w.dataSize, 8820u * 4);
    EXPECT_EQ(w.dataAt + w.dataSize, bytes.size());
    WavWriter bad;
    EXPECT_FALSE(bad.open(dir / "missing" / "x.wav", 44100, 2));
    EXPECT_FALSE(bad.error().empty());

    // A disk that fills after 100 kB (a file size limit in a child process): the writer says
    // so, and the header claims exactly the frames that reached the disk.
    const auto full = dir / "full.wav";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
        WavWriter out;
        std::vector<int16_t> block(4096 * 2, 1000);
        bool wrote = out.open(full, 44100, 2);
        for (int i = 0; i < 10 && wrote; ++i)
            wrote = out.write(block.data(), block.size() * sizeof(int16_t));
        const bool closed = out.close();
        _exit(!wrote && !closed && out.failed() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the full disk went unnoticed";
    const auto partial = readAll(full);
    const WavChunks p = chunksOf(partial);
    EXPECT_EQ(p.riffSize, partial.size() - 8);
    EXPECT_GT(p.dataSize, 0u);
    EXPECT_EQ(p.dataAt + p.dataSize, partial.size());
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
    const WavChunks w = chunksOf(bytes);
    ASSERT_GT(w.dataAt, 0u);
    EXPECT_EQ(w.riffSize, bytes.size() - 8);
    EXPECT_EQ(w.dataAt + w.dataSize, bytes.size());
    EXPECT_EQ(w.rate, 44100u);
    // At least the clip's 0.2 s were mixed, and they are not silent.
    EXPECT_GE(w.dataSize, 8820u * 4);
    int16_t peak = 0;
    for (size_t i = w.dataAt; i + 1 < bytes.size(); i += 2) {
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
