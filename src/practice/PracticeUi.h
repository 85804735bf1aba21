#pragma once
// Small builders for the practice controls (the engine's own components, the app's look).

#include <string>

#include "platform/Button.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace Practice::ui {

/// Teal accent of the app's look.
inline constexpr engine::Color kTeal{0.30f, 0.96f, 0.86f, 1};
/// Orange accent of the app's look.
inline constexpr engine::Color kOrange{1, 0.6313726f, 0.27450982f, 1};
/// Light text colour.
inline constexpr engine::Color kLight{0.93f, 0.97f, 0.98f, 1};
/// Muted text colour.
inline constexpr engine::Color kMuted{0.60f, 0.70f, 0.74f, 1};
/// Dark panel tint.
inline constexpr engine::Color kPanel{0.03f, 0.09f, 0.11f, 0.88f};

/// Places e centred at `pos` from its parent's centre with `size` (canvas units, y up).
void place(engine::Element& e, engine::Vec2 pos, engine::Vec2 size);
/// A child image: picture (resource path, "" = plain colour) tinted `color`.
engine::Image& image(engine::Element& parent, const std::string& name, const std::string& picture,
                     engine::Vec2 pos, engine::Vec2 size, engine::Color color = {1, 1, 1, 1});
/// A child one-line text.
engine::Text& text(engine::Element& parent, const std::string& name, const std::string& words,
                   int fontSize, engine::Vec2 pos, engine::Vec2 size, engine::Color color = kLight,
                   bool bold = false);
/// A child button: picture with a centred bold label (the label is the button's child "Label").
engine::Button& button(engine::Element& parent, const std::string& name, const std::string& picture,
                       const std::string& label, engine::Vec2 pos, engine::Vec2 size,
                       int fontSize = 28);
/// The label text of a button made by button().
engine::Text* labelOf(engine::Button& b);

}  // namespace Practice::ui
