#include "foundation/TransfromBank.h"
#include "guitar/ResourceManager.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "songgame/CrdGameController.h"
#include "songgame/GameDJ.h"
#include "songgame/HitMatcher.h"
#include "songgame/MelodyVoice.h"
#include "songgame/NoteLabels.h"
#include "songgame/NoteSpwaner.h"
#include "songgame/ResDialog.h"
#include "songgame/SongGameScreen.h"
#include "widgets/Widgets.h"

namespace {

using engine::Element;

// The note rows (field units, 90.8 apart from string 6 to string 1, a pick note 120 high) are
// scaled onto the strings of the screen (124 apart, string 6's centre 370 below the top).
constexpr float kStringGap = 124;
constexpr float kFieldScale = kStringGap / 90.8f;
constexpr float kString6Centre = 370;
constexpr float kPickSize = 120;

// Places a field-sized element: its top-left at the canvas' right edge, scaled to the strings.
void placeField(Element& e) {
    auto& r = e.rect();
    r.setAnchors({0, 1}, {0, 1});
    r.pivot = {0, 1};
    r.setSize({1920, 640});
    r.localScale = {kFieldScale, kFieldScale, 1};
    // A note's top is posStr.y; its centre half a note lower.
    const float topOfField = kString6Centre - kFieldScale * (kPickSize / 2 - 16);
    r.anchoredPosition = {engine::kCanvasSize.x, -topOfField};
}

}  // namespace

namespace screens {

void registerSongGameTemplates(engine::Resources& resources) {
    if (resources.hasTemplate("Templates/PickNote"))
        return;
    // The notes' pictures take no touches: those go through to the strings.
    resources.registerTemplate("Templates/PickNote", [](Element& e) {
        e.rect().pivot = {0, 1};
        e.rect().setSize({kPickSize, kPickSize});
        ui::picture(e, "Images/PickNote");
        e.addComponent<Controller::NoteObj>();
    });
    resources.registerTemplate("Templates/StrumNote", [](Element& e) {
        e.rect().pivot = {0, 1};
        e.rect().setSize({120, 616});
        ui::picture(e, "Images/StrumNote");
        e.addComponent<Controller::NoteObj>();
    });
    resources.registerTemplate("Templates/HitRing", [](Element& e) {
        e.rect().setSize({200, 200});
        ui::picture(e, "Images/HitRing");
    });
    resources.registerTemplate("Templates/ResStar", [](Element& e) {
        e.rect().setSize({171, 171});
        ui::picture(e, "Images/ResultStar");
    });
}

Element& buildGameField(Element& root) {
    // The lane behind the strings with the hit line, shown while a game runs.
    Element& lane =
        ui::image(root, "GameLane", "Images/GameLane", {0, -140}, {1920, 760}).element();
    ui::image(lane, "HitLine", "Images/HitLine", {kSongHitLineX - 960, 0}, {40, 720});
    if (Element* strings = root.find("Strings"))
        lane.setSiblingIndex(strings->siblingIndex());
    lane.setActive(false);

    Element& field = root.createChild("NoteField");
    placeField(field);
    auto& spawner = field.addComponent<Controller::NoteSpwaner>();
    auto& dj = field.addComponent<Controller::GameDJ>();
    auto& dialog = field.addComponent<Controller::ResDialog>();
    auto& game = field.addComponent<Controller::CrdGameController>();
    // After the controller, so it reads the clock of the same frame.
    field.addComponent<Controller::MelodyVoice>().controller = &game;
    auto& labels = field.addComponent<Controller::NoteLabels>();
    labels.controller = &game;
    labels.spwaner = &spawner;
    // The coming chord above the strings at the right, clear of the practice bar.
    labels.build(root, {600, 325});
    labels.diagram->rect().localScale = {0.7f, 0.7f, 1};
    // Notes due at x = -2.24 * noteSpeed from the field's edge have their centre on the line.
    spawner.noteSpeed = (engine::kCanvasSize.x - kSongHitLineX + kFieldScale * kPickSize / 2) /
                        (Controller::CrdGameController::kLookAhead * kFieldScale);

    Element& effects = root.createChild("HitEffects");
    placeField(effects);
    auto& effector = effects.addComponent<Controller::GameEffector>();

    Element& voice = field.createChild("ScoringVoice");
    auto& scoring = voice.addComponent<engine::AudioSource>();
    scoring.setClip(engine::Engine::current().resources().clip("Audios/Scoring"));
    scoring.outputGroup = Logic::ResourceManager::masterGroup();
    dialog.scoringVoice = &scoring;

    Element& matcherElement = root.createChild("HitMatcher");
    auto& matcher = matcherElement.addComponent<Controller::HitMatcher>();
    matcher.spwaner = &spawner;
    matcher.controller = &game;

    spawner.effector = &effector;
    spawner.controller = &game;
    spawner.DJ = &dj;
    for (int n = 1; n <= 6; ++n) {
        Element* s = root.find("String_" + std::to_string(n));
        auto* c = s != nullptr ? s->getComponent<Controller::GuitarStringController>() : nullptr;
        dj.strControllers[size_t(n - 1)] = c;
        if (c != nullptr) {
            c->matcher = &matcher;
            c->gameController = &game;
        }
    }

    auto& quitBg = ui::image(root, "QuitGameBg", "Images/QuitButtonBg", {-870, 450}, {120, 120});
    quitBg.element().setActive(false);
    auto& quit = ui::image(root, "QuitGame", "Images/IconQuitGame", {-870, 450}, {120, 120});
    quit.raycastTarget = true;
    quit.element().addComponent<Controller::test>().hello = &game;
    quit.element().setActive(false);
    game.QuitButton = &quit.element();
    game.QuitBtBg = &quitBg.element();
    game.clickArea = &lane;
    return field;
}

}  // namespace screens
