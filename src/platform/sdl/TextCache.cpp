/*
 * Turns text into white surfaces and caches both the drawn results and the fitted sizes.
 * FontLibrary opens fonts once per face and size and shares them, so their direction, script and
 * alignment must be set again before use. renderWhite() draws Latin text that the app's face
 * covers in one call, and sends the rest to renderMixed(), which wraps lines and draws them as
 * runs with fallback faces. TextCache sits on top: get() keeps drawn texts, while fit() keeps the
 * outcome of fitText(), which measures through lineWidth() and lineSkip().
 */
#include "platform/sdl/TextCache.h"

#include <algorithm>

#include "platform/Log.h"

namespace engine::sdl {

namespace {
// Texts not drawn for this many frames are dropped, so changing labels (scores, timers) do not pile
// up.
constexpr long kEvictAfterFrames = 300;
}  // namespace

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) {
        Log::error(std::string("TTF_Init failed: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit().
    for (auto& [key, font] : fonts_) {
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

// Returns a font that fonts_ owns, so callers must not close it. The size is part of the key: one
// file at 16 and at 32 pixels is two fonts. Null means an empty file name or a file that did not
// open, now or earlier.
TTF_Font* FontLibrary::openFace(const FontFace& face, int pixelSize) {
    if (face.file.empty()) {
        return nullptr;
    }
    auto key = std::make_pair(face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    // SDL_ttf takes a size in points, at 72 per inch by default, so here one point is one pixel.
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (font == nullptr) {
        Log::error("cannot open font " + face.file + ": " + TTF_GetError());
    }
    // A file that cannot be opened is remembered too, so it is said once.
    fonts_.emplace(std::move(key), font);
    return font;
}

TTF_Font* FontLibrary::openRun(const TextRun& run, int pixelSize, bool bold) {
    if (!run.face.file.empty()) {
        // If the run's own face does not open, the app's face for its script steps in, so the text
        // is still drawn, perhaps with missing glyphs.
        if (TTF_Font* f = openFace(run.face, pixelSize)) {
            return f;
        }
    }
    return open(run.font, pixelSize, bold);
}

bool FontLibrary::covers(std::string_view text, bool bold) {
    constexpr int kProbeSize = 32;
    TTF_Font* latin = open(Script::Latin, kProbeSize, bold);
    // Without a Latin font there is nothing to test against; true keeps renderWhite() on its plain
    // path, which then handles the missing font itself.
    if (latin == nullptr) {
        return true;
    }
    for (char32_t cp : decodeUtf8(text)) {
        // Spaces and line breaks are skipped since they need no visible glyph; one other character
        // without a glyph is enough to fail the text.
        if (cp != '\n' && cp != ' ' && TTF_GlyphIsProvided32(latin, static_cast<Uint32>(cp)) == 0) {
            return false;
        }
    }
    return true;
}

TTF_Font* FontLibrary::open(Script script, int pixelSize, bool bold) {
    // The app's faces by family through fontconfig; Debian's Noto paths where it has none.
    const char* family = script == Script::Arabic ? "Noto Sans Arabic"
                         : script == Script::Thai ? "Noto Sans Thai"
                                                  : "Noto Sans";
    // Bold is asked of the family only for Latin; Arabic and Thai request the regular face there
    // even when bold is true.
    const FontFace face = FontFinder::shared().family(family, bold && script == Script::Latin,
                                                      fontPathFor(script, bold));
    TTF_Font* font = openFace(face, pixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    // Direction and script belong to the font object, which is shared by all texts of one size.
    TTF_SetFontDirection(font, isRightToLeft(script) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, scriptTag(script));
    return font;
}

TTF_Font* FontLibrary::fontFor(std::string_view text, int pixelSize, bool bold) {
    return open(detectScript(text), pixelSize, bold);
}

std::vector<TextRun> FontLibrary::runsFor(std::string_view line, bool bold) {
    // Coverage does not depend on the size; any opened size answers.
    constexpr int kProbeSize = 32;
    // The first callback says whether the app's face for a script has a character; the second
    // looks for another face that covers it. The first goes through open(), which resets direction
    // and script on the shared font, so nothing set earlier on a font of that size survives this
    // call.
    return layoutLine(
        line, detectScript(line),
        [this, bold](Script font, char32_t cp) {
            TTF_Font* f = open(font, kProbeSize, bold);
            return f != nullptr && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0;
        },
        [bold](char32_t cp) { return FontFinder::shared().covering(cp, bold); });
}

namespace {

// Sets a run's direction and script on its face before it is measured or drawn.
void prepare(TTF_Font* font, const TextRun& run) {
    // The shared font still carries what open() or the previous run set. Measuring and drawing
    // must both start from this same setup, or the widths would not match the pixels.
    TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    const std::u32string cps = decodeUtf8(run.text);
    // A run with a fallback face takes its script from its first character, because run.font
    // describes only the app's own faces.
    TTF_SetFontScriptName(font, run.face.file.empty() || cps.empty() ? scriptTag(run.font)
                                                                     : scriptTagOf(cps.front()));
}

// Splits at line breaks.
std::vector<std::string> paragraphs(const std::string& text) {
    // Starting with one empty entry keeps blank lines: "a\n\nb" gives "a", "" and "b", and an
    // empty text gives one empty paragraph.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

}  // namespace

// Adds up the runs one by one. A run without a font, or one that cannot be measured, counts as 0
// and does not spoil the rest of the line.
int FontLibrary::runsWidth(const std::vector<TextRun>& runs, int pixelSize, bool bold) {
    int total = 0;
    for (const TextRun& run : runs) {
        TTF_Font* f = openRun(run, pixelSize, bold);
        int w = 0, h = 0;
        if (f != nullptr) {
            prepare(f, run);
            if (TTF_SizeUTF8(f, run.text.c_str(), &w, &h) == 0) {
                total += w;
            }
        }
    }
    return total;
}

int FontLibrary::lineWidth(std::string_view line, int pixelSize, bool bold) {
    if (line.empty())
        return 0;
    if (detectScript(line) == Script::Latin) {
        TTF_Font* f = open(Script::Latin, pixelSize, bold);
        int w = 0, h = 0;
        // SDL_ttf needs a terminating zero, which a string_view does not promise, hence the copy.
        const std::string text(line);
        return f != nullptr && TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 ? w : 0;
    }
    return runsWidth(runsFor(line, bold), pixelSize, bold);
}

// Takes the larger line step of the text's own font and the Latin one, since a line may mix both,
// and never less than pixelSize. At 20 pixels, steps of 34 and 27 give 34; with no font open the
// answer is 20.
int FontLibrary::lineSkip(std::string_view text, int pixelSize, bool bold) {
    TTF_Font* own = open(detectScript(text), pixelSize, bold);
    TTF_Font* latin = open(Script::Latin, pixelSize, bold);
    int skip = pixelSize;
    for (TTF_Font* f : {own, latin})
        if (f != nullptr)
            skip = std::max(skip, TTF_FontLineSkip(f));
    return skip;
}

// Arabic and Thai text: each line is laid out in runs (fallback face, bidirectional order),
// drawn run by run on a common baseline.
SDL_Surface* FontLibrary::renderMixed(const std::string& text, Script script, int pixelSize,
                                      bool bold, int wrapWidth, LineAlign align) {
    TTF_Font* own = open(script, pixelSize, bold);
    TTF_Font* latin = open(Script::Latin, pixelSize, bold);
    if (own == nullptr || latin == nullptr) {
        return nullptr;
    }
    // All lines share one ascent and one step, taken from the tallest face, so mixed fonts sit on
    // one baseline without overlapping the next line.
    int ascent = std::max(TTF_FontAscent(own), TTF_FontAscent(latin));
    int skip = std::max(TTF_FontLineSkip(own), TTF_FontLineSkip(latin));

    // Greedy word wrap in logical order; each line is then ordered for display on its own.
    std::vector<std::vector<TextRun>> lines;
    for (const std::string& para : paragraphs(text)) {
        std::string current;
        size_t pos = 0;
        // The <= lets an empty paragraph through once, so it still yields a line. In "ab cd" the
        // words start at 0 and 3, then pos becomes 6, past the length of 5, and the loop ends.
        while (pos <= para.size()) {
            const size_t space = std::min(para.find(' ', pos), para.size());
            const std::string word = para.substr(pos, space - pos);
            const std::string candidate = current.empty() ? word : current + " " + word;
            // The whole candidate line is measured because the runs depend on the full line. With
            // a limit of 100, a line of 70 that would grow to 120 is stored and the new word
            // starts the next one. A single word wider than the limit stays whole on its own line,
            // and a limit of 0 or less turns wrapping off.
            if (wrapWidth > 0 && !current.empty() &&
                runsWidth(runsFor(candidate, bold), pixelSize, bold) > wrapWidth) {
                lines.push_back(runsFor(current, bold));
                current = word;
            } else {
                current = candidate;
            }
            pos = space + 1;
        }
        lines.push_back(runsFor(current, bold));
    }

    // Faces found for other scripts may stand taller: the lines make room for them.
    for (const auto& runs : lines) {
        for (const TextRun& run : runs) {
            // Runs without a face of their own use the app's fonts, whose heights are already
            // counted above.
            if (TTF_Font* f = run.face.file.empty() ? nullptr : openFace(run.face, pixelSize)) {
                ascent = std::max(ascent, TTF_FontAscent(f));
                skip = std::max(skip, TTF_FontLineSkip(f));
            }
        }
    }
    std::vector<int> widths;
    // Starts at 1 so that text made only of blank lines still gets a surface with some width.
    int width = 1;
    for (const auto& runs : lines) {
        widths.push_back(runsWidth(runs, pixelSize, bold));
        width = std::max(width, widths.back());
    }
    const int height = std::max(1, skip * int(lines.size()));
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) {
        Log::warning(std::string("cannot make a text surface: ") + SDL_GetError());
        return nullptr;
    }
    // The background is transparent but white, so soft glyph edges keep their colour: half-covered
    // white over it stays 255 in colour, while over black it would turn grey.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    for (size_t l = 0; l < lines.size(); ++l) {
        int x = 0;
        // Each line is shifted within the widest one: for a width of 200 and a line of 120,
        // centring starts at 40 and right alignment at 80.
        if (align == LineAlign::Center) {
            x = (width - widths[l]) / 2;
        } else if (align == LineAlign::Right) {
            x = width - widths[l];
        }
        for (const TextRun& run : lines[l]) {
            TTF_Font* f = openRun(run, pixelSize, bold);
            if (f == nullptr || run.text.empty()) {
                continue;
            }
            prepare(f, run);
            SDL_Surface* piece = TTF_RenderUTF8_Blended(f, run.text.c_str(), white);
            if (piece == nullptr) {
                continue;
            }
            SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_BLEND);
            // Lowers a piece by the difference in ascent so the baselines meet. With a step of 40
            // and a common ascent of 30, a font with ascent 24 starts at 46 on the second line.
            SDL_Rect at{x, int(l) * skip + ascent - TTF_FontAscent(f), piece->w, piece->h};
            SDL_BlitSurface(piece, nullptr, out, &at);
            // Runs are placed from left to right by their drawn width, so they must already be in
            // display order.
            x += piece->w;
            SDL_FreeSurface(piece);
        }
    }
    return out;
}

SDL_Surface* FontLibrary::renderWhite(const std::string& text, int pixelSize, bool bold,
                                      int wrapWidth, LineAlign align) {
    if (text.empty() || pixelSize <= 0) {
        return nullptr;
    }
    const Script script = detectScript(text);
    // Text the app's face cannot draw whole goes run by run, with faces that have the rest.
    if (script != Script::Latin || !covers(text, bold)) {
        return renderMixed(text, script, pixelSize, bold, wrapWidth, align);
    }
    TTF_Font* font = open(script, pixelSize, bold);
    if (font == nullptr) {
        return nullptr;
    }
    // The alignment is stored on the shared font, so it is set on every call; otherwise the
    // previous text's setting would carry over.
    switch (align) {
        case LineAlign::Left:
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_LEFT);
            break;
        case LineAlign::Center:
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
            break;
        case LineAlign::Right:
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_RIGHT);
            break;
    }
    const SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks only at line breaks. Negative widths are raised to 0, since the
    // unsigned cast would make them huge.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (surface == nullptr) {
        Log::warning(std::string("cannot render text: ") + TTF_GetError());
    }
    return surface;
}

TextCache::TextCache(SDL_Renderer* renderer) : entries_(renderer, kEvictAfterFrames) {}

// Returns a reference into fits_, which is emptied once it holds more than 4096 results, so
// callers should not keep the reference across a later call.
const FittedText& TextCache::fit(const std::string& text, int pixelSize, int minPixelSize,
                                 bool bold, int boxWidth, int boxHeight, bool wrap) {
    FitKey key{text, pixelSize, minPixelSize, bold, boxWidth, boxHeight, wrap};
    if (auto it = fits_.find(key); it != fits_.end())
        return it->second;
    // Changing texts (scores, timers) must not pile up.
    if (fits_.size() > 4096)
        fits_.clear();
    // Line height is asked with the whole text because its script decides which fonts count, while
    // widths are measured line by line.
    FittedText fitted = fitText(
        text, pixelSize, minPixelSize, boxWidth, boxHeight, wrap,
        [this, bold](std::string_view line, int size) {
            return fonts_.lineWidth(line, size, bold);
        },
        [this, bold, &text](int size) { return fonts_.lineSkip(text, size, bold); });
    return fits_.emplace(std::move(key), std::move(fitted)).first->second;
}

// Draws a text only when no entry matches its exact text, size, weight, wrap width and alignment.
// Null means an empty text, a size of 0 or less, or a failed drawing or insertion.
const TextCache::Entry* TextCache::get(const std::string& text, int pixelSize, bool bold,
                                       int wrapWidth, LineAlign align) {
    if (text.empty() || pixelSize <= 0) {
        return nullptr;
    }
    Key key{text, pixelSize, bold, wrapWidth, static_cast<int>(align)};
    if (const Entry* cached = entries_.find(key)) {
        return cached;
    }
    SDL_Surface* surface = fonts_.renderWhite(text, pixelSize, bold, wrapWidth, align);
    // A failed drawing is not remembered, so the next call with the same text tries again.
    if (surface == nullptr) {
        return nullptr;
    }
    return entries_.insert(std::move(key), surface);
}

}  // namespace engine::sdl
