// The intro pages: texts by language, the text block's switch, the page animations and sounds,
// and the held background load released by the last Next.
#include <array>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ExpectedTexts.h"
#include "IntroFixture.h"
#include "foundation/ColorBank.h"
#include "foundation/flow/SceneController.h"
#include "onboarding/IntroTexts.h"

namespace {

const ExpectedPage& expected(std::string_view language, int page) {
    for (const ExpectedPage& e : kExpectedPages) {
        if (e.page == page && e.language == language) {
            return e;
        }
    }
    for (const ExpectedPage& e : kExpectedPages) {
        if (e.page == page && e.language.empty()) {
            return e;
        }
    }
    ADD_FAILURE() << "no expected row for page " << page;
    return kExpectedPages.front();
}

std::vector<std::string> rowOf(const ExpectedPage& e) {
    return {std::string(e.title), std::string(e.line1), std::string(e.line2), std::string(e.line3)};
}

}  // namespace

TEST_F(IntroTest, EveryPageShowsTheTextsOfTheDeviceLanguage) {
    std::vector<std::string> languages(Logic::introLanguages().begin(),
                                       Logic::introLanguages().end());
    languages.insert(languages.end(), {"English", "Japanese", "Unknown", "german", ""});
    for (const std::string& language : languages) {
        SCOPED_TRACE("language \"" + language + "\"");
        TearDown();
        SetUp();
        openIntro(language);
        const bool listed = Logic::introPage1Texts(language) != nullptr;
        if (listed) {
            EXPECT_EQ(block(), rowOf(expected(language, 1)));
        } else {
            // The screen's own English page 1 stays.
            EXPECT_EQ(block()[0], "Fascinating guitar game");
            EXPECT_EQ(c->bt_MainText->text, "Next");
        }
        for (const ExpectedNext& n : kExpectedNext) {
            if (n.language == language) {
                EXPECT_EQ(c->bt_MainText->text, n.label);
            }
        }
        next();
        h->advance(0.6f);
        EXPECT_EQ(block(), rowOf(expected(listed ? language : "", 2)));
        next();
        h->advance(0.6f);
        EXPECT_EQ(block(), rowOf(expected(listed ? language : "", 3)));
    }
}

TEST_F(IntroTest, TextsKeepTheirOddSpacingAndSharedLabels) {
    const auto* en = Logic::introPageTexts(2, "Japanese");
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->line1, "All kinds of guitar : Folk, Electric,Jazz and so on!");
    EXPECT_EQ(Logic::introPage1Texts("Spanish")->line2, "Una variedad de estilos musicales.");
    EXPECT_EQ(std::string(Logic::introNextLabel("Portuguese")), "próximo");
    EXPECT_EQ(std::string(Logic::introNextLabel("Portuguese")),
              std::string(Logic::introNextLabel("Spanish")));
    EXPECT_EQ(Logic::introPageTexts(3, "Thai")->title, "มาพร้อมกับเพลงได้ตลอดเวลา");
    // Only pages 2 and 3 are switched in; any other page number changes nothing.
    for (int page : {0, 1, 4, -1}) {
        EXPECT_EQ(Logic::introPageTexts(page, "German"), nullptr) << page;
    }
    openIntro("German");
    const auto before = block();
    c->SetTextContent(1);
    c->SetTextContent(7);
    EXPECT_EQ(block(), before);
}

TEST_F(IntroTest, TheTextBlockSlidesOutThenTitleAndLinesSlideInOneAfterTheOther) {
    openIntro();
    engine::RectTransform& title = *c->titleRect;
    engine::RectTransform& line1 = *c->desc1Rect;
    engine::RectTransform& line3 = *c->desc3Rect;
    EXPECT_FLOAT_EQ(title.anchoredPosition.x, 85);
    EXPECT_FLOAT_EQ(line1.anchoredPosition.x, 9);
    const float lineY = line1.anchoredPosition.y;
    next();
    EXPECT_FALSE(c->wizardBt->interactable);
    h->advance(0.1f);
    EXPECT_LT(title.anchoredPosition.x, 85);
    EXPECT_GT(title.anchoredPosition.x, -800);
    EXPECT_LT(c->Title->color.a, 1);
    EXPECT_LT(c->descDot2->color.a, 1);
    EXPECT_EQ(c->Title->text, "Fascinating guitar game");
    h->advance(0.15f);  // 0.27 s after the click: new texts, title entering, lines waiting
    EXPECT_EQ(c->Title->text, "Become a guitar master");
    EXPECT_GT(title.anchoredPosition.x, 85);
    EXPECT_LT(title.anchoredPosition.x, 265);
    EXPECT_FLOAT_EQ(line3.anchoredPosition.x, 200);
    EXPECT_FLOAT_EQ(line1.anchoredPosition.y, lineY);
    h->advance(0.06f);  // 0.33 s: line 1 entering, line 3 still waiting
    EXPECT_LT(line1.anchoredPosition.x, 200);
    EXPECT_FLOAT_EQ(line3.anchoredPosition.x, 200);
    EXPECT_FALSE(c->wizardBt->interactable);
    h->advance(0.05f);  // 0.38 s: line 3 not yet started, the button still deaf
    EXPECT_FALSE(c->wizardBt->interactable);
    // 0.41 s of waits, each rounded up to whole frames of 1/60 s: 0.45 s.
    h->advance(0.08f);
    EXPECT_TRUE(c->wizardBt->interactable);
    h->advance(0.5f);
    EXPECT_FLOAT_EQ(title.anchoredPosition.x, 85);
    for (auto* r : {c->desc1Rect, c->desc2Rect, c->desc3Rect}) {
        EXPECT_FLOAT_EQ(r->anchoredPosition.x, 9);
    }
    for (auto* t : {c->Title, c->descT1, c->descT2, c->descT3}) {
        EXPECT_FLOAT_EQ(t->color.a, 1);
    }
    for (auto* d : {c->descDot1, c->descDot2, c->descDot3}) {
        EXPECT_FLOAT_EQ(d->color.a, 1);
    }
}

TEST_F(IntroTest, NextDuringTheSlideIsIgnored) {
    openIntro();
    next();
    h->advance(0.3f);
    next();  // 0.33 s after the first click
    h->advance(1);
    EXPECT_EQ(c->Title->text, "Become a guitar master");
    EXPECT_TRUE(c->page2Actor->isLoop);
    EXPECT_TRUE(el("imgPage2_1").activeInHierarchy());
    next();
    h->advance(0.6f);
    EXPECT_EQ(c->Title->text, "Accompany songs anytime");
}

TEST_F(IntroTest, TheNextScreenLoadsHeldUntilTheLastNext) {
    openIntro();
    ASSERT_TRUE(c->btOperationo);
    EXPECT_EQ(c->btOperationo->name, Util::kAfterIntroScene);
    EXPECT_EQ(std::string(Util::kAfterIntroScene), "Tutorial");
    h->advance(20);
    EXPECT_EQ(h->screens().currentName(), "IntroPage");
    next();
    h->advance(10);
    next();
    h->advance(10);
    EXPECT_EQ(h->screens().currentName(), "IntroPage");
    EXPECT_FALSE(c->btOperationo->allowActivation);
    next();
    EXPECT_EQ(h->screens().currentName(), "Tutorial");
    std::ifstream in(h->dataDir() / "userPortrait.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(nlohmann::json::parse(text.str(), nullptr, false)["first_Open"], false);
}

TEST_F(IntroTest, PageOneSoundsAndBringsInItsHitMarks) {
    const double opened = now();
    openIntro();
    h->advance(1);
    const auto starts = startsSince(0);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].first, "Audios/Intro1");
    EXPECT_NEAR(starts[0].second - opened, 0.05 + 1.0 / 60, 1.5 / 60);
    EXPECT_EQ(c->Hit1->element().rect().anchoredPosition, c->page1Actor->hit1Target);
    EXPECT_EQ(c->Hit2->element().rect().anchoredPosition, c->page1Actor->hit2Target);
    EXPECT_FLOAT_EQ(c->Hit1->color.a, 1);
    EXPECT_FLOAT_EQ(c->Hit2->color.a, 1);
    next();
    h->advance(0.9f);
    EXPECT_FALSE(c->imgPage1->element().activeSelf());
}

TEST_F(IntroTest, PageTwoCyclesItsPicturesEvery2point2SecondsEachWithItsSound) {
    openIntro();
    next();
    const double t0 = now();
    h->advance(9.7f);
    std::vector<std::pair<std::string, double>> starts;
    for (const auto& s : startsSince(0)) {
        if (s.first != "Audios/Intro1") {
            starts.push_back(s);
        }
    }
    const std::vector<std::string> clips = {"Audios/Intro2_1", "Audios/Intro2_2", "Audios/Intro2_3",
                                            "Audios/Intro2_1", "Audios/Intro2_2"};
    ASSERT_EQ(starts.size(), clips.size());
    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(starts[i].first, clips[i]) << i;
        EXPECT_NEAR(starts[i].second - t0, 2.2 * double(i), 2.0 / 60) << i;
    }
    for (const engine::AudioEvent& e : h->audio().starts()) {
        if (e.clip.rfind("Audios/Intro2", 0) == 0) {
            EXPECT_EQ(e.voice, c->IntroAudio2_1->voice()) << "one voice for all";
        }
    }
    // 9.7 s in: the fifth step (picture 2, at 8.8 s) has faded in.
    EXPECT_FLOAT_EQ(c->imgPage2_2->color.a, 1);
    EXPECT_FLOAT_EQ(c->imgPage2_1->color.a, 0);
    EXPECT_FLOAT_EQ(c->imgPage2_3->color.a, 0);
    h->advance(0.5f);
    const size_t before = h->audio().starts().size();
    next();  // ends the cycle where it is
    h->advance(5);
    EXPECT_FALSE(c->page2Actor->isLoop);
    for (auto* img : {c->imgPage2_1, c->imgPage2_2, c->imgPage2_3}) {
        EXPECT_FALSE(img->element().activeSelf());
    }
    for (const auto& [clip, at] : startsSince(before)) {
        EXPECT_EQ(clip.rfind("Audios/Intro2", 0), std::string::npos) << clip << " at " << at;
    }
}

TEST_F(IntroTest, PageThreeLightsChordLabelsZeroToThreeWithThreeRipples) {
    openIntro();
    next();
    h->advance(0.5f);
    next();
    const double t0 = now();
    const ColorBank& colors = ColorBank::Instance();
    auto lit = [&]() {
        int found = -1;
        for (int i = 0; i < 5; ++i) {
            if (c->crdGos[size_t(i)]->getComponent<engine::Image>()->color == colors.uiTin) {
                EXPECT_EQ(found, -1) << "two labels lit";
                found = i;
            }
        }
        return found;
    };
    std::vector<int> visits;
    std::vector<double> litAt;
    std::array<std::vector<double>, 3> setOff;  // when each ripple restarts from scale 1
    std::array<float, 3> lastScale{1, 1, 1};
    bool fifthLit = false;
    while (now() - t0 < 0.7 + 2.16 * 5 + 0.3) {
        h->step();
        const int l = lit();
        fifthLit = fifthLit || l == 4;
        if (l >= 0 && (visits.empty() || visits.back() != l)) {
            visits.push_back(l);
            litAt.push_back(now() - t0);
            // The three ripples gather on the lit label.
            const engine::Vec2 at = c->crdGos[size_t(l)]->rect().anchoredPosition;
            for (engine::Element* r : c->effetcs) {
                EXPECT_EQ(r->rect().anchoredPosition, at);
            }
        }
        for (size_t r = 0; r < 3; ++r) {
            const float s = c->effetcs[r]->rect().localScale.x;
            if (s < lastScale[r] || (s > 1 && lastScale[r] == 1 && setOff[r].empty())) {
                setOff[r].push_back(now() - t0);
            }
            lastScale[r] = s;
        }
    }
    for (size_t i = 0; i < litAt.size(); ++i) {
        EXPECT_NEAR(litAt[i], 0.7 + 2.16 * double(i), 2.0 / 60) << i;
    }
    for (size_t r = 0; r < 3; ++r) {
        ASSERT_GE(setOff[r].size(), 5u) << r;
        for (size_t i = 1; i < 5; ++i) {
            EXPECT_NEAR(setOff[r][i], litAt[i] + 0.1 * double(r), 3.0 / 60) << r << " " << i;
        }
    }
    EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_FALSE(fifthLit);
    const auto starts = startsSince(0);
    int intro3 = 0;
    for (const auto& [clip, at] : starts) {
        intro3 += clip == "Audios/Intro3";
    }
    EXPECT_EQ(intro3, 1);
}
