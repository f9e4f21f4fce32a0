/*
 * Opens an SDL window with a GL context and turns SDL's events into pointer, visibility and device
 * callbacks. Open tries desktop GL first and GLES second, then measures the drawable. After that
 * the app calls PumpEvents or WaitEvents regularly; both pass events through Impl::Handle, which
 * updates the shared state and calls the handlers on the spot. Pointer positions are reported in
 * pixels of the viewport, which may be narrower than the drawable, so the size has to be up to
 * date before positions are converted. In a browser, context loss and return are queued by
 * callbacks and told at the next pump.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/log/Log.h"
#include "platform/scene/Screen.h"

namespace Platform {

// The browser callbacks hold a raw pointer to this object, so it must stay at one address from
// Open until its destructor unregisters them. Moving the unique_ptr that owns it does not change
// that address.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    bool open = true;
    // The visibility last told to the handler, kept so that only changes are reported.
    bool shown = true;
    // Set by the minimised and hidden events alike; cleared by restored, shown and maximised.
    bool minimised = false;
    bool focused = true;
    // The pointer follows the first finger down; it is released when the last finger
    // lifts, so a second finger still resting on the screen keeps the hold going.
    SDL_FingerID finger = 0;
    bool fingerDown = false;            // a press from a finger is in progress
    bool fingerLifted = false;          // ... and its first finger has lifted, others remain
    float liftedX = 0, liftedY = 0;     // where the first finger lifted
    std::vector<SDL_FingerID> fingers;  // every finger on the screen
    int drawableW = 0, drawableH = 0;
    // Widest width-to-height ratio of the viewport; 0 or less means no limit.
    float maxAspect = 0;
    WindowViewport viewport;
    std::function<void(WindowPointer, float, float)> pointer;
    std::function<void(bool)> visibility;
    std::function<void(WindowDevice)> device;
    // Follows what the device handler has been told, so a loss in the browser shows here only
    // after the next PumpEvents.
    bool deviceLost = false;
    // Changes of the device seen outside PumpEvents (the browser's events), told in it.
    std::vector<WindowDevice> deviceChanges;

    // Also runs when Open fails after creating this object, so the window and context may still be
    // null. The callbacks go first, so none can reach a dying object.
    ~Impl() {
#ifdef __EMSCRIPTEN__
        (void)emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, nullptr);
        (void)emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, nullptr);
#endif
        // The context goes before the window it was created for.
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        // Balances the SDL_InitSubSystem in Open; failures there before this object exists must do
        // it themselves.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void UpdateSize() {
#ifdef __EMSCRIPTEN__
        // The canvas's own buffer, which this sets from its CSS size: SDL works the
        // drawable out from the page's size rounded to whole CSS pixels, which can
        // fall a column or two short of the buffer it sets (a strip of undrawn pixels
        // at the right edge), and it uses the full device pixel ratio.
        double cssW = 0, cssH = 0;
        if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS &&
            cssW > 0 && cssH > 0) {
            // The ratio is capped to limit the pixels drawn. With a ratio of 2, a CSS width of
            // 411.4 gives 822.8, rounded to 823.
            const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
            const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
            const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
            int nowW = 0, nowH = 0;
            (void)emscripten_get_canvas_element_size("#canvas", &nowW, &nowH);
            // Setting a canvas's size clears it and reallocates its buffer even when the size is
            // the same, so it is set only on a real change.
            if (nowW != w || nowH != h)
                (void)emscripten_set_canvas_element_size("#canvas", w, h);
        }
        // Reads back the size the canvas really has; SDL's figure is the fallback.
        if (emscripten_get_canvas_element_size("#canvas", &drawableW, &drawableH) !=
            EMSCRIPTEN_RESULT_SUCCESS)
            SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
#else
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
#endif
        viewport = FitViewport(drawableW, drawableH, maxAspect);
        // An empty drawable leaves Screen at its last usable size, so code dividing by it does not
        // meet a zero from here.
        if (viewport.width > 0 && viewport.height > 0)
            Screen::SetSize(viewport.width, viewport.height);
    }

    // Window coordinates to viewport pixels (drawable pixels differ from window
    // coordinates on high-DPI screens).
    void ToPixels(int x, int y, float& px, float& py) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        // Scales to drawable pixels, then shifts to the viewport's origin. In a window 800 wide
        // with a drawable of 1600 and a viewport starting at 200, x = 500 becomes 1000 - 200 =
        // 800. A point on a side bar comes out negative or beyond the viewport's width; nothing is
        // clamped.
        px = static_cast<float>(x) * static_cast<float>(drawableW) /
                 static_cast<float>(std::max(1, w)) -
             static_cast<float>(viewport.x);
        py = static_cast<float>(y) * static_cast<float>(drawableH) /
                 static_cast<float>(std::max(1, h)) -
             static_cast<float>(viewport.y);
    }

    // A finger's place (0..1 across the window) to viewport pixels.
    void FingerToPixels(float fx, float fy, float& px, float& py) const {
        // SDL gives touches as fractions of the window, so the drawable size alone scales them and
        // no window size is needed.
        px = fx * static_cast<float>(drawableW) - static_cast<float>(viewport.x);
        py = fy * static_cast<float>(drawableH) - static_cast<float>(viewport.y);
    }

    void Finger(WindowPointer type, const SDL_TouchFingerEvent& f) const {
        float x = 0, y = 0;
        FingerToPixels(f.x, f.y, x, y);
        Pointer(type, x, y);
    }

    void Pointer(WindowPointer type, float x, float y) const {
        if (pointer)
            pointer(type, x, y);
    }

    // Visible means neither minimised nor out of focus. One action can bring several events: if a
    // minimise is followed by a focus loss, the first reports false and the second finds nothing
    // changed.
    void UpdateVisibility() {
        const bool now = !minimised && focused;
        if (now == shown)
            return;
        shown = now;
        if (visibility)
            visibility(now);
    }

    void Handle(const SDL_Event& e);

    void TellDevice(WindowDevice change) {
        // Updated before the handler runs, so a handler that asks IsDeviceLost gets the new state.
        deviceLost = change == WindowDevice::Lost;
        if (device)
            device(change);
    }
    void TellDeviceChanges() {
        std::vector<WindowDevice> changes;
        // The queue is emptied before any handler runs, so a change queued meanwhile waits for the
        // next call and cannot disturb this loop.
        changes.swap(deviceChanges);
        for (WindowDevice change : changes)
            TellDevice(change);
    }
};

// Handles one event. `open` is only ever cleared here, so a request to close cannot be taken back
// by later events.
void Window::Impl::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    open = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised = true;
                    UpdateVisibility();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised = false;
                    UpdateVisibility();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused = false;
                    UpdateVisibility();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused = true;
                    UpdateVisibility();
                    break;
                default:
                    break;
            }
            break;
        // SDL's word that the device was reset and its objects are gone.
        case SDL_RENDER_DEVICE_RESET:
            // The loss and the return are told back to back, so the handler goes through the same
            // two steps as in a browser and `deviceLost` ends up false.
            TellDevice(WindowDevice::Lost);
            TellDevice(WindowDevice::Restored);
            break;
        // Mouse events that SDL made up from touches are skipped: the finger events carry them.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                float x = 0, y = 0;
                ToPixels(e.button.x, e.button.y, x, y);
                Pointer(e.type == SDL_MOUSEBUTTONDOWN ? WindowPointer::Down : WindowPointer::Up, x,
                        y);
            }
            break;
        case SDL_MOUSEMOTION:
            // Moves are sent whether or not a button is held, so a mouse also reports hovering.
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                float x = 0, y = 0;
                ToPixels(e.motion.x, e.motion.y, x, y);
                Pointer(WindowPointer::Move, x, y);
            }
            break;
        case SDL_FINGERDOWN:
            if (std::find(fingers.begin(), fingers.end(), e.tfinger.fingerId) == fingers.end())
                fingers.push_back(e.tfinger.fingerId);
            // Only the finger that starts a press sends Down. One landing during a press, even
            // after the first has lifted, just joins the list and prolongs the hold.
            if (!fingerDown) {
                fingerDown = true;
                fingerLifted = false;
                finger = e.tfinger.fingerId;
                Finger(WindowPointer::Down, e.tfinger);
            }
            break;
        case SDL_FINGERMOTION:
            // Once the first finger has lifted, the pointer stays where it was; the remaining
            // fingers do not drag it.
            if (fingerDown && !fingerLifted && e.tfinger.fingerId == finger) {
                Finger(WindowPointer::Move, e.tfinger);
            }
            break;
        case SDL_FINGERUP: {
            // Removed before the check for an empty list below, or the last finger would still
            // count as resting.
            std::erase(fingers, e.tfinger.fingerId);
            if (!fingerDown)
                break;
            // Remembers the place but sends no Up yet. If A lands, B lands, A lifts and then B
            // lifts, the handler gets Down at A's start and Up where A lifted, sent when B leaves.
            if (e.tfinger.fingerId == finger && !fingerLifted) {
                fingerLifted = true;
                FingerToPixels(e.tfinger.x, e.tfinger.y, liftedX, liftedY);
            }
            if (fingerLifted && fingers.empty()) {
                fingerDown = false;
                fingerLifted = false;
                Pointer(WindowPointer::Up, liftedX, liftedY);
            }
            break;
        }
        default:
            break;
    }
}

// Looks only at the environment and does not try to connect; a variable that is set but empty
// counts as unset.
bool Window::HasDisplay() {
    for (const char* var : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return true;
    }
    return false;
}

namespace {

// Returns a window with its context in `context`, or null with no window left behind and `context`
// null if creating it failed, so the caller can try again with the other API.
SDL_Window* CreateWithContext(const WindowDesc& desc, bool gles, SDL_GLContext& context) {
    // SDL reads these attributes when it creates the window and context, so they are set first;
    // the reset keeps a failed attempt's settings out of the next one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    // Asks for GLES 3.0 or core GL 3.3, the two versions the shaders are written for.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* w = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, desc.width, desc.height, flags);
    if (!w)
        return nullptr;
    context = SDL_GL_CreateContext(w);
    if (!context) {
        SDL_DestroyWindow(w);
        return nullptr;
    }
    return w;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowDesc& desc) {
    // Touches arrive as finger events; mouse clicks must not come back as touches too.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("cannot start SDL video: {}", SDL_GetError());
        return nullptr;
    }
    // SDL returns null when no driver is running, and a std::string must not be built from null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // SDL can start on a driver that shows nothing. That counts as failure when a display is
    // required, unless SDL_VIDEODRIVER names a driver, which is taken as a deliberate choice.
    if (desc.requireDisplay && (driver == "offscreen" || driver == "dummy") &&
        !(chosen && *chosen)) {
        Log::Error("no display answers (SDL fell back to its {} driver)", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // ROADGUARD_GLES=1 asks for the phones' API on a desktop, to try the GLES path.
    const char* esOnly = std::getenv("ROADGUARD_GLES");
    // Held as a copy because the GLES attempt can replace SDL's error text, and the final message
    // reports both.
    std::string coreError = "not tried (ROADGUARD_GLES)";
    if (!(esOnly && std::string_view(esOnly) == "1")) {
        impl->window = CreateWithContext(desc, false, impl->context);
        if (!impl->window)
            coreError = SDL_GetError();
    }
    if (!impl->window) {
        impl->window = CreateWithContext(desc, true, impl->context);
        impl->gles = true;
        if (!impl->window) {
            Log::Error("cannot open a GL 3.3 or GLES 3.0 window: {}; {}", coreError,
                       SDL_GetError());
            return nullptr;
        }
    }
    // Adaptive vsync where the driver has it, else plain vsync.
    if (desc.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0)
            SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // A window opened hidden starts as not shown, so the first event that makes it visible is
    // reported.
    impl->shown = !desc.hidden;
    impl->maxAspect = desc.maxAspect;
#ifdef __EMSCRIPTEN__
    // The browser takes the context away when it runs short of GPU memory or the app
    // goes to the background; it gives it back only to a page that asked, by
    // cancelling the loss event (true below). Both are told from the next PumpEvents.
    (void)emscripten_set_webglcontextlost_callback(
        "#canvas", impl.get(), EM_FALSE, [](int, const void*, void* user) -> EM_BOOL {
            static_cast<Impl*>(user)->deviceChanges.push_back(WindowDevice::Lost);
            return EM_TRUE;
        });
    (void)emscripten_set_webglcontextrestored_callback(
        "#canvas", impl.get(), EM_FALSE, [](int, const void*, void* user) -> EM_BOOL {
            static_cast<Impl*>(user)->deviceChanges.push_back(WindowDevice::Restored);
            return EM_TRUE;
        });
#endif
    // Sets the drawable, viewport and Screen size before the caller gets the window, without
    // waiting for a size event. It comes after maxAspect is stored, which the viewport depends on.
    impl->UpdateSize();
    Log::Info("window {}x{} pixels, {} on {} ({})", impl->drawableW, impl->drawableH,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver());
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Window::~Window() = default;

// Tells queued device changes first, so the handler knows of a lost context before this round's
// input arrives. Returns false once the window has been asked to close.
bool Window::PumpEvents() {
    impl_->TellDeviceChanges();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        impl_->Handle(e);
    return impl_->open;
}

// Sleeps until an event comes or the time is up, then handles whatever else is queued. SDL takes a
// negative timeout as waiting forever, so it is raised to 0, which returns at once.
bool Window::WaitEvents(int timeoutMs) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::max(0, timeoutMs)) != 0)
        impl_->Handle(e);
    return PumpEvents();
}

bool Window::IsMinimised() const {
    return impl_->minimised;
}

// Replaces the previous handler; an empty function turns reporting off.
void Window::SetPointerHandler(std::function<void(WindowPointer, float, float)> handler) {
    impl_->pointer = std::move(handler);
}

// The current state is not reported on setting, only the next change.
void Window::SetVisibilityHandler(std::function<void(bool)> handler) {
    impl_->visibility = std::move(handler);
}

void Window::SetDeviceHandler(std::function<void(WindowDevice)> handler) {
    impl_->device = std::move(handler);
}

bool Window::IsDeviceLost() const {
    return impl_->deviceLost;
}

// Measures again on demand, for size changes that bring no SDL event; in a browser this also
// resizes the canvas's buffer.
void Window::UpdateScreenSize() {
    impl_->UpdateSize();
}

int Window::GetDrawableWidth() const {
    return impl_->drawableW;
}
int Window::GetDrawableHeight() const {
    return impl_->drawableH;
}
WindowViewport Window::GetViewport() const {
    return impl_->viewport;
}

WindowViewport Window::FitViewport(int drawableWidth, int drawableHeight, float maxAspect) {
    WindowViewport v{0, 0, std::max(0, drawableWidth), std::max(0, drawableHeight)};
    // Written as a negation so that a NaN ratio also counts as no limit.
    if (!(maxAspect > 0) || v.height == 0)
        return v;
    // Only the width is ever cut. For 2400x1000 and a ratio of 2, the widest is 2000, so the
    // viewport starts at x = 200 and leaves 200 pixels on either side. At 1800x1000 it fills the
    // drawable.
    const int widest = static_cast<int>(std::lround(static_cast<double>(v.height) * maxAspect));
    if (v.width > widest) {
        v.x = (v.width - widest) / 2;
        // A tiny height can round the widest down to 0; the viewport keeps at least one column.
        v.width = std::max(1, widest);
    }
    return v;
}

bool Window::IsGles() const {
    return impl_->gles;
}

// Shows the finished back buffer; with vsync on, the call may wait here for the display.
void Window::Present() {
    SDL_GL_SwapWindow(impl_->window);
}

}  // namespace Platform
