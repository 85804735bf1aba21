// Device services of the desktop: language names, web addresses, folders, display and window.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Log.h"
#include "platform/sdl/SdlDevice.h"

using namespace engine;
using namespace engine::sdl;

TEST(SdlDeviceTest, LanguageNamesFromLocaleTags) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"en", "English"},
        {"en_US", "English"},
        {"de_DE.UTF-8", "German"},
        {"fr-CA", "French"},
        {"es", "Spanish"},
        {"it", "Italian"},
        {"pt_BR", "Portuguese"},
        {"ru", "Russian"},
        {"ja", "Japanese"},
        {"ko_KR", "Korean"},
        {"ar_EG", "Arabic"},
        {"th", "Thai"},
        {"tr", "Turkish"},
        {"nl_BE", "Dutch"},
        {"pl", "Polish"},
        {"sv_SE", "Swedish"},
        {"id", "Indonesian"},
        {"vi", "Vietnamese"},
        {"hi_IN", "Hindi"},
        {"zh", "Chinese"},
        {"zh_CN", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh-Hans-HK", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"ZH_tw", "ChineseTraditional"},
        {"xx", "Unknown"},
        {"", "Unknown"},
        {"C", "Unknown"},
        {"english", "Unknown"},
    };
    for (const auto& [tag, name] : cases) {
        EXPECT_EQ(languageName(tag), name) << tag;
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
    Log::clear();
    EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(Log::contains(LogLevel::Warning, "refused"));
}

TEST(SdlDeviceTest, FoldersDisplayAndSafeArea) {
    const auto dir = std::filesystem::temp_directory_path() / "six_sdl_device_test" / "data";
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
        SDL_EnableScreenSaver();
        device.setNeverSleep();
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
        SDL_EnableScreenSaver();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
