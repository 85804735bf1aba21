/*
 * Parses a Standard MIDI File into tracks and one tempo map, then converts between ticks, seconds
 * and samples through that map. MidiFile::parse checks the header, hands each track chunk to
 * parseTrack, and merges the tempo and meter marks gathered from all tracks only when the last
 * track is read. Elapsed time is kept as microseconds times ticks per quarter, an integer, and
 * divided only in the final conversion, so no rounding error builds up over tempo changes.
 */
#include "platform/MidiFile.h"

#include <algorithm>

namespace engine {

namespace {

// Reads a big-endian number of up to four bytes: 01 E0 gives 480. The caller must have checked
// that the bytes exist.
std::uint32_t be(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | std::uint8_t(b[at + std::size_t(i)]);
    return v;
}

// A tempo change as read from a track, in microseconds per quarter note, before the marks of all
// tracks are merged.
struct TempoMark {
    std::uint64_t tick;
    std::uint32_t us;
};

// A time signature as read; den is the denominator itself, not the power of two stored in the
// file.
struct MeterMark {
    std::uint64_t tick;
    int num, den;
};

// Reads one track chunk's body into `track`; false and *why if it is damaged.
bool parseTrack(std::string_view t, MidiTrack& track, std::vector<TempoMark>& tempos,
                std::vector<MeterMark>& meters, std::size_t& messages, std::string& why) {
    std::size_t at = 0;
    // Reads a variable-length number, seven bits per byte, where a set high bit means another byte
    // follows: 81 48 gives 1 * 128 + 72 = 200. It fails if the data ends first or the fourth byte
    // still asks for more.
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
    auto damaged = [&](const char* what) {
        why = what;
        return false;
    };
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    // Set by the first non-empty name, so later name events do not replace it.
    bool named = false;
    while (at < t.size()) {
        std::uint32_t delta = 0, len = 0;
        // A delta time must be followed by an event, so data that ends right after one is refused
        // too.
        if (!vlq(delta) || at >= t.size())
            return damaged("a track is cut short");
        tick += delta;  // at most 2^28 per event: no overflow in any file that fits the bound
        const auto b = std::uint8_t(t[at]);
        if (b == 0xff) {
            if (t.size() - at < 2)
                return damaged("a track is cut short");
            const auto type = std::uint8_t(t[at + 1]);
            at += 2;
            // The length is compared with the bytes left rather than added to the position, so the
            // substr below gets its full length.
            if ((type & 0x80) || !vlq(len) || len > t.size() - at)
                return damaged("a meta event is damaged");
            const std::string_view data = t.substr(at, len);
            at += len;
            if (type == 0x2f) {
                if (len != 0)
                    return damaged("an end-of-track event is damaged");
                return true;  // what follows the end of the track is never read
            }
            if (type == 0x51) {
                // A wrong length becomes 0 and shares the refusal of a zero tempo, which tickAt
                // could not divide by.
                const std::uint32_t us = len == 3 ? be(data, 0, 3) : 0;
                if (us == 0)
                    return damaged("a tempo event is damaged");
                tempos.push_back({tick, us});
            } else if (type == 0x58) {
                if (len != 4)
                    return damaged("a time signature is damaged");
                // The denominator is stored as a power of two: bytes 6 and 3 mean 6/8. A zero
                // numerator or a denominator above 64 is ignored, and the file is still read.
                const int num = std::uint8_t(data[0]), pow = std::uint8_t(data[1]);
                if (num > 0 && pow <= 6)
                    meters.push_back({tick, num, 1 << pow});
            } else if (type == 0x03 && !named && len > 0) {
                named = true;
                std::string_view name = data.substr(0, MidiTrack::kMaxName);
                // Cut at a character boundary, so a long UTF-8 name stays valid.
                if (name.size() < data.size())
                    while (!name.empty() && (std::uint8_t(data[name.size()]) & 0xc0) == 0x80)
                        name.remove_suffix(1);
                track.name.assign(name);
            }
            continue;
        }
        if (b == 0xf0 || b == 0xf7) {
            ++at;
            if (!vlq(len) || len > t.size() - at)
                return damaged("a system-exclusive event is damaged");
            at += len;
            status = 0;  // a system-exclusive event ends running status
            continue;
        }
        if (b > 0xf0)
            return damaged("a track holds a system message");
        // Running status: a byte below 0x80 reuses the last status and is not consumed here, so it
        // is read below as data1. After 90 3C 64, a delta and 40 64 make another note-on of
        // channel 0.
        if (b & 0x80) {
            status = b;
            ++at;
        } else if (!status) {
            return damaged("a track holds data without a status");
        }
        // Program change (0xc0) and channel pressure (0xd0) carry one data byte, the other channel
        // messages two.
        const std::size_t n = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
        if (t.size() - at < n)
            return damaged("a track is cut short");
        MidiMessage m;
        m.tick = tick;
        m.status = status;
        m.data1 = std::uint8_t(t[at]);
        m.data2 = n == 2 ? std::uint8_t(t[at + 1]) : 0;
        // Data bytes stay below 0x80; the OR tests both at once.
        if ((m.data1 | m.data2) & 0x80)
            return damaged("a channel message is damaged");
        at += n;
        // The count runs across all tracks and is tested before the message is stored, which
        // bounds the memory used.
        if (++messages > kMaxMidiMessages)
            return damaged("the file holds more than 2,000,000 events");
        track.messages.push_back(m);
    }
    return damaged("a track has no end-of-track event");
}

}  // namespace

std::optional<MidiFile> MidiFile::parse(std::string_view b, std::string* why) {
    auto refuse = [&](std::string reason) -> std::optional<MidiFile> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    if (b.size() > kMaxMidiFileBytes)
        return refuse("the file is larger than 16 MB");
    // Fourteen bytes are the chunk's 8-byte head and the 6 bytes of fields, so the fixed reads
    // below stay in range.
    if (b.size() < 14 || b.substr(0, 4) != "MThd")
        return refuse("not a Standard MIDI File");
    const std::uint32_t headerLen = be(b, 4, 4);
    // A header longer than 6 bytes is accepted; its extra bytes are stepped over when the first
    // chunk's position is set.
    if (headerLen < 6 || headerLen > b.size() - 8)
        return refuse("the file's header is damaged");
    MidiFile f;
    f.format_ = int(be(b, 8, 2));
    const std::uint32_t trackCount = be(b, 10, 2);
    const std::uint32_t division = be(b, 12, 2);
    if ((division & 0x8000) || division == 0)
        return refuse("only files timed in ticks per quarter note are read");
    if (f.format_ > 1 || trackCount == 0 || (f.format_ == 0 && trackCount != 1))
        return refuse("the header's format or track count is damaged");
    f.ppqn_ = int(division);

    std::vector<TempoMark> tempos;
    std::vector<MeterMark> meters;
    std::size_t messages = 0;
    std::size_t at = 8 + std::size_t(headerLen);
    f.tracks_.reserve(trackCount);
    while (f.tracks_.size() < trackCount) {
        // The position never passes the end, because each chunk's length is checked before it is
        // added, so this subtraction cannot wrap. A file with fewer tracks than its header
        // promises also ends here.
        if (b.size() - at < 8)
            return refuse("the file is cut short");
        const std::uint32_t len = be(b, at + 4, 4);
        if (len > b.size() - at - 8)
            return refuse("the file is cut short");
        // Chunks of other kinds are skipped, as the format asks.
        if (b.substr(at, 4) == "MTrk") {
            std::string reason;
            MidiTrack track;
            if (!parseTrack(b.substr(at + 8, len), track, tempos, meters, messages, reason))
                return refuse(reason);
            f.tracks_.push_back(std::move(track));
        }
        at += 8 + std::size_t(len);
    }

    // One tempo map for all tracks, in time order (file order at equal ticks: the last wins).
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoMark& x, const TempoMark& y) { return x.tick < y.tick; });
    // The default of 500000 microseconds per quarter is 120 bpm. This entry at tick 0 also
    // guarantees that every tick has a tempo at or before it; a mark at tick 0 overwrites its
    // tempo.
    f.tempos_.push_back({0, 500000, 0});
    for (const TempoMark& m : tempos) {
        Tempo& last = f.tempos_.back();
        if (m.tick == last.tick) {
            last.usPerQuarter = m.us;
            continue;
        }
        // Adds the span played at the previous tempo: 960 ticks at 500000 give 480,000,000, which
        // at 480 ticks per quarter is 1,000,000 microseconds.
        const Wide us = last.usTicks + (Wide)(m.tick - last.tick) * last.usPerQuarter;
        f.tempos_.push_back({m.tick, m.us, us});
    }
    std::stable_sort(meters.begin(), meters.end(),
                     [](const MeterMark& x, const MeterMark& y) { return x.tick < y.tick; });
    // If several signatures stand at tick 0, the first in file order is taken, unlike tempos.
    if (!meters.empty() && meters.front().tick == 0)
        f.meter_ = {meters.front().num, meters.front().den};

    // Tick counts are bounded by the file size, times are not (slow tempos): a note past the
    // longest song is refused here, so no later reader meets a time it cannot hold.
    const Wide latest = (Wide)kMaxMidiSeconds * 1000000u * f.ppqn_;
    for (const MidiTrack& t : f.tracks_)
        for (auto it = t.messages.rbegin(); it != t.messages.rend(); ++it)
            if (it->isNoteOn()) {
                if (f.usTicksAt(it->tick) > latest)
                    return refuse("a note starts later than two hours into the song");
                break;  // messages are in time order: the last note-on is the latest
            }
    return f;
}

const MidiFile::Tempo& MidiFile::tempoAt(std::uint64_t tick) const {
    // Finds the first tempo after the tick and steps back one, so a change already applies at its
    // own tick. Stepping back needs the entry at tick 0 that parse puts in.
    auto it = std::upper_bound(tempos_.begin(), tempos_.end(), tick,
                               [](std::uint64_t t, const Tempo& m) { return t < m.tick; });
    return *std::prev(it);
}

MidiFile::Wide MidiFile::usTicksAt(std::uint64_t tick) const {
    const Tempo& t = tempoAt(tick);
    return t.usTicks + (Wide)(tick - t.tick) * t.usPerQuarter;
}

double MidiFile::seconds(std::uint64_t tick) const {
    return double(usTicksAt(tick)) / (1e6 * ppqn_);
}

std::int64_t MidiFile::samples(std::uint64_t tick, int sampleRate) const {
    // Adding half the divisor rounds to the nearest sample. At 120 bpm and 480 ticks per quarter,
    // tick 480 at 44100 Hz gives exactly 22050. A negative rate counts as 0.
    const Wide den = (Wide)1000000u * unsigned(ppqn_);
    const Wide num = usTicksAt(tick) * unsigned(std::max(sampleRate, 0));
    return std::int64_t((num + den / 2) / den);
}

double MidiFile::tickAt(double s) const {
    const double target = s * 1e6 * ppqn_;
    auto it = std::upper_bound(tempos_.begin(), tempos_.end(), target,
                               [](double v, const Tempo& m) { return v < double(m.usTicks); });
    // A time before the start uses the first tempo and gives a negative tick. At 120 bpm and 480
    // ticks per quarter, 1 s is tick 960.
    const Tempo& t = it == tempos_.begin() ? tempos_.front() : *std::prev(it);
    return double(t.tick) + (target - double(t.usTicks)) / t.usPerQuarter;
}

}  // namespace engine
