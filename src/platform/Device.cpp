/*
 * Turns a locale string into an English language name: it cuts out a lower-case language code and
 * an upper-case region, then looks the code up in a table. The region matters for Chinese alone,
 * and a code matched nowhere gives "Unknown".
 */
#include "platform/Device.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

std::string languageNameForCode(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        // Encoding and modifier suffixes end the code as well: "de.UTF-8" gives "de" and "C.UTF-8"
        // gives "c".
        if (c == '_' || c == '-' || c == '.' || c == '@')
            break;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string region;
    if (const size_t sep = locale.find_first_of("_-"); sep != std::string_view::npos)
        for (char c : locale.substr(sep + 1)) {
            // "zh_TW.UTF-8" stops at the dot with "TW"; "zh-Hant-TW" stops at the second dash with
            // "HANT".
            if (!std::isalpha(static_cast<unsigned char>(c)))
                break;
            region += char(std::toupper(static_cast<unsigned char>(c)));
        }
    // Settled before the table, since the code alone does not tell the script: "zh_HK" is
    // Traditional, plain "zh" or "zh_CN" Simplified.
    if (code == "zh")
        return region == "TW" || region == "HK" || region == "MO" || region == "HANT"
                   ? "ChineseTraditional"
                   : "ChineseSimplified";
    // Several codes may share a name, such as "iw" and "he"; keys are lower case to match the
    // folded code.
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
        {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
        {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
        {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
        {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
        {"hi", "Hindi"},         {"hu", "Hungarian"},     {"is", "Icelandic"},
        {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},
        {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},
        {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"nn", "Norwegian"},
        {"no", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},
        {"ro", "Romanian"},      {"ru", "Russian"},       {"sh", "SerboCroatian"},
        {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
        {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
    };
    for (auto& [c, name] : names)
        if (c == code)
            return std::string(name);
    // The C and POSIX locales name no language, so they get a default.
    if (code == "c" || code == "posix")
        return "English";
    return "Unknown";
}

}  // namespace engine
