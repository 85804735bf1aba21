#include "platform/sdl/SdlInput.h"

#include <set>

namespace engine::sdl {

SdlInput::SdlInput(Input& input) : input_(input) {}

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
            if (event.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
                mouseDown_ = true;
                input_.pointerDown(kMousePointer, p, time);
            } else if (event.type == SDL_MOUSEBUTTONUP && mouseDown_) {
                mouseDown_ = false;
                input_.pointerUp(kMousePointer, p, time);
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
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
            const Vec2 p =
                window.windowToCanvas(Vec2{event.tfinger.x * static_cast<float>(window.width()),
                                           event.tfinger.y * static_cast<float>(window.height())});
            auto it = fingers_.find(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                if (it != fingers_.end()) {
                    return true;
                }
                const int id = freeFingerId();
                fingers_.emplace(event.tfinger.fingerId, Finger{id});
                input_.pointerDown(id, p, time);
            } else if (it == fingers_.end()) {
                return true;
            } else if (event.type == SDL_FINGERMOTION) {
                input_.pointerMove(it->second.id, p, time);
            } else {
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
