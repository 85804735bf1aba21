#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "platform/Input.h"
#include "platform/Keyboard.h"
#include "platform/PointerEvent.h"
#include "platform/sdl/CanvasViewport.h"

namespace engine::sdl {

/// The engine key of an SDL key press (with its modifiers), or nothing for keys the app has no
/// use for.
std::optional<KeyEvent> translateKey(const SDL_KeyboardEvent& key);

/// Turns SDL mouse, touch, wheel and key events into engine input: the mouse is pointer -1 while
/// its left button is held; each finger on a touch screen gets the lowest free id from 0 while
/// it is down; the wheel scrolls what is under the mouse; key presses go to `keyboard`.
class SdlInput {
  public:
    /// Translator feeding `input` and `keyboard` (not owned; must outlive this).
    SdlInput(Input& input, Keyboard& keyboard);

    /// Handles one event; `window` maps window points (the mouse's and the fingers' space) to
    /// the canvas, `time` is when it happened (the clock's realNow() axis, s; now if not
    /// given). Returns true if the event was an input event.
    bool handle(const SDL_Event& event, const CanvasViewport& window,
                std::optional<double> time = std::nullopt);

    /// Releases every held pointer where it is (the window lost focus).
    void releaseAll();

    /// Number of fingers and mouse buttons currently held.
    size_t heldPointers() const { return fingers_.size() + (mouseDown_ ? 1 : 0); }

  private:
    struct Finger {
        int id;
    };
    int freeFingerId() const;

    Input& input_;
    Keyboard& keyboard_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, Finger> fingers_;
};

}  // namespace engine::sdl
