#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace engine::sdl {

namespace {
constexpr int kFrequency = 44100;
constexpr int kInitialChannels = 32;

// Starts SDL audio and opens the mixer with the smallest buffer the device takes; 0 if none.
int openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("cannot start SDL audio: ") + SDL_GetError());
        return 0;
    }
    Mix_Init(MIX_INIT_OGG);
    // A small buffer keeps the time from touch to sound short; some devices refuse it.
    for (int frames : {256, 512}) {
        if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, frames) == 0) {
            return frames;
        }
        Log::warning("cannot open audio with " + std::to_string(frames) +
                     " frames: " + Mix_GetError());
    }
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}

}  // namespace

SdlAudio::SdlAudio(std::optional<std::filesystem::path> captureFile) {
    bufferFrames_ = openMixer();
    if (bufferFrames_ == 0 && captureFile) {
        // Without a sound device the recording still works, mixed by SDL's silent driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        bufferFrames_ = openMixer();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (bufferFrames_ != 0) {
            Log::warning("no audio device; sound is only recorded");
        }
    }
    open_ = bufferFrames_ != 0;
    if (!open_) {
        Log::error("no audio device; voices stay silent");
        return;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    sampleRate_ = frequency;
    Log::info("audio open: " + std::to_string(frequency) + " Hz, " + std::to_string(channels) +
              " channels, " + std::to_string(bufferFrames_) + " frames");
    Mix_AllocateChannels(kInitialChannels);
    voiceVolume_.assign(kInitialChannels, 1.0f);
    used_.assign(kInitialChannels, false);
    if (captureFile) {
        if (format == AUDIO_S16LSB && capture_.open(*captureFile, frequency, channels)) {
            Mix_SetPostMix(&SdlAudio::postMix, this);
        } else {
            Log::error("cannot capture audio to " + captureFile->string());
        }
    }
}

SdlAudio::~SdlAudio() {
    stopCapture();
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    for (auto& [file, chunk] : chunks_) {
        Mix_FreeChunk(chunk);
    }
    chunks_.clear();
    if (open_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::stopCapture() {
    if (capture_.isOpen()) {
        // Takes the audio lock, so the callback has finished before the file closes.
        Mix_SetPostMix(nullptr, nullptr);
        capture_.close();
    }
}

void SdlAudio::postMix(void* self, Uint8* stream, int len) {
    static_cast<SdlAudio*>(self)->capture_.write(stream, static_cast<size_t>(len));
}

int SdlAudio::createVoice() {
    auto free = std::find(used_.begin(), used_.end(), false);
    if (free == used_.end()) {
        const size_t grown = std::max<size_t>(used_.size() * 2, kInitialChannels);
        if (open_) {
            Mix_AllocateChannels(static_cast<int>(grown));
        }
        used_.resize(grown, false);
        voiceVolume_.resize(grown, 1.0f);
        free = std::find(used_.begin(), used_.end(), false);
    }
    *free = true;
    const int voice = static_cast<int>(free - used_.begin());
    voiceVolume_[voice] = 1.0f;
    applyVolume(voice);
    return voice;
}

void SdlAudio::destroyVoice(int voice) {
    if (voice < 0 || voice >= static_cast<int>(used_.size())) {
        return;
    }
    stop(voice);
    used_[voice] = false;
}

Mix_Chunk* SdlAudio::chunkFor(const std::filesystem::path& file) {
    const std::string name = file.string();
    auto it = chunks_.find(name);
    if (it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(name.c_str());
    if (chunk == nullptr) {
        Log::error("cannot load clip " + name + ": " + Mix_GetError());
    }
    // A failed file is remembered too, so a missing clip is logged once, not per touch.
    chunks_.emplace(name, chunk);
    return chunk;
}

void SdlAudio::preload(const Clip& clip) {
    if (open_) {
        chunkFor(clip.file);
    }
}

void SdlAudio::play(int voice, const Clip& clip, float volume) {
    if (!open_ || voice < 0 || voice >= static_cast<int>(used_.size())) {
        return;
    }
    Mix_Chunk* chunk = chunkFor(clip.file);
    Mix_HaltChannel(voice);
    voiceVolume_[voice] = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(voice);
    if (chunk != nullptr && Mix_PlayChannel(voice, chunk, 0) < 0) {
        Log::warning(std::string("cannot play clip: ") + Mix_GetError());
    }
}

void SdlAudio::stop(int voice) {
    if (open_ && voice >= 0 && voice < static_cast<int>(used_.size())) {
        Mix_HaltChannel(voice);
    }
}

bool SdlAudio::isPlaying(int voice) const {
    return open_ && voice >= 0 && voice < static_cast<int>(used_.size()) && Mix_Playing(voice) != 0;
}

void SdlAudio::setVolume(int voice, float volume) {
    if (voice < 0 || voice >= static_cast<int>(voiceVolume_.size())) {
        return;
    }
    voiceVolume_[voice] = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(voice);
}

void SdlAudio::applyVolume(int channel) {
    if (open_) {
        Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * voiceVolume_[channel])));
    }
}

}  // namespace engine::sdl
