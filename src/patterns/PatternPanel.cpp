#include "patterns/PatternPanel.h"

#include <string>

#include "foundation/ColorBank.h"
#include "guitar/PlayPatternLogic.h"
#include "patterns/ChosenPatCollection.h"
#include "patterns/PatternCell.h"
#include "patterns/PatternSlidPanel.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "widgets/Widgets.h"

namespace {

namespace ui = screens::ui;

using engine::Element;
using engine::Vec2;

// The panel hangs on the right edge over the strings: closed, only its strip (button and
// slots) shows; open, the lists slide in beside it. The left edge stays free for the strings'
// closed markers.
constexpr Vec2 kPanelSize{820, 860};
constexpr float kPanelCentreY = 1080 - 625;  // canvas y (up) of the panel's centre
constexpr float kStripWidth = 139;
constexpr float kClosedX = kPanelSize.x / 2 - kStripWidth;  // 271: only the strip shows
constexpr float kOpenX = -kPanelSize.x / 2;                 // -410: flush with the edge
constexpr float kListWidth = 650;
constexpr Vec2 kCellSize{kListWidth - 16, 74};
constexpr Vec2 kSlotSize{120, 124};

// A list cell: play button, name, add button; the cell is a toggle of its list.
void buildPatternCell(Element& cell) {
    cell.rect().setSize(kCellSize);
    ui::picture(cell, "Images/PatternCell", true);
    ui::litToggle(cell, "Selected", "Images/PatternCellOn");
    auto& c = cell.addComponent<Controller::PatternCell>();

    Element& play = cell.createChild("PlayBt");
    ui::placeTopLeft(play, {60, 60}, 44, kCellSize.y / 2);
    auto& playImage = ui::picture(play, "Images/PatternPlay", true);
    playImage.color = ColorBank::Instance().uiGrayLight;
    play.addComponent<engine::Button>();
    c.PlayBt = &play;

    Element& name = cell.createChild("Text");
    ui::placeTopLeft(name, {kCellSize.x - 180, 60}, 88 + (kCellSize.x - 180) / 2, kCellSize.y / 2);
    c.nameText = &ui::label(name, "", 28, engine::TextAlign::MiddleLeft);
    c.nameText->color = ColorBank::Instance().uiGrayLight;

    Element& add = cell.createChild("Addbt");
    ui::placeTopLeft(add, {56, 56}, kCellSize.x - 44, kCellSize.y / 2);
    ui::picture(add, Controller::PatternCell::kAddPicture, true);
    add.addComponent<Controller::PatCellAddbt>().parent = &cell;
    add.setActive(false);
    c.Addbt = &add;
}

// A slot of the chosen-pattern group: icon, short name, delete button, its own player.
void buildSlot(Element& slot) {
    slot.rect().setSize(kSlotSize);
    ui::picture(slot, "Images/PatternSlot", true);
    ui::litToggle(slot, "On", "Images/PatternSlotOn");
    auto& s = slot.addComponent<Controller::PatInGroup>();
    s.player = &slot.addComponent<Logic::PlayPatternLogic>();

    for (const char* which : {"StrumImg", "FingerImg"}) {
        Element& icon = slot.createChild(which);
        ui::placeTopLeft(icon, {40, 40}, kSlotSize.x / 2, 30);
        ui::picture(icon,
                    which == std::string("StrumImg") ? "Images/IconStrum" : "Images/IconFinger");
        icon.setActive(false);
        (which == std::string("StrumImg") ? s.strumImg : s.fingerImg) = &icon;
    }
    Element& name = slot.createChild("Text");
    // Up to three lines of the smallest text under the icon.
    ui::placeTopLeft(name, {kSlotSize.x - 6, 70}, kSlotSize.x / 2, 52 + 35);
    s.nameText = &ui::label(name, "", 20, engine::TextAlign::Center);
    s.nameText->wrap = true;

    Element& del = slot.createChild("DeletBt");
    ui::placeTopLeft(del, {44, 44}, kSlotSize.x - 14, 14);
    ui::picture(del, "Images/SlotDelete", true);
    del.addComponent<Controller::PatInGroupDeBt>().parent = &slot;
    del.setActive(false);
    s.deletBt = &del;
}

Element& tab(Element& tabs, const char* name, const char* caption, float x) {
    Element& t = tabs.createChild(name);
    ui::placeTopLeft(t, {300, 64}, x, 32);
    auto& image = ui::picture(t, "Images/PatternTab", true);
    image.color = ColorBank::Instance().uiGrayDeep;
    auto& toggle = t.addComponent<engine::Toggle>();
    toggle.setGroup(tabs.getComponent<engine::ToggleGroup>());
    auto& category = t.addComponent<Controller::PatCategory>();
    toggle.addListener([&category](bool on) { category.onToggle(on); });
    Element& text = t.createChild("Text");
    text.rect().stretch();
    ui::label(text, caption, 30, engine::TextAlign::Center).bold = true;
    return t;
}

Element& patternList(Element& view, const char* name) {
    Element& list = view.createChild(name);
    ui::placeTopLeft(list, {kListWidth, 16}, kListWidth / 2, 0);
    list.rect().pivot = {0.5f, 1};
    auto& layout = list.addComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 8;
    layout.padding = {8, 8, 8, 8};
    list.addComponent<engine::ToggleGroup>();
    return list;
}

}  // namespace

namespace screens {

void buildPatternPanel(Element& root) {
    ui::res().registerTemplate("Pattern", buildPatternCell);
    ui::res().registerTemplate("PatInGroup", buildSlot);

    Element& panel = root.createChild("PannelVertcal");
    auto& r = panel.rect();
    r.setAnchors({1, 0}, {1, 0});
    r.setSize(kPanelSize);
    r.anchoredPosition = {kClosedX, kPanelCentreY};
    ui::picture(panel, "Images/PatternPanel");

    // The lists' area, beside the strip; it takes touches so a tap between cells never
    // strums the string below.
    Element& area = panel.createChild("PatternArea");
    ui::placeTopLeft(area, {kPanelSize.x - kStripWidth, kPanelSize.y},
                     kStripWidth + (kPanelSize.x - kStripWidth) / 2, kPanelSize.y / 2);
    ui::picture(area, "Images/PatternArea", true);
    Element& tabs = area.createChild("Tabs");
    ui::placeTopLeft(tabs, {kListWidth, 64}, (kPanelSize.x - kStripWidth) / 2, 52);
    tabs.addComponent<engine::ToggleGroup>();
    Element& strumTab = tab(tabs, "StrumTitle", "Strumming", 165);
    tab(tabs, "FingerTitle", "Finger-picking", kListWidth - 165);

    Element& view = area.createChild("Pattern_List");
    ui::placeTopLeft(view, {kListWidth, kPanelSize.y - 120}, (kPanelSize.x - kStripWidth) / 2,
                     100 + (kPanelSize.y - 120) / 2);
    ui::picture(view, "Images/PatternListBg", true);
    auto& scroll = view.addComponent<engine::ScrollRect>();
    scroll.horizontal = false;
    patternList(view, "Strumming Pattern List");
    patternList(view, "Fingering Pattern List").setActive(false);
    // The strum tab starts selected (dark), as the strum list is the one shown.
    if (auto* t = strumTab.getComponent<engine::Toggle>())
        t->setIsOn(true, false);
    if (auto* image = strumTab.getComponent<engine::Image>())
        image->color = ColorBank::Instance().uiGrayDark;
    area.setActive(false);

    // The strip: the panel's button on top, the five slots below it.
    Element& button = panel.createChild("PatternBtn");
    ui::placeTopLeft(button, {110, 110}, kStripWidth / 2 + 4, 64);
    ui::picture(button, "Images/PatternButton", true);
    auto& slide = button.addComponent<Controller::PatternSlidPanel>();
    slide.patternPanelRect = &panel;
    slide.patternList = &area;
    slide.panelOpenX = kOpenX;
    slide.panelClosedX = kClosedX;
    // The chord bar sits above the panel here, so it stays where it is.
    if (Element* bar = root.find("ChordBarPanel")) {
        slide.crdPanelRect = bar;
        slide.crdOpenY = slide.crdClosedY = bar->rect().anchoredPosition.y;
    }

    Element& group = panel.createChild("Pattern_Group");
    ui::placeTopLeft(group, {kStripWidth, 5 * kSlotSize.y + 4 * 8}, kStripWidth / 2 + 4,
                     130 + (5 * kSlotSize.y + 4 * 8) / 2);
    auto& layout = group.addComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 8;
    layout.childAlignment = engine::TextAlign::UpperCenter;
    group.addComponent<engine::ToggleGroup>().allowSwitchOff = true;
}

}  // namespace screens
