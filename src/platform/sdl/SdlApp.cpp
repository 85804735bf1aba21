#include "platform/sdl/SdlApp.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine::sdl {

namespace {
// A stall (window drag, debugger) must not turn into one huge step of every animation.
constexpr float kMaxFrameTime = 1.0f / 3.0f;
// Frame rate used when the engine asks for none.
constexpr int kDefaultFrameRate = 60;
// Still frames (nothing drawn, nothing timed) before the loop rests, and its period then, s.
constexpr int kStillFramesBeforeRest = 30;
constexpr double kRestPeriod = 0.1;
// Frame period while only low-frame-rate tweens change what is drawn, s.
constexpr double kSlowPeriod = 1.0 / 30;
// Frames drawn after a window event whatever the scene, while the window settles.
constexpr int kSettleFrames = 10;
// Shortest time between two frames when input wakes the loop early, s.
constexpr double kMinFrameGap = 0.004;

// The GL driver's name when it is a rasteriser on the CPU (Mesa's llvmpipe, softpipe or swrast,
// SwiftShader), else empty. Asked of the context SDL's GL renderers leave current.
std::string cpuRasteriser(const SDL_RendererInfo& info) {
    if (info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return {};
    }
    const std::string driver = reinterpret_cast<const char*>(name);
    for (const char* cpu :
         {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"}) {
        if (driver.find(cpu) != std::string::npos) {
            return driver;
        }
    }
    return {};
}

}  // namespace

SdlApp::SdlApp(SdlAppOptions options) {
    // The display may sleep until the app asks otherwise (SDL would keep it awake by default).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    // Each finger is reported once, by its touch events.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer's window pixels go to the screen as they are; SDL would otherwise
    // upload all of them to a GL texture every frame (a full core on a GPU-less machine).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    WindowPlace p{options.x,
                  options.y,
                  std::max(options.width, options.minWidth),
                  std::max(options.height, options.minHeight),
                  options.maximized,
                  options.fullscreen};
    if (p.x != int(SDL_WINDOWPOS_CENTERED) || p.y != int(SDL_WINDOWPOS_CENTERED)) {
        // A place remembered on a display that is gone would open the window out of sight.
        const SDL_Rect want{p.x, p.y, p.width, p.height};
        bool visible = false;
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect bounds{};
            SDL_Rect overlap{};
            if (SDL_GetDisplayUsableBounds(d, &bounds) == 0 &&
                SDL_IntersectRect(&want, &bounds, &overlap) == SDL_TRUE && overlap.w >= 100 &&
                overlap.h >= 100) {
                visible = true;
            }
        }
        if (!visible) {
            p.x = p.y = SDL_WINDOWPOS_CENTERED;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (p.maximized) {
        flags |= SDL_WINDOW_MAXIMIZED;
    }
    if (p.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), p.x, p.y, p.width, p.height, flags);
    if (window_ == nullptr) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open window: " + error);
    }
    if (options.minWidth > 0 && options.minHeight > 0) {
        SDL_SetWindowMinimumSize(window_, options.minWidth, options.minHeight);
    }
    normal_ = p;
    if (!p.maximized && !p.fullscreen) {
        notePlace();
    }
    if (!options.iconFile.empty()) {
        if (SDL_Surface* icon = IMG_Load(options.iconFile.c_str())) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        } else {
            Log::warning(std::string("no window icon: ") + IMG_GetError());
        }
    }
    // Vsync where the driver offers it: presenting never outruns the display.
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot create renderer: " + error);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    std::string why;
    const std::string rasteriser = cpuRasteriser(info);
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!rasteriser.empty() && (asked == nullptr || *asked == '\0')) {
        // A GL driver that rasterises on the CPU redraws the whole window every frame on its
        // threads; SDL's software renderer keeps the window's pixels and draws only what changed.
        SDL_Renderer* software = nullptr;
        SDL_DestroyRenderer(renderer_);
        software = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        renderer_ = software != nullptr ? software
                                        : SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        why = std::string(", chosen over ") + info.name + " because its GL driver (" + rasteriser +
              ") draws on the CPU";
        if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) {
            info = SDL_RendererInfo{};
        }
    }
    if (renderer_ == nullptr) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot create renderer: " + error);
    }
    keepsPicture_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A renderer whose window forgets its picture draws into a texture that keeps it.
    persistent_ = !keepsPicture_ && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    Log::info(std::string("renderer: ") + (info.name != nullptr ? info.name : "?") +
              ((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? ", vsync" : ", no vsync") +
              (persistent_ ? ", drawing into a kept texture" : "") + why);
    drawer_ = std::make_unique<ElementRenderer>(renderer_);
    // New picture sizes are rasterised off the main thread: no frame waits for one.
    drawer_->pictures().setBackground(true);
}

SdlApp::~SdlApp() {
    drawer_.reset();
    if (kept_ != nullptr) {
        SDL_DestroyTexture(kept_);
    }
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlApp::notePlace() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) != 0) {
        return;
    }
    SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
    SDL_GetWindowSize(window_, &normal_.width, &normal_.height);
}

WindowPlace SdlApp::place() const {
    WindowPlace p = normal_;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    p.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    p.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    return p;
}

std::unique_ptr<SdlDevice> SdlApp::makeDevice(std::optional<std::filesystem::path> dataDir) {
    return std::make_unique<SdlDevice>(window_, std::move(dataDir));
}

CanvasViewport SdlApp::windowViewport() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return CanvasViewport(w, h, mirrored_);
}

CanvasViewport SdlApp::outputViewport() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return CanvasViewport(w, h, mirrored_);
}

namespace {
double counterSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

void SdlApp::pollEvents(Engine& engine) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        dispatch(engine, event);
    }
}

void SdlApp::dispatch(Engine& engine, const SDL_Event& event) {
    if (inputTarget_ != &engine.input()) {
        inputTarget_ = &engine.input();
        input_ = std::make_unique<SdlInput>(engine.input(), engine.keyboard());
    }
    // The left-handed view takes touches mirrored, as it draws.
    mirrored_ = engine.screens().mirrored();
    // Events reach the engine between frames: the clock learns how far into the frame we are,
    // and the event's age comes from its own timestamp (ms since SDL started).
    engine.clock().setSinceFrame(counterSeconds() - tickSeconds_);
    const Uint32 ticks = SDL_GetTicks();
    const double age =
        ticks >= event.common.timestamp ? (ticks - event.common.timestamp) / 1000.0 : 0.0;
    const double time = engine.clock().realNow() - std::min(age, 0.1);
    {
        if (event.type == SDL_QUIT) {
            quit_ = true;
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Releases arriving after focus moves elsewhere may never come.
            input_->releaseAll();
        } else if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
                   event.type == SDL_RENDER_DEVICE_RESET) {
            // Exposed, resized, shown or restored: the window's picture must be drawn again, and
            // for a few frames more, since the system may still be settling the window's size.
            redraw_ = true;
            if (event.type == SDL_WINDOWEVENT &&
                (event.window.event == SDL_WINDOWEVENT_MOVED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                notePlace();
            }
            settleFrames_ = kSettleFrames;
        } else {
            input_->handle(event, windowViewport(), time);
        }
    }
}

bool SdlApp::keptTexture(const CanvasViewport&) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (kept_ != nullptr && w == keptW_ && h == keptH_) {
        return true;
    }
    if (kept_ != nullptr) {
        SDL_DestroyTexture(kept_);
    }
    kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (kept_ == nullptr) {
        Log::warning(std::string("cannot keep the picture in a texture: ") + SDL_GetError());
        persistent_ = false;
        return false;
    }
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    keptW_ = w;
    keptH_ = h;
    keptFresh_ = true;
    return true;
}

bool SdlApp::frame(Engine& engine, float dt) {
    pollEvents(engine);
    if (quit_) {
        return false;
    }
    tickSeconds_ = counterSeconds();
    engine.tick(std::clamp(dt, 0.0f, kMaxFrameTime));
    mirrored_ = engine.screens().mirrored();
    const CanvasViewport output = outputViewport();
    if (drawer_->pictures().collect() > 0) {
        redraw_ = true;  // sharper pictures arrived
    }
    const long screen = engine.screens().loadCount();
    const bool newScreen = screen != lastScreen_;
    const std::uint64_t scene = drawer_->scan(engine.screens(), output);
    // A frame that would draw what is already on screen is not drawn: an idle app sleeps.
    if (!redraw_ && scene == shown_) {
        ++skipped_;
        return !engine.quitRequested();
    }
    if (keepsPicture_) {
        // The software renderer draws into the window's own pixels, which stay between
        // frames: only what changed is drawn again.
        engine.tweens().lowRateOwners(slowElements_);
        lastDrawn_ = drawer_->drawChanged(engine.screens(), output, redraw_, &slowElements_);
        slow_ = drawer_->lastChangesSlow();
    } else if (persistent_ && keptTexture(output)) {
        SDL_SetRenderTarget(renderer_, kept_);
        engine.tweens().lowRateOwners(slowElements_);
        lastDrawn_ =
            drawer_->drawChanged(engine.screens(), output, redraw_ || keptFresh_, &slowElements_);
        slow_ = drawer_->lastChangesSlow();
        keptFresh_ = false;
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        drawer_->render(engine.screens(), output);
        lastDrawn_ = 1;
        slow_ = false;
    }
    SDL_RenderPresent(renderer_);
    drawer_->endFrame();
    if (newScreen) {
        drawer_->pictures().screenChanged();
        lastScreen_ = screen;
    }
    shown_ = scene;
    redraw_ = settleFrames_ > 0;
    settleFrames_ = std::max(0, settleFrames_ - 1);
    ++drawn_;
    return !engine.quitRequested();
}

int SdlApp::run(Engine& engine) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto clock = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    Uint64 last = SDL_GetPerformanceCounter();
    double deadline = static_cast<double>(last) / frequency;
    float dt = 1.0f / kDefaultFrameRate;
    long skippedBefore = skipped_;
    int stillFrames = 0;
    while (frame(engine, dt)) {
        // Frames that drew nothing, with nothing timed running: after half a second of them the
        // loop ticks only a few times a second (input still wakes it at once).
        const bool still = skipped_ != skippedBefore && !engine.animating();
        skippedBefore = skipped_;
        stillFrames = still ? stillFrames + 1 : 0;
        const int fps = engine.clock().targetFrameRate();
        const bool rest = stillFrames >= kStillFramesBeforeRest;
        // Only changes the eye cannot tell at 30 fps (a pulse, a glow): half the frames.
        const bool slow = !rest && slow_;
        const double period = rest ? kRestPeriod
                              : slow
                                  ? std::max(kSlowPeriod, 1.0 / (fps > 0 ? fps : kDefaultFrameRate))
                                  : 1.0 / (fps > 0 ? fps : kDefaultFrameRate);
        const double frameStart = static_cast<double>(last) / frequency;
        // Pace against a running deadline so the average rate holds; after a long stall the
        // deadline restarts from now.
        deadline += period;
        double now = clock();
        if (now > deadline + period) {
            deadline = now;
        }
        // Sleep in the event wait until the next frame is due, handing every event to the
        // engine the moment it arrives: a touch starts its voice at once, not at the next
        // frame. The event is taken by the wait itself (a wait without one leaves it behind
        // SDL's end-of-poll marker, unseen until a later poll). While resting, input also
        // brings the next frame forward (frames still kMinFrameGap apart), so what it set
        // moving is drawn soon; so it does at 30 fps, which only the eye's slow changes ask for.
        const bool resting = rest || slow;
        while (now < deadline && !quit_) {
            const int ms = static_cast<int>((deadline - now) * 1000.0);
            if (ms <= 0) {
                break;  // under a millisecond early: no spinning
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, ms) != 0) {
                dispatch(engine, event);
                pollEvents(engine);
                if (resting) {
                    deadline = std::min(deadline, std::max(clock(), frameStart + kMinFrameGap));
                }
            }
            now = clock();
        }
        const Uint64 counter = SDL_GetPerformanceCounter();
        dt = static_cast<float>(static_cast<double>(counter - last) / frequency);
        last = counter;
    }
    Log::info("main loop ended");
    return 0;
}

}  // namespace engine::sdl
