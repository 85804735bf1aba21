/*
 * Turns the device's safe area into anchor fractions of the display size, with update() comparing
 * areas so the rect is written only on a change.
 */
#include "foundation/SafeAreaHelper.h"

#include "platform/Device.h"
#include "platform/Element.h"
#include "platform/Engine.h"

void SafeAreaHelper::start() {
    ApplySafeArea(engine::Engine::current().device().safeArea());
}

void SafeAreaHelper::update(float dt) {
    (void)dt;
    const engine::Rect area = engine::Engine::current().device().safeArea();
    if (!(area == lastSafeArea)) {
        ApplySafeArea(area);
    }
}

void SafeAreaHelper::ApplySafeArea(engine::Rect area) {
    const engine::Vec2 display = engine::Engine::current().device().displaySize();
    // A zero display size (no window yet) cannot be divided by; try again next frame.
    if (display.x <= 0 || display.y <= 0) {
        return;
    }
    engine::RectTransform& r = element().rect();
    // On a 1000 x 2000 display, area {0, 100, 1000, 1800} gives anchors (0, 0.05) to (1, 0.95).
    r.anchorMin = {area.x / display.x, area.y / display.y};
    r.anchorMax = {(area.x + area.w) / display.x, (area.y + area.h) / display.y};
    // Stored only after the anchors are set, so a skipped fit does not count as applied.
    lastSafeArea = area;
}
