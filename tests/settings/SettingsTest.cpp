// The settings screen: each control is stored in preferences.json at once; left-handed mirrors
// the Guitar screen's picture and its touches.
#include <gtest/gtest.h>

#include <filesystem>

#include "SurfacePixels.h"
#include "app/AppScreens.h"
#include "desktop/ListFocus.h"
#include "platform/Text.h"
#include "platform/sdl/CanvasViewport.h"
#include "platform/sdl/Screenshot.h"
#include "practice/PracticeSettings.h"
#include "settings/PreferenceApplier.h"
#include "settings/Preferences.h"
#include "support/HeadlessAppTest.h"

namespace {

using settings::Preferences;

class SettingsTest : public HeadlessAppTest {
  protected:
    void SetUp() override {
        HeadlessAppTest::SetUp();
        screens::registerAppScreens(h->engine());
        storeProfile(returningUser());
        settings::PreferenceApplier::install();
    }
    void open(const std::string& screen) {
        h->load(screen);
        h->frames(3);
    }
    void click(const std::string& name) {
        ASSERT_TRUE(desktop::ListFocus::clickFirst(el(name))) << name;
        h->step();
    }
};

TEST_F(SettingsTest, EveryControlIsStoredAtOnce) {
    h->device().setAudioDevices({"Speakers", "Headphones"}, {"Microphone"});
    open("Settings");
    for (const char* c :
         {"SetLeftHanded", "SetSpelling_flats", "SetMetronome_down", "SetMetronome_down",
          "SetOutputLatency_up", "SetInputLatency_down", "SetLanguage_up", "SetLanguage_up",
          "SetAudioOutput_up", "SetAudioOutput_up", "SetAudioInput_up"})
        click(c);
    bool damaged = true;
    const Preferences p = Preferences::fromJson(readData(Preferences::kFileName), damaged);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(p.leftHanded);
    EXPECT_EQ(p.spelling, Util::Spelling::Flats);
    // The practice values are the practice settings' own, in their own file.
    const Practice::PracticeSettings& practice = Practice::PracticeSettingsDao::Get();
    EXPECT_EQ(practice.metronomeVolume, 60);
    EXPECT_FLOAT_EQ(practice.audioLatencyMs, 5);
    EXPECT_FLOAT_EQ(practice.visualLatencyMs, -5);
    EXPECT_NE(readData("practice_settings.json").find("\"metronomeVolume\":60"), std::string::npos)
        << readData("practice_settings.json");
    EXPECT_EQ(readData(Preferences::kFileName).find("metronome"), std::string::npos);
    EXPECT_EQ(p.language, "Arabic");
    EXPECT_EQ(p.audioOutput, "Headphones");
    EXPECT_EQ(p.audioInput, "Microphone");
    EXPECT_EQ(el("SetLanguage").getComponent<engine::Text>()->text, "Arabic");
    EXPECT_EQ(Util::NoteSpelling::rule, Util::Spelling::Flats) << "applied at once";
    // Escape-free way back: the screen's home arrow.
    click("GoGuitar");
    h->step();
    EXPECT_EQ(h->screens().currentName(), "Guitar");
}

TEST_F(SettingsTest, DamagedOrOutOfRangeValuesCostOnlyThemselves) {
    bool damaged = false;
    const Preferences p = Preferences::fromJson(
        R"({"leftHanded": "yes", "noteSpelling": "flats", "language": 7, "audioOutput": "USB"})",
        damaged);
    EXPECT_FALSE(damaged);
    EXPECT_FALSE(p.leftHanded);
    EXPECT_EQ(p.spelling, Util::Spelling::Flats);
    EXPECT_EQ(p.language, "");
    EXPECT_EQ(p.audioOutput, "USB");
    putData(Preferences::kFileName, "{not json");
    Preferences::load(h->dataDir());
    EXPECT_FALSE(Preferences::current().leftHanded);
    bool kept = false;
    for (const auto& e : std::filesystem::directory_iterator(h->dataDir()))
        kept = kept || e.path().filename().string().starts_with("preferences.json.damaged-");
    EXPECT_TRUE(kept) << "the damaged file is kept beside itself";
}

// Left-handed: the Guitar screen is drawn mirrored (D's two closed bass strings show their red
// marks at the right edge instead of the left) and a touch at the left edge of the window lands
// at the canvas' right edge; screens that are not an instrument stay as they are.
TEST_F(SettingsTest, LeftHandedMirrorsTheGuitarScreenAndItsTouches) {
    const auto redAt = [&](int x) {
        auto s = sdltest::own(
            engine::sdl::renderOffscreen({h->screens().roots()[0], h->screens().roots()[1]}, 1920,
                                         1080, h->screens().mirrored()));
        int red = 0;
        // String 6's band centre is 370 units from the top; its closed mark sits 70 in.
        for (int dx = -20; dx <= 20; dx += 4)
            for (int dy = -20; dy <= 20; dy += 4) {
                const sdltest::Rgba p = sdltest::pixel(s.get(), x + dx, 370 + dy);
                red += p.r > 180 && p.g < 140 && p.b < 120 ? 1 : 0;
            }
        return red;
    };
    for (const bool left : {false, true}) {
        Preferences::current().leftHanded = left;
        open("Guitar");
        click("ChordContainer");  // the first chord, C: string 6 closed
        h->advance(0.5f);
        EXPECT_EQ(h->screens().mirrored(), left);
        EXPECT_GT(redAt(left ? 1920 - 70 : 70), 3) << (left ? "left-handed" : "right-handed");
        EXPECT_EQ(redAt(left ? 70 : 1920 - 70), 0) << (left ? "left-handed" : "right-handed");
    }
    const engine::sdl::CanvasViewport mirrored(1920, 1080, true);
    EXPECT_NEAR(mirrored.windowToCanvas({10, 540}).x, 1910, 1e-3);
    EXPECT_NEAR(mirrored.canvasToWindow({1910, 540}).x, 10, 1e-3);
    open("GuitarLib");
    EXPECT_FALSE(h->screens().mirrored());
}

}  // namespace
