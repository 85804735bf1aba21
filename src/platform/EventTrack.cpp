#include "platform/EventTrack.h"

// GLib first: smf.h opens an extern "C" block around its own include of it.
#include <glib.h>
#include <smf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/Log.h"

namespace engine {

namespace {

// libsmf reports through GLib; its messages become our own log lines instead of stderr.
void routeLibraryMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_log_set_handler(
            "libsmf", GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
            [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
                Log::warning(std::string("MIDI: ") + (message ? message : ""));
            },
            nullptr);
    });
}

struct SmfDeleter {
    void operator()(smf_t* s) const { smf_delete(s); }
};
using SmfPtr = std::unique_ptr<smf_t, SmfDeleter>;

std::uint32_t be32(std::string_view b, size_t at) {
    std::uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | std::uint8_t(b[at + i]);
    return v;
}

// Walks one track's events without interpreting them: libsmf asserts (aborts) on a track that
// runs out before its end-of-track event and reads past short tempo and meter events.
bool trackWellFormed(std::string_view t) {
    size_t at = 0;
    auto vlq = [&](std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4 && at < t.size(); ++i) {
            const auto b = std::uint8_t(t[at++]);
            v = v << 7 | (b & 0x7f);
            if (!(b & 0x80))
                return true;
        }
        return false;
    };
    std::uint8_t status = 0;
    while (at < t.size()) {
        std::uint32_t delta = 0, len = 0;
        if (!vlq(delta) || at >= t.size())
            return false;
        const auto b = std::uint8_t(t[at]);
        if (b == 0xff) {
            if (t.size() - at < 2)
                return false;
            const auto type = std::uint8_t(t[at + 1]);
            at += 2;
            if (!vlq(len) || len > t.size() - at)
                return false;
            if ((type == 0x51 && len != 3) || (type == 0x58 && len != 4) ||
                (type == 0x2f && len != 0))
                return false;
            at += len;
            if (type == 0x2f)
                return true;  // what follows the end of the track is never read
            continue;
        }
        if (b == 0xf0) {
            ++at;
            if (!vlq(len) || len > t.size() - at)
                return false;
            at += len;
            // A system-exclusive event ends running status; libsmf asserts (aborts) on a data
            // byte that would lean on it.
            status = 0;
            continue;
        }
        if (b >= 0xf0)
            return false;  // escapes (0xf7), which libsmf cannot take, and stray system messages
        if (b & 0x80) {
            status = b;
            ++at;
        } else if (!status) {
            return false;  // a data byte without any status before it
        }
        const size_t data = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
        if (t.size() - at < data)
            return false;
        for (size_t i = 0; i < data; ++i)
            if (std::uint8_t(t[at + i]) & 0x80)
                return false;
        at += data;
    }
    return false;  // no end-of-track event
}

// Every chunk the header counts lies within the bytes and every track is well formed, before
// the library sees the file.
bool chunksWhole(std::string_view b) {
    const std::uint32_t headerLen = be32(b, 4);
    if (headerLen < 6 || headerLen > b.size() - 8)
        return false;
    const unsigned tracks = unsigned(std::uint8_t(b[10])) << 8 | std::uint8_t(b[11]);
    size_t at = 8 + headerLen;
    unsigned found = 0;
    while (found < tracks) {
        if (b.size() - at < 8)
            return false;
        const std::uint32_t len = be32(b, at + 4);
        if (len > b.size() - at - 8)
            return false;
        if (b.substr(at, 4) == "MTrk") {
            if (!trackWellFormed(b.substr(at + 8, len)))
                return false;
            ++found;
        }
        at += 8 + size_t(len);
    }
    return true;
}

bool isNoteOn(const smf_event_t* e) {
    return e->midi_buffer_length >= 3 && (e->midi_buffer[0] & 0xf0) == 0x90 &&
           e->midi_buffer[2] > 0;
}

bool isTrackName(const smf_event_t* e) {
    return e->midi_buffer_length >= 2 && e->midi_buffer[0] == 0xff && e->midi_buffer[1] == 0x03;
}

}  // namespace

std::optional<std::vector<EventTrack>> MidiReader::read(std::string_view bytes, int sampleRate) {
    routeLibraryMessages();
    // libsmf trusts the header's length fields less than it should with tiny inputs.
    if (bytes.size() < 14 || bytes.size() > size_t(INT_MAX) || bytes.substr(0, 4) != "MThd") {
        Log::warning("MIDI: not a Standard MIDI File");
        return std::nullopt;
    }
    if (!chunksWhole(bytes)) {
        Log::warning("MIDI: file cut short or its chunks are damaged");
        return std::nullopt;
    }
    // libsmf leaks what it allocated when it refuses a file, so what it would refuse is refused
    // here first: a division with its top bit set (SMPTE frames) or of 0, no track, a format
    // other than 0, 1 and 2, or format 0 with more than one track.
    if ((std::uint8_t(bytes[12]) & 0x80) || (bytes[12] == 0 && bytes[13] == 0)) {
        Log::warning("MIDI: only files timed in ticks per quarter note are read");
        return std::nullopt;
    }
    const unsigned format = unsigned(std::uint8_t(bytes[8])) << 8 | std::uint8_t(bytes[9]);
    const unsigned trackCount = unsigned(std::uint8_t(bytes[10])) << 8 | std::uint8_t(bytes[11]);
    if (format > 2 || trackCount == 0 || (format == 0 && trackCount != 1)) {
        Log::warning("MIDI: the header's format or track count is damaged");
        return std::nullopt;
    }
    SmfPtr smf(smf_load_from_memory(bytes.data(), int(bytes.size())));
    if (!smf) {
        Log::warning("MIDI: damaged Standard MIDI File refused");
        return std::nullopt;
    }
    if (smf->ppqn <= 0) {
        Log::warning("MIDI: only files timed in ticks per quarter note are read");
        return std::nullopt;
    }
    std::vector<EventTrack> out;
    for (int t = 1; t <= smf->number_of_tracks; ++t) {
        smf_track_t* track = smf_get_track_by_number(smf.get(), t);
        if (!track) {
            Log::warning("MIDI: a track is missing");
            return std::nullopt;
        }
        EventTrack et;
        for (int i = 1; i <= track->number_of_events; ++i) {
            smf_event_t* e = smf_track_get_event_by_number(track, i);
            if (!e)
                break;
            if (isTrackName(e) && et.name.empty()) {
                if (char* text = smf_event_extract_text(e)) {
                    et.name = text;
                    g_free(text);
                }
            } else if (isNoteOn(e)) {
                et.events.push_back(
                    {std::llround(e->time_seconds * sampleRate), e->midi_buffer[1] & 0x7f});
            }
        }
        // Events come in time order already; a stable sort keeps file order at equal times.
        std::stable_sort(et.events.begin(), et.events.end(),
                         [](auto& a, auto& b) { return a.startSample < b.startSample; });
        out.push_back(std::move(et));
    }
    return out;
}

std::optional<EventTrack> MidiReader::readMerged(std::string_view bytes, int sampleRate) {
    auto tracks = read(bytes, sampleRate);
    if (!tracks)
        return std::nullopt;
    EventTrack merged;
    for (auto& t : *tracks) {
        if (merged.name.empty())
            merged.name = t.name;
        merged.events.insert(merged.events.end(), t.events.begin(), t.events.end());
    }
    std::stable_sort(
        merged.events.begin(), merged.events.end(),
        [](const TrackEvent& a, const TrackEvent& b) { return a.startSample < b.startSample; });
    return merged;
}

bool MidiWriter::save(const std::filesystem::path& file, const std::vector<EventTrack>& tracks,
                      int sampleRate) {
    routeLibraryMessages();
    // At 120 bpm a quarter note lasts half a second, so half the rate in ticks per quarter
    // makes one tick one sample; the division field holds at most 32767.
    if (sampleRate <= 0 || sampleRate % 2 != 0 || sampleRate / 2 > 32767) {
        Log::warning("MIDI: cannot write tracks at " + std::to_string(sampleRate) + " samples/s");
        return false;
    }
    SmfPtr smf(smf_new());
    if (!smf || smf_set_ppqn(smf.get(), sampleRate / 2) != 0)
        return false;
    const std::int64_t noteLength = sampleRate / 20;
    for (size_t i = 0; i < tracks.size(); ++i) {
        smf_track_t* track = smf_track_new();
        smf_add_track(smf.get(), track);
        if (i == 0) {
            unsigned char tempo[] = {0xff, 0x51, 0x03, 0x07, 0xa1, 0x20};  // 500000 us/quarter
            smf_track_add_event_pulses(track, smf_event_new_from_pointer(tempo, 6), 0);
        }
        if (!tracks[i].name.empty())
            smf_track_add_event_pulses(track, smf_event_new_textual(0x03, tracks[i].name.c_str()),
                                       0);
        // libsmf puts an event added at an occupied time before the ones there; appending by
        // delta keeps our order, which the tone track's strums depend on.
        struct Raw {
            std::int64_t tick;
            bool on;
            int note;
        };
        std::vector<Raw> raw;
        for (const auto& ev : tracks[i].events) {
            if (ev.startSample < 0 || ev.startSample + noteLength > INT_MAX || ev.payload < 0 ||
                ev.payload > 127) {
                Log::warning("MIDI: event out of range not written");
                return false;
            }
            raw.push_back({ev.startSample, true, ev.payload});
            raw.push_back({ev.startSample + noteLength, false, ev.payload});
        }
        // Note-offs first at a shared tick, so a repeated note is not cut by its predecessor.
        std::stable_sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& b) {
            return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on);
        });
        std::int64_t last = 0;
        for (const auto& r : raw) {
            smf_track_add_event_delta_pulses(
                track, smf_event_new_from_bytes(r.on ? 0x90 : 0x80, r.note, r.on ? 96 : 0),
                int(r.tick - last));
            last = r.tick;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (smf_save(smf.get(), file.string().c_str()) != 0) {
        Log::warning("MIDI: cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace engine
