#pragma once
// What the song list shows: rows whose title holds the search text, of the chosen difficulty,
// in the chosen order. The rows themselves stay in catalogue order in the list controller.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Keyboard.h"
#include "platform/Text.h"

namespace Controller {

class SongListController;
class SongPreview;

/// On the song panel: search, sort and difficulty filter over the list's rows.
class SongListView : public engine::Component {
  public:
    /// Orders of the list.
    enum class Order { Catalogue, Title, Genre, Difficulty, Stars };

    SongListController* list = nullptr;  ///< The rows and the catalogue.
    engine::Text* searchText = nullptr;  ///< The search box's text.
    engine::Image* searchBox = nullptr;  ///< The search box (lit while it takes keys).
    engine::Text* orderText = nullptr;   ///< The sort button's label.
    engine::Text* filterText = nullptr;  ///< The difficulty button's label.
    SongPreview* preview = nullptr;      ///< Plays a song's opening from its row.

    /// The search text (lower case); rows whose title holds it are shown.
    const std::string& query() const { return query_; }
    /// Sets the search text and shows the matching rows.
    void setQuery(const std::string& q);
    /// The current order.
    Order order() const { return order_; }
    /// Sorts the rows (ties keep catalogue order) and updates the button.
    void setOrder(Order o);
    /// The next order, as the sort button steps through them.
    void nextOrder();
    /// Only songs of this difficulty (1..5); 0 shows every difficulty.
    int difficulty() const { return difficulty_; }
    /// Sets the difficulty filter and updates the button.
    void setDifficulty(int d);
    /// The next filter, as the difficulty button steps through them (any, 1 .. 5).
    void nextDifficulty();
    /// Lets the search box take typed keys (letters, digits, space, Backspace; Enter or Escape
    /// end it) or stop taking them.
    void setTyping(bool on);
    /// True while the search box takes keys.
    bool typing() const { return typing_; }
    /// Catalogue positions of the shown rows, top to bottom.
    std::vector<int> shownSongs() const;
    /// Applies search, filter and order to the rows (also after the rows are rebuilt).
    void apply();

    /// Installs the key handler.
    void awake() override;
    /// Stops taking keys once the panel is closed; binds and sorts rows built after awake.
    void update(float dt) override;
    /// Removes the key handler.
    void onDestroy() override;

  private:
    bool key(const engine::KeyEvent& e);
    void bindRows();
    void showLabels();
    std::string query_;
    Order order_ = Order::Catalogue;
    int difficulty_ = 0;
    bool typing_ = false;
    int keyHandler_ = 0;
    size_t appliedRows_ = 0;
};

}  // namespace Controller
