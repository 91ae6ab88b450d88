// A window as a host makes one for an editor, on a connection of its own to
// the display DISPLAY names, and what a host sees of the windows inside it.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

class HostWindow {
public:
    // made() is false where there is no display.
    HostWindow(int width, int height) : display(XOpenDisplay(nullptr)) {
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                     0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~HostWindow() {
        if (!display) return;
        if (window) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool made() const { return window != 0; }
    // What effEditOpen is given: the Window.
    void* handle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }
    // Waits until the server has done what was asked of it so far.
    void handleMessages() const { XSync(display, False); }
    // The windows directly inside this one.
    std::vector<void*> children() const {
        Window root = 0, parent = 0;
        Window* found = nullptr;
        unsigned count = 0;
        std::vector<void*> handles;
        if (XQueryTree(display, window, &root, &parent, &found, &count)) {
            for (unsigned k = 0; k < count; ++k)
                handles.push_back(reinterpret_cast<void*>(static_cast<std::uintptr_t>(found[k])));
            if (found) XFree(found);
        }
        return handles;
    }
    // The colours a window shows, as the server holds its picture.
    std::set<unsigned long> colours(void* child) const {
        std::set<unsigned long> seen;
        const auto shown = static_cast<Window>(reinterpret_cast<std::uintptr_t>(child));
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, shown, &attributes)) return seen;
        XImage* image = XGetImage(display, shown, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image) return seen;
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) seen.insert(XGetPixel(image, x, y));
        XDestroyImage(image);
        return seen;
    }
    // A child's size, as the server has it.
    bool size(void* child, int& width, int& height) const {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(
                display, static_cast<Window>(reinterpret_cast<std::uintptr_t>(child)), &attributes))
            return false;
        width = attributes.width;
        height = attributes.height;
        return true;
    }

    Display* const display;
    Window window = 0;
};
