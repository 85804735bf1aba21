#pragma once
// Small helpers the screen definitions build their elements with.

#include <string>

#include "platform/Button.h"
#include "platform/Element.h"
#include "platform/Image.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/Toggle.h"

namespace screens::ui {

/// Teal accent of the app's look.
inline constexpr engine::Color kTeal{0.30f, 0.96f, 0.86f, 1};
/// Light text colour.
inline constexpr engine::Color kLight{0.93f, 0.97f, 0.98f, 1};
/// Muted text colour for body copy.
inline constexpr engine::Color kMuted{0.74f, 0.82f, 0.85f, 1};
/// Dark text colour for teal buttons.
inline constexpr engine::Color kInk{0.02f, 0.10f, 0.11f, 1};

/// Places e centred on its parent's centre at `pos` with `size` (canvas units, y up).
void place(engine::Element& e, engine::Vec2 pos, engine::Vec2 size);
/// Places e's pivot (left as it is) `x` right and `y` down from its parent's top-left corner,
/// with `size` (canvas units).
void placeTopLeft(engine::Element& e, engine::Vec2 size, float x, float y);
/// Places e's own top-left corner `x` right and `y` down from its parent's top-left corner,
/// with `size` (canvas units); the pivot becomes that corner.
void pinTopLeft(engine::Element& e, engine::Vec2 size, float x, float y);
/// The current engine's resources (pictures, clips, templates).
engine::Resources& res();
/// A child filling its parent.
engine::Element& fill(engine::Element& parent, const std::string& name);
/// A child showing picture `picture` (resource path; "" = plain colour) tinted `color`.
engine::Image& image(engine::Element& parent, const std::string& name, const std::string& picture,
                     engine::Vec2 pos, engine::Vec2 size, engine::Color color = {1, 1, 1, 1});
/// Adds picture `path` (resource path) to e; it takes touches only when `hits`.
engine::Image& picture(engine::Element& e, const std::string& path, bool hits = false);
/// Adds a one-line (not wrapping) text to e.
engine::Text& label(engine::Element& e, const std::string& words, int fontSize,
                    engine::TextAlign align = engine::TextAlign::Center,
                    engine::Color color = {1, 1, 1, 1}, bool bold = false);
/// Makes e a toggle whose graphic is a new child `name` filling e with picture `litPicture`,
/// hidden until the toggle is on.
engine::Toggle& litToggle(engine::Element& e, const std::string& name,
                          const std::string& litPicture);
/// A child text label.
engine::Text& text(engine::Element& parent, const std::string& name, const std::string& words,
                   int fontSize, engine::Vec2 pos, engine::Vec2 size, engine::Color color = kLight,
                   bool bold = false);
/// A child button: picture `picture` with a centred bold label.
engine::Button& button(engine::Element& parent, const std::string& name, const std::string& picture,
                       const std::string& label, engine::Vec2 pos, engine::Vec2 size,
                       engine::Color labelColor = kLight, int fontSize = 38);
/// A child filling its parent, a plain shade of the app's dark tint at `alpha`; it takes the
/// touches meant for what is behind it only when `blocks`.
engine::Image& shade(engine::Element& parent, const std::string& name, float alpha, bool blocks);
/// The app's background: the start screen's picture, dimmed by `dim` (0..1).
void background(engine::Element& root, float dim);

}  // namespace screens::ui
