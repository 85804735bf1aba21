#pragma once
// The desktop key map: one place that turns key presses into the app's actions.

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Element.h"
#include "platform/Keyboard.h"

namespace desktop {

class ListFocus;
class KeyOverlay;

/// One line of the key overlay and the README: the keys and what they do.
struct KeyHelp {
    const char* keys;  ///< As written on the keyboard ("A S D F G H").
    const char* does;  ///< What they do.
};

/// The bindings, in the overlay's order.
const std::vector<KeyHelp>& keyHelp();

/// Keys of the strings 6 (lowest) .. 1 on the home row, left to right.
inline constexpr char kStringKeys[6] = {'a', 's', 'd', 'f', 'g', 'h'};
/// Strum down (string 6 to 1) and up (1 to 6).
inline constexpr char kStrumDownKey = 'j';
inline constexpr char kStrumUpKey = 'k';
/// Keys of the chord bar's chords 1..10.
inline constexpr char kChordKeys[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
/// Keys of the five pattern slots.
inline constexpr char kSlotKeys[5] = {'q', 'w', 'e', 'r', 't'};
/// Time between two strings of a key strum, s (a relaxed strum of a real hand).
inline constexpr double kKeyStrumSpread = 0.015;

/// Lives on the kept-alive element "KeyBindings" (made by install()); takes the keyboard's
/// presses at priority 0 and acts on the loaded screen. Its children are the list focus marker,
/// the "?" button and the key overlay, drawn above every screen.
class KeyBindings : public engine::Component {
  public:
    /// Name of the element that carries it.
    static constexpr const char* kElementName = "KeyBindings";
    /// Makes the kept-alive element with the bindings, the "?" button and the overlay on the
    /// current engine (once; later calls return the same one).
    static KeyBindings& install();

    /// Space during a song: pauses or resumes it (installed by the song game's practice
    /// controls; unset = Space does nothing during a song). True if it acted.
    static inline std::function<bool()> songSpace;

    /// One key press; true if it was taken.
    bool handle(const engine::KeyEvent& key);
    /// The overlay listing the keys.
    KeyOverlay& overlay() const { return *overlay_; }
    /// The arrow-key focus over the shown lists.
    ListFocus& focus() const { return *focus_; }

    /// Plucks string n (1..6) of the Guitar screen as a touch would; false if it is not there.
    static bool pluck(int n);
    /// Strums the open strings down (6 to 1) or up, kKeyStrumSpread apart.
    static bool strum(bool down);
    /// Chooses the chord bar's chord `index` (0-based) as a tap would; false if none.
    static bool chooseChord(int index);
    /// Switches pattern slot `index` (0-based) on or off as a tap would; false if none.
    static bool toggleSlot(int index);
    /// Space outside a song: stops whatever pattern or progression plays, else starts the
    /// slot played last (the first slot at first).
    static bool startStop();
    /// Escape: closes the open dialog or panel, else goes back a screen. True if it acted.
    static bool back();

    void awake() override;
    void onDestroy() override;
    void update(float dt) override;

  private:
    int handlerId_ = 0;
    ListFocus* focus_ = nullptr;
    KeyOverlay* overlay_ = nullptr;
    long screen_ = -1;
};

}  // namespace desktop
