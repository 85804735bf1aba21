#include "patterns/ProgressionPanel.h"

#include <string>

#include "guitar/PlayPatternLogic.h"
#include "patterns/ProgressionLogic.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "widgets/Widgets.h"

namespace {

namespace ui = screens::ui;

using engine::Element;
using engine::Vec2;

// The list opens over the right part of the strings, where the pattern panel was (it hides
// while this panel is open); the chord bar stays on top, so its new chords are in sight.
constexpr Vec2 kViewSize{Controller::ProgressionLogic::kListWidth + 20, 860};
constexpr Vec2 kCellSize{
    Controller::ProgressionLogic::kListWidth,
    Controller::ProgressionLogic::kCellPitch - Controller::ProgressionLogic::kCellGap};

// One progression: its name with its chords, its tempo, play and add. It plays on the panel's
// player (the panel sets it), which outlives the hidden list.
void buildProgressionCell(Element& cell) {
    cell.rect().setSize(kCellSize);
    ui::picture(cell, "Images/ProgressionCell", true);
    auto& c = cell.addComponent<Controller::ProgressionCell>();

    Element& play = cell.createChild("ProgressionPlayBt");
    ui::placeTopLeft(play, {64, 64}, 48, kCellSize.y / 2);
    ui::picture(play, "Images/PatternPlay", true);
    c.playBt = &play.addComponent<engine::Button>();

    constexpr float kTempoWidth = 120;
    constexpr float kNameWidth = kCellSize.x - 200 - kTempoWidth;
    Element& name = cell.createChild("Text");
    ui::placeTopLeft(name, {kNameWidth, 80}, 96 + kNameWidth / 2, kCellSize.y / 2);
    c.nameText = &ui::label(name, "", 30, engine::TextAlign::MiddleLeft);
    c.nameText->wrap = true;

    Element& tempo = cell.createChild("Tempo");
    ui::placeTopLeft(tempo, {kTempoWidth, 64}, 96 + kNameWidth + kTempoWidth / 2, kCellSize.y / 2);
    c.tempoText =
        &ui::label(tempo, "", 26, engine::TextAlign::Center, engine::Color::fromHex("#b5fefc"));

    Element& add = cell.createChild("ProgressionAddBt");
    ui::placeTopLeft(add, {64, 64}, kCellSize.x - 48, kCellSize.y / 2);
    ui::picture(add, "Images/ProgressionAdd", true);
    c.addBt = &add.addComponent<engine::Button>();
}

}  // namespace

namespace screens {

void buildProgressionPanel(Element& root) {
    ui::res().registerTemplate("Progression", buildProgressionCell);

    Element& area = root.createChild("ProgressionArea");
    area.rect().stretch();
    auto& logic = area.addComponent<Controller::ProgressionLogic>();
    // After the logic, whose chord changes must come before the step due with them.
    logic.player = &area.addComponent<Logic::PlayPatternLogic>();

    // The edit button sits at the chord bar's right end, before the song button.
    Element& edit = area.createChild("ProgressionEditBt");
    ui::placeTopLeft(edit, {56, 56}, 1170, 100);
    ui::picture(edit, "Images/ProgressionEdit", true);
    logic.editBT = &edit.addComponent<engine::Button>();

    Element& view = area.createChild("ProgressionView");
    ui::placeTopLeft(view, kViewSize, 1920 - 20 - kViewSize.x / 2, 195 + kViewSize.y / 2);
    ui::picture(view, "Images/ProgressionPanel", true);
    auto& scroll = view.addComponent<engine::ScrollRect>();
    scroll.horizontal = false;
    Element& list = view.createChild("ProgressionList");
    ui::placeTopLeft(list, {Controller::ProgressionLogic::kListWidth, 0}, kViewSize.x / 2, 0);
    list.rect().pivot = {0.5f, 1};
    auto& layout = list.addComponent<engine::VerticalLayoutGroup>();
    layout.spacing = Controller::ProgressionLogic::kCellGap;
    scroll.content = &list;
    view.setActive(false);
    logic.progressionList = &list;
    logic.progressionView = &view;

    logic.verticalPanel = root.find("PannelVertcal");
    logic.playBt = root.find("SongButton");
    logic.guitarBt = root.find("GuitarLibButton");
    logic.crdLibBt = root.find("ChordLibButton");
    logic.soloBt = root.find("SoloButton");
    logic.crdGraphic = root.find("CrdGraphic");
    // Here the chord bar already sits above the list, so it keeps its place.
    if (Element* bar = root.find("ChordBarPanel")) {
        logic.chordPanel = bar;
        logic.chordPanelOpenY = logic.chordPanelClosedY = bar->rect().anchoredPosition.y;
    }
}

}  // namespace screens
