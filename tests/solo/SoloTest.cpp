// The solo fretboard: notes, names and tones, the scale marking, the choice rules, touches.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/ColorBank.h"
#include "foundation/NoteSpelling.h"
#include "guitar/ResourceManager.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "platform/headless/Headless.h"
#include "solo/ScaleModeController.h"
#include "solo/SoloNoteObj.h"
#include "solo/SoloProducer.h"
#include "solo/SoloScreen.h"
#include "support/HeadlessAppTest.h"

namespace {

using Controller::ScaleModeController;
using Controller::SoloNoteObj;

// Pitch class of a tone as a listener hears it: tone t is MIDI note t + 37 (MIDI 60 = C).
std::string heardName(int tone) {
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return names[(tone + 37) % 12];
}

class SoloTest : public HeadlessAppTest {
  protected:
    void SetUp() override {
        HeadlessAppTest::SetUp();
        h->screens().registerScreen("Solo", screens::buildSoloScreen);
        h->screens().registerScreen("Guitar", [](engine::Element&) {});
        screens::registerSoloTemplates(h->resources());
        h->load("Solo");
        h->step();
        ctl = ScaleModeController::Instance();
    }

    SoloNoteObj& note(int row, int fret) {
        return *ctl->strings.at(size_t(row)).noteObjs.at(size_t(fret));
    }
    static bool marked(const SoloNoteObj& n) { return n.tonePicRect->activeInHierarchy(); }
    bool isKeyPic(const SoloNoteObj& n) const {
        return n.tonePic->picture == ColorBank::Instance().KeyNoteSprite;
    }
    // Slides the board so that `fret` is in view, then taps the note's centre.
    void touch(int row, int fret) {
        auto* slider = h->screens().find("FretSlider")->getComponent<engine::Slider>();
        slider->setValue(fret <= 8 ? 0.5f : -0.5f);
        h->step();
        h->tap(engine::HeadlessEngine::centerOf(note(row, fret).element()));
        h->step();
    }
    // Opens the bank and taps a key row and a scale row by their labels.
    void choose(const std::string& key, const std::string& scale) {
        if (!ctl->isBankOpen) {
            h->tap(engine::HeadlessEngine::centerOf(*h->screens().find("Button_Scale")));
            h->step();
        }
        // A black key's row shows both its names ("D#/E♭") unless one spelling is chosen.
        for (auto* c : ctl->toneCells)
            if (c->text->text == key || c->text->text.starts_with(key + "/")) {
                h->tap(engine::HeadlessEngine::centerOf(c->element()));
                h->step();
            }
        for (auto* c : ctl->scaleCells)
            if (c->text->text == scale) {
                auto* scroll = h->screens().find("ScaleView")->getComponent<engine::ScrollRect>();
                // Rows below the view are scrolled into it first, as a user would.
                scroll->setVerticalNormalizedPosition(c->idx > 10 ? 0.0f : 1.0f);
                h->step();
                h->tap(engine::HeadlessEngine::centerOf(c->element()));
                h->step();
            }
    }
    std::vector<std::string> started() { return h->audio().startedClips(); }
    // Names shown on the whole fretboard.
    std::set<std::string> shownNames() {
        std::set<std::string> out;
        for (auto& s : ctl->strings)
            for (auto* n : s.noteObjs)
                if (marked(*n))
                    out.insert(n->toneName->text);
        return out;
    }

    ScaleModeController* ctl = nullptr;
};

TEST_F(SoloTest, SeventyEightNotesNamedAsTheySoundAndEachPlaysItsTone) {
    ASSERT_EQ(ctl->strings.size(), 6u);
    const int open[6] = {3, 8, 13, 18, 22, 27};
    for (int r = 0; r < 6; ++r) {
        ASSERT_EQ(ctl->strings[size_t(r)].noteObjs.size(), 13u);
        for (int f = 0; f <= 12; ++f) {
            const SoloNoteObj& n = note(r, f);
            EXPECT_EQ(n.momStr, r + 1);
            EXPECT_EQ(n.fretDegree, f);
            EXPECT_EQ(n.toneName->text, heardName(open[r] + f)) << r << "/" << f;
        }
    }
    EXPECT_EQ(note(5, 12).toneName->text, "E");
    // Every note, touched in free play, starts its own tone's clip and nothing else.
    for (int r = 0; r < 6; ++r)
        for (int f = 0; f <= 12; ++f) {
            h->audio().clear();
            touch(r, f);
            EXPECT_EQ(started(),
                      std::vector<std::string>{"Audios/Acoustic/" + std::to_string(open[r] + f)})
                << r << "/" << f;
        }
}

TEST_F(SoloTest, CMajorMarksTheNaturalNotesAndSetsTheCsApart) {
    choose("C", "Major (Ionian)");
    for (auto& s : ctl->strings)
        for (auto* n : s.noteObjs) {
            const std::string& name = n->toneName->text;
            const bool natural = name.find('#') == std::string::npos;
            EXPECT_EQ(marked(*n), natural) << name;
            EXPECT_EQ(n->isAudioOn, natural) << name;
            if (natural) {
                EXPECT_EQ(isKeyPic(*n), name == "C") << name;
            }
        }
}

TEST_F(SoloTest, EMajorFromEveryPositionOfTheLowAndTheAString) {
    choose("E", "Major (Ionian)");
    auto on = [&](int row) {
        std::vector<int> frets;
        for (int f = 0; f <= 12; ++f)
            if (note(row, f).isAudioOn)
                frets.push_back(f);
        return frets;
    };
    EXPECT_EQ(on(0), (std::vector<int>{0, 2, 4, 5, 7, 9, 11, 12}));
    EXPECT_TRUE(isKeyPic(note(0, 0)) && isKeyPic(note(0, 12)));
    EXPECT_FALSE(isKeyPic(note(0, 4)));
    EXPECT_EQ(on(1), (std::vector<int>{0, 2, 4, 6, 7, 9, 11, 12}));
    EXPECT_TRUE(isKeyPic(note(1, 7)));
}

// Each scale of the bank, from C, marks the notes music theory gives it (named with sharps).
TEST_F(SoloTest, EveryScaleFromCMarksItsTheoryNotes) {
    Util::NoteSpelling::rule = Util::Spelling::Sharps;
    const std::map<std::string, std::set<std::string>> theory = {
        {"Major (Ionian)", {"C", "D", "E", "F", "G", "A", "B"}},
        {"Natural Minor (Aeolian)", {"C", "D", "D#", "F", "G", "G#", "A#"}},
        {"Major Pentatonic", {"C", "D", "E", "G", "A"}},
        {"Minor Pentatonic", {"C", "D#", "F", "G", "A#"}},
        {"Blues", {"C", "D#", "F", "F#", "G", "A#"}},
        {"Major Blues", {"C", "D", "D#", "E", "G", "A"}},
        {"Harmonic Minor", {"C", "D", "D#", "F", "G", "G#", "B"}},
        {"Melodic Minor", {"C", "D", "D#", "F", "G", "A", "B"}},
        {"Dorian", {"C", "D", "D#", "F", "G", "A", "A#"}},
        {"Phrygian", {"C", "C#", "D#", "F", "G", "G#", "A#"}},
        {"Lydian", {"C", "D", "E", "F#", "G", "A", "B"}},
        {"Mixolydian", {"C", "D", "E", "F", "G", "A", "A#"}},
        {"Locrian", {"C", "C#", "D#", "F", "F#", "G#", "A#"}},
        {"Phrygian Dominant", {"C", "C#", "E", "F", "G", "G#", "A#"}},
        {"Whole Tone", {"C", "D", "E", "F#", "G#", "A#"}},
        {"Diminished (Whole-Half)", {"C", "D", "D#", "F", "F#", "G#", "A", "B"}},
        {"Diminished (Half-Whole)", {"C", "C#", "D#", "E", "F#", "G", "A", "A#"}},
        {"Hungarian Minor", {"C", "D", "D#", "F#", "G", "G#", "B"}},
        {"Japanese (Hirajoshi)", {"C", "D", "D#", "G", "G#"}},
    };
    size_t checked = 0;
    for (size_t i = 1; i < ctl->scaleData.size(); ++i) {
        const std::string& name = ctl->scaleData[i].scaleName;
        auto it = theory.find(name);
        if (it == theory.end()) {
            ADD_FAILURE() << "no theory entry for " << name;
            continue;
        }
        choose("C", name);
        EXPECT_EQ(shownNames(), it->second) << name;
        ++checked;
    }
    EXPECT_EQ(checked + 1, ctl->scaleData.size());
}

TEST_F(SoloTest, AMinorPentatonicAndATouchOnADisabledNote) {
    choose("A", "Minor Pentatonic");
    EXPECT_EQ(shownNames(), (std::set<std::string>{"A", "C", "D", "E", "G"}));
    // High E string: 5 (A, key), 8, 10, 12 sound; 6 is off and silent.
    h->audio().clear();
    touch(5, 6);
    EXPECT_TRUE(started().empty());
    touch(5, 5);
    EXPECT_EQ(started(), std::vector<std::string>{"Audios/Acoustic/32"});
    EXPECT_TRUE(isKeyPic(note(5, 5)));
    // A scale note sounds without a flash: its marker stays as it is.
    h->advance(0.6f);
    EXPECT_TRUE(marked(note(5, 5)));
}

TEST_F(SoloTest, KeyAndScaleStayBothFreeOrBothReal) {
    struct Case {
        std::vector<std::pair<char, int>> taps;  // 'k' key row or 's' scale entry
        int key, scale;
    };
    const std::vector<Case> cases = {
        {{{'k', 8}}, 8, 1},            // "G" while free picks the first scale
        {{{'s', 3}}, 1, 3},            // a scale while free picks "C"
        {{{'k', 8}, {'k', 0}}, 0, 0},  // "Free" frees the scale
        {{{'s', 4}, {'s', 0}}, 0, 0},  // free play frees the key
        {{{'s', 4}, {'k', 10}}, 10, 4},
    };
    for (const Case& c : cases) {
        ctl->chooseTone(0);
        for (auto [side, idx] : c.taps) {
            if (side == 'k')
                ctl->toneCells[size_t(idx)]->chooseTone();
            else
                ctl->scaleCells[size_t(idx)]->chooseScale();
        }
        EXPECT_EQ(ctl->chossenToneIdx, c.key);
        EXPECT_EQ(ctl->choosenScaleIdx, c.scale);
        const ColorBank& colors = ColorBank::Instance();
        for (auto* cell : ctl->toneCells)
            EXPECT_EQ(cell->bg->color, cell->idx == c.key ? colors.uiDimOrange : colors.uiOpacity);
        for (auto* cell : ctl->scaleCells)
            EXPECT_EQ(cell->text->color,
                      cell->idx == c.scale ? colors.uiWhite : colors.uiGrayLight);
    }
    // "G" while free shows scale 1 from G; back to "Free" makes every note playable, unmarked.
    ctl->chooseTone(8);
    EXPECT_TRUE(isKeyPic(note(0, 3)));  // G on the low E string
    ctl->chooseTone(0);
    for (auto& s : ctl->strings)
        for (auto* n : s.noteObjs) {
            EXPECT_TRUE(n->isAudioOn);
            EXPECT_FALSE(marked(*n));
        }
}

TEST_F(SoloTest, FreePlayFlashesAndATouchDuringTheFlashRestartsIt) {
    SoloNoteObj& n = note(2, 3);
    EXPECT_FALSE(marked(n));
    touch(2, 3);
    EXPECT_TRUE(marked(n));
    EXPECT_TRUE(n.toneName->element().activeInHierarchy());
    // The flash lasts 0.35 s (0.25 s held, 0.1 s shrinking); touch again 0.2 s into it.
    h->advance(0.15f);
    touch(2, 3);
    EXPECT_EQ(started().size(), 2u);
    h->advance(0.25f);
    EXPECT_TRUE(marked(n)) << "past the first flash's end, the second one still runs";
    h->advance(0.15f);
    EXPECT_FALSE(marked(n));
    EXPECT_FLOAT_EQ(n.tonePicRect->rect().localScale.x, 1);
    EXPECT_EQ(n.tonePic->color, ColorBank::Instance().uiShow);
}

TEST_F(SoloTest, TheBankSlidesInWithItsMaskAndIsBuiltOnce) {
    engine::Element& area = *h->screens().find("ScaleArea");
    engine::Element& tab = *h->screens().find("Button_Scale");
    engine::Element& mask = *h->screens().find("FullMask");
    const size_t tones = ctl->toneCells.size(), scales = ctl->scaleCells.size();
    EXPECT_EQ(tones, 13u);
    EXPECT_FALSE(mask.activeSelf());
    for (int round = 0; round < 2; ++round) {
        h->tap(engine::HeadlessEngine::centerOf(tab));
        h->step();
        EXPECT_TRUE(ctl->isBankOpen);
        EXPECT_TRUE(mask.activeSelf());
        EXPECT_FLOAT_EQ(area.rect().anchoredPosition.x, 0);
        EXPECT_FLOAT_EQ(tab.rect().anchoredPosition.x, 445);
        EXPECT_EQ(tab.getComponentInChildren<engine::Text>()->text, "Close");
        // A tap on the fretboard beside the open bank reaches the mask, not a note.
        h->audio().clear();
        h->tap(engine::HeadlessEngine::centerOf(note(3, 8).element()));
        h->step();
        EXPECT_TRUE(started().empty());
        EXPECT_FALSE(ctl->isBankOpen) << "the mask closes the bank";
        EXPECT_FLOAT_EQ(area.rect().anchoredPosition.x, -445);
        EXPECT_FLOAT_EQ(tab.rect().anchoredPosition.x, 0);
        EXPECT_EQ(tab.getComponentInChildren<engine::Text>()->text, "Scale");
    }
    EXPECT_EQ(ctl->toneCells.size(), tones);
    EXPECT_EQ(ctl->scaleCells.size(), scales);
    EXPECT_FLOAT_EQ(h->screens().find("ToneList")->rect().size().y, 780);
    EXPECT_FLOAT_EQ(h->screens().find("ScaleList")->rect().size().y, 60.0f * float(scales));
}

TEST_F(SoloTest, EveryToneHasItsVoiceBeforeTheFirstTouch) {
    for (int t = 3; t <= 39; ++t)
        EXPECT_NE(Logic::ResourceManager::GetAudioSourceByNote(t), nullptr) << t;
    // The slider pans the board by 520 units per unit of value.
    auto* slider = h->screens().find("FretSlider")->getComponent<engine::Slider>();
    slider->setValue(-0.5f);
    EXPECT_FLOAT_EQ(h->screens().find("FretImg")->rect().anchoredPosition.x, -260);
}

// The knob stays inside its track and a press anywhere on it drags it from where it was
// pressed; the caption names what the board shows.
TEST_F(SoloTest, TheWholeKnobDragsAndTheCaptionNamesTheScale) {
    engine::Element& track = *h->screens().find("FretSlider");
    engine::Element& knob = *h->screens().find("Handle");
    auto* slider = track.getComponent<engine::Slider>();
    const engine::Rect r = track.rect().canvasRect();
    for (float v : {0.5f, -0.5f}) {
        slider->setValue(v);
        const engine::Rect k = knob.rect().canvasRect();
        EXPECT_GE(k.x, r.x - 0.01f) << v;
        EXPECT_LE(k.x + k.w, r.x + r.w + 0.01f) << v;
    }
    // At the left end, grab the knob at its top left corner, beyond the track's edge, and drag
    // it 200 units right: it moves by 200 units of travel, not by a jump to the pressed point.
    slider->setValue(0.5f);
    h->step();
    const engine::Rect k = knob.rect().canvasRect();
    ASSERT_GT(k.y + k.h, r.y + r.h + 4);
    const engine::Vec2 at{k.x + 8, k.y + k.h - 3};
    h->swipe({at, {at.x + 200, at.y}}, 0.2f);
    h->step();
    const float travel = r.w - k.w;
    EXPECT_NEAR(slider->value(), 0.5f - 200 / travel, 1e-3f);
    EXPECT_NEAR(knob.rect().canvasRect().x, k.x + 200, 0.5f);

    auto caption = [&] {
        return h->screens().find("ScaleCaption")->getComponent<engine::Text>()->text;
    };
    EXPECT_EQ(caption(), ScaleModeController::kFreeCaption);
    choose("A", "Minor Pentatonic");
    EXPECT_EQ(caption(), "A Minor Pentatonic");
    choose("Free", "Free Play");
    EXPECT_EQ(caption(), ScaleModeController::kFreeCaption);
}

}  // namespace

// Note names follow the user's spelling: E-flat major reads with flats by key, with sharps when
// sharps are chosen; a sharp key keeps its sharps by key.
TEST_F(SoloTest, NotesAreSpelledByTheKeyOrAsChosen) {
    struct Case {
        Util::Spelling rule;
        const char* key;
        const char* scale;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {Util::Spelling::ByKey, "D#", "Major (Ionian)", {"E♭", "F", "G", "A♭", "B♭", "C", "D"}},
        {Util::Spelling::Sharps, "D#", "Major (Ionian)", {"D#", "F", "G", "G#", "A#", "C", "D"}},
        {Util::Spelling::ByKey, "E", "Major (Ionian)", {"E", "F#", "G#", "A", "B", "C#", "D#"}},
        {Util::Spelling::Flats, "E", "Major Pentatonic", {"E", "G♭", "A♭", "B", "D♭"}},
        {Util::Spelling::ByKey,
         "D",
         "Natural Minor (Aeolian)",
         {"D", "E", "F", "G", "A", "B♭", "C"}},
    };
    for (const Case& c : cases) {
        Util::NoteSpelling::rule = c.rule;
        choose(c.key, c.scale);
        EXPECT_EQ(shownNames(), c.names) << c.key << " " << c.scale;
    }
}
