/*
 * Keeps a picture in canvas and shows it in a child window of the host's window. Each idle takes
 * the window's pending events, redraws canvas through draw, and presents it if it differs from
 * shown, the copy kept from the last present. Pointer events pass through held, which pairs each
 * press with one release.
 */
#include <clipfx/editor/pixeleditor.h>

#include <new>

#include "framework/editor/systemwindow.h"
#include <clipfx/audioeffectx.h>

PixelEditor::PixelEditor(AudioEffectX* effect, int width, int height) noexcept
    : AEffEditor(effect), owner(effect), rect{0, 0, static_cast<std::int16_t>(height),
                                              static_cast<std::int16_t>(width)} {}

// The derived part is already gone here, so a drag still held ends in this class's empty
// onPointerUp.
PixelEditor::~PixelEditor() { PixelEditor::close(); }

bool PixelEditor::getRect(ERect** place) noexcept {
    if (!place) return false;
    *place = &rect;
    return true;
}

bool PixelEditor::open(void* parentWindow) noexcept {
    close();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!parentWindow || width <= 0 || height <= 0) return false;
    window = SystemWindow::open(parentWindow, width, height, *this);
    if (!window) return false;
    systemWindow = parentWindow;
    render();
    present();
    return true;
}

void PixelEditor::close() noexcept {
    // Ends the drag while the window still exists; a capture change during its destruction then
    // finds held false.
    pointerLost();
    window.reset();
    systemWindow = nullptr;
}

void PixelEditor::idle() noexcept {
    if (window) window->handleEvents();
    render();
    if (window && canvas != shown) present();
}

void PixelEditor::present() noexcept {
    window->show(canvas);
    try {
        shown = canvas;
    } catch (const std::bad_alloc&) {
        // Without the copy the next idle shows the picture again.
        shown = PixelBuffer();
    }
}

void PixelEditor::render() noexcept {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (canvas.width() != width || canvas.height() != height) {
        try {
            canvas.resize(width, height);
        } catch (const std::bad_alloc&) {
            // The empty canvas fails the size check above, so the next render tries the allocation
            // again.
            canvas = PixelBuffer();
            return;
        }
    }
    draw(canvas);
}

void PixelEditor::pointerDown(int x, int y) noexcept {
    if (held) return;
    held = true;
    lastX = x;
    lastY = y;
    onPointerDown(x, y);
}

void PixelEditor::pointerMove(int x, int y) noexcept {
    if (!held) return;
    lastX = x;
    lastY = y;
    onPointerMove(x, y);
}

void PixelEditor::pointerUp(int x, int y) noexcept {
    if (!held) return;
    // Cleared before the callback, so a pointerLost that follows cannot end the drag twice.
    held = false;
    onPointerUp(x, y);
}

void PixelEditor::pointerLost() noexcept {
    if (held) pointerUp(lastX, lastY);
}

void* PixelEditor::windowHandle() const noexcept { return window ? window->handle() : nullptr; }

bool PixelEditor::resize(int width, int height) noexcept {
    if (!owner || !owner->sizeWindow(width, height)) return false;
    // With top and left 0, resize(300, 200) stores bottom 200 and right 300; canvas follows at the
    // next render.
    rect.bottom = static_cast<std::int16_t>(rect.top + height);
    rect.right = static_cast<std::int16_t>(rect.left + width);
    if (window) window->resize(width, height);
    return true;
}
