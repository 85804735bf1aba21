#pragma once
// Keys: backends report key presses here; handlers of the app's bindings take them in order.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A key, independent of the backend. Printable keys are Key::Char with KeyEvent::ch.
enum class Key : std::uint8_t {
    Char,  ///< A letter, digit or sign: see KeyEvent::ch (lower case).
    Escape,
    Enter,
    Space,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    F1,
    F11,
};

/// One key press as the handlers see it.
struct KeyEvent {
    Key key = Key::Char;  ///< Which key.
    char ch = 0;          ///< For Key::Char: 'a'..'z', '0'..'9', '?', ... (else 0).
    bool shift = false;   ///< Shift was held.
    bool ctrl = false;    ///< Control (or Command) was held.
    bool alt = false;     ///< Alt was held.
    bool repeat = false;  ///< The system's auto-repeat of a held key.
    /// True for the printable key `c`.
    bool is(char c) const { return key == Key::Char && ch == c; }
};

/// The key's name as scripts and the README write it ("Escape", "F11", "Up", "a", "?").
std::string keyName(const KeyEvent& e);
/// The key called `name` (as keyName gives it; letters in either case), or nothing.
std::optional<KeyEvent> keyFromName(std::string_view name);

/// Hands key presses to the installed handlers, highest priority first (the latest of equal
/// priority first), until one takes it. Main thread only.
class Keyboard {
  public:
    /// A handler returns true when it took the key.
    using Handler = std::function<bool(const KeyEvent&)>;
    /// Installs a handler; returns its id for remove().
    int add(int priority, Handler handler);
    void remove(int id);  ///< Uninstalls a handler (no-op for an unknown id).
    /// Delivers one key press; true if a handler took it.
    bool press(const KeyEvent& e);
    /// Keys delivered so far (taken or not), for tests and the idle loop.
    long presses() const { return presses_; }

  private:
    struct Entry {
        int id;
        int priority;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 1;
    long presses_ = 0;
};

}  // namespace engine
