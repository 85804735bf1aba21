// Every label of every screen, as drawn at 1280 x 720 and 1920 x 1080: inside its own rect, at
// least the smallest text size, and not under a button it does not belong to.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "app/AppScreens.h"
#include "chordlib/ChordFilter.h"
#include "chordlib/ChordGrid.h"
#include "foundation/UiTexts.h"
#include "foundation/UserDao.h"
#include "onboarding/IntroTexts.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/headless/Headless.h"
#include "platform/sdl/ElementRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "support/HeadlessAppTest.h"

using namespace engine;

namespace {

bool inside(Rect inner, Rect outer, float tolX, float tolY) {
    return inner.x >= outer.x - tolX && inner.y >= outer.y - tolY &&
           inner.x + inner.w <= outer.x + outer.w + tolX &&
           inner.y + inner.h <= outer.y + outer.h + tolY;
}

float overlap(Rect a, Rect b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// True if the label belongs to what it is checked against: one holds the other, or the
// obstacle is a chart and the label is one of its numbers.
bool related(const Element* obstacle, const Element* label) {
    for (const Element* e = label; e != nullptr; e = e->parent())
        if (e == obstacle)
            return true;
    for (const Element* e = obstacle; e != nullptr; e = e->parent())
        if (e == label)
            return true;
    const std::string& n = obstacle->name();
    if (n == "Board" || n == "CrdGraphic" || n == "FretImg") {
        for (const Element* e = label; e != nullptr; e = e->parent())
            if (e == obstacle->parent())
                return true;
        // A panel of its own that slides over a chart covers it: only labels of the chart's
        // own part of the screen must keep clear of it.
        auto part = [](const Element* e) {
            while (e->parent() != nullptr && e->parent()->parent() != nullptr)
                e = e->parent();
            return e;
        };
        return part(obstacle) != part(label);
    }
    return false;
}

// The scroll view or mask that clips e, if any: its canvas rect.
std::optional<Rect> clipOf(const Element& e) {
    for (const Element* p = e.parent(); p != nullptr; p = p->parent())
        if (p->getComponent<RectMask>() != nullptr || p->getComponent<ScrollRect>() != nullptr)
            return p->rect().canvasRect();
    return std::nullopt;
}

// What no label may cover: buttons, and the charts and strings a player reads.
void collectButtons(const Element& e, std::vector<const Element*>& out) {
    if (!e.activeSelf())
        return;
    static const std::set<std::string> charts = {"Board", "CrdGraphic", "FretImg"};
    if (e.getComponent<Button>() != nullptr || charts.count(e.name()) != 0)
        out.push_back(&e);
    for (size_t i = 0; i < e.childCount(); ++i)
        collectButtons(*e.child(i), out);
}

std::string path(const Element* e) {
    std::string out;
    for (; e != nullptr; e = e->parent())
        out = "/" + e->name() + out;
    return out;
}

class LabelFit : public HeadlessAppTest {
  protected:
    void SetUp() override {
        HeadlessAppTest::SetUp();
        screens::registerAppScreens(h->engine());
    }
    void returningPlayer() {
        UserPortrait p = returningUser();
        p.PatLibViewed = p.GuitarLibViewd = p.ChordLibViewed = true;
        storeProfile(p);
    }
    void tapName(const std::string& name) {
        Element* e = h->screens().find(name);
        ASSERT_NE(e, nullptr) << name;
        h->tap(HeadlessEngine::centerOf(*e));
        h->advance(0.6f);
    }
    // Checks every drawn label of what is on screen now, at both sizes; with `only`, the labels
    // of that element's subtree (a panel that slides over the rest).
    void check(const std::string& state, const std::string& only = "") {
        SCOPED_TRACE(state);
        const std::vector<Element*> roots = h->screens().roots();
        std::vector<const Element*> buttons;
        for (const Element* r : roots)
            collectButtons(*r, buttons);
        for (auto [w, hgt] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
            const auto texts = sdl::drawnTextsOf({roots.begin(), roots.end()}, w, hgt);
            ++shots;
            const Element* scope = only.empty() ? nullptr : h->screens().find(only);
            for (const sdl::DrawnText& t : texts) {
                if (scope != nullptr && !related(scope, t.element))
                    continue;
                const auto clip = clipOf(*t.element);
                if (clip && overlap(t.area, *clip) < t.area.w * t.area.h * 0.99f)
                    continue;  // scrolled partly out of its view: clipped, not laid out
                ++labels;
                std::ostringstream where;
                where << w << "x" << hgt << " " << path(t.element) << " \"" << t.lines << "\"";
                const float unit = 1920.0f / float(w);  // canvas units per pixel
                EXPECT_TRUE(inside(t.drawn, t.area, unit, 0.15f * t.size + unit))
                    << where.str() << " drawn " << t.drawn.x << "," << t.drawn.y << " " << t.drawn.w
                    << "x" << t.drawn.h << " in " << t.area.x << "," << t.area.y << " " << t.area.w
                    << "x" << t.area.h;
                EXPECT_GE(t.size + unit, t.minSize) << where.str();
                EXPECT_GE(t.size + unit, float(Text::kMinFontSize)) << where.str();
                for (const Element* b : buttons) {
                    if (related(b, t.element))
                        continue;
                    const Rect br = b->rect().canvasRect();
                    if (br.w * br.h > 0.9f * 1920 * 1080)
                        continue;  // a modal backdrop: it lies under the panel it frames
                    EXPECT_LT(overlap(t.drawn, br), 4 * unit * unit)
                        << where.str() << " over " << path(b) << " drawn " << t.drawn.x << ","
                        << t.drawn.y << " " << t.drawn.w << "x" << t.drawn.h << " its area "
                        << t.area.x << "," << t.area.y << " " << t.area.w << "x" << t.area.h
                        << " covered " << br.x << "," << br.y << " " << br.w << "x" << br.h;
                }
            }
        }
    }
    int shots = 0;
    int labels = 0;
};

}  // namespace

TEST_F(LabelFit, EveryLabelOfEveryScreenStaysInItsArea) {
    std::vector<std::string_view> languages = Logic::introLanguages();
    languages.insert(languages.begin(), "English");
    for (std::string_view language : languages) {
        h->device().setLanguage(std::string(language));
        h->load("Splash");
        h->advance(1);
        check("Splash " + std::string(language));
        tapName("optionBtn");
        check("Splash declined " + std::string(language));
        h->load("Tutorial");
        h->advance(0.5f);
        check("Tutorial " + std::string(language));
        h->screens().find("subTitle2")->getComponent<Text>()->color.a = 1;
        check("Tutorial second caption " + std::string(language));
    }
    for (std::string_view language : languages) {
        h->device().setLanguage(std::string(language));
        h->load("IntroPage");
        h->advance(1);
        for (int page = 1; page <= 3; ++page) {
            check("IntroPage " + std::string(language) + " " + std::to_string(page));
            tapName("wizardBt");
        }
    }
    h->device().setLanguage("English");
    returningPlayer();
    h->load("Guitar");
    h->advance(1);
    check("Guitar");
    tapName("ChordItem_1");
    check("Guitar with C");
    tapName("PatternBtn");
    check("Pattern panel");
    tapName("FingerTitle");
    check("Pattern panel, finger-picking");
    tapName("PatternBtn");
    tapName("ProgressionEditBt");
    check("Progression panel");
    tapName("ProgressionEditBt");
    tapName("SongButton");
    check("Song panel");
    h->load("ChordLib");
    h->advance(1);
    check("ChordLib");
    for (const auto& [root, mode] : {std::pair{"C", "Cm(maj7)"}, std::pair{"G#", "G#m(maj7)"},
                                     std::pair{"A#", "A#m9"}, std::pair{"G", "Gmaj13"}}) {
        tapName(std::string("Root_") + root);
        auto* filter = Controller::ChordFilter::Instance();
        filter->chosenRoot = root;
        filter->chosenMod = mode;
        Controller::ChordGrid::Instance()->generatChordsByRoot(root, mode);
        h->advance(0.5f);
        check(std::string("ChordLib ") + mode);
    }
    for (const char* name : {"GuitarLib", "Solo", "Tutorial"}) {
        h->load(name);
        h->advance(1);
        check(name);
    }
    h->load("Solo");
    h->advance(1);
    tapName("Button_Scale");
    check("Solo, scale bank", "ScaleArea");
    // The tutorial's button sits on no string.
    h->load("Tutorial");
    h->advance(0.5f);
    const Rect got = h->screens().find("gotBt")->rect().canvasRect();
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(
            overlap(got,
                    h->screens().find("TutorialString" + std::to_string(n))->rect().canvasRect()),
            0)
            << "string " << n;
    EXPECT_GT(labels, 200);
}

// The terms panel and the tutorial speak the device's language; an Arabic intro page reads
// from the right: bullets right of their lines, every text flush right.
TEST_F(LabelFit, TermsTutorialAndRightToLeftPagesFollowTheLanguage) {
    std::vector<std::string_view> languages = Logic::introLanguages();
    std::set<std::string> welcomes, captions;
    for (std::string_view language : languages) {
        SCOPED_TRACE(std::string(language));
        h->device().setLanguage(std::string(language));
        h->load("Splash");
        h->advance(0.5f);
        const std::string welcome = h->screens().find("WelcomeTitle")->getComponent<Text>()->text;
        EXPECT_EQ(welcome, Util::uiText(Util::UiText::WelcomeTitle, language));
        welcomes.insert(welcome);
        h->load("Tutorial");
        h->advance(0.5f);
        const std::string caption = h->screens().find("subTitle1")->getComponent<Text>()->text;
        EXPECT_EQ(caption, Util::uiText(Util::UiText::JamCaption, language));
        captions.insert(caption);
    }
    // eight languages besides English, each its own text, none of them the English one
    EXPECT_EQ(welcomes.size(), languages.size());
    EXPECT_EQ(captions.size(), languages.size());
    EXPECT_EQ(welcomes.count(Util::uiText(Util::UiText::WelcomeTitle, "English")), 0u);

    for (const char* language : {"Arabic", "English"}) {
        SCOPED_TRACE(language);
        const bool rtl = std::string(language) == "Arabic";
        h->device().setLanguage(language);
        h->load("IntroPage");
        h->advance(2);
        for (const char* line : {"desc1", "desc2", "desc3"}) {
            Element* e = h->screens().find(line);
            ASSERT_NE(e, nullptr);
            const Rect dot = e->find("Dot")->rect().canvasRect();
            const Rect text = e->find("Text")->rect().canvasRect();
            EXPECT_EQ(dot.x > text.x, rtl) << line;
            EXPECT_EQ(e->find("Text")->getComponent<Text>()->alignment,
                      rtl ? TextAlign::MiddleRight : TextAlign::MiddleLeft);
        }
    }
}
