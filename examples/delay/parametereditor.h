// The delay's editor: every parameter of its effect in a row, with its name,
// a bar of its value that a drag sets, and its display text and label; a
// button that switches between a small and a large window.
#pragma once

#include <clipfx/editor/pixeleditor.h>

class ParameterEditor : public PixelEditor {
public:
    explicit ParameterEditor(AudioEffectX* effect) noexcept;

    // The size of the window at a scale (1 small, 2 large), for the effect's
    // parameters.
    static int widthAt(int scale) noexcept;
    static int heightAt(int scale, int parameters) noexcept;

    // Where things are, in the picture's pixels at the current scale: the
    // bar of a parameter, and the size button.
    struct Area {
        int x, y, width, height;
        bool contains(int px, int py) const noexcept {
            return px >= x && py >= y && px < x + width && py < y + height;
        }
    };
    Area bar(int parameter) const noexcept;
    Area sizeButton() const noexcept;
    int scale() const noexcept { return zoom; }

protected:
    void draw(PixelBuffer& picture) noexcept override;
    void onPointerDown(int x, int y) noexcept override;
    void onPointerMove(int x, int y) noexcept override;
    void onPointerUp(int x, int y) noexcept override;

private:
    int parameters() const noexcept;
    float valueAt(int x) const noexcept;
    void drawRow(PixelBuffer& picture, int parameter) noexcept;

    int zoom = 1;
    int dragged = -1; // the parameter being dragged, or -1
};
