#include "platform/EventTrack.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

struct Reader {
    std::string_view s;
    size_t at = 0;
    bool ok = true;
    bool has(size_t n) const { return ok && at + n <= s.size(); }
    std::uint32_t u8() {
        if (!has(1)) {
            ok = false;
            return 0;
        }
        return std::uint8_t(s[at++]);
    }
    std::uint32_t be(int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | u8();
        return v;
    }
    std::uint32_t vlq() {  // variable-length quantity, at most 4 bytes
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t b = u8();
            v = v << 7 | (b & 0x7f);
            if (!(b & 0x80))
                return v;
        }
        ok = false;
        return v;
    }
    void skip(size_t n) {
        if (!has(n)) {
            ok = false;
            return;
        }
        at += n;
    }
};

struct RawNote {
    std::uint64_t tick;
    int note;
    size_t order;  // keeps file order among equal ticks
};

}  // namespace

std::optional<std::vector<EventTrack>> MidiReader::read(std::string_view bytes, int sampleRate) {
    Reader r{bytes};
    if (!r.has(14) || bytes.substr(0, 4) != "MThd")
        return std::nullopt;
    r.skip(4);
    const std::uint32_t headerLen = r.be(4);
    if (headerLen < 6)
        return std::nullopt;
    r.be(2);  // format: 0 and 1 read alike; 2 (independent patterns) is merged all the same
    const std::uint32_t trackCount = r.be(2);
    const std::uint32_t division = r.be(2);
    r.skip(headerLen - 6);
    if (!r.ok || division == 0)
        return std::nullopt;

    std::map<std::uint64_t, std::uint32_t> tempo;  // tick -> microseconds per quarter note
    std::vector<std::vector<RawNote>> notes;
    std::vector<std::string> names;
    size_t order = 0;
    for (std::uint32_t t = 0; t < trackCount && r.has(8); ++t) {
        const std::string_view id = bytes.substr(r.at, 4);
        r.skip(4);
        const std::uint32_t len = r.be(4);
        if (!r.has(len))
            return std::nullopt;
        if (id != "MTrk") {
            r.skip(len);  // unknown chunks are skipped
            --t;
            continue;
        }
        Reader tr{bytes.substr(r.at, len)};
        r.skip(len);
        notes.emplace_back();
        names.emplace_back();
        std::uint64_t tick = 0;
        std::uint32_t status = 0;
        while (tr.has(1)) {
            tick += tr.vlq();
            std::uint32_t b = tr.u8();
            if (b == 0xff) {
                const std::uint32_t type = tr.u8();
                const std::uint32_t mlen = tr.vlq();
                if (!tr.has(mlen))
                    break;
                if (type == 0x51 && mlen == 3) {
                    tempo[tick] = tr.be(3);
                } else if (type == 0x03 && names.back().empty()) {
                    names.back() = std::string(tr.s.substr(tr.at, mlen));
                    tr.skip(mlen);
                } else {
                    tr.skip(mlen);
                }
                if (type == 0x2f)
                    break;  // end of track
                continue;
            }
            if (b == 0xf0 || b == 0xf7) {
                tr.skip(tr.vlq());
                continue;
            }
            if (b & 0x80) {
                status = b;
                b = tr.u8();
            } else if (status == 0) {
                return std::nullopt;  // data byte without any status
            }
            const std::uint32_t kind = status & 0xf0;
            const bool oneByte = kind == 0xc0 || kind == 0xd0;
            const std::uint32_t second = oneByte ? 0 : tr.u8();
            if (kind == 0x90 && second > 0)
                notes.back().push_back({tick, int(b & 0x7f), order++});
        }
        if (!tr.ok && tr.at < tr.s.size())
            return std::nullopt;
    }

    if (notes.size() < trackCount)
        return std::nullopt;  // cut short

    // Tick -> seconds through the tempo map (120 bpm until the first tempo event).
    std::vector<std::pair<std::uint64_t, std::uint32_t>> map(tempo.begin(), tempo.end());
    const bool smpte = division & 0x8000;
    double smpteTickSeconds = 0;
    if (smpte) {
        const int fps = -int(std::int8_t(division >> 8));
        const double rate = fps == 29 ? 29.97 : fps;
        smpteTickSeconds = 1.0 / (rate * double(division & 0xff));
    }
    auto seconds = [&](std::uint64_t tick) {
        if (smpte)
            return double(tick) * smpteTickSeconds;
        double s = 0;
        std::uint64_t last = 0;
        std::uint32_t us = 500000;
        for (auto& [at, value] : map) {
            if (at >= tick)
                break;
            s += double(at - last) * us / (1e6 * division);
            last = at;
            us = value;
        }
        return s + double(tick - last) * us / (1e6 * division);
    };

    std::vector<EventTrack> out;
    for (size_t i = 0; i < notes.size(); ++i) {
        auto& list = notes[i];
        std::stable_sort(list.begin(), list.end(),
                         [](const RawNote& a, const RawNote& b) { return a.tick < b.tick; });
        EventTrack track{names[i], {}};
        for (auto& n : list)
            track.events.push_back({std::llround(seconds(n.tick) * sampleRate), n.note});
        out.push_back(std::move(track));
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

}  // namespace engine
