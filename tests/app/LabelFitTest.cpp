// Every label of every screen, as drawn at 1280 x 720 and 1920 x 1080: inside its own rect, at
// least the smallest text size, and not under a button it does not belong to.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "app/AppScreens.h"
#include "chordlib/ChordFilter.h"
#include "chordlib/ChordGrid.h"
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
    if (n == "Board" || n == "CrdGraphic" || n == "FretImg")
        for (const Element* e = label; e != nullptr; e = e->parent())
            if (e == obstacle->parent())
                return true;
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
    // Checks every drawn label of what is on screen now, at both sizes.
    void check(const std::string& state) {
        SCOPED_TRACE(state);
        const std::vector<Element*> roots = h->screens().roots();
        std::vector<const Element*> buttons;
        for (const Element* r : roots)
            collectButtons(*r, buttons);
        for (auto [w, hgt] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
            const auto texts = sdl::drawnTextsOf({roots.begin(), roots.end()}, w, hgt);
            ++shots;
            for (const sdl::DrawnText& t : texts) {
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
    h->load("Splash");
    h->advance(1);
    check("Splash");
    std::vector<std::string_view> languages = Logic::introLanguages();
    languages.insert(languages.begin(), "English");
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
    // The tutorial's button sits on no string.
    const Rect got = h->screens().find("gotBt")->rect().canvasRect();
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(
            overlap(got,
                    h->screens().find("TutorialString" + std::to_string(n))->rect().canvasRect()),
            0)
            << "string " << n;
    EXPECT_GT(labels, 200);
}
