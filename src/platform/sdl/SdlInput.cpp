/*
 * Feeds SDL events to Input and Keyboard, keeping just enough state to pair a pointer's press with
 * its release. mouseDown_ and fingers_ are that state: handle() records a press there before
 * forwarding it, and moves or releases without a recorded press go no further. releaseAll()
 * empties both and cancels the pointers in Input, so a release that arrives later is ignored.
 * Pointer positions are mapped to the canvas before they are forwarded, and key presses pass
 * through translateKey().
 */
#include "platform/sdl/SdlInput.h"

#include <optional>
#include <set>

namespace engine::sdl {

SdlInput::SdlInput(Input& input, Keyboard& keyboard) : input_(input), keyboard_(keyboard) {}

// Named keys fill e.key and printable ones fill e.ch, with the modifiers set in either case.
// Letters stay lowercase whatever Shift says: Shift+A gives 'a' with e.shift true, so callers must
// look at both.
std::optional<KeyEvent> translateKey(const SDL_KeyboardEvent& key) {
    KeyEvent e;
    const Uint16 mod = key.keysym.mod;
    e.shift = (mod & KMOD_SHIFT) != 0;
    // The GUI key (Command on a Mac) counts as Ctrl, so one shortcut test serves both keyboards.
    e.ctrl = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    e.alt = (mod & KMOD_ALT) != 0;
    e.repeat = key.repeat != 0;
    const SDL_Keycode k = key.keysym.sym;
    switch (k) {
        case SDLK_ESCAPE:
            e.key = Key::Escape;
            return e;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            e.key = Key::Enter;
            return e;
        case SDLK_SPACE:
            e.key = Key::Space;
            return e;
        case SDLK_TAB:
            e.key = Key::Tab;
            return e;
        case SDLK_BACKSPACE:
            e.key = Key::Backspace;
            return e;
        case SDLK_UP:
            e.key = Key::Up;
            return e;
        case SDLK_DOWN:
            e.key = Key::Down;
            return e;
        case SDLK_LEFT:
            e.key = Key::Left;
            return e;
        case SDLK_RIGHT:
            e.key = Key::Right;
            return e;
        case SDLK_PAGEUP:
            e.key = Key::PageUp;
            return e;
        case SDLK_PAGEDOWN:
            e.key = Key::PageDown;
            return e;
        case SDLK_HOME:
            e.key = Key::Home;
            return e;
        case SDLK_END:
            e.key = Key::End;
            return e;
        case SDLK_F1:
            e.key = Key::F1;
            return e;
        case SDLK_F11:
            e.key = Key::F11;
            return e;
        // "?" is Shift+/ on most layouts; SDL names the unshifted key.
        case SDLK_SLASH:
        case SDLK_QUESTION:
            e.ch = e.shift || k == SDLK_QUESTION ? '?' : '/';
            return e;
        default:
            break;
    }
    // SDL's codes for letters and digits equal their ASCII values, so a cast is enough.
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) {
        e.ch = static_cast<char>(k);
        return e;
    }
    // The keypad codes run from 1 to 9 with 0 after 9, so 0 needs its own test below. Keypad 7 is
    // 6 past keypad 1, which gives '7'.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
        e.ch = static_cast<char>('1' + (k - SDLK_KP_1));
        return e;
    }
    if (k == SDLK_KP_0) {
        e.ch = '0';
        return e;
    }
    return std::nullopt;
}

// Collects the ids in use and counts up from 0 to the first gap: with 0 and 2 held it returns 1.
// It reserves nothing, so the caller must store the id in fingers_ before asking again.
int SdlInput::freeFingerId() const {
    std::set<int> taken;
    for (const auto& [sdlId, finger] : fingers_) {
        taken.insert(finger.id);
    }
    int id = 0;
    while (taken.count(id) != 0) {
        ++id;
    }
    return id;
}

bool SdlInput::handle(const SDL_Event& event, const CanvasViewport& window,
                      std::optional<double> time) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as synthetic mouse events; the finger events already carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            const Vec2 p = window.windowToCanvas(
                Vec2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            // A second press without a release, or a release without a press, changes nothing in
            // Input but still counts as handled.
            if (event.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
                mouseDown_ = true;
                input_.pointerDown(kMousePointer, p, time);
            } else if (event.type == SDL_MOUSEBUTTONUP && mouseDown_) {
                mouseDown_ = false;
                input_.pointerUp(kMousePointer, p, time);
            }
            return true;
        }
        case SDL_KEYDOWN: {
            if (const std::optional<KeyEvent> key = translateKey(event.key)) {
                keyboard_.press(*key);
            }
            // Keys without a translation are input events all the same, so the result is true for
            // them too.
            return true;
        }
        case SDL_MOUSEWHEEL: {
            // The pointer's place is asked from SDL, in window points, because the wheel amounts
            // alone do not say what is being scrolled.
            int mx = 0;
            int my = 0;
            SDL_GetMouseState(&mx, &my);
            Vec2 notches{event.wheel.preciseX, event.wheel.preciseY};
            // A flipped wheel reports reversed amounts; negating them gives one meaning to both
            // settings, so a flipped -1 becomes 1.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = Vec2{-notches.x, -notches.y};
            }
            input_.wheel(
                window.windowToCanvas(Vec2{static_cast<float>(mx), static_cast<float>(my)}),
                notches);
            return true;
        }
        case SDL_MOUSEMOTION: {
            // Movement without the button held is hovering, which is not forwarded and is reported
            // as not handled.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) {
                return false;
            }
            input_.pointerMove(kMousePointer,
                               window.windowToCanvas(Vec2{static_cast<float>(event.motion.x),
                                                          static_cast<float>(event.motion.y)}),
                               time);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Track pads report fingers relative to the pad, not to the window.
            const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(event.tfinger.touchId);
            if (type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE ||
                type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) {
                return false;
            }
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // points first: 0.25 across a width of 800 is 200.
            const Vec2 p =
                window.windowToCanvas(Vec2{event.tfinger.x * static_cast<float>(window.width()),
                                           event.tfinger.y * static_cast<float>(window.height())});
            auto it = fingers_.find(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                // A repeated press of a finger already down keeps its id; a second pointerDown
                // would leave one of the two without a release.
                if (it != fingers_.end()) {
                    return true;
                }
                const int id = freeFingerId();
                fingers_.emplace(event.tfinger.fingerId, Finger{id});
                input_.pointerDown(id, p, time);
            } else if (it == fingers_.end()) {
                // The finger may have been forgotten by releaseAll() while still on the screen, so
                // its later moves and lift are swallowed.
                return true;
            } else if (event.type == SDL_FINGERMOTION) {
                input_.pointerMove(it->second.id, p, time);
            } else {
                // The id is copied first because erasing the entry invalidates the iterator.
                const int id = it->second.id;
                fingers_.erase(it);
                input_.pointerUp(id, p, time);
            }
            return true;
        }
        default:
            return false;
    }
}

void SdlInput::releaseAll() {
    mouseDown_ = false;
    fingers_.clear();
    input_.cancelAll();
}

}  // namespace engine::sdl
