#pragma once
// Fonts found through fontconfig: the app's faces by family, and for any character the
// system has a font for, a face that covers it.

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace engine::sdl {

/// One face of a font file (collections such as NotoSansCJK.ttc hold several).
struct FontFace {
    std::string file;  ///< Font file; "" when none was found.
    long index = 0;    ///< Face in the file.
    bool operator<(const FontFace& o) const {
        return file != o.file ? file < o.file : index < o.index;
    }
};

/// Process-wide fontconfig lookups, cached (thread-safe).
class FontFinder {
  public:
    static FontFinder& shared();  ///< The one finder.
    /// The face of `family` ("Noto Sans"...) in regular or bold, or `fallbackFile` when
    /// fontconfig has no such family.
    FontFace family(const std::string& family, bool bold, const std::string& fallbackFile);
    /// A face that has a glyph for `cp`, preferring the app's own look (sans serif, Noto);
    /// file "" when no font of the system covers it.
    FontFace covering(char32_t cp, bool bold);

  private:
    FontFinder();
    ~FontFinder();
    std::mutex mutex_;
    bool ready_ = false;
    std::map<std::pair<std::string, bool>, FontFace> families_;
    std::map<std::pair<char32_t, bool>, FontFace> covers_;
};

/// ISO 15924 tag of the script of `cp` for shaping a fallback run ("Hani", "Hebr", "Grek"...;
/// "Zyyy" for common characters).
const char* scriptTagOf(char32_t cp);

}  // namespace engine::sdl
