/*
 * Answers the engine's questions about the desktop by asking SDL at the time of the call, with a
 * fallback where SDL has no answer. The data folder is the exception: the constructor settles it
 * once and persistentDataPath() repeats it. Without a window, sizes come from the display and
 * fullscreen requests fail. openUrl() lets nothing reach the browser that isWebAddress() rejects.
 */
#include "platform/sdl/SdlDevice.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "platform/Log.h"

namespace engine::sdl {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

bool isWebAddress(std::string_view url) {
    const std::string l = lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    size_t hostStart = 0;
    if (l.rfind("https://", 0) == 0) {
        hostStart = 8;
    } else if (l.rfind("http://", 0) == 0) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.size() <= hostStart || url[hostStart] == '/') {
        return false;
    }
    // The unsigned cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
    // and count as control characters.
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

SdlDevice::SdlDevice(SDL_Window* window, std::optional<std::filesystem::path> dataDir)
    : window_(window) {
    if (dataDir) {
        dataDir_ = *dataDir;
    } else if (char* pref = SDL_GetPrefPath("", "SixStrings")) {
        // SDL hands over ownership of the string, so it is copied into dataDir_ before being
        // freed.
        dataDir_ = pref;
        SDL_free(pref);
    } else {
        Log::error(std::string("no persistent data folder: ") + SDL_GetError());
        dataDir_ = std::filesystem::current_path() / "userdata";
    }
    // With an error_code, a folder that cannot be created does not throw out of the constructor.
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
}

Rect SdlDevice::safeArea() const {
    int w = 0;
    int h = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSizeInPixels(window_, &w, &h);
    } else {
        const Vec2 d = displaySize();
        w = static_cast<int>(d.x);
        h = static_cast<int>(d.y);
    }
    return Rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlDevice::displaySize() const {
    SDL_DisplayMode mode{};
    // SDL gives a negative index on failure; max() turns that into display 0.
    const int display = window_ != nullptr ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        return Vec2{1920.0f, 1080.0f};
    }
    return Vec2{static_cast<float>(mode.w), static_cast<float>(mode.h)};
}

void SdlDevice::setNeverSleep() {
    SDL_DisableScreenSaver();
    neverSleep_ = true;
}

bool SdlDevice::neverSleep() const {
    return neverSleep_;
}

std::string SdlDevice::systemLanguage() const {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) {
        return "Unknown";
    }
    std::string name = "Unknown";
    if (locales[0].language != nullptr) {
        // Joins language and country when both are known, so "pt" and "BR" become "pt_BR"; a
        // language alone stays "pt".
        std::string tag = locales[0].language;
        if (locales[0].country != nullptr) {
            tag += std::string("_") + locales[0].country;
        }
        name = languageNameForCode(tag);
    }
    // The list and its strings are one allocation, so a single free releases them, after the name
    // has been built.
    SDL_free(locales);
    return name;
}

bool SdlDevice::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        Log::warning("refused to open a non-web address");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::warning(std::string("cannot open address: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::filesystem::path SdlDevice::persistentDataPath() const {
    return dataDir_;
}

bool SdlDevice::setFullscreen(bool on) {
    if (window_ == nullptr)
        return false;
    return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

std::vector<std::string> SdlDevice::audioDevices(bool capture) const {
    std::vector<std::string> out;
    const int n = SDL_GetNumAudioDevices(capture ? 1 : 0);
    for (int i = 0; i < n; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, capture ? 1 : 0))
            out.emplace_back(name);
    return out;
}

bool SdlDevice::fullscreen() const {
    // SDL's desktop fullscreen flag contains the plain fullscreen bit, so this test also sees the
    // mode setFullscreen() sets.
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace engine::sdl
