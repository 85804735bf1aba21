#include "platform/EventTrack.h"

// GLib first: smf.h opens an extern "C" block around its own include of it.
#include <glib.h>
#include <smf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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

// Writes v (at most 28 bits) as a MIDI variable-length quantity.
void putVlq(std::string& out, std::uint32_t v) {
    char buf[4];
    int n = 0;
    buf[n++] = char(v & 0x7f);
    while ((v >>= 7) != 0)
        buf[n++] = char(0x80 | (v & 0x7f));
    while (n-- > 0)
        out += buf[n];
}

void putBe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out += char((v >> (8 * i)) & 0xff);
}

// One track re-encoded in the plainest form: every channel message with its own status, the
// tempo, time signature and track name kept, other meta and system-exclusive events dropped
// with their delta times carried to the next event, ending at the end-of-track event. libsmf
// asserts (aborts), reads past the end or leaks on many damaged tracks, so it only ever sees
// tracks written here. Nothing if the track is damaged.
std::optional<std::string> canonicalTrack(std::string_view t) {
    constexpr std::uint64_t kMaxDelta = 0x0fffffff;
    std::string out;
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
    std::uint64_t carried = 0;  // ticks of dropped events, added to the next kept one
    auto delta = [&](std::uint32_t d) {
        carried += d;
        if (carried > kMaxDelta)
            return false;
        putVlq(out, std::uint32_t(carried));
        carried = 0;
        return true;
    };
    std::uint8_t status = 0;
    while (at < t.size()) {
        std::uint32_t d = 0, len = 0;
        if (!vlq(d) || at >= t.size())
            return std::nullopt;
        const auto b = std::uint8_t(t[at]);
        if (b == 0xff) {
            if (t.size() - at < 2)
                return std::nullopt;
            const auto type = std::uint8_t(t[at + 1]);
            at += 2;
            if ((type & 0x80) || !vlq(len) || len > t.size() - at)
                return std::nullopt;
            const std::string_view data = t.substr(at, len);
            at += len;
            if ((type == 0x51 && len != 3) || (type == 0x58 && len != 4) ||
                (type == 0x2f && len != 0))
                return std::nullopt;
            if (type == 0x51 && data.find_first_not_of('\0') == std::string_view::npos)
                return std::nullopt;  // a tempo of zero would stop time
            if (type == 0x2f) {
                if (!delta(d))
                    return std::nullopt;
                out += "\xff\x2f";
                out += '\0';
                return out;  // what follows the end of the track is never read
            }
            if (type == 0x51 || type == 0x58 || (type == 0x03 && len > 0 && len <= 1024)) {
                if (!delta(d))
                    return std::nullopt;
                out += char(0xff);
                out += char(type);
                putVlq(out, len);
                out += data;
            } else if ((carried += d) > kMaxDelta) {
                return std::nullopt;
            }
            continue;
        }
        if (b == 0xf0 || b == 0xf7) {
            ++at;
            if (!vlq(len) || len > t.size() - at)
                return std::nullopt;
            at += len;
            if ((carried += d) > kMaxDelta)
                return std::nullopt;
            status = 0;  // a system-exclusive event ends running status
            continue;
        }
        if (b > 0xf0)
            return std::nullopt;  // system common and real-time messages have no place here
        if (b & 0x80) {
            status = b;
            ++at;
        } else if (!status) {
            return std::nullopt;  // a data byte without any status before it
        }
        const size_t data = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
        if (t.size() - at < data)
            return std::nullopt;
        for (size_t i = 0; i < data; ++i)
            if (std::uint8_t(t[at + i]) & 0x80)
                return std::nullopt;
        if (!delta(d))
            return std::nullopt;
        out += char(status);
        out += t.substr(at, data);
        at += data;
    }
    return std::nullopt;  // no end-of-track event
}

// The file rebuilt from its header and canonical tracks (other chunks dropped); nothing if a
// chunk the header counts is missing or cut short, or a track is damaged.
std::optional<std::string> canonicalFile(std::string_view b) {
    const std::uint32_t headerLen = be32(b, 4);
    if (headerLen < 6 || headerLen > b.size() - 8)
        return std::nullopt;
    const unsigned tracks = unsigned(std::uint8_t(b[10])) << 8 | std::uint8_t(b[11]);
    std::string out("MThd");
    putBe(out, 6, 4);
    out += b.substr(8, 6);  // format, track count, division
    size_t at = 8 + headerLen;
    unsigned found = 0;
    while (found < tracks) {
        if (b.size() - at < 8)
            return std::nullopt;
        const std::uint32_t len = be32(b, at + 4);
        if (len > b.size() - at - 8)
            return std::nullopt;
        if (b.substr(at, 4) == "MTrk") {
            const auto track = canonicalTrack(b.substr(at + 8, len));
            if (!track)
                return std::nullopt;
            out += "MTrk";
            putBe(out, std::uint32_t(track->size()), 4);
            out += *track;
            ++found;
        }
        at += 8 + size_t(len);
    }
    return out;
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
    // libsmf leaks what it allocated when it refuses a file, so what it would refuse is refused
    // here first: a division with its top bit set (SMPTE frames) or of 0, no track, a format
    // other than 0 and 1 (libsmf reads no format 2), or format 0 with more than one track.
    if ((std::uint8_t(bytes[12]) & 0x80) || (bytes[12] == 0 && bytes[13] == 0)) {
        Log::warning("MIDI: only files timed in ticks per quarter note are read");
        return std::nullopt;
    }
    const unsigned format = unsigned(std::uint8_t(bytes[8])) << 8 | std::uint8_t(bytes[9]);
    const unsigned trackCount = unsigned(std::uint8_t(bytes[10])) << 8 | std::uint8_t(bytes[11]);
    if (format > 1 || trackCount == 0 || (format == 0 && trackCount != 1)) {
        Log::warning("MIDI: the header's format or track count is damaged");
        return std::nullopt;
    }
    const std::optional<std::string> canonical = canonicalFile(bytes);
    if (!canonical) {
        Log::warning("MIDI: file cut short or its chunks are damaged");
        return std::nullopt;
    }
    SmfPtr smf(smf_load_from_memory(canonical->data(), int(canonical->size())));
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
                const double sample = e->time_seconds * sampleRate;
                // Slow tempos over long deltas can reach times no sample count holds.
                if (!std::isfinite(sample) || sample < 0 || sample > 9.0e15) {
                    Log::warning("MIDI: an event lies beyond any song's length");
                    return std::nullopt;
                }
                et.events.push_back({std::llround(sample), e->midi_buffer[1] & 0x7f});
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
