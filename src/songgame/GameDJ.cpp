/*
 * Keeps a queue of coming tones for each string and a list of the distinct tones a song needs as
 * voices. Loading pairs the string track with the tone track: each string an event covers takes
 * the next tone in turn. setToneFile then makes voices from the list, and each getStrTone call
 * moves its string one tone on. Loading appends, so the queues must be emptied before another song
 * is read.
 */
#include "songgame/GameDJ.h"

#include <algorithm>
#include <string>

#include "foundation/UserDao.h"
#include "guitar/ResourceManager.h"

namespace Controller {

int GameDJ::openTone(int str) {
    switch (str) {
        case 1:
            return 27;
        case 2:
            return 22;
        case 3:
            return 18;
        case 4:
            return 13;
        case 5:
            return 8;
        default:
            return 3;
    }
}

void GameDJ::initToneData() {
    for (auto& q : toneData)
        q.clear();
    distincTones.clear();
}

void GameDJ::getAllToneData(const std::vector<engine::TrackEvent>& stringEvents,
                            const std::vector<engine::TrackEvent>& toneEvents,
                            const std::vector<engine::TrackEvent>& bassEvents) {
    clearStr();
    size_t k = 0;
    // Appends the next tone event to string j's queue; a short tone track (refused by the
    // song check before a game) simply ends the queues.
    auto take = [&](int j) {
        if (k >= toneEvents.size())
            return;
        const int tone = toneEvents[k++].payload - kPayloadOffset;
        // A string number outside 1 to 6 still uses up its tone, so the tones after it stay paired
        // with their own strings.
        if (j >= 1 && j <= 6)
            toneData[size_t(j - 1)].push_back(tone);
        distincToneData(tone);
    };
    for (const engine::TrackEvent& e : stringEvents) {
        const int v = e.payload;
        if (v < 10) {
            take(v);
            continue;
        }
        // The two digits are the ends of a range of strings, in either order: 14 and 41 both take
        // four tones, for strings 4, 3, 2 and 1 in that order.
        const int a = v / 10, b = v % 10;
        for (int j = std::max(a, b); j >= std::min(a, b); --j)
            take(j);
    }
    distinctBassData(bassEvents);
}

void GameDJ::clearStr() {
    for (GuitarStringController* s : strControllers) {
        if (s == nullptr)
            continue;
        s->isClosed = false;
        if (s->closedImg != nullptr)
            s->closedImg->setActive(false);
    }
}

void GameDJ::distincToneData(int tone) {
    if (std::find(distincTones.begin(), distincTones.end(), tone) == distincTones.end())
        distincTones.push_back(tone);
}

void GameDJ::distinctBassData(const std::vector<engine::TrackEvent>& bassEvents) {
    for (const engine::TrackEvent& e : bassEvents)
        distincToneData(e.payload - kPayloadOffset);
}

void GameDJ::setToneFile() {
    const std::string instrument = Dao::UserGuitarDao::GetUserGuitar().name;
    for (int t : distincTones)
        Logic::ResourceManager::makeVoice(t, "Audios/" + instrument + "/" + std::to_string(t),
                                          true);
}

int GameDJ::getStrTone(int str) {
    int tone = openTone(str);
    if (str >= 1 && str <= 6) {
        auto& q = toneData[size_t(str - 1)];
        if (!q.empty()) {
            tone = q.front();
            q.pop_front();
        }
        if (GuitarStringController* s = strControllers[size_t(str - 1)])
            s->setStrTone(tone);
    }
    return tone;
}

void GameDJ::Silence() {
    initToneData();
}

}  // namespace Controller
