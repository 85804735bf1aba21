/*
 * Turns a set of string numbers into touches spread over time: the numbers are filtered, put in
 * crossing order, and each string starts later by its distance from the first divided by the
 * speed. strumSpeedForGap goes the other way, from a wanted gap to a speed, and its result 0 makes
 * strumStrings return without a sound.
 */
#include "guitar/Strum.h"

#include <algorithm>
#include <cmath>

#include "guitar/GuitarStringController.h"
#include "guitar/GuitarStringPool.h"
#include "platform/Engine.h"

namespace Logic {

void strumStrings(const std::vector<int>& strings, StrumDirection direction, float speed,
                  std::optional<double> at) {
    std::vector<int> order;
    for (int n : strings)
        if (n >= 1 && n <= 6 && std::find(order.begin(), order.end(), n) == order.end())
            order.push_back(n);
    // Down starts at the lowest string (6), up at the highest (1).
    std::sort(order.begin(), order.end());
    if (direction == StrumDirection::Down)
        std::reverse(order.begin(), order.end());
    // Written as a negation so that a NaN speed is rejected along with zero and negative ones
    // before it reaches the division.
    if (order.empty() || !(speed > 0))
        return;
    const double start = at ? *at : engine::Engine::current().clock().realNow();
    const float gain = Controller::strokeGain(speed);
    auto& pool = ObjectPool::GuitarStringPool::Instance();
    const engine::Element* first = pool.GetGuitarStringItemByName(order.front());
    if (first == nullptr)
        return;
    const float y0 = first->rect().canvasRect().center().y;
    for (int n : order) {
        engine::Element* e = pool.GetGuitarStringItemByName(n);
        auto* c = e != nullptr ? e->getComponent<Controller::GuitarStringController>() : nullptr;
        if (c == nullptr)
            continue;
        // Distance is measured from the first string, not the previous one. With strings 124 units
        // apart and speed 1240, the starts are 0, 0.1 and 0.2 s after the first.
        const float distance = std::fabs(e->rect().canvasRect().center().y - y0);
        c->touchString(start + double(distance) / double(speed), gain);
    }
}

float strumSpeedForGap(double seconds) {
    auto& pool = ObjectPool::GuitarStringPool::Instance();
    const engine::Element* a = pool.GetGuitarStringItemByName(6);
    const engine::Element* b = pool.GetGuitarStringItemByName(5);
    if (a == nullptr || b == nullptr || !(seconds > 0))
        return 0;
    const float gap =
        std::fabs(a->rect().canvasRect().center().y - b->rect().canvasRect().center().y);
    return float(double(gap) / seconds);
}

}  // namespace Logic
