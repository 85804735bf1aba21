/*
 * Splits one line of UTF-8 into runs and puts them in the order they appear from left to right.
 * The line is decoded to code points, and parallel arrays give each one a script face, an optional
 * system face and an embedding level. Neighbours that agree in all three form a piece, and whole
 * pieces are then reordered by level while the text inside them stays in logical order. Glyph
 * checks and replacement faces come from the caller's callbacks, and nothing is kept between
 * calls.
 */
#include "platform/sdl/FontRuns.h"

#include <fribidi.h>

#include <algorithm>

namespace engine::sdl {

namespace {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // U+05D0 shows the split: its top bits 0x17 give the lead byte 0xD7, its low six bits 0x10
        // give 0x90.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isSpace(char32_t cp) {
    return cp == U' ' || cp == 0xA0;
}

// Embedding level of every code point: all 0 for left-to-right scripts.
std::vector<int> bidiLevels(const std::u32string& cps, Script script) {
    std::vector<int> levels(cps.size(), 0);
    if (!isRightToLeft(script) || cps.empty()) {
        return levels;
    }
    const auto n = static_cast<FriBidiStrIndex>(cps.size());
    std::vector<FriBidiChar> chars(cps.begin(), cps.end());
    std::vector<FriBidiCharType> types(cps.size());
    std::vector<FriBidiBracketType> brackets(cps.size());
    std::vector<FriBidiLevel> out(cps.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    // Reads the types filled in by the call above, so the two must stay in this order.
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    // The paragraph itself runs right to left, so Hebrew or Arabic letters normally get level 1
    // and Latin words inside them level 2.
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, out.data()) ==
        0) {
        // Zero means the algorithm failed; level 1 throughout then treats the line as plain
        // right-to-left text.
        std::fill(levels.begin(), levels.end(), 1);
        return levels;
    }
    std::copy(out.begin(), out.end(), levels.begin());
    return levels;
}

}  // namespace

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        out += nextCodePoint(s, i);
    }
    return out;
}

std::vector<TextRun> layoutLine(std::string_view line, Script script, const GlyphCheck& hasGlyph,
                                const FaceFinder& fallback) {
    const std::u32string cps = decodeUtf8(line);
    if (cps.empty()) {
        return {};
    }
    // The script's face where it has the glyph, else the Latin face; spaces join their
    // neighbours so a run is not split at every word.
    std::vector<Script> fonts(cps.size(), Script::Latin);
    // Marks the characters whose face was chosen by a glyph check; spaces stay false and take a
    // neighbour's face in the second pass.
    std::vector<bool> decided(cps.size(), false);
    if (script != Script::Latin) {
        for (size_t i = 0; i < cps.size(); ++i) {
            if (isSpace(cps[i])) {
                continue;
            }
            decided[i] = true;
            const bool own = hasGlyph(script, cps[i]);
            // When neither face has the glyph the script's own is kept, and the fallback step
            // below then finds it lacking.
            fonts[i] = own || !hasGlyph(Script::Latin, cps[i]) ? script : Script::Latin;
        }
        for (size_t i = 0; i < cps.size(); ++i) {
            if (decided[i]) {
                continue;
            }
            if (i > 0) {
                // Going left to right, the previous entry is already settled even if it is a
                // space, so a whole row of spaces takes the face before it.
                fonts[i] = fonts[i - 1];
            } else {
                // A leading space takes the face of the first non-space character; a line of
                // spaces alone takes the script's face.
                auto next = std::find(decided.begin(), decided.end(), true);
                fonts[i] = next != decided.end() ? fonts[size_t(next - decided.begin())] : script;
            }
        }
    }
    // What the chosen face lacks comes from a face of the system that has it; a space between
    // two such characters stays with them.
    std::vector<FontFace> faces(cps.size());
    if (fallback) {
        for (size_t i = 0; i < cps.size(); ++i) {
            if (!isSpace(cps[i]) && !hasGlyph(fonts[i], cps[i])) {
                faces[i] = fallback(cps[i]);
            }
        }
        // The bounds leave out the first and last character, which lack a neighbour on one side.
        // Of two spaces in a row neither joins, because each sees the other's empty face.
        for (size_t i = 1; i + 1 < cps.size(); ++i) {
            if (isSpace(cps[i]) && !faces[i - 1].file.empty() &&
                faces[i - 1].file == faces[i + 1].file &&
                faces[i - 1].index == faces[i + 1].index) {
                faces[i] = faces[i - 1];
            }
        }
    }
    const std::vector<int> levels = bidiLevels(cps, script);

    struct Piece {
        TextRun run;
        int level;
    };
    std::vector<Piece> pieces;
    for (size_t i = 0; i < cps.size(); ++i) {
        // Levels are compared in full, not just by direction: 0 and 2 both run left to right but
        // are reordered differently.
        if (pieces.empty() || pieces.back().run.font != fonts[i] ||
            pieces.back().level != levels[i] || pieces.back().run.face.file != faces[i].file ||
            pieces.back().run.face.index != faces[i].index) {
            pieces.push_back({TextRun{{}, fonts[i], levels[i] % 2 == 1, faces[i]}, levels[i]});
        }
        appendUtf8(pieces.back().run.text, cps[i]);
    }
    // Visual order: from the highest level down to the lowest odd one, reverse every sequence
    // of pieces at that level or above.
    int highest = 0, lowestOdd = 1000;
    for (const Piece& p : pieces) {
        highest = std::max(highest, p.level);
        if (p.level % 2 == 1) {
            lowestOdd = std::min(lowestOdd, p.level);
        }
    }
    // Pieces A, B, C, D at levels 1, 2, 2, 1 become A, C, B, D at level 2 and D, B, C, A at level
    // 1, so B and C keep their reading order. Without an odd level, lowestOdd stays 1000 and
    // nothing moves.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < pieces.size();) {
            if (pieces[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < pieces.size() && pieces[j].level >= level) {
                ++j;
            }
            std::reverse(pieces.begin() + long(i), pieces.begin() + long(j));
            i = j;
        }
    }
    std::vector<TextRun> runs;
    runs.reserve(pieces.size());
    for (Piece& p : pieces) {
        runs.push_back(std::move(p.run));
    }
    return runs;
}

}  // namespace engine::sdl
