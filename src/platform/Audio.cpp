/*
 * Connects an element to one voice of the running engine's audio backend. Waking takes the voice,
 * the play calls hand it the clip with the combined gain, and disabling silences it. Separately,
 * setClip() holds one preload claim, remembered together with its backend so that it goes back to
 * the same one. Until a voice has been taken, starts, stops and fades do nothing.
 */
#include "platform/Audio.h"

#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

void AudioSource::awake() {
    if (Engine* e = Engine::currentOrNull()) {
        backend_ = &e->audio();
        voice_ = backend_->createVoice();
    }
    if (playOnAwake && enabled())
        play();
}

void AudioSource::setClip(std::shared_ptr<Clip> c) {
    clip = std::move(c);
    // Compared with the claimed clip, not the old `clip`: that field is public and can be assigned
    // without a claim being made.
    if (clip == loaded_)
        return;
    unloadClip();
    if (clip) {
        if (Engine* e = Engine::currentOrNull()) {
            e->audio().preload(*clip);
            loaded_ = clip;
            loadedOn_ = &e->audio();
        }
    }
}

void AudioSource::unloadClip() {
    // Only the backend that holds the claim gets it back, and only while its engine runs.
    Engine* e = Engine::currentOrNull();
    if (loaded_ && e && &e->audio() == loadedOn_)
        loadedOn_->unload(*loaded_);
    loaded_.reset();
    loadedOn_ = nullptr;
}

bool AudioSource::playable() const {
    if (!clip || !backend_ || voice_ < 0)
        return false;
    if (!isActiveAndEnabled()) {
        Log::warning("Cannot play a disabled audio source on \"" + element().name() + "\"");
        return false;
    }
    return true;
}

float AudioSource::gain() const {
    // Worked out at each start: volume 0.5 in a group at 0.8 gives 0.4, and a `scale` of 0.5 then
    // starts the voice at 0.2.
    return volume * (outputGroup ? outputGroup->volume : 1.0f);
}

void AudioSource::play(float scale) {
    if (playable())
        backend_->play(voice_, *clip, gain() * scale);
}

void AudioSource::playAt(double due, float scale) {
    if (playable())
        backend_->playAt(voice_, *clip, gain() * scale, due);
}

void AudioSource::playTouch(double at, float scale) {
    if (playable())
        backend_->playTouch(voice_, *clip, gain() * scale, at);
}

void AudioSource::fadeOutWith(const AudioSource* next, float seconds) {
    if (!backend_ || voice_ < 0)
        return;
    // -1 means no partner, also when `next` is on another backend, whose voice ids mean nothing to
    // this one.
    const int other = next != nullptr && next->backend_ == backend_ ? next->voice_ : -1;
    backend_->fadeOutWith(voice_, other, seconds);
}

void AudioSource::stop() {
    if (backend_ && voice_ >= 0)
        backend_->stop(voice_);
}

bool AudioSource::isPlaying() const {
    return backend_ && voice_ >= 0 && backend_->isPlaying(voice_);
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    release();
}

AudioSource::~AudioSource() {
    release();
}

void AudioSource::release() {
    // The backend belongs to the engine; never reach it once that engine is gone.
    Engine* e = Engine::currentOrNull();
    if (backend_ && voice_ >= 0 && e && &e->audio() == backend_)
        backend_->destroyVoice(voice_);
    unloadClip();
    // Cleared so that the destructor, running after onDestroy(), finds nothing left to give back.
    voice_ = -1;
    backend_ = nullptr;
}

}  // namespace engine
