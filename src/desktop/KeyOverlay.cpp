/*
 * Builds the list of keys once in awake() and afterwards only switches its parts on and off. Each
 * entry of keyHelp() becomes a pair of texts in a box whose height follows their number. The
 * corner button calls toggle() and a tap on the shade calls show(false), while update() decides
 * whether the button itself is visible. Both element pointers are null until awake() has run, so
 * shown(), show() and update() test them first.
 */
#include "desktop/KeyOverlay.h"

#include <string>

#include "desktop/KeyBindings.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Text.h"

namespace desktop {

namespace {

using engine::Element;
using engine::Vec2;

constexpr engine::Color kShade{0.02f, 0.06f, 0.08f, 0.82f};
constexpr engine::Color kPanel{0.07f, 0.13f, 0.16f, 1};
constexpr engine::Color kTeal{0.30f, 0.96f, 0.86f, 1};
constexpr engine::Color kLight{0.93f, 0.97f, 0.98f, 1};
constexpr float kRowHeight = 58;
constexpr int kTextSize = 32;

// e centred at `pos` from its parent's centre with `size`.
void place(Element& e, Vec2 pos, Vec2 size) {
    e.rect().setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    e.rect().pivot = {0.5f, 0.5f};
    e.rect().anchoredPosition = pos;
    e.rect().setSize(size);
}

engine::Text& text(Element& parent, const std::string& name, const std::string& words, Vec2 pos,
                   Vec2 size, engine::TextAlign align, engine::Color color, int fontSize,
                   bool bold) {
    Element& e = parent.createChild(name);
    place(e, pos, size);
    auto& t = e.addComponent<engine::Text>(words);
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = color;
    t.bold = bold;
    // Rows have a fixed height, so a long text must stay on one line instead of running into the
    // row below.
    t.wrap = false;
    return t;
}

}  // namespace

bool KeyOverlay::shown() const {
    return panel_ != nullptr && panel_->activeSelf();
}

void KeyOverlay::show(bool on) {
    if (panel_ != nullptr && panel_->activeSelf() != on)
        panel_->setActive(on);
}

void KeyOverlay::awake() {
    Element& root = element();
    // The "?" button, top right, above every screen.
    Element& button = root.createChild(kButtonName);
    button.rect().setAnchors({1, 1}, {1, 1});
    button.rect().pivot = {0.5f, 0.5f};
    button.rect().anchoredPosition = {-44, -44};
    button.rect().setSize({64, 64});
    auto& face = button.addComponent<engine::Image>();
    face.color = {0.07f, 0.13f, 0.16f, 0.85f};
    text(button, "Text", "?", {0, 0}, {64, 64}, engine::TextAlign::Center, kTeal, 40, true);
    button.addComponent<engine::Button>().addListener([this] { toggle(); });
    button_ = &button;

    const std::vector<KeyHelp>& help = keyHelp();
    Element& panel = root.createChild(kPanelName);
    panel.rect().stretch();
    // The shade takes the touches meant for the screen; a tap on it closes the list.
    auto& shade = panel.addComponent<engine::Image>();
    shade.color = kShade;
    panel.addComponent<engine::Button>().addListener([this] { show(false); });
    // The title and margins take 190 units and the rows the rest: 10 entries give 190 + 580 = 770,
    // so top is 385.
    const float height = 190 + kRowHeight * float(help.size());
    Element& box = panel.createChild("KeyOverlayBox");
    place(box, {0, 0}, {1640, height});
    box.addComponent<engine::Image>().color = kPanel;
    const float top = height / 2;
    text(box, "Title", "Keys", {0, top - 60}, {1400, 70}, engine::TextAlign::Center, kTeal, 44,
         true);
    for (size_t i = 0; i < help.size(); ++i) {
        // Row centres start 140 below the top edge: with 10 entries row 0 sits at 245 and row 9 at
        // -277, which leaves 79 units under the last row. The key column ends at x = -190 and the
        // other starts at -160.
        const float y = top - 140 - kRowHeight * float(i);
        text(box, "Keys_" + std::to_string(i), help[i].keys, {-470, y}, {560, kRowHeight},
             engine::TextAlign::MiddleRight, kTeal, kTextSize, true);
        text(box, "Does_" + std::to_string(i), help[i].does, {290, y}, {900, kRowHeight},
             engine::TextAlign::MiddleLeft, kLight, kTextSize, false);
    }
    panel.setActive(false);
    panel_ = &panel;
}

void KeyOverlay::update(float) {
    // Only the Guitar screen has its top-right corner free; F1 works everywhere.
    const bool want = engine::Engine::current().screens().currentName() == "Guitar";
    // This component sits on the button's parent, so it still ticks while the button is hidden and
    // can bring it back.
    if (button_ != nullptr && button_->activeSelf() != want)
        button_->setActive(want);
}

}  // namespace desktop
