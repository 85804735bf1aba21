#pragma once
// Text: a string drawn inside its element's rect.

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

/// Where text sits inside its rect.
enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    Center,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// A text label (UTF-8, shaped by the backend). Not a pointer target unless raycastTarget.
class Text : public Component {
  public:
    Text() : Component(ComponentKind::Text) {}
    explicit Text(std::string s) : Component(ComponentKind::Text), text(std::move(s)) {}
    std::string text;                         ///< UTF-8 content; '\n' breaks lines.
    int fontSize = 32;                        ///< Size, canvas units.
    Color color{1, 1, 1, 1};                  ///< Colour and alpha.
    TextAlign alignment = TextAlign::Center;  ///< Placement in the rect.
    bool bold = false;                        ///< Bold face.
    bool wrap = true;                         ///< Break lines at the rect's width.
    bool raycastTarget = false;               ///< Takes pointer hits.
    /// Stays inside its rect: the size steps down to minFontSize, lines break between words
    /// (when wrap), and what still does not fit ends in "…".
    bool fit = true;
    int minFontSize = kMinFontSize;  ///< Smallest size fitting may choose, canvas units.
    /// The smallest size a label is drawn at unless its own minFontSize says otherwise.
    static constexpr int kMinFontSize = 18;
    /// A pointer target while raycastTarget is set.
    bool isPointerTarget() const override { return raycastTarget || Component::isPointerTarget(); }
};

}  // namespace engine
