#include "app/ScriptRunner.h"

#include <ostream>

#include "platform/Element.h"
#include "platform/Log.h"
#include "platform/sdl/Screenshot.h"

namespace app {

namespace {

using Kind = ScriptStep::Kind;

// The element called `name` in the loaded screens, or null.
engine::Element* findElement(HeadlessSession& s, const std::string& name) {
    return s.engine().screens().find(name);
}

}  // namespace

int runScriptSteps(HeadlessSession& session, const std::vector<ScriptStep>& steps,
                   const std::filesystem::path& shotDir, const std::string& label,
                   std::ostream& out, std::ostream& err) {
    engine::Screens& screens = session.engine().screens();
    for (const ScriptStep& step : steps) {
        const auto fail = [&](const std::string& why) {
            err << label << ":" << step.line << ": " << why << " (at " << session.time()
                << " s, screen \"" << screens.currentName() << "\")\n";
            return 1;
        };
        switch (step.kind) {
            case Kind::Wait:
                session.advance(step.seconds);
                break;
            case Kind::Tap:
                session.tap(step.points.front());
                break;
            case Kind::TapElement: {
                engine::Element* e = findElement(session, step.name);
                if (e == nullptr) {
                    return fail("tap: no element named \"" + engine::Log::escaped(step.name) +
                                "\"");
                }
                if (!e->activeInHierarchy()) {
                    return fail("tap: element \"" + engine::Log::escaped(step.name) +
                                "\" is hidden");
                }
                session.tap(e->rect().canvasRect().center());
                break;
            }
            case Kind::Drag:
                session.drag(step.points, step.seconds);
                break;
            case Kind::Screenshot: {
                std::string file = step.name;
                if (!file.ends_with(".png")) {
                    file += ".png";
                }
                const std::filesystem::path png = shotDir / file;
                if (!engine::sdl::saveScreenshot(screens, png)) {
                    return fail("cannot write screenshot " + png.string());
                }
                out << "screenshot " << png.string() << "\n";
                break;
            }
            case Kind::ExpectScreen:
                if (screens.currentName() != step.name) {
                    return fail("expected screen \"" + engine::Log::escaped(step.name) +
                                "\", but \"" + screens.currentName() + "\" is shown");
                }
                break;
            case Kind::ExpectShown:
            case Kind::ExpectHidden: {
                const bool wantShown = step.kind == Kind::ExpectShown;
                engine::Element* e = findElement(session, step.name);
                if (e == nullptr) {
                    return fail("no element named \"" + engine::Log::escaped(step.name) + "\"");
                }
                if (e->activeInHierarchy() != wantShown) {
                    return fail("expected \"" + engine::Log::escaped(step.name) + "\" to be " +
                                (wantShown ? "shown" : "hidden") + ", but it is " +
                                (wantShown ? "hidden" : "shown"));
                }
                break;
            }
            case Kind::Key:
                for (const std::string& k : step.keys) {
                    session.key(*engine::keyFromName(k));
                }
                break;
            case Kind::Wheel:
                session.wheel(step.points.front(), {0, step.notches});
                break;
            case Kind::WheelElement: {
                engine::Element* e = findElement(session, step.name);
                if (e == nullptr || !e->activeInHierarchy()) {
                    return fail("wheel: no shown element named \"" +
                                engine::Log::escaped(step.name) + "\"");
                }
                session.wheel(e->rect().canvasRect().center(), {0, step.notches});
                break;
            }
            case Kind::Midi:
                session.engine().midi().post(step.midi);
                session.frame();
                break;
            case Kind::Quit:
                return 0;
        }
    }
    return 0;
}

}  // namespace app
