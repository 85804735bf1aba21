// UI components: toggles in a group, buttons, layout groups, scrolling, voices, device names.

#include <gtest/gtest.h>

#include "Helpers.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

using namespace engine;
using namespace enginetest;

using Ui = EngineFixture;

TEST_F(Ui, ToggleGroupTurnsTheOtherOffAndBothHearIt) {
    auto& group = root().createChild("group").addComponent<ToggleGroup>();
    std::vector<std::string> heard;
    Toggle* t[2];
    for (int i = 0; i < 2; ++i) {
        // The boxes span x from 0 to 200 and from 300 to 500, so a tap at x = 400 hits only the
        // second.
        Element& e = box(root(), "t" + std::to_string(i), 300.0f * i, 0, 200, 100);
        e.addComponent<Image>();
        t[i] = &e.addComponent<Toggle>();
        t[i]->graphic = &e.createChild("check");
        t[i]->setGroup(&group);
        t[i]->addListener([&heard, i](bool on) {
            heard.push_back("t" + std::to_string(i) + (on ? ":on" : ":off"));
        });
    }
    // Turns the first on from code, then forgets what was heard, so the list below holds only what
    // the tap caused.
    t[0]->setIsOn(true);
    heard.clear();
    h.tap({400, 50});  // click the second
    // The order matters here: the toggle that goes off is heard before the one that goes on.
    EXPECT_EQ(heard, (std::vector<std::string>{"t0:off", "t1:on"}));
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_FALSE(t[0]->graphic->activeSelf());
    EXPECT_TRUE(t[1]->graphic->activeSelf());
    EXPECT_EQ(group.activeToggle(), t[1]);

    heard.clear();
    h.tap({400, 50});  // clicking the one that is on keeps it on
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_TRUE(heard.empty());
    // Only with this set may a tap on the active toggle leave the group with none on.
    group.allowSwitchOff = true;
    h.tap({400, 50});
    EXPECT_FALSE(group.anyTogglesOn());
    EXPECT_EQ(heard, std::vector<std::string>{"t1:off"});
}

TEST_F(Ui, ButtonListenersAndInteractable) {
    Element& e = box(root(), "b", 0, 0, 100, 100);
    Image& im = e.addComponent<Image>();
    Button& b = e.addComponent<Button>();
    int n = 0;
    b.addListener([&] { ++n; });
    // Both listeners still run in the first click, although this one empties the list during the
    // call. The second tap finds no listener, so n stays at 1.
    b.addListener([&] { b.removeAllListeners(); });  // removing while clicked is fine
    h.tap({50, 50});
    h.tap({50, 50});
    EXPECT_EQ(n, 1);
    b.addListener([&] { ++n; });
    // The tint changes on the press, the click counts on the release. That click brings n to 2,
    // and the later tap on the disabled button adds nothing.
    h.press(0, {50, 50});
    EXPECT_EQ(im.tint, b.pressedColor);
    h.release(0);
    b.interactable = false;
    h.tap({50, 50});
    EXPECT_EQ(n, 2);
    h.step();
    EXPECT_EQ(im.tint, b.disabledColor);
}

TEST_F(Ui, VerticalHorizontalAndGridLayouts) {
    Element& col = box(root(), "col", 100, 100, 300, 1000);
    auto& v = col.addComponent<VerticalLayoutGroup>();
    v.padding = {10, 10, 5, 0};
    v.spacing = 10;
    // The children's own width of 50 is replaced by the column's width less its padding: 300 - 10
    // - 10 = 280.
    v.controlChildWidth = true;
    for (int i = 0; i < 3; ++i)
        col.createChild("c" + std::to_string(i)).rect().sizeDelta = {50, 100};
    col.child(1)->setActive(false);  // skipped
    h.step();
    // the column's top is at y = 1100
    EXPECT_EQ(col.child(0)->rect().canvasRect(), (Rect{110, 995, 280, 100}));
    // Rows are stacked downward while y grows upward: the first starts at 1100 - 5 - 100 = 995,
    // this one at 995 - 10 - 100 = 885. The hidden child takes up neither height nor spacing.
    EXPECT_EQ(col.child(2)->rect().canvasRect(), (Rect{110, 885, 280, 100}));
    v.fitContent = true;
    h.step();
    EXPECT_FLOAT_EQ(col.rect().size().y, 5 + 100 + 10 + 100);

    Element& row = box(root(), "row", 0, 0, 1000, 100);
    auto& hz = row.addComponent<HorizontalLayoutGroup>();
    hz.spacing = 20;
    // The two children and their gap take 100 + 20 + 100 = 220, so right alignment starts them at
    // 1000 - 220 = 780. Vertically they are centred: (100 - 50) / 2 = 25.
    hz.childAlignment = TextAlign::MiddleRight;
    for (int i = 0; i < 2; ++i)
        row.createChild("r" + std::to_string(i)).rect().sizeDelta = {100, 50};
    // Lays the children out at once, so the positions can be checked without running a frame.
    hz.layoutNow();
    EXPECT_EQ(row.child(0)->rect().canvasRect(), (Rect{780, 25, 100, 50}));
    EXPECT_EQ(row.child(1)->rect().canvasRect(), (Rect{900, 25, 100, 50}));

    Element& grid = box(root(), "grid", 0, 0, 350, 500);
    auto& g = grid.addComponent<GridLayoutGroup>();
    // Three columns need 3 * 100 + 2 * 10 = 320 of the 350 available, a fourth would need 430. The
    // fifth child is thus second in the second row: x = 110, y = 500 - 50 - 10 - 50 = 390.
    g.cellSize = {100, 50};
    g.spacing = {10, 10};
    for (int i = 0; i < 5; ++i)
        grid.createChild("g" + std::to_string(i));
    g.layoutNow();
    EXPECT_EQ(g.columns(), 3);
    EXPECT_EQ(grid.child(4)->rect().canvasRect(), (Rect{110, 390, 100, 50}));
}

TEST_F(Ui, ScrollRectPositionDragAndInertia) {
    Element& view = box(root(), "view", 0, 0, 400, 500);
    view.addComponent<Image>();
    auto& s = view.addComponent<ScrollRect>();
    Element& content = view.createChild("content");
    // Anchored and pivoted at the top left, the content has y = 0 when its top is shown, and y
    // grows as it is scrolled up.
    content.rect().anchorMin = content.rect().anchorMax = {0, 1};
    content.rect().pivot = {0, 1};
    // The content is 1500 high in a view of 500, which leaves 1000 to scroll. Position 1 is the
    // top and 0 the bottom, so 0.5 puts the content at y = 500.
    content.rect().sizeDelta = {400, 1500};
    s.content = &content;
    s.horizontal = false;
    std::vector<Vec2> values;
    s.addValueListener([&](Vec2 p) { values.push_back(p); });
    h.step();
    EXPECT_FLOAT_EQ(s.verticalNormalizedPosition(), 1);  // top shown
    s.setVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content.rect().anchoredPosition.y, 500);
    EXPECT_FLOAT_EQ(values.back().y, 0.5f);
    s.setVerticalNormalizedPosition(-3);
    EXPECT_FLOAT_EQ(content.rect().anchoredPosition.y, 1000);  // clamped at the bottom

    // Back to the top, so that the drag below starts from y = 0.
    s.setVerticalNormalizedPosition(1);
    h.press(0, {200, 100});
    for (int i = 1; i <= 5; ++i) {  // a quick flick upward
        // A frame runs before each move, so the movement is spread over time and leaves a speed
        // for the glide after release.
        h.step();
        h.move(0, {200, 100 + 40.0f * i});
    }
    h.release(0);
    const float atRelease = content.rect().anchoredPosition.y;
    // Five moves of 40 carry the content 200 up, one unit for each unit of the pointer.
    EXPECT_FLOAT_EQ(atRelease, 200);
    h.advance(0.2f);
    const float later = content.rect().anchoredPosition.y;
    EXPECT_GT(later, atRelease + 50);  // it glides on
    h.advance(6.0f);
    // The speed must become exactly 0, not just very small, for the content to count as at rest.
    EXPECT_EQ(s.velocity().y, 0.0f);  // and comes to rest
    EXPECT_LE(content.rect().anchoredPosition.y, 1000.01f);
}

TEST_F(Ui, AudioSourceRestartsStopsAndFollowsItsElement) {
    assets.write("Audios/pluck.wav", wavBytes(0.5));
    auto mixer = Mixer::parse(R"({"groups":[{"name":"Master","volume":0.5}]})", "Total");
    Element& e = root().createChild("voice");
    auto& src = e.addComponent<AudioSource>();
    src.clip = h.resources().clip("Audios/pluck");
    src.outputGroup = mixer->findGroup("Master");
    src.play();
    // The clip lasts 0.5 s. It is restarted at 0.25 s, and 0.4 s later the first start would long
    // have run out, so still playing proves the restart. Another 0.2 s makes 0.6 s since then,
    // past the end.
    h.advance(0.25f);
    EXPECT_TRUE(src.isPlaying());
    src.play();  // restarts from the start
    h.advance(0.4f);
    EXPECT_TRUE(src.isPlaying());
    h.advance(0.2f);
    EXPECT_FALSE(src.isPlaying());  // the clip ran out
    auto starts = h.audio().starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].clip, "Audios/pluck");
    EXPECT_NEAR(starts[1].time - starts[0].time, 0.25, 1e-4);
    // This is the volume of the mixer group. The test leaves the source's own volume as it is.
    EXPECT_FLOAT_EQ(starts[0].volume, 0.5f);

    src.play();
    e.setActive(false);  // hiding silences it
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(h.audio().events().back().kind, AudioEvent::Stop);
    src.play();  // refused while hidden
    // Two earlier starts and the one just before hiding make three. The refused play() adds no
    // event.
    EXPECT_EQ(h.audio().starts().size(), 3u);
    e.destroy();
    h.step();
    EXPECT_EQ(h.audio().voiceCount(), 0);
}

TEST(DeviceNames, LanguageFromLocale) {
    // Both separators and an encoding suffix are accepted. The region decides only between the two
    // forms of Chinese here, the plain "C" locale counts as English, and an unlisted code gives
    // "Unknown".
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "German"},
        {"th", "Thai"},
        {"pt-BR", "Portuguese"},
        {"ar_EG", "Arabic"},
        {"en_US", "English"},
        {"zh_CN", "ChineseSimplified"},
        {"zh-TW", "ChineseTraditional"},
        {"C", "English"},
        {"xx", "Unknown"},
    };
    for (auto& [locale, name] : cases)
        EXPECT_EQ(languageNameForCode(locale), name) << locale;
}

TEST(Harness, DeviceAndDataFolder) {
    std::filesystem::path data;
    {
        // Declared before the engine, so it is destroyed after it and the assets folder outlasts
        // the engine that uses it.
        TempDir assets;
        HeadlessEngine h(assets.path);
        // Copied to a variable outside the block, because the device can no longer be asked once
        // the engine has ended.
        data = h.device().persistentDataPath();
        EXPECT_TRUE(std::filesystem::is_directory(data));
        h.device().setLanguage("German");
        h.device().setSafeArea({0, 40, 1920, 1000});
        EXPECT_EQ(Engine::current().device().systemLanguage(), "German");
        EXPECT_EQ(Engine::current().device().safeArea().y, 40);
        EXPECT_TRUE(h.device().openUrl("https://example.org/terms"));
        EXPECT_EQ(h.device().openedUrls().size(), 1u);
        // The first engine is still alive, so building a second one throws. The lines after the
        // block show that its end clears the current engine and removes the data folder.
        EXPECT_THROW((HeadlessEngine{assets.path}), std::logic_error);  // one engine at a time
    }
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_EQ(Engine::currentOrNull(), nullptr);
}
