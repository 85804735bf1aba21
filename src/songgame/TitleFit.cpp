/*
 * Estimates text width from a small table of letter widths, without asking the font, and shortens
 * text that is too wide. Both public functions split the text into UTF-8 characters and add up the
 * same per-character advances, so the fit test and the cut agree with each other.
 */
#include "songgame/TitleFit.h"

#include <cstring>
#include <vector>

namespace Logic {

namespace {

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0x41 is one byte, 0xC3 two, 0xE2 three. It is at least
        // 1, so the loop ends even on malformed text, and substr shortens a character cut off at
        // the end.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Advance of one character in ems.
float advance(const std::string& ch, bool bold) {
    // Kept by every multi-byte character, the ellipsis included.
    float em = 0.58f;
    if (ch.size() == 1) {
        const char c = ch[0];
        // The special cases come before the ranges: I, J, M and W would otherwise get the common
        // capital width. "Mia" at size 10 comes to (0.90 + 0.30 + 0.56) * 10 = 17.6.
        if (std::strchr(" .,:;'!|ijlIft", c))
            em = 0.30f;
        else if (std::strchr("rJ()-\"", c))
            em = 0.40f;
        else if (std::strchr("mwMW", c))
            em = 0.90f;
        else if (c >= 'A' && c <= 'Z')
            em = 0.68f;
        else if (c >= '0' && c <= '9')
            em = 0.57f;
        else
            em = 0.56f;
    }
    return bold ? em * 1.06f : em;
}

}  // namespace

float estimatedTextWidth(const std::string& utf8, int fontSize, bool bold) {
    float w = 0;
    for (const auto& ch : characters(utf8))
        w += advance(ch, bold) * float(fontSize);
    return w;
}

std::string fitWithEllipsis(const std::string& utf8, float width, int fontSize, bool bold) {
    if (estimatedTextWidth(utf8, fontSize, bold) <= width)
        return utf8;
    const std::string dots = "\u2026";
    // Room left beside the ellipsis: a width of 100 at size 20, not bold, leaves 100 - 11.6 =
    // 88.4. If not even one character fits, the result is the ellipsis alone.
    const float room = width - advance(dots, bold) * float(fontSize);
    std::vector<std::string> kept;
    float w = 0;
    for (const auto& ch : characters(utf8)) {
        w += advance(ch, bold) * float(fontSize);
        if (w > room)
            break;
        kept.push_back(ch);
    }
    // "Hey, you" cut after "Hey, " becomes "Hey…". The size test limits the check to one-byte
    // characters.
    while (!kept.empty() && kept.back().size() == 1 && std::strchr(" ,.;:-", kept.back()[0]))
        kept.pop_back();
    std::string out;
    for (const auto& ch : kept)
        out += ch;
    return out + dots;
}

}  // namespace Logic
