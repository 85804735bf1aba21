#include "app/GuitarScreen.h"

#include <string>

#include "foundation/flow/NavigationButtons.h"
#include "guitar/CrdFingerGuide.h"
#include "guitar/GuitarStringController.h"
#include "guitar/MainCameraController.h"
#include "patterns/PatternListLogic.h"
#include "patterns/PatternPanel.h"
#include "patterns/ProgressionPanel.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "practice/PracticeBar.h"
#include "practice/SongPractice.h"
#include "songgame/SongGameScreen.h"
#include "widgets/Widgets.h"

namespace {

namespace ui = screens::ui;

using engine::Element;
using engine::Vec2;

// Layout in canvas units measured from the top-left corner (the canvas itself is y up).
constexpr float kFirstStringY = 370;  // centre of string 6
constexpr float kStringGap = 124;     // centre to centre; each touch band is this high
constexpr float kStringHeights[6] = {8, 9, 11, 12, 14, 16};  // strings 1..6
constexpr float kTopBarY = 100;  // centre line of the buttons above the strings

engine::Text& label(Element& parent, const std::string& name, const std::string& text, int size,
                    Vec2 box, Vec2 centre) {
    Element& e = parent.createChild(name);
    ui::placeTopLeft(e, box, centre.x, centre.y);
    return ui::label(e, text, size);
}

void buildString(Element& parent, int n) {
    const float y = kFirstStringY + kStringGap * float(6 - n);
    Element& band = parent.createChild("String_" + std::to_string(n));
    // The band reaches halfway to each neighbour, so a finger anywhere near a string hits it.
    ui::placeTopLeft(band, {engine::kCanvasSize.x, kStringGap}, engine::kCanvasSize.x / 2, y);
    const float h = kStringHeights[n - 1];

    Element& shadow = band.createChild("Shadow");
    shadow.rect().setSize({engine::kCanvasSize.x, h * 2});
    shadow.rect().anchoredPosition = {0, -h * 0.6f};
    auto& shadowImage = ui::picture(shadow, "Images/StringShadow");
    shadowImage.color.a = Controller::GuitarStringController::kShadowAlpha;

    Element& str = band.createChild("Str");
    str.rect().setSize({engine::kCanvasSize.x, h});
    auto& strImage = ui::picture(str, "Images/String");

    Element& closed = band.createChild("Closed");
    closed.rect().setAnchors({0, 0.5f}, {0, 0.5f});
    closed.rect().setSize({64, 64});
    closed.rect().anchoredPosition = {70, 0};
    ui::picture(closed, "Images/StringClosed");
    closed.setActive(false);

    auto& c = band.addComponent<Controller::GuitarStringController>();
    c.stringNum = n;
    c.closedImg = &closed;
    c.strRect = &str;
    c.strImage = &strImage;
    c.shadowRect = &shadow;
    c.shadowImage = &shadowImage;
}

// The finger guide, drawn at 0.45 of its art size. Its pivot is 25 units below the top and 27
// left of the right edge, so the guide's offsets land on the art's strings (70 + 96 j from the
// top) and fret columns (centres 598, 474, ... going left).
void buildFingerGuide(Element& root) {
    constexpr Vec2 kArt{700, 620};
    constexpr Vec2 kPivot{673.0f / 700, 595.0f / 620};
    constexpr float kScale = 0.45f;
    Element& panel = root.createChild("CrdGraphic");
    auto& r = panel.rect();
    r.setAnchors({0, 1}, {0, 1});
    r.pivot = kPivot;
    r.setSize(kArt);
    r.localScale = {kScale, kScale, 1};
    r.anchoredPosition = {24 + kArt.x * kPivot.x * kScale,
                          -(14 + kArt.y * (1 - kPivot.y) * kScale)};
    ui::picture(panel, "Images/CrdGraphicPanel");
    auto& guide = panel.addComponent<Controller::CrdFingerGuide>();
    for (int f = 1; f <= 4; ++f) {
        Element& dot = panel.createChild("Finger_" + std::to_string(f));
        dot.rect().setAnchors(kPivot, kPivot);
        dot.rect().pivot = {0.5f, 1};
        dot.rect().setSize({60, 60});
        ui::picture(dot, "Images/FingerDot");
        Element& number = dot.createChild("Text");
        number.rect().setAnchors({0.5f, 1}, {0.5f, 1});
        number.rect().setSize({60, 60});
        number.rect().anchoredPosition = {0, -30};
        ui::label(number, std::to_string(f), 40, engine::TextAlign::Center, {1, 1, 1, 1}, true);
        dot.setActive(false);
        guide.fingerLables[size_t(f - 1)] = &dot;
    }
    for (int j = 0; j < 5; ++j) {
        Element& fret = panel.createChild("Fret_" + std::to_string(j));
        fret.rect().setAnchors(kPivot, kPivot);
        fret.rect().setSize({110, 56});
        fret.rect().anchoredPosition = {-75 - 124 * float(j), -565};
        guide.fretLables[size_t(j)] =
            &ui::label(fret, std::to_string(1 + j), 40, engine::TextAlign::Center,
                       engine::Color::fromHex("#b5fefc"));
    }
}

template <class Go>
void navButton(Element& root, const char* name, const char* icon, const char* caption, float x) {
    Element& b = root.createChild(name);
    ui::placeTopLeft(b, {120, 120}, x, kTopBarY - 10);
    ui::picture(b, icon, true);
    b.addComponent<Go>();
    label(b, "Label", caption, 24, {160, 34}, {60, 140});
}

}  // namespace

namespace screens {

void buildGuitarScreen(Element& root) {
    Element& bg = root.createChild("GuitarBackground");
    bg.rect().stretch();
    ui::picture(bg, "Images/SkinAcoustic");  // replaced by the user's skin at the screen start

    Element& strings = root.createChild("Strings");
    strings.rect().stretch();
    for (int n = 6; n >= 1; --n)
        buildString(strings, n);

    buildFingerGuide(root);

    // Under the guide, while a progression plays: the chord that comes next.
    Element& next = root.createChild("NextChord");
    ui::placeTopLeft(next, {315, 44}, 24 + 315.0f / 2, 322);
    ui::label(next, "", 30, engine::TextAlign::Center,
              engine::Color::fromRgba255(255, 161, 70, 255), true);
    next.setActive(false);

    Element& bar = root.createChild("ChordBarPanel");
    ui::placeTopLeft(bar, {760, 140}, 760, kTopBarY);
    ui::picture(bar, "Images/ChordBarPanel");
    // The chords scroll sideways inside the panel, clipped to it, so a long bar never runs
    // under the buttons beside it; the container is sized by the chord bar logic.
    Element& chordView = bar.createChild("ChordViewport");
    chordView.rect().stretch();
    chordView.addComponent<engine::RectMask>();
    auto& chordScroll = chordView.addComponent<engine::ScrollRect>();
    chordScroll.vertical = false;
    Element& container = chordView.createChild("ChordContainer");
    container.rect().stretch();
    chordScroll.content = &container;
    auto& layout = container.addComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = 20;
    layout.padding = {20, 20, 20, 20};
    layout.childAlignment = engine::TextAlign::Center;

    // The song button; its click opens the song panel.
    Element& song = root.createChild("SongButton");
    ui::placeTopLeft(song, {120, 120}, 1260, kTopBarY - 10);
    Element& flash = song.createChild("PlayHighlight");
    flash.rect().setSize({160, 160});
    auto& playBt = ui::picture(flash, "Images/PlayHighlight");
    flash.setActive(false);
    Element& icon = song.createChild("Icon");
    icon.rect().stretch();
    ui::picture(icon, "Images/BtPlayFree", true);
    song.addComponent<engine::Button>();
    label(song, "Label", "Songs", 24, {160, 34}, {60, 140});

    navButton<Util::GoCrdLib>(root, "ChordLibButton", "Images/IconChordLib", "Chords", 1420);
    navButton<Util::GoGuitarLib>(root, "GuitarLibButton", "Images/IconGuitarLib", "Guitars", 1580);
    navButton<Util::GoSolo>(root, "SoloButton", "Images/IconSolo", "Solo", 1740);

    buildPatternPanel(root);
    buildProgressionPanel(root);

    Element& camera = root.createChild("MainCamera");
    auto& main = camera.addComponent<Controller::MainCameraController>();
    main.playBt = &playBt;
    main.playBtRect = &flash;
    main.startPatterns = Logic::PatternListLogic::guitarScreenStart;

    // The song panel, the playing field and the results; the song button opens the panel.
    buildSongGame(root);
    // Tempo, metronome and loops; the song game's practice controls.
    Practice::buildPracticeBar(root);
    Practice::buildSongPractice(root);
}

}  // namespace screens
