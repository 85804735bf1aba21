/*
 * Executes parsed script steps in order against a headless session, ending at the first failed
 * step or at a Quit step. Elements are looked up by name when their step runs, so a step sees the
 * screens as the steps before it left them. A tap on an element goes through a chain: scroll its
 * lists, work out which part is left after clipping, then raycast at the centre of that part to
 * learn what would take the touch. The same clipping test decides whether an element expected to
 * be shown can be seen.
 */
#include "app/ScriptRunner.h"

#include <ostream>

#include <algorithm>

#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ScrollRect.h"
#include "platform/sdl/Screenshot.h"

namespace app {

namespace {

using Kind = ScriptStep::Kind;

// The element called `name` in the loaded screens, or null.
engine::Element* findElement(HeadlessSession& s, const std::string& name) {
    return s.engine().screens().find(name);
}

// The overlap of two rects. Sides are clamped at 0, so rects that do not meet give zero area
// instead of a negative size. Example: {0, 0, 100, 50} and {80, 10, 100, 100} give x 80 to 100 and
// y 10 to 50, so {80, 10, 20, 40}.
engine::Rect intersect(engine::Rect a, engine::Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The part of e that can be seen and touched: its rect within every ancestor that clips and
// within the canvas; *clipper (empty on entry) names the first that cut it.
engine::Rect visiblePart(const engine::Element& e, std::string* clipper) {
    engine::Rect vis = e.rect().canvasRect();
    // The innermost clipping ancestor first: a row below a list is clipped by the list.
    auto cut = [&](engine::Rect by, const std::string& who) {
        const float before = vis.w * vis.h;
        vis = intersect(vis, by);
        // A cut is named only if it takes more than a thousandth of the area, so float rounding is
        // not mistaken for clipping: an area of 5000 must fall below 4995. Once a name is set,
        // later cuts still shrink the rect but do not replace it.
        if (vis.w * vis.h < before * 0.999f && clipper->empty())
            *clipper = who;
    };
    // The walk starts at the parent, so a clipping component on e itself does not count.
    for (const engine::Element* a = e.parent(); a != nullptr; a = a->parent()) {
        bool clips = false;
        for (const auto& c : a->components())
            clips = clips || (c->enabled() && c->clipsPointers());
        if (clips)
            cut(a->rect().canvasRect(), "\"" + engine::Log::escaped(a->name()) + "\"");
    }
    // The canvas comes last, so the screen's edge is named only when no ancestor has cut e.
    cut({0, 0, engine::kCanvasSize.x, engine::kCanvasSize.y}, "the screen's edge");
    return vis;
}

// Scrolls every list that holds e so that e is in view, innermost first (as a finger would
// before touching it).
void scrollIntoView(engine::Element& e) {
    // Each list is given e itself, not the list inside it, so an outer list scrolls to where the
    // inner one has already moved e.
    for (engine::Element* a = e.parent(); a != nullptr; a = a->parent())
        if (auto* scroll = a->getComponent<engine::ScrollRect>())
            scroll->scrollIntoView(e);
}

// True when x is root or lies anywhere below it; a null x gives false.
bool within(const engine::Element* x, const engine::Element* root) {
    for (; x != nullptr; x = x->parent())
        if (x == root)
            return true;
    return false;
}

// Why a tap on e could not reach it, or "" if it can; *at is where to tap it.
std::string untouchable(HeadlessSession& s, engine::Element& e, engine::Vec2* at) {
    std::string clipper;
    const engine::Rect vis = visiblePart(e, &clipper);
    if (vis.w <= 0 || vis.h <= 0)
        return "is clipped by " + clipper;
    *at = vis.center();
    engine::Element* hit = s.engine().input().raycast(*at);
    if (hit == nullptr)
        return "takes no touches";
    // A tap on e's own parts counts, and so does one on a parent that takes e's touches.
    if (within(hit, &e) || within(&e, hit))
        return "";
    return "is covered by \"" + engine::Log::escaped(hit->name()) + "\"";
}

}  // namespace

int runScriptSteps(HeadlessSession& session, const std::vector<ScriptStep>& steps,
                   const std::filesystem::path& shotDir, const std::string& label,
                   std::ostream& out, std::ostream& err) {
    engine::Screens& screens = session.engine().screens();
    for (const ScriptStep& step : steps) {
        // Returns 1 so that a case can report and leave with one `return fail(...)`. Time and
        // screen name are read at the moment of failure.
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
                // Relies on the step carrying at least one point.
                session.tap(step.points.front());
                break;
            case Kind::TapElement: {
                engine::Element* e = findElement(session, step.name);
                if (e == nullptr) {
                    return fail("tap: no element named \"" + engine::Log::escaped(step.name) +
                                "\"");
                }
                // Tested before scrolling, so a hidden element does not move the lists around it.
                if (!e->activeInHierarchy()) {
                    return fail("tap: element \"" + engine::Log::escaped(step.name) +
                                "\" is hidden");
                }
                // Has to come before untouchable(), which measures the rect as it stands;
                // otherwise a row further down a list would be reported as clipped.
                scrollIntoView(*e);
                engine::Vec2 at;
                if (const std::string why = untouchable(session, *e, &at); !why.empty()) {
                    return fail("tap: element \"" + engine::Log::escaped(step.name) + "\" " + why);
                }
                session.tap(at);
                break;
            }
            case Kind::Drag:
                session.drag(step.points, step.seconds);
                break;
            case Kind::Screenshot: {
                std::string file = step.name;
                // "home" and "home.png" both give home.png. The test is case-sensitive, so
                // "home.PNG" becomes home.PNG.png.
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
                // Hidden means inactive here: an active row that is merely scrolled out of its
                // list does not satisfy ExpectHidden.
                if (e->activeInHierarchy() != wantShown) {
                    return fail("expected \"" + engine::Log::escaped(step.name) + "\" to be " +
                                (wantShown ? "shown" : "hidden") + ", but it is " +
                                (wantShown ? "hidden" : "shown"));
                }
                // Shown means seen: an element a list or the screen's edge cuts away wholly
                // is not.
                std::string clipper;
                const engine::Rect r = e->rect().canvasRect(), vis = visiblePart(*e, &clipper);
                // Elements without area, such as plain containers, pass on being active alone.
                // Nothing is scrolled for this test, so a row that TapElement could reach by
                // scrolling can still fail it.
                if (wantShown && r.w * r.h > 0 && vis.w * vis.h <= 0) {
                    return fail("expected \"" + engine::Log::escaped(step.name) +
                                "\" to be shown, but it is clipped by " + clipper);
                }
                break;
            }
            case Kind::Key:
                // Keys are sent one after another in list order. Each name must be one that
                // keyFromName knows, as the result is dereferenced directly.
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
                // Unlike a tap, the wheel neither scrolls the element into view nor tests what
                // covers it; it turns at the centre of the full rect.
                session.wheel(e->rect().canvasRect().center(), {0, step.notches});
                break;
            }
            case Kind::Midi:
                session.engine().midi().post(step.midi);
                // One frame runs after the post, so the next step does not start before the app
                // has had a frame with the message.
                session.frame();
                break;
            case Kind::Quit:
                // Ends the run as a success; the steps after it are not executed.
                return 0;
        }
    }
    return 0;
}

}  // namespace app
