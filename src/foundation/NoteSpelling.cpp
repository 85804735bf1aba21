/*
 * Names pitch classes (0 = C to 11 = B) with sharps or flats and parses names back to numbers.
 * Input numbers are folded into 0 to 11 before they index the name tables. The run-wide `rule`
 * decides the spelling, and under `ByKey` the key signature does.
 */
#include "foundation/NoteSpelling.h"

#include <array>

#include "platform/StaticState.h"

namespace Util {

namespace {

// Registered during static initialisation, so a statics reset also restores the default rule.
[[maybe_unused]] const bool kStaticsRegistered =
    engine::registerStaticReset([] { NoteSpelling::rule = Spelling::ByKey; });

constexpr std::array<const char*, 12> kSharpNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                     "F#", "G",  "G#", "A",  "A#", "B"};
// Letters of the flat names; black keys get the flat sign after them.
constexpr std::array<const char*, 12> kFlatLetters = {"C", "D", "D", "E", "E", "F",
                                                      "G", "G", "A", "A", "B", "B"};

// `%` keeps the sign in C++, hence the second step: -1 becomes -1, then 11.
int mod12(int v) {
    return ((v % 12) + 12) % 12;
}

bool black(int pc) {
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

// `pc` must already be 0 to 11. 10 gives "B" plus the flat sign.
std::string flatName(int pc) {
    return black(pc) ? std::string(kFlatLetters[size_t(pc)]) + NoteSpelling::kFlat
                     : kSharpNames[size_t(pc)];
}

}  // namespace

// Each minor entry is its relative major less 3: D minor (2) goes with F (5). Pitch class 6 major
// counts as G flat, not F sharp.
bool NoteSpelling::flatKey(int keyPc, bool minor) {
    const int k = mod12(keyPc);
    // The key signatures with flats: F, Bb, Eb, Ab, Db, Gb major and their relative minors.
    if (minor)
        return k == 2 || k == 7 || k == 0 || k == 5 || k == 10 || k == 3;
    return k == 5 || k == 10 || k == 3 || k == 8 || k == 1 || k == 6;
}

std::string NoteSpelling::name(int pc, int keyPc, bool minor) {
    pc = mod12(pc);
    const bool flats =
        rule == Spelling::Flats || (rule == Spelling::ByKey && keyPc >= 0 && flatKey(keyPc, minor));
    return flats ? flatName(pc) : kSharpNames[size_t(pc)];
}

std::string NoteSpelling::rootLabel(int pc) {
    pc = mod12(pc);
    if (!black(pc) || rule == Spelling::Sharps)
        return kSharpNames[size_t(pc)];
    if (rule == Spelling::Flats)
        return flatName(pc);
    return std::string(kSharpNames[size_t(pc)]) + "/" + flatName(pc);
}

// Accidentals add up and the sum wraps: "E#" is 4 + 1 = 5, "Cb" is 0 - 1, so 11. Lower-case
// letters give -1.
int NoteSpelling::pitchClass(std::string_view n) {
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (n.empty() || n[0] < 'A' || n[0] > 'G')
        return -1;
    int pc = kLetters[n[0] - 'A'];
    std::string_view rest = n.substr(1);
    const std::string_view flat = kFlat;
    while (!rest.empty()) {
        if (rest[0] == '#') {
            ++pc;
            rest.remove_prefix(1);
        } else if (rest[0] == 'b') {
            --pc;
            rest.remove_prefix(1);
        } else if (rest.starts_with(flat)) {
            --pc;
            rest.remove_prefix(flat.size());
        } else {
            return -1;
        }
    }
    return mod12(pc);
}

// Matches words anywhere in the name, except "Blues", which must be the whole name. "Phrygian
// Dominant" contains "Phrygian" but has a major third, so it is ruled out.
bool NoteSpelling::minorScale(std::string_view s) {
    for (std::string_view w : {"Minor", "Aeolian", "Dorian", "Phrygian", "Locrian", "Hirajoshi"})
        if (s.find(w) != std::string_view::npos)
            return s.find("Phrygian Dominant") == std::string_view::npos;
    return s == "Blues";
}

const char* NoteSpelling::ruleName(Spelling s) {
    return s == Spelling::Sharps ? "sharps" : s == Spelling::Flats ? "flats" : "key";
}

Spelling NoteSpelling::ruleOf(std::string_view n) {
    return n == "sharps" ? Spelling::Sharps : n == "flats" ? Spelling::Flats : Spelling::ByKey;
}

}  // namespace Util
