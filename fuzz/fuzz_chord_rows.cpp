// Chord rows, as read from a chord table or the chord-bar file: a row either is refused or
// gives six tones on the neck.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/Chord.h"
#include "foundation/JsonRecord.h"
#include "foundation/Records.h"
#include "platform/Log.h"

namespace {

// Open strings 6..1 and the last fret: the range every played tone must fall in.
constexpr int kLowestTone = 3;
constexpr int kHighestTone = 27 + 24;

void check(const Chord& c) {
    if (!c.ShapeFault().empty()) {
        return;
    }
    const std::vector<int> tones = c.GetRealNoteList();
    if (tones.size() != 6) {
        abort();
    }
    for (int t : tones) {
        if (t != -1 && (t < kLowestTone || t > kHighestTone)) {
            abort();  // a fret the check let through names a tone off the neck
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::setEcho(false), true);
    (void)quiet;
    engine::Log::clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // As a table row: the bytes split at the first newline into fret and finger texts.
    const size_t nl = text.find('\n');
    Chord row;
    row.Frets = std::string(text.substr(0, nl));
    row.Fingers = nl == std::string_view::npos ? std::string() : std::string(text.substr(nl + 1));
    check(row);
    // As the chord-bar file.
    if (const auto bar = Util::FromJson<ChordCollection>(text, "chord_collection.json")) {
        for (const Chord& c : bar->GetChordList()) {
            check(c);
        }
    }
    return 0;
}
