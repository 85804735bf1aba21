// Device services of the desktop: language names, web addresses, folders, display and window.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"
#include "platform/sdl/SdlDevice.h"

using namespace engine;
using namespace engine::sdl;

TEST(SdlDeviceTest, SystemLanguageFromThePreferredLocale) {
    // SDL reads the POSIX locale variables on each call; LANGUAGE and LC_* would take precedence.
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        unsetenv(v);
    }
    const char* saved = std::getenv("LANG");
    // Copied because `setenv` may invalidate the pointer that `getenv` returned.
    const std::string before = saved != nullptr ? saved : "";
    SdlDevice device(nullptr, std::filesystem::temp_directory_path());
    // For Chinese the region picks the name, TW traditional and CN simplified. A code without a
    // known language gives "Unknown" and not an empty string.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"de_DE.UTF-8", "German"},
        {"th_TH.UTF-8", "Thai"},
        {"ar_EG.UTF-8", "Arabic"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"en_US.UTF-8", "English"},
        {"xx_YY.UTF-8", "Unknown"},
    };
    for (const auto& [lang, name] : cases) {
        setenv("LANG", lang.c_str(), 1);
        EXPECT_EQ(device.systemLanguage(), name) << lang;
    }
    // An unset variable is not the same as an empty one, so it is removed again instead of being
    // set to "".
    if (saved != nullptr) {
        setenv("LANG", before.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
}

TEST(SdlDeviceTest, OnlyWebAddressesAreOpened) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Terms?x=1", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--x", false},
        {" https://example.com", false},
    };
    for (const auto& [url, ok] : cases) {
        EXPECT_EQ(isWebAddress(url), ok) << url;
    }
    SdlDevice device(nullptr, std::filesystem::temp_directory_path());
    // Cleared so that the warning found below can only come from this call. Just a refused address
    // is used, so no browser opens during the run.
    Log::clear();
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "refused"));
}

TEST(SdlDeviceTest, FoldersDisplayAndSafeArea) {
    // The process id keeps parallel runs apart. "data" lies one level deeper, so the device has to
    // create the parent folder too.
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("six_sdl_device_test") + std::to_string(getpid())) / "data";
    // Starting without the folder proves that the device made it.
    std::filesystem::remove_all(dir.parent_path());
    {
        SdlDevice device(nullptr, dir);
        EXPECT_EQ(device.persistentDataPath(), dir);
        EXPECT_TRUE(std::filesystem::is_directory(dir));  // created for the first write
        EXPECT_FALSE(device.neverSleep());
        device.setNeverSleep();
        EXPECT_TRUE(device.neverSleep());
        EXPECT_FALSE(device.systemLanguage().empty());
    }
    std::filesystem::remove_all(dir.parent_path());

    // SDL turns the screen saver off by default with its video system; the hint keeps that from
    // hiding what `setNeverSleep` does.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 800, 450, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        SdlDevice device(window, std::filesystem::temp_directory_path());
        const Rect safe = device.safeArea();
        EXPECT_EQ(safe, (Rect{0, 0, 800, 450}));
        const Vec2 display = device.displaySize();
        EXPECT_GT(display.x, 0);
        EXPECT_GT(display.y, 0);
        // Switched on first, so the disabled state checked below is the work of `setNeverSleep`.
        SDL_EnableScreenSaver();
        device.setNeverSleep();
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
        SDL_EnableScreenSaver();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
