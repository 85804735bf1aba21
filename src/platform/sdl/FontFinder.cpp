/*
 * Looks fonts up through fontconfig in two ways: by family name and by a character the font must
 * contain. Both lookups build a pattern, let fontconfig complete it, copy a face out of the answer
 * and store it in a map, failures included, so each key is searched for once. One mutex covers the
 * maps and the fontconfig calls, so a slow search holds up other threads. If fontconfig did not
 * start, the family lookup gives the caller's fallback file and the character lookup an empty file
 * name.
 */
#include "platform/sdl/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace engine::sdl {

namespace {

// The file and face index of a matched pattern; file "" if it has none.
FontFace faceOf(FcPattern* font) {
    FontFace f;
    FcChar8* file = nullptr;
    // The returned string belongs to the pattern; copying it into the face lets the result outlive
    // the pattern's destruction.
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
        f.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
        f.index = index;
    return f;
}

// A pattern that doesn't state whether it is scalable counts as scalable, so only fonts explicitly
// marked otherwise are rejected.
bool isBitmapOnly(FcPattern* font) {
    FcBool scalable = FcTrue;
    return FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable;
}

}  // namespace

FontFinder& FontFinder::shared() {
    static FontFinder finder;
    return finder;
}

FontFinder::FontFinder() : ready_(FcInit() == FcTrue) {}

// fontconfig's configuration lives until FcFini; every pattern of ours is destroyed by then.
FontFinder::~FontFinder() {
    if (ready_)
        FcFini();
}

FontFace FontFinder::family(const std::string& name, bool bold, const std::string& fallbackFile) {
    std::lock_guard lock(mutex_);
    const auto key = std::make_pair(name, bold);
    if (auto it = families_.find(key); it != families_.end())
        return it->second;
    // Starts as the fallback, so every step below that fails simply leaves it in place.
    FontFace face{fallbackFile, 0};
    if (ready_) {
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
        // Both substitutions must run before the match: they apply the configuration's rules and
        // fill in the properties the pattern leaves open.
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult result = FcResultNoMatch;
        if (FcPattern* m = FcFontMatch(nullptr, p, &result)) {
            // Only the first family name of the match is compared, byte for byte: a request for
            // "noto sans" answered by "Noto Sans" keeps the fallback.
            FcChar8* got = nullptr;
            // Only the family asked for: fontconfig answers any name with its default font.
            if (FcPatternGetString(m, FC_FAMILY, 0, &got) == FcResultMatch && got != nullptr &&
                name == reinterpret_cast<const char*>(got)) {
                const FontFace found = faceOf(m);
                if (!found.file.empty())
                    face = found;
            }
            FcPatternDestroy(m);
        }
        FcPatternDestroy(p);
    }
    // The key holds name and weight but not the fallback file, so a missing family keeps the
    // fallback of the first call.
    families_.emplace(key, face);
    return face;
}

FontFace FontFinder::covering(char32_t cp, bool bold) {
    std::lock_guard lock(mutex_);
    const auto key = std::make_pair(cp, bold);
    if (auto it = covers_.find(key); it != covers_.end())
        return it->second;
    FontFace face;
    if (ready_) {
        FcPattern* p = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, FcChar32(cp));
        // The pattern holds its own reference to the set, so `wanted` still has to be destroyed
        // below.
        FcPatternAddCharSet(p, FC_CHARSET, wanted);
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("Noto Sans"));
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult result = FcResultNoMatch;
        // Sorted by closeness; the first font whose charset really holds the character wins.
        if (FcFontSet* set = FcFontSort(nullptr, p, FcFalse, nullptr, &result)) {
            // A font that covers the character but names no file leaves the face empty, and the
            // search goes on.
            for (int i = 0; i < set->nfont && face.file.empty(); ++i) {
                FcCharSet* has = nullptr;
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                    !FcCharSetHasChar(has, FcChar32(cp)) || isBitmapOnly(set->fonts[i]))
                    continue;
                face = faceOf(set->fonts[i]);
            }
            FcFontSetDestroy(set);
        }
        FcCharSetDestroy(wanted);
        FcPatternDestroy(p);
    }
    // An empty face is stored too, which spares a full sort each time an uncovered character comes
    // up again.
    covers_.emplace(key, face);
    return face;
}

const char* scriptTagOf(char32_t cp) {
    struct Range {
        char32_t from, to;
        const char* tag;
    };
    static constexpr Range kRanges[] = {
        {0x0370, 0x03FF, "Grek"}, {0x1F00, 0x1FFF, "Grek"}, {0x0400, 0x052F, "Cyrl"},
        {0x0590, 0x05FF, "Hebr"}, {0xFB1D, 0xFB4F, "Hebr"}, {0x0600, 0x06FF, "Arab"},
        {0x0E00, 0x0E7F, "Thai"}, {0x1100, 0x11FF, "Hang"}, {0x3130, 0x318F, "Hang"},
        {0xAC00, 0xD7AF, "Hang"}, {0x3040, 0x309F, "Hira"}, {0x30A0, 0x30FF, "Kana"},
        {0x3400, 0x4DBF, "Hani"}, {0x4E00, 0x9FFF, "Hani"}, {0xF900, 0xFAFF, "Hani"},
    };
    // Both ends of a range are included: U+4E2D lies in 4E00 to 9FFF and gives "Hani". Whatever is
    // in no range, Latin letters included, gives "Zyyy".
    for (const Range& r : kRanges)
        if (cp >= r.from && cp <= r.to)
            return r.tag;
    return "Zyyy";
}

}  // namespace engine::sdl
