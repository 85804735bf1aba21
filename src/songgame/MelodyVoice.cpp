#include "songgame/MelodyVoice.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "foundation/FileIo.h"
#include "foundation/UserDao.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/StaticState.h"
#include "songgame/CrdGameController.h"
#include "songgame/GameDJ.h"

namespace Controller {

namespace {

std::optional<bool> cached;

// The option is read from each run's own data folder.
[[maybe_unused]] const bool kStaticsRegistered =
    engine::registerStaticReset([] { cached.reset(); });

std::filesystem::path optionsPath() {
    return engine::Engine::current().device().persistentDataPath() / MelodyVoice::kOptionsFile;
}

}  // namespace

bool MelodyVoice::enabled() {
    if (!cached) {
        cached = true;
        if (auto text = engine::readFile(optionsPath())) {
            const auto j = nlohmann::json::parse(*text, nullptr, false);
            if (j.is_object() && j.contains("melody") && j["melody"].is_boolean())
                cached = j["melody"].get<bool>();
        }
    }
    return *cached;
}

void MelodyVoice::setEnabled(bool on) {
    cached = on;
    nlohmann::ordered_json j;
    j["melody"] = on;
    Util::WriteFileAtomic(optionsPath().string(), j.dump());
}

void MelodyVoice::resetCache() {
    cached.reset();
}

engine::AudioSource* MelodyVoice::voiceFor(int tone) {
    const std::string instrument = Dao::UserGuitarDao::GetUserGuitar().name;
    if (instrument != instrument_) {
        for (auto& [t, v] : voices_)
            v->element().destroy();
        voices_.clear();
        instrument_ = instrument;
    }
    if (auto it = voices_.find(tone); it != voices_.end())
        return it->second;
    auto clip = engine::Engine::current().resources().clip("Audios/" + instrument + "/" +
                                                           std::to_string(tone));
    if (!clip)
        return nullptr;
    engine::Element& e = element().createChild("melody_" + std::to_string(tone));
    auto& v = e.addComponent<engine::AudioSource>();
    v.setClip(clip);
    v.outputGroup = Logic::ResourceManager::masterGroup();
    v.volume = volume;
    return voices_[tone] = &v;
}

void MelodyVoice::update(float dt) {
    (void)dt;
    if (controller == nullptr || !controller->isGameStart) {
        running_ = false;
        return;
    }
    const auto& events = controller->melodyEvents;
    const double current = controller->currentTimeInSample();
    if (!running_ || controller->timePass < lastPass_) {
        // A new game, or the clock went back: go on from the first note not yet due.
        running_ = true;
        played_ = 0;
        next_ = 0;
        while (next_ < events.size() && double(events[next_].startSample) < current)
            ++next_;
        for (const auto& e : events)
            voiceFor(e.payload - GameDJ::kPayloadOffset);  // made before the first note
    }
    lastPass_ = controller->timePass;
    if (controller->isPaused) {
        // The tune holds its breath with the strings and the bass.
        if (!silenced_)
            for (auto& [t, v] : voices_)
                v->stop();
        silenced_ = true;
        return;
    }
    silenced_ = false;
    const double rate = double(controller->SampleRate);
    while (next_ < events.size() && current > double(events[next_].startSample)) {
        const auto& e = events[next_++];
        // A note the clock jumped past (a section loop, a seek) is not caught up on.
        if (!enabled() || current - double(e.startSample) > 0.25 * rate)
            continue;
        if (auto* v = voiceFor(e.payload - GameDJ::kPayloadOffset)) {
            // Placed on its own sample at the present tempo, like the bass.
            v->volume = volume;
            v->playAt(controller->realTimeOf(double(e.startSample)));
            ++played_;
        }
    }
}

}  // namespace Controller
