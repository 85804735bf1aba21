#include "platform/EventTrack.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/Log.h"
#include "platform/MidiFile.h"

namespace engine {

namespace {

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

}  // namespace

std::optional<std::vector<EventTrack>> MidiReader::read(std::string_view bytes, int sampleRate) {
    std::string why;
    const std::optional<MidiFile> file = MidiFile::parse(bytes, &why);
    if (!file) {
        Log::warning("MIDI: " + why);
        return std::nullopt;
    }
    std::vector<EventTrack> out;
    out.reserve(file->tracks().size());
    for (const MidiTrack& t : file->tracks()) {
        EventTrack et;
        et.name = t.name;
        for (const MidiMessage& m : t.messages)
            if (m.isNoteOn())
                et.events.push_back({file->samples(m.tick, sampleRate), m.data1});
        // Messages come in tick order, and samples grow with ticks: already in time order.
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

std::optional<std::string> MidiWriter::encode(const std::vector<EventTrack>& tracks,
                                              int sampleRate) {
    // At 120 bpm a quarter note lasts half a second, so half the rate in ticks per quarter
    // makes one tick one sample; the division field holds at most 32767.
    if (sampleRate <= 0 || sampleRate % 2 != 0 || sampleRate / 2 > 32767) {
        Log::warning("MIDI: cannot write tracks at " + std::to_string(sampleRate) + " samples/s");
        return std::nullopt;
    }
    if (tracks.empty() || tracks.size() > 0xffff) {
        Log::warning("MIDI: cannot write " + std::to_string(tracks.size()) + " tracks");
        return std::nullopt;
    }
    const std::int64_t noteLength = sampleRate / 20;
    const std::int64_t latest = kMaxMidiSeconds * sampleRate;
    std::string out("MThd");
    putBe(out, 6, 4);
    putBe(out, 1, 2);
    putBe(out, std::uint32_t(tracks.size()), 2);
    putBe(out, std::uint32_t(sampleRate / 2), 2);
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::string body;
        if (i == 0)
            body.append("\0\xff\x51\x03\x07\xa1\x20", 7);  // 500000 us per quarter
        if (!tracks[i].name.empty()) {
            const std::string name = tracks[i].name.substr(0, MidiTrack::kMaxName);
            body.append("\0\xff\x03", 3);
            putVlq(body, std::uint32_t(name.size()));
            body += name;
        }
        struct Raw {
            std::int64_t tick;
            bool on;
            int note;
        };
        std::vector<Raw> raw;
        raw.reserve(tracks[i].events.size() * 2);
        for (const auto& ev : tracks[i].events) {
            if (ev.startSample < 0 || ev.startSample > latest || ev.payload < 0 ||
                ev.payload > 127) {
                Log::warning("MIDI: event out of range not written");
                return std::nullopt;
            }
            raw.push_back({ev.startSample, true, ev.payload});
            raw.push_back({ev.startSample + noteLength, false, ev.payload});
        }
        // Note-offs first at a shared tick, so a repeated note is not cut by its predecessor;
        // otherwise the events keep their order, which the tone track's strums depend on.
        std::stable_sort(raw.begin(), raw.end(), [](const Raw& a, const Raw& b) {
            return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on);
        });
        std::int64_t last = 0;
        for (const auto& r : raw) {
            putVlq(body, std::uint32_t(r.tick - last));  // below 2^28: the times are bounded
            body += char(r.on ? 0x90 : 0x80);
            body += char(r.note);
            body += char(r.on ? 96 : 0);
            last = r.tick;
        }
        body.append("\0\xff\x2f\0", 4);
        out += "MTrk";
        putBe(out, std::uint32_t(body.size()), 4);
        out += body;
    }
    return out;
}

bool MidiWriter::save(const std::filesystem::path& file, const std::vector<EventTrack>& tracks,
                      int sampleRate) {
    const std::optional<std::string> bytes = encode(tracks, sampleRate);
    if (!bytes)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Flushed to the disk before it counts as written: a song's tracks must survive a crash.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < bytes->size();) {
        const ssize_t n = ::write(fd, bytes->data() + done, bytes->size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? size_t(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    if (!ok) {
        Log::warning("MIDI: cannot write " + Log::escaped(file.string()));
        return false;
    }
    return true;
}

}  // namespace engine
