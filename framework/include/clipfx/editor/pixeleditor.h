// An editor that draws into a pixel buffer which a child window of the
// host's window shows: an X11 window on Linux, a Win32 window on Windows. A
// plug-in's editor derives from it and holds only its drawing and its input
// handling; the window, its events and the host's calls are handled here.
#pragma once

#include <memory>

#include <clipfx/aeffeditor.h>
#include <clipfx/editor/pixelbuffer.h>

class AudioEffectX;
class SystemWindow;

class PixelEditor : public AEffEditor {
public:
    PixelEditor(AudioEffectX* effect, int width, int height) noexcept;
    ~PixelEditor() override;

    // ---- The host's editor calls [main thread] ----
    // Answers the editor's size, also before it is open.
    bool getRect(ERect** rect) noexcept override;
    // Opens a child window of parentWindow (an X11 Window on Linux, an HWND
    // on Windows) showing the picture; false where the system refuses one.
    // An editor that is open already closes its window first.
    bool open(void* parentWindow) noexcept override;
    void close() noexcept override;
    // Handles the window's events, then draws the picture and shows it where
    // it changed: a value the host set shows at the next idle.
    void idle() noexcept override;

    // ---- Pointer input, in the picture's pixels [main thread] ----
    // What the window layer calls; an editor's own handling overrides the
    // on... functions below, not these.
    void pointerDown(int x, int y) noexcept;
    void pointerMove(int x, int y) noexcept;
    void pointerUp(int x, int y) noexcept;
    // The window lost the pointer while the button was held: the drag ends
    // where the pointer was last seen.
    void pointerLost() noexcept;

    // The picture as the last idle drew it; empty before the first.
    const PixelBuffer& picture() const noexcept { return canvas; }
    // The child window: an X11 Window or an HWND; null while closed.
    void* windowHandle() const noexcept;

    PixelEditor(const PixelEditor&) = delete;
    PixelEditor& operator=(const PixelEditor&) = delete;

protected:
    // Draws the whole picture; called at every idle and when the window opens.
    virtual void draw(PixelBuffer& picture) noexcept = 0;
    // The left button went down at (x, y), moved while held, came up; a
    // window that loses the pointer while the button is held, or closes,
    // ends the drag with onPointerUp at the last place seen.
    virtual void onPointerDown(int /*x*/, int /*y*/) noexcept {}
    virtual void onPointerMove(int /*x*/, int /*y*/) noexcept {}
    virtual void onPointerUp(int /*x*/, int /*y*/) noexcept {}

    // Asks the host for a window of the new size (sizeWindow); where it
    // agrees, the editor, its window and its picture take that size and true
    // is answered. Where it refuses, nothing changes.
    bool resize(int width, int height) noexcept;

    AudioEffectX* effectX() const noexcept { return owner; }

private:
    void render() noexcept;
    void present() noexcept;

    AudioEffectX* owner;
    ERect rect;
    PixelBuffer canvas;
    PixelBuffer shown;
    bool held = false;
    int lastX = 0;
    int lastY = 0;
    std::unique_ptr<SystemWindow> window;
};
