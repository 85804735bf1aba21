/*
 * Turns script text into steps, one line at a time. The comment is cut off, the rest is split into
 * words, and the first word picks the branch that checks the arguments and fills one ScriptStep.
 * The first bad line ends the parse with an error and no steps. Nothing is run here: key names are
 * checked against the keyboard's, but element and screen names are taken as written.
 */
#include "app/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/Log.h"

namespace app {

namespace {

// Accepts a word only if all of it is one finite number. The end check refuses "1.5s", and
// isfinite refuses "inf" and "nan", which from_chars reads happily. `out` may have been written
// even when the result is false.
bool toFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// The name after '@' of an element reference.
bool elementRef(const std::string& s, std::string& out) {
    if (s.size() < 2 || s[0] != '@') {
        return false;
    }
    out = s.substr(1);
    return true;
}

// Splits at runs of whitespace, which also drops the carriage return of a Windows line end. There
// is no quoting, so a name cannot contain a space.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

constexpr float kMaxSeconds = 24 * 3600;

}  // namespace

bool isSafeShotName(const std::string& name) {
    // With no leading dot here and no slash or backslash below, a name cannot be ".." or reach
    // into another folder.
    if (name.empty() || name.size() > 100 || name[0] == '.') {
        return false;
    }
    // Unsigned, because isalnum is undefined for the negative values a plain char can take.
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

ParsedScript parseScript(const std::string& text) {
    ParsedScript r;
    // A byte-order mark that an editor put first is no part of the first step.
    std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' starts a comment even inside a word: "tap @A#b" reads as "tap @A".
        if (const size_t hash = raw.find('#'); hash != std::string::npos) {
            raw.erase(hash);
        }
        const std::vector<std::string> w = words(raw);
        if (w.empty()) {
            continue;
        }
        // Drops the steps already parsed, so a caller cannot run the first half of a broken
        // script.
        const auto fail = [&](const std::string& why) {
            r.steps.clear();
            r.error = "line " + std::to_string(lineNo) + ": " + why;
            return r;
        };
        ScriptStep s;
        s.line = lineNo;
        const std::string& op = w[0];
        const size_t argc = w.size() - 1;
        if (op == "wait") {
            s.kind = ScriptStep::Kind::Wait;
            // The count is tested first, so w[1] is read only when it exists; the later branches
            // rely on the same order.
            if (argc != 1 || !toFloat(w[1], s.seconds) || s.seconds < 0 ||
                s.seconds > kMaxSeconds) {
                return fail("wait needs one duration in seconds, e.g. \"wait 1.5\"");
            }
        } else if (op == "tap") {
            if (argc == 1 && elementRef(w[1], s.name)) {
                s.kind = ScriptStep::Kind::TapElement;
            } else {
                engine::Vec2 p;
                if (argc != 2 || !toFloat(w[1], p.x) || !toFloat(w[2], p.y)) {
                    return fail("tap needs \"X Y\" (canvas units) or \"@ElementName\"");
                }
                s.kind = ScriptStep::Kind::Tap;
                s.points.push_back(p);
            }
        } else if (op == "drag") {
            s.kind = ScriptStep::Kind::Drag;
            // The shortest drag has two points: "drag 0 0 10 20 over 0.5" gives argc 6, "over" at
            // w[5] and the seconds at w[6]. What is left, argc - 2 = 4 words, must be even to form
            // pairs. Testing argc < 6 first also keeps the unsigned subtractions from wrapping.
            if (argc < 6 || w[argc - 1] != "over" || (argc - 2) % 2 != 0 ||
                !toFloat(w[argc], s.seconds) || s.seconds <= 0 || s.seconds > kMaxSeconds) {
                return fail("drag needs \"X1 Y1 X2 Y2 [...] over SECONDS\" (seconds > 0)");
            }
            // Stops before "over": with argc 6, i takes 1 and 3.
            for (size_t i = 1; i + 1 < argc - 1; i += 2) {
                engine::Vec2 p;
                if (!toFloat(w[i], p.x) || !toFloat(w[i + 1], p.y)) {
                    return fail("drag point \"" + engine::Log::escaped(w[i] + " " + w[i + 1]) +
                                "\" is not two numbers");
                }
                s.points.push_back(p);
            }
        } else if (op == "screenshot") {
            s.kind = ScriptStep::Kind::Screenshot;
            if (argc != 1 || !isSafeShotName(w[1])) {
                return fail("screenshot needs one NAME of letters, digits, '-', '_' or '.'");
            }
            s.name = w[1];
        } else if (op == "expect-screen") {
            s.kind = ScriptStep::Kind::ExpectScreen;
            if (argc != 1) {
                return fail("expect-screen needs one screen name");
            }
            s.name = w[1];
        } else if (op == "expect-shown" || op == "expect-hidden") {
            s.kind = op == "expect-shown" ? ScriptStep::Kind::ExpectShown
                                          : ScriptStep::Kind::ExpectHidden;
            if (argc != 1 || !elementRef(w[1], s.name)) {
                return fail(engine::Log::escaped(op) + " needs one \"@ElementName\"");
            }
        } else if (op == "key") {
            s.kind = ScriptStep::Kind::Key;
            if (argc == 0) {
                return fail("key needs one or more key names, e.g. \"key Escape\" or \"key a\"");
            }
            for (size_t i = 1; i <= argc; ++i) {
                // Checked now so that a misspelt key fails the parse, not a run already under way;
                // the step keeps the names, in order.
                if (!engine::keyFromName(w[i])) {
                    return fail("unknown key \"" + engine::Log::escaped(w[i]) + "\"");
                }
                s.keys.push_back(w[i]);
            }
        } else if (op == "wheel") {
            // Two arguments starting with a reference mean an element, otherwise three numbers are
            // expected. For an element the step's points stay empty and its name says where to
            // turn the wheel.
            const bool ref = argc == 2 && elementRef(w[1], s.name);
            engine::Vec2 p;
            if (ref ? !toFloat(w[2], s.notches)
                    : (argc != 3 || !toFloat(w[1], p.x) || !toFloat(w[2], p.y) ||
                       !toFloat(w[3], s.notches)) ||
                          std::fabs(s.notches) > 1000) {
                return fail("wheel needs \"X Y NOTCHES\" or \"@ElementName NOTCHES\"");
            }
            s.kind = ref ? ScriptStep::Kind::WheelElement : ScriptStep::Kind::Wheel;
            if (!ref) {
                s.points.push_back(p);
            }
        } else if (op == "midi") {
            s.kind = ScriptStep::Kind::Midi;
            for (size_t i = 1; i <= argc; ++i) {
                const std::string& h = w[i];
                unsigned v = 0;
                const auto [p, ec] = std::from_chars(h.data(), h.data() + h.size(), v, 16);
                // Exactly two hex digits per byte: "5" and "0x90" are both refused.
                if (h.size() != 2 || ec != std::errc() || p != h.data() + h.size()) {
                    // Emptying the message makes the check below fail, so one bad byte rejects the
                    // whole step.
                    s.midi.clear();
                    break;
                }
                s.midi.push_back(static_cast<std::uint8_t>(v));
            }
            // A status byte first, then data bytes (below 0x80).
            const bool valid = !s.midi.empty() && s.midi.size() <= 3 && s.midi[0] >= 0x80 &&
                               std::all_of(s.midi.begin() + 1, s.midi.end(),
                                           [](std::uint8_t b) { return b < 0x80; });
            // "midi 90 40 7F" passes; "midi 40 90" fails because its first byte is below 0x80.
            if (!valid) {
                return fail("midi needs one message as hex bytes, e.g. \"midi 90 40 7F\"");
            }
        } else if (op == "quit") {
            s.kind = ScriptStep::Kind::Quit;
            if (argc != 0) {
                return fail("quit takes no arguments");
            }
        } else {
            return fail("unknown step \"" + engine::Log::escaped(op) + "\"");
        }
        // Reached only by a step that passed its checks, since each failure above returns.
        r.steps.push_back(std::move(s));
    }
    // A text with only blank lines and comments ends here too, as a valid script without steps.
    return r;
}

}  // namespace app
