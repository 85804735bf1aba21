#pragma once
// Note names as a guitarist reads them: sharps in sharp keys, flats in flat keys, or one kind
// always, as the user chose.

#include <string>
#include <string_view>

namespace Util {

/// How black-key notes are named.
enum class Spelling {
    ByKey,  ///< Flats in the flat keys (F, B♭, E♭, A♭, D♭, G♭ major; D, G, C, F, B♭, E♭ minor).
    Sharps,  ///< Always sharps (C#, D#, F#, G#, A#).
    Flats,   ///< Always flats (D♭, E♭, G♭, A♭, B♭).
};

/// Note names under the user's spelling rule (a run-wide setting, sharps by key by default).
class NoteSpelling {
  public:
    static inline Spelling rule = Spelling::ByKey;  ///< The user's choice.
    /// The flat sign used in names.
    static constexpr const char* kFlat = "\u266D";

    /// True if the key of pitch class `keyPc` (0 = C) has flats in its signature.
    static bool flatKey(int keyPc, bool minor);
    /// Name of pitch class `pc` (any integer, taken mod 12) in the key `keyPc` (-1: no key, which
    /// ByKey spells with sharps), under `rule`.
    static std::string name(int pc, int keyPc = -1, bool minor = false);
    /// A root as a list shows it: "A#/B♭" for a black key when ByKey (both names: no key is
    /// known), else the one name the rule gives; white keys by their letter.
    static std::string rootLabel(int pc);
    /// Pitch class of a name ("C", "C#", "Db", "D♭", "E#"...), or -1 if it is none.
    static int pitchClass(std::string_view name);
    /// True for scales a guitarist reads as minor (their key signature is the minor key's).
    static bool minorScale(std::string_view scaleName);
    /// The rule's name in the settings file: "key", "sharps", "flats".
    static const char* ruleName(Spelling s);
    /// The rule of a settings-file name; ByKey for anything else.
    static Spelling ruleOf(std::string_view name);
};

}  // namespace Util
