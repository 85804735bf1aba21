// JSON records and user files: every record type is read from the same bytes; what is read must
// write back and read again to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/JsonRecord.h"
#include "foundation/Records.h"
#include "platform/Log.h"

namespace {

template <class R>
void roundTrip(std::string_view text) {
    Util::JsonReadReport report;
    const std::optional<R> r = Util::FromJson<R>(text, "fuzz.json", &report);
    if (r.has_value() == (report.blank || report.unreadable)) {
        abort();  // a record and "no record" at once
    }
    if (!r) {
        return;
    }
    const std::string once = Util::ToJson(*r);
    const std::optional<R> again = Util::FromJson<R>(once, "again.json");
    if (!again || Util::ToJson(*again) != once) {
        abort();  // what we write must read back as itself
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::setEcho(false), true);
    (void)quiet;
    engine::Log::clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    roundTrip<UserPortrait>(text);
    roundTrip<ChordCollection>(text);
    roundTrip<UserPatterns>(text);
    roundTrip<UserSonglist>(text);
    roundTrip<Guitar>(text);
    roundTrip<PatternList>(text);
    roundTrip<Songlist>(text);
    roundTrip<ProgressionList>(text);
    roundTrip<ScaleBank>(text);
    roundTrip<Guitars>(text);
    return 0;
}
