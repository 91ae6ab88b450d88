#include "fxhost/window/hostwindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// How long a new parent window may take to be shown (the window manager
// frames it first).
constexpr auto kShowLimit = std::chrono::seconds(2);
// The parent's own colour, which an editor that paints nothing leaves.
constexpr unsigned long kParentBackground = 0x202020;
// How long input sent is given to reach the editor.
constexpr auto kInputPassOn = std::chrono::milliseconds(10);

// The Xlib calls the host makes, from the library loaded at run time: the
// plug-ins that draw with Xlib load the same one.
struct Xlib {
    decltype(&XInitThreads) initThreads;
    decltype(&XOpenDisplay) openDisplay;
    decltype(&XCloseDisplay) closeDisplay;
    decltype(&XSetErrorHandler) setErrorHandler;
    decltype(&XCreateSimpleWindow) createSimpleWindow;
    decltype(&XStoreName) storeName;
    decltype(&XSelectInput) selectInput;
    decltype(&XMapWindow) mapWindow;
    decltype(&XDestroyWindow) destroyWindow;
    decltype(&XResizeWindow) resizeWindow;
    decltype(&XQueryTree) queryTree;
    decltype(&XGetWindowAttributes) getWindowAttributes;
    decltype(&XGetImage) getImage;
    decltype(&XFree) free;
    decltype(&XSync) sync;
    decltype(&XPending) pending;
    decltype(&XNextEvent) nextEvent;
    decltype(&XInternAtom) internAtom;
    decltype(&XSetWMProtocols) setWMProtocols;
    decltype(&XTranslateCoordinates) translateCoordinates;
    decltype(&XQueryPointer) queryPointer;
    decltype(&XRaiseWindow) raiseWindow;
    // From libXRes, where it loads: which process made a window. Null
    // where it does not.
    decltype(&XResQueryClientIds) queryClientIds;
    decltype(&XResGetClientPid) clientPid;
    decltype(&XResClientIdsDestroy) destroyClientIds;
    // From libXtst, where it loads: input sent as a person's. Null where it
    // does not.
    decltype(&XTestQueryExtension) testQuery;
    decltype(&XTestFakeMotionEvent) fakeMotion;
    decltype(&XTestFakeButtonEvent) fakeButton;
    decltype(&XTestFakeKeyEvent) fakeKey;
};

template <typename Function> bool bind(void* library, Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The display of the host's own windows: X errors on it are the host's to
// handle (a window that went between two requests); those on the plug-in's
// connections go where they went before, which by default ends the process
// as in any host. A toolkit of the plug-in's may install its own handler
// later, so the host's requests that may fail take theirs back for their
// time (OwnErrors).
Display* hostDisplay = nullptr;
XErrorHandler earlierHandler = nullptr;

int hostErrors(Display* display, XErrorEvent* error) {
    if (display == hostDisplay || !earlierHandler) return 0;
    return earlierHandler(display, error);
}

class OwnErrors {
public:
    OwnErrors(const Xlib& x, Display* display) : x(x), display(display) {
        x.sync(display, False);
        before = x.setErrorHandler(hostErrors);
        if (before != hostErrors) earlierHandler = before;
    }
    ~OwnErrors() {
        x.sync(display, False);
        x.setErrorHandler(before);
    }
    OwnErrors(const OwnErrors&) = delete;
    OwnErrors& operator=(const OwnErrors&) = delete;

private:
    const Xlib& x;
    Display* display;
    XErrorHandler before;
};

// Whether this process made the window, through any of its connections
// (the host's or the plug-in's): the display may be shared with other
// programs, such as the probes a scan runs beside this one, whose windows
// are not this editor's. Where the server cannot tell (no X-Resource
// extension, or libXRes missing), every window counts as this process's.
bool madeHere(const Xlib& x, Display* display, Window window) {
    if (!x.queryClientIds) return true;
    XResClientIdSpec wanted{window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (x.queryClientIds(display, 1, &wanted, &count, &ids) != Success) return true;
    bool here = count == 0;
    for (long k = 0; k < count; ++k) {
        const pid_t pid = x.clientPid(&ids[k]);
        here = here || pid == -1 || pid == getpid();
    }
    if (ids) x.destroyClientIds(count, ids);
    return here;
}

// The windows directly inside the window; false where it is gone.
bool childrenOf(const Xlib& x, Display* display, Window window, std::vector<Window>& children) {
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    if (!x.queryTree(display, window, &root, &parent, &list, &count)) return false;
    children.assign(list, list + count);
    if (list) x.free(list);
    return true;
}

// The top-level window that holds the window (the window itself where the
// root holds it, else a window manager's frame); none where it is gone.
std::optional<Window> topLevelOf(const Xlib& x, Display* display, Window window) {
    for (Window root = 0, above = 0, *list = nullptr;; window = above) {
        unsigned count = 0;
        if (!x.queryTree(display, window, &root, &above, &list, &count)) return std::nullopt;
        if (list) x.free(list);
        if (above == root) return window;
    }
}

class X11Parent : public ParentWindow {
public:
    X11Parent(const Xlib& x, Display* display, Window window, int width, int height,
              std::map<Window, bool>& made)
        : x(x), display(display), window(window), w(width), h(height), made(made) {
        made[window] = false;
    }
    ~X11Parent() override {
        made.erase(window);
        x.destroyWindow(display, window);
        x.sync(display, False);
    }

    void* handle() const noexcept override {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
    }
    void resize(int width, int height) override {
        w = std::max(width, 1);
        h = std::max(height, 1);
        x.resizeWindow(display, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
        x.sync(display, False);
    }
    int width() const noexcept override { return w; }
    int height() const noexcept override { return h; }
    bool closedByUser() override { return made[window]; }

    bool reaches(int atX, int atY) override {
        const OwnErrors own(x, display);
        const std::optional<Window> top = topLevelOf(x, display, window);
        if (!top) return false;
        x.raiseWindow(display, *top);
        int rootX = 0;
        int rootY = 0;
        Window under = 0;
        x.translateCoordinates(display, window, DefaultRootWindow(display), atX, atY, &rootX,
                               &rootY, &under);
        return under == *top;
    }

    bool buttonDown(unsigned button) {
        if (button < 1 || button > 5) return false;
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned mask = 0;
        x.queryPointer(display, window, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
        return (mask & (Button1Mask << (button - 1))) != 0;
    }

    bool send(const WindowInput& input) override {
        int ignored = 0;
        if (!x.testQuery || !x.testQuery(display, &ignored, &ignored, &ignored, &ignored)) {
            return false;
        }
        const OwnErrors own(x, display);
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        x.translateCoordinates(display, window, DefaultRootWindow(display), input.x, input.y,
                               &rootX, &rootY, &child);
        x.fakeMotion(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        const auto detail = static_cast<unsigned>(input.detail);
        // A button that a process ended holding (one that crashed mid-click)
        // stays down, and a press of it would make no event: it is let go.
        if (input.kind == WindowInput::Kind::press && buttonDown(detail)) {
            x.fakeButton(display, detail, False, CurrentTime);
        }
        switch (input.kind) {
        case WindowInput::Kind::move: break;
        case WindowInput::Kind::press: x.fakeButton(display, detail, True, CurrentTime); break;
        case WindowInput::Kind::release: x.fakeButton(display, detail, False, CurrentTime); break;
        case WindowInput::Kind::key:
            x.fakeKey(display, detail, True, CurrentTime);
            x.fakeKey(display, detail, False, CurrentTime);
            break;
        }
        // Once the server has made the events they go to the editor's
        // connection, through the window manager where it holds a grab on
        // the button (as for a click that focuses): it is given a moment.
        x.sync(display, False);
        std::this_thread::sleep_for(kInputPassOn);
        return true;
    }

    std::vector<std::uintptr_t> children() override {
        const OwnErrors own(x, display);
        std::vector<Window> inside;
        childrenOf(x, display, window, inside);
        return {inside.begin(), inside.end()};
    }

    WindowSize childSize(std::uintptr_t child) override {
        const OwnErrors own(x, display);
        XWindowAttributes attributes{};
        if (!x.getWindowAttributes(display, static_cast<Window>(child), &attributes)) return {};
        return {attributes.width, attributes.height};
    }

    WindowPicture picture() override {
        const OwnErrors own(x, display);
        XWindowAttributes attributes{};
        if (!x.getWindowAttributes(display, window, &attributes) ||
            attributes.map_state != IsViewable) {
            return {};
        }
        XImage* image = x.getImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image) return {};
        WindowPicture picture{attributes.width, attributes.height, {}};
        picture.pixels.reserve(static_cast<std::size_t>(attributes.width) * attributes.height);
        for (int row = 0; row < attributes.height; ++row) {
            for (int column = 0; column < attributes.width; ++column) {
                picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row)) &
                                         0xFFFFFFu);
            }
        }
        XDestroyImage(image);
        return picture;
    }

private:
    const Xlib& x;
    Display* display;
    Window window;
    int w;
    int h;
    // The parents of the host that stand, each with whether a person has
    // closed it.
    std::map<Window, bool>& made;
};

class X11Windows : public HostWindows {
public:
    X11Windows(const Xlib& x, Display* display)
        : x(x), display(display), protocols(x.internAtom(display, "WM_PROTOCOLS", False)),
          deleteWindow(x.internAtom(display, "WM_DELETE_WINDOW", False)) {}
    ~X11Windows() override {
        x.closeDisplay(display);
        hostDisplay = nullptr;
    }

    std::unique_ptr<ParentWindow> parent(int width, int height, const std::string& title) override {
        const unsigned w = static_cast<unsigned>(std::max(width, 1));
        const unsigned h = static_cast<unsigned>(std::max(height, 1));
        const Window window = x.createSimpleWindow(display, DefaultRootWindow(display), 0, 0, w, h,
                                                   0, 0, kParentBackground);
        x.storeName(display, window, title.c_str());
        x.setWMProtocols(display, window, &deleteWindow, 1);
        x.selectInput(display, window, StructureNotifyMask);
        x.mapWindow(display, window);
        const OwnErrors own(x, display);
        auto made = std::make_unique<X11Parent>(x, display, window, static_cast<int>(w),
                                                static_cast<int>(h), hostWindows);
        // A window manager that has only just started may miss the first
        // request to show a window: it is asked again meanwhile.
        const auto until = Clock::now() + kShowLimit;
        XWindowAttributes attributes{};
        for (int look = 1; Clock::now() < until; ++look) {
            pump(0);
            if (x.getWindowAttributes(display, window, &attributes) &&
                attributes.map_state == IsViewable) {
                break;
            }
            if (look % 50 == 0) x.mapWindow(display, window);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return made;
    }

    void pump(int milliseconds) override {
        const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            while (x.pending(display) > 0) {
                XEvent event;
                x.nextEvent(display, &event);
                const XClientMessageEvent& message = event.xclient;
                if (event.type == ClientMessage && message.message_type == protocols &&
                    static_cast<Atom>(message.data.l[0]) == deleteWindow &&
                    hostWindows.count(message.window)) {
                    hostWindows[message.window] = true;
                }
            }
            if (Clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (true);
    }

    std::set<std::uintptr_t> shownTopLevels() override {
        const OwnErrors own(x, display);
        std::set<std::uintptr_t> shown;
        std::vector<Window> tops;
        if (!childrenOf(x, display, DefaultRootWindow(display), tops)) return shown;
        const std::set<Window> ours = hostTopLevels();
        for (const Window top : tops) {
            XWindowAttributes attributes{};
            if (ours.count(top)) continue;
            if (x.getWindowAttributes(display, top, &attributes) &&
                attributes.map_state == IsViewable && framesOneMadeHere(top)) {
                shown.insert(top);
            }
        }
        return shown;
    }

private:
    // Whether this process made the top-level window, or the window inside
    // it where a window manager frames one of this process's.
    bool framesOneMadeHere(Window top) {
        if (madeHere(x, display, top)) return true;
        std::vector<Window> inside;
        childrenOf(x, display, top, inside);
        return std::any_of(inside.begin(), inside.end(),
                           [&](Window window) { return madeHere(x, display, window); });
    }

    // The top-level windows that hold the host's own (their window
    // manager's frames), of those that still stand.
    std::set<Window> hostTopLevels() {
        std::set<Window> found;
        for (const auto& made : hostWindows) {
            if (const std::optional<Window> top = topLevelOf(x, display, made.first)) {
                found.insert(*top);
            }
        }
        return found;
    }

    const Xlib& x;
    Display* display;
    Atom protocols;
    Atom deleteWindow;
    std::map<Window, bool> hostWindows;
};

// Loads libX11 once for the process and answers its calls, or null.
const Xlib* loadXlib() {
    static Xlib x{};
    static void* loaded = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!loaded) return nullptr;
    static const bool bound =
        bind(loaded, x.initThreads, "XInitThreads") &&
        bind(loaded, x.openDisplay, "XOpenDisplay") &&
        bind(loaded, x.closeDisplay, "XCloseDisplay") &&
        bind(loaded, x.setErrorHandler, "XSetErrorHandler") &&
        bind(loaded, x.createSimpleWindow, "XCreateSimpleWindow") &&
        bind(loaded, x.storeName, "XStoreName") && bind(loaded, x.selectInput, "XSelectInput") &&
        bind(loaded, x.mapWindow, "XMapWindow") &&
        bind(loaded, x.destroyWindow, "XDestroyWindow") &&
        bind(loaded, x.resizeWindow, "XResizeWindow") && bind(loaded, x.queryTree, "XQueryTree") &&
        bind(loaded, x.getWindowAttributes, "XGetWindowAttributes") &&
        bind(loaded, x.getImage, "XGetImage") && bind(loaded, x.free, "XFree") &&
        bind(loaded, x.sync, "XSync") && bind(loaded, x.pending, "XPending") &&
        bind(loaded, x.nextEvent, "XNextEvent") && bind(loaded, x.internAtom, "XInternAtom") &&
        bind(loaded, x.setWMProtocols, "XSetWMProtocols") &&
        bind(loaded, x.translateCoordinates, "XTranslateCoordinates") &&
        bind(loaded, x.queryPointer, "XQueryPointer") &&
        bind(loaded, x.raiseWindow, "XRaiseWindow");
    if (!bound) return nullptr;
    static void* resources = dlopen("libXRes.so.1", RTLD_NOW | RTLD_GLOBAL);
    if (resources && !(bind(resources, x.queryClientIds, "XResQueryClientIds") &&
                       bind(resources, x.clientPid, "XResGetClientPid") &&
                       bind(resources, x.destroyClientIds, "XResClientIdsDestroy"))) {
        x.queryClientIds = nullptr;
    }
    static void* test = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (test && !(bind(test, x.testQuery, "XTestQueryExtension") &&
                  bind(test, x.fakeMotion, "XTestFakeMotionEvent") &&
                  bind(test, x.fakeButton, "XTestFakeButtonEvent") &&
                  bind(test, x.fakeKey, "XTestFakeKeyEvent"))) {
        x.testQuery = nullptr;
    }
    return &x;
}
} // namespace

std::unique_ptr<HostWindows> HostWindows::connect(std::string& why) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        const char* missing = std::getenv("FXHOST_NO_DISPLAY");
        why = missing && *missing ? missing : "no X display: DISPLAY is not set";
        return nullptr;
    }
    const Xlib* x = loadXlib();
    if (!x) {
        why = "libX11 cannot be loaded (install libx11-6)";
        return nullptr;
    }
    // Plug-ins may call Xlib from several threads; this must come first.
    x->initThreads();
    Display* display = x->openDisplay(name);
    if (!display) {
        why = std::string("the X display ") + name + " cannot be opened";
        return nullptr;
    }
    hostDisplay = display;
    const XErrorHandler before = x->setErrorHandler(hostErrors);
    if (before != hostErrors) earlierHandler = before;
    return std::make_unique<X11Windows>(*x, display);
}
