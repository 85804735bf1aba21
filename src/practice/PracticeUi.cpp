/*
 * Builds images, one-line texts and buttons as children of a given element, all placed by their
 * centre. A button is composed from the other two builders: an image that takes touches, a "Label"
 * text stretched over it, and the button component on the image's element.
 */
#include "practice/PracticeUi.h"

#include "platform/Engine.h"

namespace Practice::ui {

void place(engine::Element& e, engine::Vec2 pos, engine::Vec2 size) {
    engine::RectTransform& r = e.rect();
    // Anchors and pivot share the centre, so sizeDelta is the actual size. Callers that want
    // another pivot must set it after this call.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = pos;
    r.sizeDelta = size;
}

engine::Image& image(engine::Element& parent, const std::string& name, const std::string& picture,
                     engine::Vec2 pos, engine::Vec2 size, engine::Color color) {
    engine::Element& e = parent.createChild(name);
    place(e, pos, size);
    engine::Image& img = e.addComponent<engine::Image>();
    if (!picture.empty())
        img.picture = engine::Engine::current().resources().picture(picture);
    img.color = color;
    // Pictures let touches through by default; button() and the practice strip turn this back on
    // for themselves.
    img.raycastTarget = false;
    return img;
}

engine::Text& text(engine::Element& parent, const std::string& name, const std::string& words,
                   int fontSize, engine::Vec2 pos, engine::Vec2 size, engine::Color color,
                   bool bold) {
    engine::Element& e = parent.createChild(name);
    place(e, pos, size);
    engine::Text& t = e.addComponent<engine::Text>(words);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.wrap = false;
    return t;
}

engine::Button& button(engine::Element& parent, const std::string& name, const std::string& picture,
                       const std::string& label, engine::Vec2 pos, engine::Vec2 size,
                       int fontSize) {
    engine::Image& img = image(parent, name, picture, pos, size);
    img.raycastTarget = true;
    engine::Text& t = text(img.element(), "Label", label, fontSize, {0, 0}, size, kLight, true);
    t.element().rect().stretch();
    return img.element().addComponent<engine::Button>();
}

// Relies on the child name given in button(); returns null if there is no such child.
engine::Text* labelOf(engine::Button& b) {
    engine::Element* l = b.element().find("Label");
    return l != nullptr ? l->getComponent<engine::Text>() : nullptr;
}

}  // namespace Practice::ui
