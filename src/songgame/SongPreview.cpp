/*
 * Turns a song's string, bass and tune tracks into one time-sorted list of starts and plays that
 * list against the engine's unscaled clock. toggle() builds the list and the audio sources it
 * needs, then notes the start time; update() walks the list once per frame through next_ and hands
 * each due entry to its source. The sources are cached in voices_ by tone and tune flag, and they
 * outlast a preview until the user's guitar changes.
 */
#include "songgame/SongPreview.h"

#include <algorithm>

#include "foundation/UserDao.h"
#include "guitar/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "songgame/CrdGameController.h"
#include "songgame/GameDJ.h"
#include "songgame/MelodyVoice.h"
#include "songgame/SongCheck.h"

namespace Controller {

bool SongPreview::toggle(const Song& song) {
    // Worked out before stop(), which clears playing_; afterwards a second press on the same song
    // would look like a first one and restart it.
    const bool same = playing_ && id_ == song.ID;
    stop();
    if (same)
        return true;
    auto& engine = engine::Engine::current();
    std::string why;
    auto tracks =
        Logic::loadSongTracks(song, engine.resources(), engine.device().persistentDataPath(), &why);
    if (!tracks || tracks->strings.events.empty() || song.sampleRate <= 0) {
        engine::Log::warning("no preview of " + song.name + ": " + why);
        return false;
    }
    const double rate = song.sampleRate;
    // Times count from the first string note, so a silent lead-in is skipped. At 44100 Hz with the
    // first note at sample 88200, an event at 132300 falls at 1.0 s. Bass or tune events before
    // that note get a negative time and are dropped.
    const auto first = tracks->strings.events.front().startSample;
    starts_.clear();
    auto add = [&](std::int64_t sample, int payload, bool tune) {
        const double at = double(sample - first) / rate;
        if (at >= 0 && at < kSeconds)
            starts_.push_back({at, payload - GameDJ::kPayloadOffset, tune});
    };
    // k runs on across the notes: each note takes one tone event per string it covers, so a strum
    // over strings 2 to 4 takes three. Resetting or skipping it would pair later notes with the
    // wrong tones.
    size_t k = 0;
    for (const auto& n : tracks->strings.events) {
        const auto c = Logic::coveredStrings(n.payload);
        for (int s = c ? c->first : 1; c && s <= c->second && k < tracks->tone.events.size();
             ++s, ++k)
            add(n.startSample, tracks->tone.events[k].payload, false);
    }
    for (const auto& b : tracks->bass.events)
        add(b.startSample, b.payload, false);
    if (MelodyVoice::enabled())
        for (const auto& m : tracks->melody.events)
            add(m.startSample, m.payload, true);
    // update() stops at the first entry that is not yet due, so the list must be in time order.
    // Equal times keep strings before bass before tune.
    std::stable_sort(starts_.begin(), starts_.end(),
                     [](const Start& a, const Start& b) { return a.at < b.at; });
    for (const Start& s : starts_)
        voice(s.tone, s.tune);  // made before the first note sounds
    id_ = song.ID;
    playing_ = true;
    next_ = 0;
    started_ = 0;
    startTime_ = engine.clock().unscaledTime();
    return true;
}

engine::AudioSource* SongPreview::voice(int tone, bool tune) {
    const std::string instrument = Dao::UserGuitarDao::GetUserGuitar().name;
    // The cached sources hold clips of the old instrument, so a change of guitar destroys their
    // elements and empties the map before any lookup.
    if (instrument != instrument_) {
        for (auto& [key, v] : voices_)
            v->element().destroy();
        voices_.clear();
        instrument_ = instrument;
    }
    if (auto it = voices_.find({tone, tune}); it != voices_.end())
        return it->second;
    auto clip = engine::Engine::current().resources().clip("Audios/" + instrument + "/" +
                                                           std::to_string(tone));
    // A missing clip is not cached: the note is skipped, and the next request for that tone looks
    // it up again.
    if (!clip)
        return nullptr;
    engine::Element& e =
        element().createChild("preview_" + std::to_string(tone) + (tune ? "_tune" : ""));
    auto& v = e.addComponent<engine::AudioSource>();
    v.setClip(clip);
    v.outputGroup = Logic::ResourceManager::masterGroup();
    v.volume = tune ? MelodyVoice::kVolume : 1.0f;
    return voices_[{tone, tune}] = &v;
}

void SongPreview::stop() {
    if (!playing_)
        return;
    // The sources, the list and started_ are kept, so startedNotes() still answers for the last
    // preview and the next one can reuse the sources.
    playing_ = false;
    for (auto& [key, v] : voices_)
        v->stop();
}

void SongPreview::onDisable() {
    stop();
}

void SongPreview::update(float dt) {
    (void)dt;
    if (!playing_)
        return;
    const double now = engine::Engine::current().clock().unscaledTime();
    const double t = now - startTime_;
    // The extra 1.5 s lets notes begun just before the 8 s limit ring on; the preview ends by
    // itself after 9.5 s.
    if (t > kSeconds + 1.5 || (game != nullptr && game->isGameStart) ||
        (panel != nullptr && !panel->activeInHierarchy())) {
        stop();
        return;
    }
    // A loop, because a chord or a slow frame can make several entries due at once.
    while (next_ < starts_.size() && starts_[next_].at <= t) {
        const Start& s = starts_[next_++];
        if (auto* v = voice(s.tone, s.tune)) {
            v->playAt(startTime_ + s.at);  // on its own time, not the frame's
            ++started_;
        }
    }
}

}  // namespace Controller
