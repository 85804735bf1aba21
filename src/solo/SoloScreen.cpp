#include "solo/SoloScreen.h"

#include <string>

#include "foundation/flow/NavigationButtons.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/LayoutGroup.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "solo/ScaleCells.h"
#include "solo/ScaleModeController.h"
#include "solo/SoloNoteObj.h"
#include "solo/SoloProducer.h"
#include "widgets/Widgets.h"

namespace screens {

namespace {

using engine::Element;
using engine::Vec2;

// The fretboard art: 13 cells of 180 x 110 from (30, 20) of a 2400 x 700 picture, row 0 (the
// lowest string) at the top like string 6 on the Guitar screen.
constexpr Vec2 kBoardSize{2400, 700};
constexpr Vec2 kCell{180, 110};
constexpr float kBoardY = -20;       // board centre below the canvas centre
constexpr float kStartValue = 0.5f;  // slider value at the start: the nut in view
// The bank: a narrow key column, then the scale column.
constexpr float kKeyWidth = 112;
constexpr float kScaleX = 126;
constexpr float kScaleWidth = 312;
constexpr engine::Color kNoteInk{0.03f, 0.16f, 0.16f, 1};
constexpr engine::Color kRowInk{0.75f, 0.75f, 0.75f, 1};

// Pins e to the parent's left edge at height y (from the centre), pivot on its left side.
void pinLeft(Element& e, Vec2 size, float x, float y) {
    auto& r = e.rect();
    r.setAnchors({0, 0.5f}, {0, 0.5f});
    r.pivot = {0, 0.5f};
    r.setSize(size);
    r.anchoredPosition = {x, y};
}

void buildNote(Element& root) {
    root.rect().setSize(kCell);
    auto& note = root.addComponent<Controller::SoloNoteObj>();
    engine::Image& pic = ui::image(root, "TonePic", "Images/Solo_Note", {0, 0}, {92, 92});
    engine::Text& name = ui::text(root, "ToneName", "", 34, {0, 0}, {92, 60}, kNoteInk, true);
    name.wrap = false;
    // Free play is the first look: the note sounds, its marker shows only when it flashes.
    pic.element().setActive(false);
    name.element().setActive(false);
    note.tonePic = &pic;
    note.tonePicRect = &pic.element();
    note.toneName = &name;
}

template <class Cell>
void buildRow(Element& root, float width, int fontSize) {
    root.rect().setSize({width, 60});
    engine::Image& bg = root.addComponent<engine::Image>();
    bg.color = {1, 1, 1, 0};
    bg.raycastTarget = true;
    auto& bt = root.addComponent<engine::Button>();
    engine::Text& label = ui::text(root, "Text", "", fontSize, {0, 0}, {width - 8, 56}, kRowInk);
    label.wrap = false;
    auto& cell = root.addComponent<Cell>();
    cell.text = &label;
    cell.bg = &bg;
    cell.bt = &bt;
}

void buildBoard(Element& root, Controller::SoloProducer& producer) {
    // The slider sets the board's local position; the holder keeps it at its height.
    Element& holder = root.createChild("Fretboard");
    ui::place(holder, {0, kBoardY}, kBoardSize);
    Element& board = holder.createChild("FretImg");
    ui::place(board, {kStartValue * Controller::SoloProducer::kFretTravel, 0.5f}, kBoardSize);
    engine::Image& art = board.addComponent<engine::Image>();
    art.raycastTarget = false;
    producer.fretBg = &art;
    producer.FretImg = &board;

    Element& notes = board.createChild("NoteContainer");
    ui::place(notes, {0, 0}, {kCell.x * 13, kCell.y * 6});
    auto& grid = notes.addComponent<engine::GridLayoutGroup>();
    grid.cellSize = kCell;
    grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = Controller::SoloProducer::kFrets;
    producer.NoteContainerRect = &notes;

    // Fret numbers under the board travel with it.
    for (int f = 0; f < Controller::SoloProducer::kFrets; ++f) {
        const float x = -kCell.x * 6 + kCell.x * float(f);
        const std::string n = f == 0 ? "Open" : std::to_string(f);
        engine::Text& t = ui::text(board, "FretNo_" + std::to_string(f), n, 28,
                                   {x, -kBoardSize.y / 2 - 32}, {kCell.x, 40}, ui::kMuted);
        t.wrap = false;
    }
}

void buildSlider(Element& root, Controller::SoloProducer& producer) {
    Element& track = root.createChild("FretSlider");
    ui::place(track, {0, -470}, {1200, 60});
    engine::Image& art = track.addComponent<engine::Image>();
    art.raycastTarget = true;
    producer.sliderBg = &art;
    auto& slider = track.addComponent<engine::Slider>();
    // Left shows the nut, right the twelfth fret: the board moves the other way.
    slider.minValue = 0.5f;
    slider.maxValue = -0.5f;
    Element& knob = track.createChild("Handle");
    knob.rect().setSize({140, 80});
    ui::picture(knob, "Images/SliderHandle", true);  // the whole knob takes the press
    slider.handle = &knob;
    slider.setValue(kStartValue);
    producer.fretSlider = &slider;
}

void buildBank(Element& root) {
    Element& mask = ui::shade(root, "FullMask", 0.6f, true).element();
    mask.rect().sizeDelta = {4, 4};
    // A tap beside the open bank closes it, as on any slide-in panel.
    mask.addComponent<engine::Button>().addListener(
        [] { Controller::ScaleModeController::Instance()->closeBank(); });

    Element& area = root.createChild("ScaleArea");
    pinLeft(area, {Controller::ScaleModeController::kBankWidth, 1084}, 0, 0);
    area.rect().setAnchoredX(-Controller::ScaleModeController::kBankWidth);
    ui::picture(area, "Images/ScaleBankPanel", true);  // touches never reach the notes below

    ui::text(area, "KeyTitle", "Key", 34, {0, 0}, {kKeyWidth, 50}, ui::kTeal, true);
    ui::pinTopLeft(*area.find("KeyTitle"), {kKeyWidth, 50}, 8, 80);
    ui::text(area, "ScaleTitle", "Scale", 34, {0, 0}, {kScaleWidth, 50}, ui::kTeal, true);
    ui::pinTopLeft(*area.find("ScaleTitle"), {kScaleWidth, 50}, kScaleX, 80);

    Element& keys = area.createChild("ToneList");
    ui::pinTopLeft(keys, {kKeyWidth, Controller::ScaleModeController::kKeyListHeight}, 8, 150);
    keys.addComponent<engine::VerticalLayoutGroup>();

    Element& view = area.createChild("ScaleView");
    ui::pinTopLeft(view, {kScaleWidth, 900}, kScaleX, 150);
    view.addComponent<engine::RectMask>();
    auto& viewHit = view.addComponent<engine::Image>();
    viewHit.color = {1, 1, 1, 0};
    viewHit.raycastTarget = true;
    Element& scales = view.createChild("ScaleList");
    ui::pinTopLeft(scales, {kScaleWidth, 60}, 0, 0);
    scales.addComponent<engine::VerticalLayoutGroup>();
    auto& scroll = view.addComponent<engine::ScrollRect>();
    scroll.content = &scales;
    scroll.horizontal = false;

    Element& tab = root.createChild("Button_Scale");
    pinLeft(tab, {160, 120}, 0, 440);  // above the board, clear of the open strings
    ui::picture(tab, "Images/ScaleTab", true);
    tab.addComponent<engine::Button>();
    engine::Text& label =
        ui::text(tab, "Label", "Scale", 34, {-10, 0}, {140, 60}, ui::kLight, true);
    label.wrap = false;
}

}  // namespace

void buildSoloScreen(Element& root) {
    Element& bg = ui::fill(root, "SoloBackground");
    bg.rect().sizeDelta = {4, 4};
    engine::Image& bgArt = bg.addComponent<engine::Image>();
    bgArt.raycastTarget = false;

    Element& producerHolder = root.createChild("SoloProducer");
    auto& producer = producerHolder.addComponent<Controller::SoloProducer>();
    producer.soloBg = &bgArt;
    buildBoard(root, producer);
    buildSlider(root, producer);

    engine::Text& title =
        ui::text(root, "Title", "Solo", 56, {0, 460}, {600, 80}, ui::kLight, true);
    title.wrap = false;
    // The key and scale the board shows.
    engine::Text& caption =
        ui::text(root, "ScaleCaption", "", 34, {0, 392}, {1000, 50}, ui::kTeal, true);
    caption.wrap = false;

    engine::Image& home = ui::image(root, "GoGuitar", "Images/IconHome", {0, 0}, {120, 120});
    engine::RectTransform& r = home.element().rect();
    r.anchorMin = r.anchorMax = {1, 1};
    r.anchoredPosition = {-100, -100};
    home.raycastTarget = true;
    producer.gohome = &home.element().addComponent<engine::Button>();

    buildBank(root);
    root.createChild(Controller::ScaleModeController::kElementName)
        .addComponent<Controller::ScaleModeController>();
}

void registerSoloTemplates(engine::Resources& resources) {
    resources.registerTemplate("SoloNote", buildNote);
    resources.registerTemplate(
        "ToneCell", [](Element& e) { buildRow<Controller::ToneCell>(e, kKeyWidth, 30); });
    resources.registerTemplate(
        "ScaleCell", [](Element& e) { buildRow<Controller::ScaleCell>(e, kScaleWidth, 26); });
}

}  // namespace screens
