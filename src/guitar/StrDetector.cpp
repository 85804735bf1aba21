/*
 * Runs a timed window: each update of an open window adds the frame time, then either closes and
 * clears it or logs once at exactly two touches.
 */
#include "guitar/StrDetector.h"

#include "platform/Log.h"

namespace Controller {

void StrDetector::startDetec() {
    isDetecting = true;
}

void StrDetector::recordStrum() {
    ++count;
}

void StrDetector::update(float dt) {
    if (!isDetecting)
        return;
    timer += dt;
    if (timer > detecDur) {
        timer = 0;
        count = 0;
        isDetecting = false;
        isLogged = false;
        return;
    }
    if (count == 2 && !isLogged) {
        engine::Log::info("Strum");
        isLogged = true;
    }
}

}  // namespace Controller
