// The window layer on Linux: a child window of the host's X11 window, on a
// connection of the editor's own, whose events the editor reads at idle. A
// host may destroy its window before it closes the editor, which destroys
// the editor's too: errors on the editor's connection are then no reason to
// end the process, which is what Xlib's own handler does with them.
#include "framework/editor/systemwindow.h"

#include <cstdint>
#include <new>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <clipfx/editor/pixeleditor.h>

namespace {
int ignoreError(Display*, XErrorEvent*) { return 0; }

// While one lives, X errors read from any connection are ignored. Errors of
// a connection are read only inside calls that wait for the server, which
// the editor's code makes only inside such a scope.
class IgnoredErrors {
public:
    IgnoredErrors() noexcept : previous(XSetErrorHandler(ignoreError)) {}
    ~IgnoredErrors() { XSetErrorHandler(previous); }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    XErrorHandler previous;
};
} // namespace

struct SystemWindow::State {
    Display* display;
    Window window;
    GC gc;
    Visual* visual;
    int depth;
    PixelEditor& editor;
    bool gone = false; // destroyed with the host's window

    ~State() {
        const IgnoredErrors ignored;
        XFreeGC(display, gc);
        if (!gone) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

namespace {
// Pictures go to the screen unconverted: a true-colour visual of 24 or 32
// bits whose pixels are 0x00RRGGBB.
bool takesPixelsAsTheyAre(Display* display, Visual* visual, int depth) {
    if (depth != 24 && depth != 32) return false;
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
        return false;
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(visual);
    int count = 0;
    XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
    const bool trueColour = info && count > 0 && info->c_class == TrueColor;
    if (info) XFree(info);
    return trueColour;
}

// The parent's attributes; false where it is no window.
bool attributesOf(Display* display, Window window, XWindowAttributes& attributes) {
    const IgnoredErrors ignored;
    const Status status = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    return status != 0;
}
} // namespace

std::unique_ptr<SystemWindow> SystemWindow::open(void* parent, int width, int height,
                                                 PixelEditor& editor) noexcept {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    const auto parentWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    XWindowAttributes parentAttributes;
    if (!attributesOf(display, parentWindow, parentAttributes) ||
        !takesPixelsAsTheyAre(display, parentAttributes.visual, parentAttributes.depth)) {
        XCloseDisplay(display);
        return nullptr;
    }
    const Window window =
        XCreateSimpleWindow(display, parentWindow, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, 0);
    XSelectInput(display, window,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask |
                     StructureNotifyMask);
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    // The window is there when the host's open returns: a host asking the
    // server for its window's children, or destroying its window, meets it.
    XSync(display, False);
    auto state = std::unique_ptr<State>(new (std::nothrow) State{
        display, window, gc, parentAttributes.visual, parentAttributes.depth, editor});
    if (!state) {
        XFreeGC(display, gc);
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<SystemWindow>(new (std::nothrow) SystemWindow(std::move(state)));
}

SystemWindow::SystemWindow(std::unique_ptr<State> state) noexcept : state(std::move(state)) {}

SystemWindow::~SystemWindow() = default;

void* SystemWindow::handle() const noexcept {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(state->window));
}

void SystemWindow::resize(int width, int height) noexcept {
    if (state->gone) return;
    XResizeWindow(state->display, state->window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XFlush(state->display);
}

void SystemWindow::show(const PixelBuffer& picture) noexcept {
    if (state->gone || picture.width() == 0 || picture.height() == 0) return;
    // The image only lends the picture's pixels; it is taken apart without them.
    XImage* image = XCreateImage(
        state->display, state->visual, static_cast<unsigned>(state->depth), ZPixmap, 0,
        const_cast<char*>(reinterpret_cast<const char*>(picture.data())),
        static_cast<unsigned>(picture.width()), static_cast<unsigned>(picture.height()), 32, 0);
    if (!image) return;
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
        XPutImage(state->display, state->window, state->gc, image, 0, 0, 0, 0,
                  static_cast<unsigned>(picture.width()), static_cast<unsigned>(picture.height()));
    }
    image->data = nullptr;
    XDestroyImage(image);
    XFlush(state->display);
}

void SystemWindow::handleEvents() noexcept {
    const IgnoredErrors ignored;
    while (XPending(state->display) > 0) {
        XEvent event;
        XNextEvent(state->display, &event);
        if (event.xany.window != state->window) continue;
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) show(state->editor.picture());
            break;
        case ButtonPress:
            if (event.xbutton.button == Button1)
                state->editor.pointerDown(event.xbutton.x, event.xbutton.y);
            break;
        case MotionNotify: state->editor.pointerMove(event.xmotion.x, event.xmotion.y); break;
        case ButtonRelease:
            if (event.xbutton.button == Button1)
                state->editor.pointerUp(event.xbutton.x, event.xbutton.y);
            break;
        case DestroyNotify:
            state->gone = true;
            state->editor.pointerLost();
            break;
        default: break;
        }
    }
}
