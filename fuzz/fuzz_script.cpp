// The --script format: parsing never fails badly, and what it accepts is safe to run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const app::ParsedScript parsed = app::parseScript(text);
    if (!parsed.error.empty()) {
        return 0;
    }
    for (const app::ScriptStep& s : parsed.steps) {
        if (!std::isfinite(s.seconds) || s.seconds < 0) {
            abort();  // a wait that never ends or runs backwards
        }
        for (const auto& p : s.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                abort();
            }
        }
        if (s.kind == app::ScriptStep::Kind::Screenshot && !app::isSafeShotName(s.name)) {
            abort();  // a file name that could leave the screenshot folder
        }
    }
    return 0;
}
