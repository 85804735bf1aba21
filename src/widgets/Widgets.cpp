/*
 * Builds the common pieces of a screen by adding children and components to elements and returning
 * references for further changes. fill(), image(), text(), button() and shade() create a child,
 * while picture(), label() and litToggle() add to the element they are given. The larger helpers
 * rest on the smaller ones: button() on image() and text(), background() on fill() and shade().
 */
#include "widgets/Widgets.h"

#include "platform/Engine.h"

namespace screens::ui {

void place(engine::Element& e, engine::Vec2 pos, engine::Vec2 size) {
    engine::RectTransform& r = e.rect();
    // With both anchors on one point, sizeDelta is the size itself; with the pivot there too, pos
    // runs from centre to centre.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = pos;
    r.sizeDelta = size;
}

void placeTopLeft(engine::Element& e, engine::Vec2 size, float x, float y) {
    engine::RectTransform& r = e.rect();
    r.setAnchors({0, 1}, {0, 1});
    r.setSize(size);
    // Canvas y points up, so a distance down from the top edge is negated: y = 20 becomes -20.
    r.anchoredPosition = {x, -y};
}

void pinTopLeft(engine::Element& e, engine::Vec2 size, float x, float y) {
    engine::RectTransform& r = e.rect();
    r.setAnchors({0, 1}, {0, 1});
    // This is the difference from placeTopLeft(). For a 100 wide element at x = 10, this one spans
    // 10 to 110, while placeTopLeft() with a centred pivot spans -40 to 60.
    r.pivot = {0, 1};
    r.setSize(size);
    r.anchoredPosition = {x, -y};
}

engine::Resources& res() {
    return engine::Engine::current().resources();
}

engine::Element& fill(engine::Element& parent, const std::string& name) {
    engine::Element& e = parent.createChild(name);
    e.rect().stretch();
    return e;
}

engine::Image& image(engine::Element& parent, const std::string& name, const std::string& picture,
                     engine::Vec2 pos, engine::Vec2 size, engine::Color color) {
    engine::Element& e = parent.createChild(name);
    place(e, pos, size);
    engine::Image& img = e.addComponent<engine::Image>();
    // The parameter hides the function picture() here, so the resources are asked directly. An
    // empty name leaves no picture set and the plain colour shows.
    if (!picture.empty()) {
        img.picture = engine::Engine::current().resources().picture(picture);
    }
    img.color = color;
    // Decoration lets touches through by default; a caller that wants them turns this on
    // afterwards, as button() does.
    img.raycastTarget = false;
    return img;
}

engine::Image& picture(engine::Element& e, const std::string& path, bool hits) {
    engine::Image& image = e.addComponent<engine::Image>(res().picture(path));
    image.raycastTarget = hits;
    return image;
}

engine::Text& label(engine::Element& e, const std::string& words, int fontSize,
                    engine::TextAlign align, engine::Color color, bool bold) {
    engine::Text& t = e.addComponent<engine::Text>(words);
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = color;
    t.bold = bold;
    // Set here but not in text(), which leaves both wrapping and alignment at the component's
    // defaults.
    t.wrap = false;
    return t;
}

engine::Toggle& litToggle(engine::Element& e, const std::string& name,
                          const std::string& litPicture) {
    engine::Element& lit = fill(e, name);
    picture(lit, litPicture);
    // Inactive from the outset, so the lit picture does not show before the toggle is turned on.
    lit.setActive(false);
    engine::Toggle& toggle = e.addComponent<engine::Toggle>();
    toggle.graphic = &lit;
    return toggle;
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
    return t;
}

engine::Button& button(engine::Element& parent, const std::string& name, const std::string& picture,
                       const std::string& label, engine::Vec2 pos, engine::Vec2 size,
                       engine::Color labelColor, int fontSize) {
    engine::Image& img = image(parent, name, picture, pos, size);
    // image() has just switched touches off, and the button needs its picture to receive them.
    img.raycastTarget = true;
    engine::Element& e = img.element();
    engine::Text& t = text(e, "Label", label, fontSize, {0, 0}, size, labelColor, true);
    // Replaces the fixed placement text() gave the label, so it follows the button if that is
    // resized later.
    t.element().rect().stretch();
    return e.addComponent<engine::Button>();
}

engine::Image& shade(engine::Element& parent, const std::string& name, float alpha, bool blocks) {
    engine::Image& img = fill(parent, name).addComponent<engine::Image>();
    img.color = {0.01f, 0.03f, 0.04f, alpha};
    img.raycastTarget = blocks;
    return img;
}

void background(engine::Element& root, float dim) {
    engine::Element& bg = fill(root, "Background");
    // A picture exactly covering the software renderer's output crashes SDL 2.26's triangle
    // code; a slight overhang is invisible and avoids it.
    bg.rect().sizeDelta = {4, 4};
    engine::Image& img = bg.addComponent<engine::Image>();
    img.picture = engine::Engine::current().resources().picture("Images/SplashBackground");
    img.raycastTarget = false;
    // With dim at 0 no shade child is made. Neither layer takes touches, and the shade is added
    // after the picture it has to cover.
    if (dim > 0)
        shade(root, "BackgroundShade", dim, false);
}

}  // namespace screens::ui
