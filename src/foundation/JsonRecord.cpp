/*
 * Turns records into compact JSON text and back, driven by one key list per record. `ToJson` walks
 * that list with a `Writer` and recurses into nested lists and records. `FromJson` strips a
 * byte-order mark, mends stray surrogate escapes, parses, then walks the same list with a
 * `Reader`. A value of the wrong type throws `WrongType`, which the nearest enclosing field or
 * list entry catches and counts in one shared `Problems`. Only a syntax error or a top level that
 * is not an object reaches `FromJson` itself and makes the text unreadable.
 */
#include "foundation/JsonRecord.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

#include "foundation/FileIo.h"
#include "platform/Log.h"

namespace Util {
namespace {

using Json = nlohmann::ordered_json;

// A value of the wrong type; it costs the field (or list entry) that holds it.
struct WrongType : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One field list per record drives both writing and reading, so the key order cannot drift.
template <class V>
void fields(V& v, ChordCollectionItem& r) {
    v("id", r.id);
    v("root", r.root);
    v("mod", r.mod);
    v("full", r.full);
    v("alt", r.alt);
    v("frets", r.frets);
    v("fingers", r.fingers);
}
// A list of records needs nothing special here: the visitor recurses into each entry and comes
// back to that entry's own `fields` overload.
template <class V>
void fields(V& v, ChordCollection& r) {
    v("chordCollectionList", r.chordCollectionList);
}
template <class V>
void fields(V& v, Pattern& r) {
    v("name", r.name);
    v("image", r.image);
    v("bpm", r.bpm);
    v("beat", r.beat);
    v("strings", r.strings);
    v("times", r.times);
    v("idx", r.idx);
}
template <class V>
void fields(V& v, PatternList& r) {
    v("data", r.data);
}
template <class V>
void fields(V& v, UserPatterns& r) {
    v("PatIdx", r.PatIdx);
}
template <class V>
void fields(V& v, Song& r) {
    v("name", r.name);
    v("genre", r.genre);
    v("rank", r.rank);
    v("path", r.path);
    v("ID", r.ID);
    v("sampleRate", r.sampleRate);
}
template <class V>
void fields(V& v, Songlist& r) {
    v("songList", r.songList);
}
template <class V>
void fields(V& v, UserSong& r) {
    v("ID", r.ID);
    v("name", r.name);
    v("rank", r.rank);
}
template <class V>
void fields(V& v, UserSonglist& r) {
    v("userSongList", r.userSongList);
}
template <class V>
void fields(V& v, Scale& r) {
    v("scaleName", r.scaleName);
    v("mode", r.mode);
}
template <class V>
void fields(V& v, ScaleBank& r) {
    v("scaleList", r.scaleList);
}
template <class V>
void fields(V& v, Progression& r) {
    v("id", r.id);
    v("cid", r.cid);
    v("name", r.name);
    v("patType", r.patType);
    v("patIdx", r.patIdx);
}
template <class V>
void fields(V& v, ProgressionList& r) {
    v("progressions", r.progressions);
}
template <class V>
void fields(V& v, Guitar& r) {
    v("name", r.name);
    v("bgPath", r.bgPath);
}
template <class V>
void fields(V& v, Guitars& r) {
    v("guitarList", r.guitarList);
}
// The strings are the stored keys, matched letter by letter. Changing one makes the value in
// existing files count as absent, so the field silently falls back to its default.
template <class V>
void fields(V& v, UserPortrait& r) {
    v("first_Open", r.first_Open);
    v("isBeginner", r.isBeginner);
    v("isReviewed", r.isReviewed);
    v("lastReviewTimestamp", r.lastReviewTimestamp);
    v("PatLibViewed", r.PatLibViewed);
    v("GuitarLibViewd", r.GuitarLibViewd);
    v("ChordLibViewed", r.ChordLibViewed);
    v("SongPlayTimes", r.SongPlayTimes);
    v("isTermAccept", r.isTermAccept);
    v("playChordsCount", r.playChordsCount);
    v("playProgressionCount", r.playProgressionCount);
}

// Declared early because the list overload below calls it for record entries. The records live in
// the global namespace, so argument-dependent lookup would not find a later declaration in this
// one.
template <class R>
Json toJsonValue(const R& record);

// The plain overloads win over the record template on an equal match, which keeps scalars from
// being treated as records.
Json toJsonValue(int v) {
    return Json(v);
}
Json toJsonValue(int64_t v) {
    return Json(v);
}
Json toJsonValue(bool v) {
    return Json(v);
}
Json toJsonValue(const std::string& v) {
    return Json(v);
}
// Starts from an explicit array, so an empty list is written as [] and not as null.
template <class T>
Json toJsonValue(const std::vector<T>& list) {
    Json a = Json::array();
    for (const T& e : list) {
        a.push_back(toJsonValue(e));
    }
    return a;
}

// Visitor for `fields` when writing. `out` is an ordered object, so keys appear in the order of
// the calls.
struct Writer {
    Json& out;
    template <class T>
    void operator()(const char* key, const T& value) {
        out[key] = toJsonValue(value);
    }
};

template <class R>
Json toJsonValue(const R& record) {
    Json j = Json::object();
    Writer w{j};
    // The field lists take non-const records; writing does not modify them.
    fields(w, const_cast<R&>(record));
    return j;
}

// The unsigned test comes first because the library's `is_number_integer` is also true for
// unsigned numbers, and parsed non-negative integers are stored as unsigned. 3000000000 enters the
// first branch, exceeds 2147483647 and drops to the throw; -5 takes the second branch. A fraction
// such as 2.0 is refused too. `out` is untouched when this throws.
void fromJsonValue(const Json& j, int& out) {
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            out = static_cast<int>(u);
            return;
        }
    } else if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(i);
            return;
        }
    }
    throw WrongType("expected a 32-bit integer, found " + std::string(j.type_name()));
}
// Only the unsigned branch needs a range test: 9223372036854775808 fits `uint64_t` but not
// `int64_t` and is refused, while a signed value already has the target type.
void fromJsonValue(const Json& j, int64_t& out) {
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            out = static_cast<int64_t>(u);
            return;
        }
    } else if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return;
    }
    throw WrongType("expected a 64-bit integer, found " + std::string(j.type_name()));
}
// No conversion from numbers: 0 and 1 are refused.
void fromJsonValue(const Json& j, bool& out) {
    if (!j.is_boolean()) {
        throw WrongType("expected true or false, found " + std::string(j.type_name()));
    }
    out = j.get<bool>();
}
void fromJsonValue(const Json& j, std::string& out) {
    if (!j.is_string()) {
        throw WrongType("expected a string, found " + std::string(j.type_name()));
    }
    out = j.get<std::string>();
}
// What one read found wrong: the first problem is quoted, the rest only counted, so a file of
// a million bad entries is still one log line.
struct Problems {
    int count = 0;
    std::string first;
    void add(std::string what) {
        if (count++ == 0) {
            first = std::move(what);
        }
    }
};

// Declared ahead because lists, records and this dispatcher call one another.
template <class T>
void readValue(const Json& j, T& value, Problems& problems, const std::string& where);

// `index` counts the entries of the source, including those left out, so a logged path points at
// the place in the file. For "times": [1, "x", 3] the result is {1, 3}, with a problem noted at
// times[1]; later entries move down. A null entry is refused like any wrong type, unlike a null
// field.
template <class T>
void fromJsonValue(const Json& j, std::vector<T>& out, Problems& problems,
                   const std::string& where) {
    if (!j.is_array()) {
        throw WrongType("expected an array, found " + std::string(j.type_name()));
    }
    out.clear();
    out.reserve(j.size());
    size_t index = 0;
    for (const Json& e : j) {
        const std::string at = where + "[" + std::to_string(index++) + "]";
        T value{};
        // A bad entry is left out; its neighbours are kept.
        try {
            // An entry that is a record with one bad field does not throw here: its own `Reader`
            // deals with that field and the entry stays.
            readValue(e, value, problems, at);
        } catch (const WrongType& ex) {
            problems.add(at + ": " + ex.what() + ", entry left out");
            continue;
        }
        out.push_back(std::move(value));
    }
}

template <class R>
void fromJsonValue(const Json& j, R& out, Problems& problems, const std::string& where);

// Visitor for `fields` when reading. It holds references only, so it must not outlive the
// `fromJsonValue` call that makes it.
struct Reader {
    const Json& in;
    Problems& problems;
    const std::string& where;
    template <class T>
    void operator()(const char* key, T& value) {
        const auto it = in.find(key);
        // Absent and null keys both mean "not given": the default stays.
        if (it == in.end() || it->is_null()) {
            return;
        }
        // Builds the path shown in the log: "songList" at the top level, "songList[2].rank" inside
        // an entry.
        const std::string at = where.empty() ? std::string(key) : where + "." + key;
        // A bad value costs only its own field: the field keeps its default.
        T read{};
        try {
            readValue(*it, read, problems, at);
        } catch (const WrongType& e) {
            problems.add(at + ": " + e.what() + ", default kept");
            return;
        }
        value = std::move(read);
    }
};

// A throw from here costs the entry or field holding the record; for the outermost record it goes
// up to `FromJson` and costs the whole text.
template <class R>
void fromJsonValue(const Json& j, R& out, Problems& problems, const std::string& where) {
    if (!j.is_object()) {
        throw WrongType("expected an object, found " + std::string(j.type_name()));
    }
    Reader r{j, problems, where};
    fields(r, out);
}

// Scalars have nothing inside them to report, so their overloads take no path; lists and records
// pass it on. A new scalar field type needs an entry in this test as well as its own `toJsonValue`
// and `fromJsonValue` overloads.
template <class T>
void readValue(const Json& j, T& value, Problems& problems, const std::string& where) {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int64_t> || std::is_same_v<T, bool> ||
                  std::is_same_v<T, std::string>) {
        (void)problems;
        (void)where;
        fromJsonValue(j, value);
    } else {
        fromJsonValue(j, value, problems, where);
    }
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

template <class R>
std::string ToJson(const R& record) {
    // Invalid UTF-8 in a field is replaced rather than aborting the write.
    return toJsonValue(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// The length test keeps the loop inside the text. The cast matters because `isxdigit` is undefined
// for negative `char` values.
bool isHex4(std::string_view t, size_t at) {
    if (at + 4 > t.size()) {
        return false;
    }
    for (size_t i = at; i < at + 4; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(t[i]))) {
            return false;
        }
    }
    return true;
}

// Call only after `isHex4` succeeded at the same place, since `stoul` throws when it finds no
// digits. "00e9" gives 233.
unsigned hex4(std::string_view t, size_t at) {
    return unsigned(std::stoul(std::string(t.substr(at, 4)), nullptr, 16));
}

// `text` with every \uD800-\uDFFF escape that is not half of a pair replaced by \uFFFD;
// "" when there is none (the common case costs one scan).
std::string mendLoneSurrogates(std::string_view text) {
    std::string out;
    // End of the part of `text` already dealt with in `out`. Any replacement sets it to at least
    // 6, so 0 at the end means nothing was replaced.
    size_t copied = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '\\') {
            continue;
        }
        if (text[i + 1] != 'u' || !isHex4(text, i + 2)) {
            ++i;  // an escaped character, e.g. "\\" before a "u"
            continue;
        }
        const unsigned c = hex4(text, i + 2);
        bool lone = false;
        size_t width = 6;
        if (c >= 0xD800 && c <= 0xDBFF) {
            const bool paired = i + 12 <= text.size() && text[i + 6] == '\\' &&
                                text[i + 7] == 'u' && isHex4(text, i + 8) &&
                                hex4(text, i + 8) >= 0xDC00 && hex4(text, i + 8) <= 0xDFFF;
            lone = !paired;
            width = paired ? 12 : 6;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // A low half that belongs to a pair was skipped along with its high half, so one met
            // here has no partner.
            lone = true;
        }
        if (lone) {
            out.append(text.substr(copied, i - copied));
            // As long as the escape it replaces, so positions in parser errors still fit the text.
            out += "\\ufffd";
            copied = i + 6;
        }
        // One less than the width, because the loop adds one itself.
        i += width - 1;
    }
    if (copied == 0) {
        return {};
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace

template <class R>
std::optional<R> FromJson(std::string_view text, std::string_view source, JsonReadReport* report) {
    JsonReadReport local;
    JsonReadReport& rep = report != nullptr ? *report : local;
    // Clears what an earlier read left in a reused report.
    rep = {};
    // A byte-order mark written by another tool is tolerated on reading.
    if (text.starts_with("\xEF\xBB\xBF")) {
        // Removed before the blank test, so a file holding only the mark counts as blank.
        text.remove_prefix(3);
    }
    if (isBlank(text)) {
        rep.blank = true;
        return std::nullopt;
    }
    try {
        // A lone surrogate escape ("\ud800", which no UTF-8 holds) costs only its character,
        // not the whole file.
        const std::string mended = mendLoneSurrogates(text);
        // `mended` is empty only when nothing was replaced, so the original text is then parsed
        // without a copy.
        const Json j = Json::parse(mended.empty() ? text : std::string_view(mended));
        R record{};
        Problems problems;
        fromJsonValue(j, record, problems, "");
        rep.badValues = problems.count;
        // Three problems give one line: the first in full, then "(and 2 more)".
        if (problems.count > 0) {
            engine::Log::warning(
                "Bad values in " + Escaped(source) + ": " + Escaped(problems.first) +
                (problems.count > 1 ? " (and " + std::to_string(problems.count - 1) + " more)"
                                    : std::string()));
        }
        return record;
    } catch (const Json::exception& e) {
        engine::Log::warning("Unreadable JSON in " + Escaped(source) + ": " + Escaped(e.what()));
    } catch (const WrongType& e) {
        engine::Log::warning("Unreadable JSON in " + Escaped(source) + ": " + Escaped(e.what()));
    }
    // Both handlers end here, so `unreadable` is set exactly when a warning about the whole text
    // was logged.
    rep.unreadable = true;
    return std::nullopt;
}

template <class R>
std::optional<R> FromJson(std::string_view text, std::string_view source) {
    return FromJson<R>(text, source, nullptr);
}

// The template bodies are visible only in this source file, so a record type used elsewhere must
// be listed below or the program will not link.
#define SIX_RECORD(R)                                                          \
    template std::string ToJson<R>(const R&);                                  \
    template std::optional<R> FromJson<R>(std::string_view, std::string_view); \
    template std::optional<R> FromJson<R>(std::string_view, std::string_view, JsonReadReport*);
SIX_RECORD(ChordCollectionItem)
SIX_RECORD(ChordCollection)
SIX_RECORD(Pattern)
SIX_RECORD(PatternList)
SIX_RECORD(UserPatterns)
SIX_RECORD(Song)
SIX_RECORD(Songlist)
SIX_RECORD(UserSong)
SIX_RECORD(UserSonglist)
SIX_RECORD(Scale)
SIX_RECORD(ScaleBank)
SIX_RECORD(Progression)
SIX_RECORD(ProgressionList)
SIX_RECORD(Guitar)
SIX_RECORD(Guitars)
SIX_RECORD(UserPortrait)
#undef SIX_RECORD

}  // namespace Util
