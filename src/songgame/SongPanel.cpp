#include <string>

#include "platform/Engine.h"
#include "platform/LayoutGroup.h"
#include "platform/ScrollRect.h"
#include "songgame/MelodyVoice.h"
#include "songgame/SongGameScreen.h"
#include "songgame/SongListController.h"
#include "songgame/SongListView.h"
#include "songgame/SongPreview.h"
#include "widgets/Widgets.h"

namespace screens {

namespace {

using engine::Element;

constexpr engine::Vec2 kRowSize{1100, 78};  // 50 units apart: 128 per song

// One song row: title and genre on the left, three stars, the PLAY button on the right.
void buildSongRow(Element& row) {
    row.rect().setSize(kRowSize);
    ui::picture(row, "Images/SongRow");
    auto& cell = row.addComponent<Controller::SongCell>();
    // The title ends before the stars (a long one is cut with "…").
    auto& title = ui::text(row, "Title", "", 32, {-205, 14}, {630, 40}, ui::kLight, true);
    title.alignment = engine::TextAlign::MiddleLeft;
    title.wrap = false;
    // One line: a little smaller first, then cut with "…".
    title.fit = true;
    title.minFontSize = 26;
    cell.songTitle = &title;
    auto& genre = ui::text(row, "Genre", "", 22, {-330, -21}, {380, 30}, ui::kTeal);
    genre.alignment = engine::TextAlign::MiddleLeft;
    genre.wrap = false;
    cell.songStyle = &genre;
    auto& difficulty = ui::text(row, "Difficulty", "", 22, {-75, -21}, {150, 30}, ui::kLight);
    difficulty.alignment = engine::TextAlign::MiddleRight;
    difficulty.wrap = false;
    cell.difficultyText = &difficulty;
    for (int i = 0; i < 3; ++i) {
        const float x = 170 + 56 * float(i);
        ui::image(row, "StarSlot_" + std::to_string(i), "Images/StarSlot", {x, 0}, {50, 50});
        cell.rankStars[size_t(i)] =
            &ui::image(row, "Star_" + std::to_string(i), "Images/SongStar", {x, 0}, {44, 44});
    }
    auto& bt = ui::image(row, "SongPlay", "Images/ButtonPlain", {430, 0}, {200, 60});
    bt.raycastTarget = true;
    cell.btImage = &bt;
    auto& label = ui::text(bt.element(), "Label", "", 28, {14, 0}, {120, 50}, ui::kLight, true);
    label.wrap = false;
    cell.btText = &label;
    cell.btIcon = &ui::image(bt.element(), "Icon", "", {-58, 0}, {19, 20});
    cell.songBt = &bt.element().addComponent<engine::Button>();
    // A few seconds of the song before choosing it (after PLAY: a row's first button plays).
    ui::button(row, "SongListen", "Images/ButtonDark", "Listen", {60, -21}, {100, 34}, ui::kTeal,
               20);
}

}  // namespace

Element& buildSongPanel(Element& root) {
    auto& resources = engine::Engine::current().resources();
    if (!resources.hasTemplate("Templates/SongRow"))
        resources.registerTemplate("Templates/SongRow", buildSongRow);
    auto& bg = ui::image(root, "SongPanel", "Images/PanelBackground", {0, -20}, {1240, 900});
    bg.raycastTarget = true;  // touches on the panel never reach the strings below
    Element& panel = bg.element();
    ui::text(panel, "Title", "Songs", 48, {0, 392}, {600, 70}, ui::kTeal, true);

    auto& close = ui::image(panel, "SongPanelClose", "Images/QuitButtonBg", {560, 392}, {84, 84});
    close.raycastTarget = true;
    ui::image(close.element(), "Icon", "Images/IconQuitGame", {0, 0}, {84, 84});
    auto& closeBt = close.element().addComponent<engine::Button>();

    // The tune's own voice under the strums: on unless the player turned it off.
    auto& melody = ui::image(panel, "MelodyToggle", "Images/ButtonDark", {-105, 242}, {200, 56});
    melody.raycastTarget = true;
    auto& melodyOn = ui::litToggle(melody.element(), "On", "Images/ButtonTeal");
    ui::text(melody.element(), "Label", "Melody", 28, {0, 0}, {200, 60}, ui::kLight, true);
    melodyOn.setIsOn(Controller::MelodyVoice::enabled(), false);
    melodyOn.addListener([](bool on) { Controller::MelodyVoice::setEnabled(on); });

    // Search, order and difficulty over the list.
    auto& search = ui::image(panel, "SongSearch", "Images/ButtonDark", {-400, 242}, {340, 56});
    search.raycastTarget = true;
    auto& searchText = ui::text(search.element(), "Text", "", 28, {0, 0}, {300, 50}, ui::kLight);
    searchText.alignment = engine::TextAlign::MiddleLeft;
    searchText.wrap = false;
    auto& searchBt = search.element().addComponent<engine::Button>();
    auto& sortBt = ui::button(panel, "SongSort", "Images/ButtonDark", "", {175, 242}, {260, 56},
                              ui::kLight, 26);
    auto& filterBt = ui::button(panel, "SongFilter", "Images/ButtonDark", "", {445, 242}, {250, 56},
                                ui::kLight, 26);

    Element& view = panel.createChild("SongScroll");
    ui::place(view, {0, -120}, {1140, 640});
    view.addComponent<engine::RectMask>();
    auto& viewHit = view.addComponent<engine::Image>();
    viewHit.color = {0, 0, 0, 0};  // invisible, but a drag anywhere in the list scrolls it
    Element& content = view.createChild("SongList");
    auto& r = content.rect();
    r.setAnchors({0.5f, 1}, {0.5f, 1});
    r.pivot = {0.5f, 1};
    r.anchoredPosition = {0, 0};
    auto& layout = content.addComponent<engine::VerticalLayoutGroup>();
    layout.spacing = Controller::SongListController::kRowPitch - kRowSize.y;
    auto& scroll = view.addComponent<engine::ScrollRect>();
    scroll.content = &content;
    scroll.horizontal = false;

    // On a shown element of its own: the rows are built when the screen starts, panel closed.
    auto& list = root.createChild("SongListLogic").addComponent<Controller::SongListController>();
    list.songPanel = &panel;
    list.scrollRect = &view;
    list.listContent = &content;
    list.quitButton = &closeBt;
    auto& shownRows = list.element().addComponent<Controller::SongListView>();
    shownRows.list = &list;
    shownRows.searchText = &searchText;
    shownRows.searchBox = &search;
    shownRows.orderText = sortBt.element().find("Label")->getComponent<engine::Text>();
    shownRows.filterText = filterBt.element().find("Label")->getComponent<engine::Text>();
    auto& preview = list.element().addComponent<Controller::SongPreview>();
    preview.panel = &panel;
    shownRows.preview = &preview;
    searchBt.addListener([&shownRows] { shownRows.setTyping(!shownRows.typing()); });
    sortBt.addListener([&shownRows] { shownRows.nextOrder(); });
    filterBt.addListener([&shownRows] { shownRows.nextDifficulty(); });
    shownRows.apply();
    panel.setActive(false);
    return panel;
}

}  // namespace screens
