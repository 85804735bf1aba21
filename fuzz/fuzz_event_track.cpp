// Song event tracks, loaded the way the game loads them: through Resources from the assets
// folder. Whatever the file holds, events come out in time order with note payloads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzFolder.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

void checkOrdered(const engine::EventTrack& t) {
    for (size_t i = 0; i < t.events.size(); ++i) {
        const engine::TrackEvent& e = t.events[i];
        if (e.startSample < 0 || e.payload < 0 || e.payload > 127) {
            abort();
        }
        if (i > 0 && e.startSample < t.events[i - 1].startSample) {
            abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::setEcho(false), true);
    (void)quiet;
    engine::Log::clear();
    const fuzz::Folder folder;
    folder.put("track.mid", std::string_view(reinterpret_cast<const char*>(data), size));
    engine::Resources resources(folder.path());
    if (const auto tracks = resources.eventTracks("track", 44100)) {
        for (const engine::EventTrack& t : *tracks) {
            checkOrdered(t);
        }
    }
    if (const auto merged = resources.eventTrack("track", 48000)) {
        checkOrdered(*merged);
    }
    return 0;
}
