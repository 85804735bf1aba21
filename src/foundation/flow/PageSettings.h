#pragma once
// The two web page addresses the start screen links to.

#include <filesystem>
#include <string>
#include <string_view>

namespace Util {

/// Built-in privacy-policy page address.
inline constexpr const char* kDefaultPrivacyPolicyUrl = "https://example.com/sixstrings/privacy";
/// Built-in terms-of-use page address.
inline constexpr const char* kDefaultTermsOfUseUrl = "https://example.com/sixstrings/terms";

/// The page addresses of this run: built-in defaults, then "settings.json" of the data folder,
/// then the command line.
struct PageSettings {
    std::string privacyPolicyUrl = kDefaultPrivacyPolicyUrl;  ///< Privacy-policy page address.
    std::string termsOfUseUrl = kDefaultTermsOfUseUrl;        ///< Terms-of-use page address.

    /// The addresses in force for the run (mutable; set up at start-up).
    static PageSettings& current();
    /// Puts both addresses back to the built-in defaults.
    void reset();
    /// Reads {"privacyPolicyUrl": "...", "termsOfUseUrl": "..."} from `file`. Missing keys keep
    /// their value; a value that is not an http(s) address is refused with a warning. Returns
    /// false (and changes nothing) when the file is absent or is not a JSON object.
    bool loadFile(const std::filesystem::path& file);
    /// Sets the privacy-policy address if it is a web address; false (warning) otherwise.
    bool setPrivacyPolicyUrl(const std::string& url);
    /// Sets the terms-of-use address if it is a web address; false (warning) otherwise.
    bool setTermsOfUseUrl(const std::string& url);
    /// True for "http://" or "https://" followed by a host, without spaces or control bytes.
    static bool isWebAddress(std::string_view url);
};

}  // namespace Util
