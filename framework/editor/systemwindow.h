// The part of an editor that differs per system: a child window of the
// host's window that shows a picture and hands its pointer events to the
// editor. One source per system defines it.
#pragma once

#include <memory>

#include <clipfx/editor/pixelbuffer.h>

class PixelEditor;

class SystemWindow {
public:
    // A child window of parent, of the size, whose pointer events go to
    // editor; null where the system gives none.
    static std::unique_ptr<SystemWindow> open(void* parent, int width, int height,
                                              PixelEditor& editor) noexcept;
    ~SystemWindow();

    // The system's handle of the window: an X11 Window, or an HWND.
    void* handle() const noexcept;
    void resize(int width, int height) noexcept;
    // Puts the picture on screen at once, and keeps showing it when the
    // system asks the window to paint.
    void show(const PixelBuffer& picture) noexcept;
    // Hands the window's pending events to the editor (where the host's own
    // loop does not).
    void handleEvents() noexcept;

    struct State;
    explicit SystemWindow(std::unique_ptr<State> state) noexcept;
    SystemWindow(const SystemWindow&) = delete;
    SystemWindow& operator=(const SystemWindow&) = delete;

private:
    std::unique_ptr<State> state;
};
