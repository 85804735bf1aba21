/*
 * Builds the chord library's element tree in code: a top bar with the chord panel, a column of
 * root and chord lists, and a grid for chord diagrams. The lists, the grid and the panel start out
 * empty; the repeated pieces are registered as templates, to be instantiated by name. The small
 * helpers at the top set anchors, pictures and texts in one uniform way. Components find some
 * children by name and are handed others as pointers, so names and wiring have to stay in step
 * with the controller code.
 */
#include "app/screens/ChordLibScreen.h"

#include <string>

#include "chordlib/ChordFilter.h"
#include "chordlib/ChordGraphic.h"
#include "chordlib/ChordGrid.h"
#include "chordlib/CrdAddpanelLogic.h"
#include "chordlib/CrdLibController.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace {

using engine::Element;
using engine::Vec2;

constexpr engine::Color kLight{0.93f, 0.97f, 0.98f, 1};
constexpr engine::Color kMuted{0.62f, 0.72f, 0.75f, 1};
constexpr engine::Color kFretNumber{0.71f, 0.99f, 0.99f, 1};  // #b5fefc, as the finger guide
constexpr engine::Color kAccent{1.0f, 0.63f, 0.27f, 1};       // the app's orange
// Diagrams are drawn at this scale of their chart units inside a grid cell.
constexpr float kDiagramScale = 1.15f;

engine::Resources& res() {
    return engine::Engine::current().resources();
}

// Anchors e at its parent's top-left with its own top-left pivot, `x` right and `y` down.
void topLeft(Element& e, float x, float y, Vec2 size) {
    // The y axis points up, so the distance down is negated: x 4 and y 20 become the position {4,
    // -20}.
    auto& r = e.rect();
    r.setAnchors({0, 1}, {0, 1});
    r.pivot = {0, 1};
    r.anchoredPosition = {x, -y};
    r.sizeDelta = size;
}

// Anchors e at its parent's centre point (a chart origin) with pivot `pivot`.
void atOrigin(Element& e, Vec2 pos, Vec2 size, Vec2 pivot = {0, 0.5f}) {
    // With the default pivot, `pos` is the middle of the element's left edge; other pivots let a
    // piece hang from the point or stand on it.
    auto& r = e.rect();
    r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
}

// Pictures ignore touches unless `hits` is set, so decoration does not take a touch meant for the
// toggle or button it belongs to.
engine::Image& picture(Element& e, const std::string& path, bool hits = false) {
    auto& image = e.addComponent<engine::Image>(res().picture(path));
    image.raycastTarget = hits;
    return image;
}

engine::Text& text(Element& e, const std::string& words, int size, engine::Color color,
                   bool bold = false, engine::TextAlign align = engine::TextAlign::Center) {
    auto& t = e.addComponent<engine::Text>(words);
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    // Wrapping is off by default; a caller with longer text turns it on afterwards.
    t.wrap = false;
    t.alignment = align;
    return t;
}

// A list item of the root or mode list: a pill, its lit form while on, a grey label.
void buildListItem(Element& item, Vec2 size, int fontSize) {
    item.rect().sizeDelta = size;
    picture(item, "Images/CrdFilterItem", true);
    Element& on = item.createChild("On");
    on.rect().stretch();
    picture(on, "Images/CrdFilterItemOn");
    // Starts hidden to match a toggle that is off; as the toggle's graphic it is the part that
    // marks the on state.
    on.setActive(false);
    // Has to be called "Text", the name by which itemText finds an item's label.
    Element& label = item.createChild("Text");
    label.rect().stretch();
    text(label, "", fontSize, Controller::FilterItemColors::normal);
    auto& toggle = item.addComponent<engine::Toggle>();
    toggle.graphic = &on;
}

void buildRootItem(Element& item) {
    buildListItem(item, {140, 60}, 30);
    item.addComponent<Controller::RootItem>();
}

void buildModItem(Element& item) {
    buildListItem(item, {340, 46}, 26);
    item.addComponent<Controller::ModItem>();
}

// A finger label: a bar between two end dots (one dot when both ends meet) and its number.
Element& buildFinger(Element& graphic, int finger) {
    using Controller::ChordGraphic;
    Element& label = graphic.createChild("Finger_" + std::to_string(finger));
    atOrigin(label, {0, 0}, {ChordGraphic::kDotSize, ChordGraphic::kDotSize});
    Element& bar = label.createChild("Bar");
    bar.rect().stretch();
    // On a stretched rect sizeDelta is relative to the parent, so the bar is one dot narrower than
    // the label and its ends lie at the centres of the two end dots. When the label is a single
    // dot wide, the bar's width is 0 and both dots coincide.
    bar.rect().sizeDelta = {-ChordGraphic::kDotSize, -8};
    picture(bar, "Images/CrdBarre");
    for (const char* end : {"Low", "High"}) {
        Element& dot = label.createChild(end);
        // Low takes the left end and High the right. Using the same x for anchor and pivot keeps
        // each dot flush inside its end, however wide the label becomes.
        const float ax = end[0] == 'L' ? 0.0f : 1.0f;
        dot.rect().setAnchors({ax, 0.5f}, {ax, 0.5f});
        dot.rect().pivot = {ax, 0.5f};
        dot.rect().sizeDelta = {ChordGraphic::kDotSize, ChordGraphic::kDotSize};
        picture(dot, "Images/FingerDot");
    }
    Element& number = label.createChild("Number");
    // Anchored to the left end rather than the centre, so on a wide label the number stays on the
    // Low dot.
    number.rect().setAnchors({0, 0.5f}, {0, 0.5f});
    number.rect().pivot = {0, 0.5f};
    number.rect().sizeDelta = {ChordGraphic::kDotSize, ChordGraphic::kDotSize};
    text(number, std::to_string(finger), 15, {1, 1, 1, 1}, true);
    label.setActive(false);
    return label;
}

// "CrdOutline": a card that is the diagram's toggle, the chart, the chord's name, the add button.
void buildCrdOutline(Element& frame) {
    using Controller::ChordGraphic;
    // The toggle, the two texts and the chart pieces are handed to ChordGraphic as pointers. They
    // all live inside this frame, so they belong to the same card as the component that uses them.
    frame.rect().sizeDelta = {552, 240};
    picture(frame, "Images/CrdOutline", true);
    Element& glow = frame.createChild("Glow");
    glow.rect().stretch();
    picture(glow, "Images/CrdOutlineOn");
    glow.setActive(false);
    auto& toggle = frame.addComponent<engine::Toggle>();
    toggle.graphic = &glow;

    Element& name = frame.createChild("ChordName");
    name.rect().sizeDelta = {250, 80};
    name.rect().anchoredPosition = {60, 30};
    auto& nameText = text(name, "", 48, kLight, true);
    Element& hint = frame.createChild("Hint");
    hint.rect().sizeDelta = {250, 40};
    hint.rect().anchoredPosition = {60, -28};
    auto& hintText = text(hint, Controller::ChordGraphic::kHintFree, 22, kMuted);

    // The chart's origin: string 6 at x 0, the nut at y 0 (chart units, y up).
    Element& g = frame.createChild("Graphic");
    // With no size, the element's centre and its corners are one point, and that point is the
    // origin for every atOrigin call below.
    g.rect().sizeDelta = {0, 0};
    g.rect().anchoredPosition = {-194, 76};
    // Children are placed in chart units and scaled together: the add button at {334, -66} ends up
    // 384.1 right of the origin and 75.9 below it.
    g.rect().localScale = {kDiagramScale, kDiagramScale, 1};
    auto& graphic = g.addComponent<ChordGraphic>();
    graphic.toggle = &toggle;
    graphic.nameLable = &nameText;
    graphic.hintLable = &hintText;

    Element& board = g.createChild("Board");
    // The top-left pivot makes the board hang from y 2 down to -158, covering x -8 to 143.
    atOrigin(board, {-8, 2}, {151, 160}, {0, 1});
    picture(board, "Images/CrdBoard");
    Element& nut = g.createChild("Nut");
    // The bottom-left pivot makes the nut stand on y -1 and reach up to 7, across the top of the
    // board.
    atOrigin(nut, {-4, -1}, {143, 8}, {0, 0});
    picture(nut, "Images/CrdNut");
    graphic.fretNeck = &nut;

    for (int j = 0; j < 5; ++j) {
        Element& fret = g.createChild("Fret_" + std::to_string(j));
        // Each label sits one fret step lower than the last. The box spans x -44 to -16 and its
        // text is right-aligned, so the numbers line up just left of the board. They start as 1 to
        // 5.
        atOrigin(fret, {-44, ChordGraphic::kFretY0 - ChordGraphic::kFretStep * float(j)}, {28, 24});
        graphic.fretLables[size_t(j)] = &text(fret, std::to_string(1 + j), 15, kFretNumber, false,
                                              engine::TextAlign::MiddleRight);
    }
    // Each string gets a mute mark and an open mark, both hidden and both at x 0 for now. The mute
    // list grows by push_back while the open marks are stored by index, so position k means the
    // same string in both.
    for (int k = 0; k < 6; ++k) {
        Element& mute = g.createChild("Mute_" + std::to_string(k));
        atOrigin(mute, {0, ChordGraphic::kMarkY}, {ChordGraphic::kDotSize, ChordGraphic::kDotSize});
        picture(mute, "Images/CrdMute");
        mute.setActive(false);
        graphic.muteLable.push_back(&mute);
        Element& open = g.createChild("Open_" + std::to_string(k));
        atOrigin(open, {0, ChordGraphic::kMarkY}, {ChordGraphic::kDotSize, ChordGraphic::kDotSize});
        picture(open, "Images/CrdOpen");
        open.setActive(false);
        graphic.openLables[size_t(k)] = &open;
    }
    // Fingers count from 1 and slots from 0, so finger 1 is in slot 0.
    for (int f = 1; f <= 4; ++f)
        graphic.fingerLables[size_t(f - 1)] = &buildFinger(g, f);

    Element& add = g.createChild("AddButton");
    atOrigin(add, {334, -66}, {64, 64}, {0.5f, 0.5f});
    picture(add, "Images/CrdAddButton", true);
    add.addComponent<Controller::CrdGpraphAddButton>();
    // Hidden at first; ChordGraphic gets the pointer to it.
    add.setActive(false);
    graphic.addChordButton = &add;
}

// "CrdOnPanel": a chord of the add panel with its delete button.
void buildCrdOnPanel(Element& item) {
    item.rect().sizeDelta = {160, 100};
    picture(item, "Images/CrdOnPanel");
    Element& label = item.createChild("Text");
    label.rect().stretch();
    // Of the item's 160 width the text keeps 130, shifted 10 to the left, away from the delete
    // button in the right corner.
    label.rect().sizeDelta = {-30, 0};
    label.rect().anchoredPosition = {-10, 0};
    text(label, "", 36, {1, 1, 1, 1}, true);
    Element& del = item.createChild("DeleteBt");
    del.rect().setAnchors({1, 1}, {1, 1});
    del.rect().pivot = {1, 1};
    // With anchor and pivot both at the top-right corner, positive offsets push the button 4 units
    // beyond the item's edge on both sides.
    del.rect().anchoredPosition = {4, 4};
    del.rect().sizeDelta = {48, 48};
    picture(del, "Images/CrdDelete", true);
    del.addComponent<Controller::crdInDeletBt>();
}

}  // namespace

void registerChordLibTemplates(engine::Resources& resources) {
    // One name stands for all four, as they are registered together; building the screen again
    // then leaves them as they are. A template added here needs no test of its own.
    if (resources.hasTemplate("CrdOutline"))
        return;
    resources.registerTemplate("RootToggleItem", buildRootItem);
    resources.registerTemplate("ModToggleItem", buildModItem);
    resources.registerTemplate("CrdOutline", buildCrdOutline);
    resources.registerTemplate("CrdOnPanel", buildCrdOnPanel);
}

void buildChordLibScreen(Element& root) {
    // Comes first, so the templates exist before any component on this screen asks for them by
    // name.
    registerChordLibTemplates(res());

    Element& canvas = root.createChild("Canvas");
    canvas.rect().sizeDelta = engine::kCanvasSize;

    // The start screen's picture with its dimming drawn in, so a frame copies it once.
    Element& bg = canvas.createChild("BackGround");
    picture(bg, "Images/ChordLibBackground");

    Element& main = canvas.createChild("MainArea");
    main.rect().stretch();
    // Leaves a margin of 20 on each side of the canvas.
    main.rect().sizeDelta = {-40, -40};

    // Top bar: the return button, the title, the add panel.
    Element& back = main.createChild("GoGuitarFromCLib");
    topLeft(back, 4, 20, {100, 100});
    picture(back, "Images/BackArrow", true);
    back.addComponent<Controller::GoGuitarFromCLib>();
    Element& title = main.createChild("Title");
    topLeft(title, 130, 22, {440, 60});
    text(title, "Chord Library", 46, kLight, true, engine::TextAlign::MiddleLeft);
    Element& sub = main.createChild("Subtitle");
    topLeft(sub, 132, 84, {440, 36});
    text(sub, "Pick a root and a chord", 24, kMuted, false, engine::TextAlign::MiddleLeft);

    Element& panel = main.createChild("CrdAddPanel");
    topLeft(panel, 580, 0, {1300, 135});
    picture(panel, "Images/ChordBarPanel");
    auto& row = panel.addComponent<engine::HorizontalLayoutGroup>();
    row.spacing = 16;
    // The wide first padding keeps the row clear of the caption: it begins at 580 + 196 = 776,
    // where the caption's box ends (606 + 170).
    row.padding = {196, 20, 17, 17};
    row.childAlignment = engine::TextAlign::MiddleLeft;
    // A child of MainArea, not of the panel, since the panel's layout group would otherwise place
    // it as one of the chords.
    Element& caption = main.createChild("PanelCaption");
    topLeft(caption, 606, 20, {170, 95});
    text(caption, "Chord bar\nup to 6", 26, kAccent, true, engine::TextAlign::MiddleLeft);
    caption.getComponent<engine::Text>()->wrap = true;

    // Left column: roots, then the names of the chosen root.
    Element& filter = main.createChild("Filter");
    topLeft(filter, 0, 155, {560, 885});
    picture(filter, "Images/PanelBackground");
    Element& rootTitle = filter.createChild("RootTitle");
    topLeft(rootTitle, 0, 4, {190, 70});
    text(rootTitle, "Root", 30, kAccent, true);
    Element& modeTitle = filter.createChild("ModeTitle");
    topLeft(modeTitle, 190, 4, {370, 70});
    text(modeTitle, "Chord", 30, kAccent, true);

    Element& rootGrid = filter.createChild("RootGrid");
    // Room for twelve roots: twelve items of 60 with eleven gaps of 6 need 786 of the 792 units.
    topLeft(rootGrid, 25, 78, {140, 792});
    auto& rootColumn = rootGrid.addComponent<engine::VerticalLayoutGroup>();
    rootColumn.spacing = 6;
    // makeItem takes the group from the list element itself, so it has to sit here for the items
    // to exclude each other.
    rootGrid.addComponent<engine::ToggleGroup>();

    Element& modScroll = filter.createChild("ModScroll");
    topLeft(modScroll, 200, 78, {340, 790});
    modScroll.addComponent<engine::RectMask>();
    // The moving part of the list, inside the fixed and masked ModScroll. It must stay a direct
    // child, because generateModFilter looks for the ScrollRect on the list's parent. The height
    // of one item is only a start; that method sets the real one.
    Element& modGrid = modScroll.createChild("ModGrid");
    topLeft(modGrid, 0, 0, {340, 46});
    auto& modColumn = modGrid.addComponent<engine::VerticalLayoutGroup>();
    modColumn.spacing = Controller::ChordFilter::kModGap;
    modGrid.addComponent<engine::ToggleGroup>();
    auto& scroll = modScroll.addComponent<engine::ScrollRect>();
    scroll.content = &modGrid;
    scroll.horizontal = false;

    // Right: the grid of diagrams.
    Element& content = main.createChild("Content");
    // Lines up with its neighbours: the left edge at 580 and the right at 1880 match the chord
    // panel, and the bottom at 1040 matches the filter column.
    topLeft(content, 580, 155, {1300, 885});
    Element& grid = content.createChild("ChordGrid");
    // Held at the top centre, so the grid grows downwards and stays centred as its size changes.
    grid.rect().setAnchors({0.5f, 1}, {0.5f, 1});
    grid.rect().pivot = {0.5f, 1};
    grid.rect().anchoredPosition = {0, -6};
    auto& cells = grid.addComponent<engine::GridLayoutGroup>();
    cells.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    cells.constraintCount = 2;
    cells.childAlignment = engine::TextAlign::UpperCenter;
    // Touching the chosen diagram again turns it off; a rebuild turns every diagram off.
    grid.addComponent<engine::ToggleGroup>().allowSwitchOff = true;

    // Placed beside the canvas and created last, when the elements above already exist.
    Element& controller = root.createChild("CrdLibController");
    controller.addComponent<Controller::StyleController>();
    controller.addComponent<Controller::CrdLibController>();
}
