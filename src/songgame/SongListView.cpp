/*
 * Narrows and sorts the song list by moving and hiding row elements, while the controller's
 * vectors keep catalogue order. Each change of search text, order or difficulty goes through
 * apply(), which refreshes the labels, sorts an index list, places the rows and resizes the
 * content. Rows may appear after this component, so update() compares row counts and then binds
 * the row buttons before applying. Typed keys arrive through a keyboard handler that reacts only
 * while the search box is in typing mode.
 */
#include "songgame/SongListView.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>

#include "foundation/UserDao.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/ScrollRect.h"
#include "songgame/SongListController.h"
#include "songgame/SongPreview.h"

namespace Controller {

namespace {

std::string lower(std::string s) {
    // The cast matters for bytes above 127: where char is signed they are negative, and passing
    // such a value to tolower is undefined.
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const char* orderName(SongListView::Order o) {
    switch (o) {
        case SongListView::Order::Title:
            return "Sort: Title";
        case SongListView::Order::Genre:
            return "Sort: Genre";
        case SongListView::Order::Difficulty:
            return "Sort: Difficulty";
        case SongListView::Order::Stars:
            return "Sort: Stars";
        default:
            return "Sort: List";
    }
}

}  // namespace

void SongListView::awake() {
    // The returned id is kept because onDestroy needs it to remove the handler, whose lambda holds
    // this object's pointer.
    keyHandler_ = engine::Engine::current().keyboard().add(
        10, [this](const engine::KeyEvent& e) { return key(e); });
}

void SongListView::onDestroy() {
    // The engine may already be gone at shutdown, in which case there is no keyboard left to
    // unregister from.
    if (engine::Engine* eng = engine::Engine::currentOrNull())
        eng->keyboard().remove(keyHandler_);
}

void SongListView::update(float dt) {
    (void)dt;
    if (list == nullptr)
        return;
    // Fetched here and not when the panel is built, since buildSongGame sets the list's
    // gameController only after buildSongPanel has returned.
    if (preview != nullptr && preview->game == nullptr)
        preview->game = list->gameController;
    // Otherwise a closed panel would go on taking keys into a search box the player cannot see.
    if (typing_ && (list->songPanel == nullptr || !list->songPanel->activeInHierarchy()))
        setTyping(false);
    // apply() stores the row count, so this runs when the count changes and not on every frame.
    if (appliedRows_ != list->songItems.size()) {
        bindRows();
        apply();
    }
}

void SongListView::bindRows() {
    auto* scroll = list->scrollRect != nullptr
                       ? list->scrollRect->getComponent<engine::ScrollRect>()
                       : nullptr;
    // Each row's listen button previews its song (rows are made by the list controller); a
    // tap on a row's button scrolls the whole row into view first.
    for (size_t i = 0; i < list->songItems.size(); ++i) {
        engine::Element* row = list->songItems[i];
        // Matches the names at this moment: PLAY already carries its row number from
        // generateSongList, while the listen button gets its number further down.
        for (const std::string& name : {"SongPlay_" + std::to_string(i), std::string("SongListen")})
            if (engine::Element* b = row->find(name))
                if (auto* bt = b->getComponent<engine::Button>())
                    bt->addListener([scroll, row] {
                        if (scroll != nullptr)
                            scroll->scrollIntoView(*row);
                    });
        engine::Element* listen = list->songItems[i]->find("SongListen");
        auto* bt = listen != nullptr ? listen->getComponent<engine::Button>() : nullptr;
        if (bt == nullptr)
            continue;
        // Renamed only after the lookups above, which still need the template's plain name; the
        // number then makes each listen button unique in the list.
        listen->setName("SongListen_" + std::to_string(i));
        bt->addListener([this, i] {
            if (preview != nullptr && list != nullptr && i < list->songs.size())
                preview->toggle(list->songs[i]);
        });
    }
}

// Returns true for keys the search box used and false for the rest, such as any key outside typing
// mode or a character typed with Ctrl.
bool SongListView::key(const engine::KeyEvent& e) {
    if (!typing_)
        return false;
    if (e.key == engine::Key::Enter || e.key == engine::Key::Escape) {
        setTyping(false);
        return true;
    }
    if (e.key == engine::Key::Backspace) {
        if (!query_.empty())
            setQuery(query_.substr(0, query_.size() - 1));
        return true;
    }
    if (e.key == engine::Key::Space) {
        setQuery(query_ + " ");
        return true;
    }
    if (e.key == engine::Key::Char && e.ch != 0 && !e.ctrl) {
        setQuery(query_ + e.ch);
        return true;
    }
    return false;
}

void SongListView::setTyping(bool on) {
    typing_ = on;
    showLabels();
}

void SongListView::setQuery(const std::string& q) {
    // Stored in lower case because apply() compares it with lower-case titles; "Blue" and "blue"
    // therefore find the same rows.
    query_ = lower(q);
    apply();
}

void SongListView::setOrder(Order o) {
    order_ = o;
    apply();
}

void SongListView::nextOrder() {
    // The 5 is the number of Order values: Stars is 4, and (4 + 1) % 5 leads back to Catalogue. A
    // new order needs this number raised.
    setOrder(Order((int(order_) + 1) % 5));
}

void SongListView::setDifficulty(int d) {
    difficulty_ = std::clamp(d, 0, 5);
    apply();
}

void SongListView::nextDifficulty() {
    // Six states, 0 for any and 1 to 5: after 5, (5 + 1) % 6 gives 0 again.
    setDifficulty((difficulty_ + 1) % 6);
}

void SongListView::showLabels() {
    // The hint shows only when the box is idle and empty. While typing, a bar marks the end of the
    // text, so "blue" appears as "blue|" and an empty query as "|".
    if (searchText != nullptr) {
        if (query_.empty() && !typing_)
            searchText->text = "Search titles";
        else
            searchText->text = query_ + (typing_ ? "|" : "");
        searchText->color = query_.empty() && !typing_ ? engine::Color{0.74f, 0.82f, 0.85f, 1}
                                                       : engine::Color{0.93f, 0.97f, 0.98f, 1};
    }
    if (searchBox != nullptr)
        searchBox->color =
            typing_ ? engine::Color{0.30f, 0.96f, 0.86f, 1} : engine::Color{1, 1, 1, 1};
    if (orderText != nullptr)
        orderText->text = orderName(order_);
    if (filterText != nullptr)
        filterText->text =
            difficulty_ == 0 ? "All difficulties" : "Difficulty " + std::to_string(difficulty_);
}

std::vector<int> SongListView::shownSongs() const {
    std::vector<int> out;
    if (list == nullptr || list->listContent == nullptr)
        return out;
    // Walks the children because their order is the one on screen, then maps each visible row back
    // to its index in songItems, which is the catalogue position.
    for (const auto& child : list->listContent->children())
        if (child->activeSelf())
            for (size_t i = 0; i < list->songItems.size(); ++i)
                if (list->songItems[i] == child.get())
                    out.push_back(int(i));
    return out;
}

void SongListView::apply() {
    showLabels();
    if (list == nullptr)
        return;
    const auto& rows = list->songItems;
    const auto& songs = list->songs;
    // Set before the early return, so that an empty list also counts as applied and update() does
    // not come back each frame.
    appliedRows_ = rows.size();
    // Row i reads songs[i] below, so more rows than songs would index past the end.
    if (rows.empty() || rows.size() > songs.size())
        return;
    auto difficultyOf = [&](size_t i) {
        return i < list->difficulty.size() ? list->difficulty[i] : 0;
    };
    std::map<int, int> stars;
    // Results are read only for the order that needs them; emplace keeps the first entry of an ID,
    // matching the stars the rows show.
    if (order_ == Order::Stars)
        for (const UserSong& u : Dao::UserSongDao::GetUserSongList())
            stars.emplace(u.ID, u.rank);
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Starting from catalogue order, the stable sort leaves equal songs in that order.
    // Difficulties 3, 1, 3 give the index order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        switch (order_) {
            case Order::Title:
                return lower(songs[a].name) < lower(songs[b].name);
            case Order::Genre:
                return lower(songs[a].genre) < lower(songs[b].genre);
            case Order::Difficulty:
                // An unknown difficulty counts as 0, so those songs come before the ones of
                // difficulty 1.
                return difficultyOf(a) < difficultyOf(b);
            case Order::Stars: {
                // Best results first, unplayed songs last.
                const auto sa = stars.find(songs[a].ID), sb = stars.find(songs[b].ID);
                // -1 ranks below a stored 0, which keeps a song played without stars ahead of one
                // never played.
                const int ra = sa == stars.end() ? -1 : sa->second;
                const int rb = sb == stars.end() ? -1 : sb->second;
                return ra > rb;
            }
            default:
                return false;
        }
    });
    int shown = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        // An empty query is found at position 0 of any title, so it filters nothing.
        const bool match = lower(songs[i].name).find(query_) != std::string::npos &&
                           (difficulty_ == 0 || difficultyOf(i) == difficulty_);
        // Hidden rows are placed too. Going upwards from 0, each move leaves the rows already
        // placed before it where they are.
        rows[i]->setSiblingIndex(int(k));
        rows[i]->setActive(match);
        shown += match;
    }
    if (list->listContent != nullptr) {
        auto& r = list->listContent->rect();
        // Only matching rows count: 2 give 2 * 128 - 50 = 206, and none would give -50, which is
        // raised to 0.
        r.setSize({r.size().x, std::max(0.0f, SongListController::kRowPitch * float(shown) - 50)});
        // Back to the top: the rows the player looks for come first.
        r.anchoredPosition.y = 0;
        engine::Element::touchTree();
    }
}

}  // namespace Controller
