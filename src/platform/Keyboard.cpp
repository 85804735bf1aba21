/*
 * Turns keys into script names and back, and offers each press to the installed handlers until one
 * returns true. Both name functions search the same table, so a named key survives the round trip,
 * while printable characters bypass it. Handlers are stored in installation order and sorted by
 * priority only on a press.
 */
#include "platform/Keyboard.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

struct Named {
    Key key;
    const char* name;
};
constexpr Named kNames[] = {
    {Key::Escape, "Escape"},
    {Key::Enter, "Enter"},
    {Key::Space, "Space"},
    {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::F1, "F1"},
    {Key::F11, "F11"},
};

}  // namespace

std::string keyName(const KeyEvent& e) {
    if (e.key == Key::Char)
        return std::string(1, e.ch);
    for (const Named& n : kNames)
        if (n.key == e.key)
            return n.name;
    return "?";
}

std::optional<KeyEvent> keyFromName(std::string_view name) {
    for (const Named& n : kNames)
        if (name == n.name)
            return KeyEvent{n.key};
    // Space fails isgraph, so it is found only by its table name. "A" gives ch 'a' with shift left
    // false.
    if (name.size() == 1 && std::isgraph(static_cast<unsigned char>(name[0]))) {
        KeyEvent e;
        e.ch = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        return e;
    }
    return std::nullopt;
}

int Keyboard::add(int priority, Handler handler) {
    const int id = nextId_++;
    handlers_.push_back({id, priority, std::move(handler)});
    return id;
}

void Keyboard::remove(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

bool Keyboard::press(const KeyEvent& e) {
    ++presses_;
    // A handler may install or remove handlers: work on a copy, in delivery order.
    std::vector<Entry> order = handlers_;
    // The sort must be stable: the backward walk below relies on equal priorities staying in
    // installation order. Priorities 0, 5, 5 with ids 1, 2, 3 run as 3, 2, 1.
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
    for (auto it = order.begin(); it != order.end();) {
        // Among equal priorities the latest installed goes first.
        auto end = std::find_if(it, order.end(),
                                [&](const Entry& x) { return x.priority != it->priority; });
        for (auto k = end; k != it;) {
            --k;
            const int id = k->id;
            // A handler removed earlier in this press is skipped; one added during it waits for
            // the next press.
            const bool live = std::any_of(handlers_.begin(), handlers_.end(),
                                          [id](const Entry& x) { return x.id == id; });
            if (live && k->handler(e))
                return true;
        }
        it = end;
    }
    return false;
}

}  // namespace engine
