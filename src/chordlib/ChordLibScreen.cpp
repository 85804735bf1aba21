/*
 * Builds the chord library screen in code: the templates for items made later, then the fixed
 * layout of top bar, filter column and diagram grid. The template builders wire each element to
 * the component that drives it, and `buildCrdOutline` also hands a `ChordGraphic` pointers to the
 * labels it will move and fill. `buildChordLibScreen` registers the templates first and adds the
 * controllers last, when the elements they share the screen with exist. The sizes depend on one
 * another and on constants in `ChordGraphic` and `ChordFilter`, so a change to one often needs a
 * change to another.
 */
#include "chordlib/ChordLibScreen.h"

#include <string>

#include "chordlib/ChordFilter.h"
#include "chordlib/ChordGraphic.h"
#include "chordlib/ChordGrid.h"
#include "chordlib/CrdAddpanelLogic.h"
#include "chordlib/CrdLibController.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "widgets/Widgets.h"

namespace {

namespace ui = screens::ui;

using engine::Element;
using engine::Vec2;

constexpr engine::Color kMuted{0.62f, 0.72f, 0.75f, 1};
constexpr engine::Color kFretNumber{0.71f, 0.99f, 0.99f, 1};  // #b5fefc, as the finger guide
constexpr engine::Color kAccent{1.0f, 0.63f, 0.27f, 1};       // the app's orange
// Diagrams are drawn at this scale of their chart units inside a grid cell.
constexpr float kDiagramScale = 1.15f;

// Anchors e at its parent's centre point (a chart origin) with pivot `pivot`.
void atOrigin(Element& e, Vec2 pos, Vec2 size, Vec2 pivot = {0, 0.5f}) {
    // Both anchors sit on the parent's centre. The chart's "Graphic" element has zero size, so its
    // centre is also its origin, and positions can be given directly in chart units.
    auto& r = e.rect();
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
}

// A list item of the root or mode list: a pill, its lit form while on, a grey label.
void buildListItem(Element& item, Vec2 size, int fontSize) {
    item.rect().sizeDelta = size;
    ui::picture(item, "Images/CrdFilterItem", true);
    ui::litToggle(item, "On", "Images/CrdFilterItemOn");
    // The label has to be named "Text", since `itemText` finds it by that name.
    Element& label = ui::fill(item, "Text");
    ui::label(label, "", fontSize, engine::TextAlign::Center, Controller::FilterItemColors::normal);
}

void buildRootItem(Element& item) {
    buildListItem(item, {140, 60}, 30);
    item.addComponent<Controller::RootItem>();
}

void buildModItem(Element& item) {
    // The height of 46 plus `ChordFilter::kModGap` (4) makes `ChordFilter::kModStep` (50); the
    // three must change together.
    buildListItem(item, {340, 46}, 26);
    item.addComponent<Controller::ModItem>();
}

// A finger label: a bar between two end dots (one dot when both ends meet) and its number.
Element& buildFinger(Element& graphic, int finger) {
    using Controller::ChordGraphic;
    // The label is built one dot wide. `ChordGraphic` later changes only its size and position,
    // and the children follow through their anchors: "Low" stays at the left end, "High" at the
    // right.
    Element& label = graphic.createChild("Finger_" + std::to_string(finger));
    atOrigin(label, {0, 0}, {ChordGraphic::kDotSize, ChordGraphic::kDotSize});
    Element& bar = label.createChild("Bar");
    bar.rect().stretch();
    // The bar is one dot narrower than the label, so it runs from the middle of one end dot to the
    // middle of the other. A barre 154 wide gets a bar of 130; a single dot gets a bar of width 0.
    bar.rect().sizeDelta = {-ChordGraphic::kDotSize, -8};
    ui::picture(bar, "Images/CrdBarre");
    for (const char* end : {"Low", "High"}) {
        Element& dot = label.createChild(end);
        // The first letter picks the end: "Low" gets anchor and pivot 0, "High" gets 1, which
        // keeps both dots inside the label.
        const float ax = end[0] == 'L' ? 0.0f : 1.0f;
        dot.rect().setAnchors({ax, 0.5f}, {ax, 0.5f});
        dot.rect().pivot = {ax, 0.5f};
        dot.rect().sizeDelta = {ChordGraphic::kDotSize, ChordGraphic::kDotSize};
        ui::picture(dot, "Images/FingerDot");
    }
    Element& number = label.createChild("Number");
    // Pinned to the left end, so on a barre the number sits on the "Low" dot and not in the
    // middle.
    number.rect().setAnchors({0, 0.5f}, {0, 0.5f});
    number.rect().pivot = {0, 0.5f};
    number.rect().sizeDelta = {ChordGraphic::kDotSize, ChordGraphic::kDotSize};
    ui::label(number, std::to_string(finger), 18, engine::TextAlign::Center, {1, 1, 1, 1}, true);
    label.setActive(false);
    return label;
}

// "CrdOutline": a card that is the diagram's toggle, the chart, the chord's name, the add button.
void buildCrdOutline(Element& frame) {
    using Controller::ChordGraphic;
    frame.rect().sizeDelta = {552, 240};
    ui::picture(frame, "Images/CrdOutline", true);
    auto& toggle = ui::litToggle(frame, "Glow", "Images/CrdOutlineOn");

    // The name and the hint take the card's right part, clear of the chart at its left.
    Element& name = frame.createChild("ChordName");
    name.rect().sizeDelta = {280, 80};
    name.rect().anchoredPosition = {124, 30};
    auto& nameText = ui::label(name, "", 48, engine::TextAlign::Center, ui::kLight, true);
    Element& hint = frame.createChild("Hint");
    hint.rect().sizeDelta = {280, 40};
    hint.rect().anchoredPosition = {124, -28};
    auto& hintText =
        ui::label(hint, Controller::ChordGraphic::kHintFree, 22, engine::TextAlign::Center, kMuted);

    // The chart's origin: string 6 at x 0, the nut at y 0 (chart units, y up).
    Element& g = frame.createChild("Graphic");
    g.rect().sizeDelta = {0, 0};
    // Chart units are scaled by 1.15 from this point. The board spans x -8 to 143 in chart units,
    // which is about -203 to -30 from the card's centre, and so ends before the name's box, which
    // starts at 124 - 140 = -16.
    g.rect().anchoredPosition = {-194, 76};
    g.rect().localScale = {kDiagramScale, kDiagramScale, 1};
    auto& graphic = g.addComponent<ChordGraphic>();
    // Needed before `ChordGraphic::start` runs, as that binds its handler only when a toggle is
    // set.
    graphic.toggle = &toggle;
    graphic.nameLable = &nameText;
    graphic.hintLable = &hintText;

    Element& board = g.createChild("Board");
    atOrigin(board, {-8, 2}, {151, 160}, {0, 1});
    ui::picture(board, "Images/CrdBoard");
    Element& nut = g.createChild("Nut");
    // The pivot is the lower left corner, so the nut rises from y -1 to 7, just above the first
    // fret row.
    atOrigin(nut, {-4, -1}, {143, 8}, {0, 0});
    ui::picture(nut, "Images/CrdNut");
    graphic.fretNeck = &nut;

    // One number per drawn row, at the same heights that the finger labels use. The box runs from
    // x -44 to -16, which leaves 8 units to the board's edge at -8.
    for (int j = 0; j < 5; ++j) {
        Element& fret = g.createChild("Fret_" + std::to_string(j));
        atOrigin(fret, {-44, ChordGraphic::kFretY0 - ChordGraphic::kFretStep * float(j)}, {28, 24});
        graphic.fretLables[size_t(j)] = &ui::label(fret, std::to_string(1 + j), 18,
                                                   engine::TextAlign::MiddleRight, kFretNumber);
    }
    // Six of each kind cover a chord with every string muted or every string open. The x of 0 is
    // only a starting value: `setCrdGraphic` moves a mark to its string when it shows it.
    for (int k = 0; k < 6; ++k) {
        Element& mute = g.createChild("Mute_" + std::to_string(k));
        atOrigin(mute, {0, ChordGraphic::kMarkY}, {ChordGraphic::kDotSize, ChordGraphic::kDotSize});
        ui::picture(mute, "Images/CrdMute");
        mute.setActive(false);
        graphic.muteLable.push_back(&mute);
        Element& open = g.createChild("Open_" + std::to_string(k));
        atOrigin(open, {0, ChordGraphic::kMarkY}, {ChordGraphic::kDotSize, ChordGraphic::kDotSize});
        ui::picture(open, "Images/CrdOpen");
        open.setActive(false);
        graphic.openLables[size_t(k)] = &open;
    }
    // Finger f goes into slot f - 1, as fingers are numbered from 1.
    for (int f = 1; f <= 4; ++f)
        graphic.fingerLables[size_t(f - 1)] = &buildFinger(g, f);

    // Must be a direct child of the element holding the `ChordGraphic`, because the button's
    // component looks for the diagram on its parent. In chart units (334, -66) comes to about
    // (190, 0) from the card's centre.
    Element& add = g.createChild("AddButton");
    atOrigin(add, {334, -66}, {64, 64}, {0.5f, 0.5f});
    ui::picture(add, "Images/CrdAddButton", true);
    add.addComponent<Controller::CrdGpraphAddButton>();
    // Hidden until the diagram is turned on.
    add.setActive(false);
    graphic.addChordButton = &add;
}

// "CrdOnPanel": a chord of the add panel with its delete button.
void buildCrdOnPanel(Element& item) {
    item.rect().sizeDelta = {160, 100};
    ui::picture(item, "Images/CrdOnPanel");
    Element& label = item.createChild("Text");
    label.rect().stretch();
    // The text box is 130 wide and shifted 10 to the left, so it covers x 5 to 135 of the 160 and
    // leaves more room on the side of the delete button.
    label.rect().sizeDelta = {-30, 0};
    label.rect().anchoredPosition = {-10, 0};
    ui::label(label, "", 36, engine::TextAlign::Center, {1, 1, 1, 1}, true);
    Element& del = item.createChild("DeleteBt");
    del.rect().setAnchors({1, 1}, {1, 1});
    del.rect().pivot = {1, 1};
    // The button is pinned by its own top right corner and stands out 4 units beyond the item's
    // corner.
    del.rect().anchoredPosition = {4, 4};
    del.rect().sizeDelta = {48, 48};
    ui::picture(del, "Images/CrdDelete", true);
    del.addComponent<Controller::crdInDeletBt>();
}

}  // namespace

namespace screens {

// One name stands for all four templates: they are registered together, so finding "CrdOutline"
// means the rest are there, and building the screen again registers nothing twice.
void registerChordLibTemplates(engine::Resources& resources) {
    if (resources.hasTemplate("CrdOutline"))
        return;
    resources.registerTemplate("RootToggleItem", buildRootItem);
    resources.registerTemplate("ModToggleItem", buildModItem);
    resources.registerTemplate("CrdOutline", buildCrdOutline);
    resources.registerTemplate("CrdOnPanel", buildCrdOnPanel);
}

void buildChordLibScreen(Element& root) {
    registerChordLibTemplates(ui::res());

    Element& canvas = root.createChild("Canvas");
    canvas.rect().sizeDelta = engine::kCanvasSize;

    // The start screen's picture with its dimming drawn in, so a frame copies it once.
    Element& bg = canvas.createChild("BackGround");
    ui::picture(bg, "Images/ChordLibBackground");

    Element& main = canvas.createChild("MainArea");
    main.rect().stretch();
    // Takes 40 off each dimension, which leaves a margin of 20 on every side.
    main.rect().sizeDelta = {-40, -40};

    // Top bar: the return button, the title, the add panel.
    Element& back = main.createChild("GoGuitarFromCLib");
    ui::pinTopLeft(back, {100, 100}, 4, 20);
    ui::picture(back, "Images/BackArrow", true);
    back.addComponent<Controller::GoGuitarFromCLib>();
    Element& title = main.createChild("Title");
    ui::pinTopLeft(title, {440, 60}, 130, 22);
    ui::label(title, "Chord Library", 46, engine::TextAlign::MiddleLeft, ui::kLight, true);
    Element& sub = main.createChild("Subtitle");
    ui::pinTopLeft(sub, {440, 36}, 132, 84);
    ui::label(sub, "Pick a root and a chord", 24, engine::TextAlign::MiddleLeft, kMuted);

    Element& panel = main.createChild("CrdAddPanel");
    ui::pinTopLeft(panel, {1300, 135}, 580, 0);
    ui::picture(panel, "Images/ChordBarPanel");
    auto& row = panel.addComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 16;
    // The 196 in front keeps the chords clear of the caption, which ends at 606 + 170 = 776 = 580
    // + 196. Six items need 6 * 160 + 5 * 16 = 1040, and with 196 and 20 of padding that is 1256
    // of the panel's 1300.
    row.padding = {196, 20, 17, 17};
    row.childAlignment = engine::TextAlign::MiddleLeft;
    // A child of the main area, not of the panel, whose layout group would otherwise place the
    // caption in the row as if it were a chord.
    Element& caption = main.createChild("PanelCaption");
    ui::pinTopLeft(caption, {170, 95}, 606, 20);
    // The number is fixed text, while the add button checks `CrdAddpanelLogic::kCapacity`; a new
    // limit has to be entered in both places.
    ui::label(caption, "Chord bar\nup to 6", 26, engine::TextAlign::MiddleLeft, kAccent, true);
    caption.getComponent<engine::Text>()->wrap = true;

    // Left column: roots, then the names of the chosen root.
    Element& filter = main.createChild("Filter");
    ui::pinTopLeft(filter, {560, 885}, 0, 155);
    ui::picture(filter, "Images/PanelBackground");
    Element& rootTitle = filter.createChild("RootTitle");
    ui::pinTopLeft(rootTitle, {190, 70}, 0, 4);
    ui::label(rootTitle, "Root", 30, engine::TextAlign::Center, kAccent, true);
    Element& modeTitle = filter.createChild("ModeTitle");
    ui::pinTopLeft(modeTitle, {370, 70}, 190, 4);
    ui::label(modeTitle, "Chord", 30, engine::TextAlign::Center, kAccent, true);

    Element& rootGrid = filter.createChild("RootGrid");
    ui::pinTopLeft(rootGrid, {140, 792}, 25, 78);
    auto& rootColumn = rootGrid.addComponent<engine::VerticalLayoutGroup>();
    // Twelve roots of height 60 with gaps of 6 take 12 * 60 + 11 * 6 = 786 of the 792 available.
    // This column has no scrolling, so more roots would need smaller items.
    rootColumn.spacing = 6;
    rootGrid.addComponent<engine::ToggleGroup>();

    Element& modScroll = filter.createChild("ModScroll");
    ui::pinTopLeft(modScroll, {340, 790}, 200, 78);
    // The names can be far taller than this window: 38 items take 38 * 50 - 4 = 1896 units against
    // 790. The mask cuts off what lies outside it.
    modScroll.addComponent<engine::RectMask>();
    Element& modGrid = modScroll.createChild("ModGrid");
    ui::pinTopLeft(modGrid, {340, 46}, 0, 0);
    auto& modColumn = modGrid.addComponent<engine::VerticalLayoutGroup>();
    modColumn.spacing = Controller::ChordFilter::kModGap;
    modGrid.addComponent<engine::ToggleGroup>();
    auto& scroll = modScroll.addComponent<engine::ScrollRect>();
    // The scroll component sits on the masked window and moves "ModGrid" inside it, so the mask
    // stays in place while the names move.
    scroll.content = &modGrid;
    scroll.horizontal = false;

    // Right: the grid of diagrams.
    Element& content = main.createChild("Content");
    ui::pinTopLeft(content, {1300, 885}, 580, 155);
    Element& grid = content.createChild("ChordGrid");
    // Anchored and pivoted at the top centre, so added rows extend the grid downwards and the
    // first row stays where it is.
    grid.rect().setAnchors({0.5f, 1}, {0.5f, 1});
    grid.rect().pivot = {0.5f, 1};
    grid.rect().anchoredPosition = {0, -6};
    auto& cells = grid.addComponent<engine::GridLayoutGroup>();
    cells.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    // Two cards of 552 take 1104 of the area's 1300; a third would not fit.
    cells.constraintCount = 2;
    cells.childAlignment = engine::TextAlign::UpperCenter;
    // Touching the chosen diagram again turns it off; a rebuild turns every diagram off.
    grid.addComponent<engine::ToggleGroup>().allowSwitchOff = true;

    Element& controller = root.createChild("CrdLibController");
    controller.addComponent<Controller::StyleController>();
    controller.addComponent<Controller::CrdLibController>();
}

}  // namespace screens
