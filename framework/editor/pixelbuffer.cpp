/*
 * Keeps a picture as one row-major array, pixel (x, y) at y * w + x, and clips access to its
 * bounds: reads outside give 0 and writes there are dropped.
 */
#include <clipfx/editor/pixelbuffer.h>

#include <algorithm>

PixelBuffer::PixelBuffer(int width, int height) { resize(width, height); }

Colour PixelBuffer::at(int x, int y) const noexcept {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return pixels[static_cast<std::size_t>(y) * w + x];
}

void PixelBuffer::resize(int width, int height) {
    const int newWidth = std::max(width, 0);
    const int newHeight = std::max(height, 0);
    // Old contents are not kept. The dimensions follow the allocation, so if it throws they still
    // describe the old pixels.
    pixels.assign(static_cast<std::size_t>(newWidth) * newHeight, 0);
    w = newWidth;
    h = newHeight;
}

void PixelBuffer::fill(Colour colour) noexcept { std::fill(pixels.begin(), pixels.end(), colour); }

void PixelBuffer::fillRect(int x, int y, int width, int height, Colour colour) noexcept {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, w);
    const int bottom = std::min(y + height, h);
    for (int row = top; row < bottom; ++row) {
        Colour* line = pixels.data() + static_cast<std::size_t>(row) * w;
        // A rectangle wholly left of the picture, such as x -30 with width 20, has right -10 and
        // left 0; the max makes that an empty range.
        std::fill(line + left, line + std::max(left, right), colour);
    }
}

void PixelBuffer::set(int x, int y, Colour colour) noexcept {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    pixels[static_cast<std::size_t>(y) * w + x] = colour;
}

// The dimensions count too: 2 by 3 and 3 by 2 hold equally many pixels.
bool PixelBuffer::operator==(const PixelBuffer& other) const noexcept {
    return w == other.w && h == other.h && pixels == other.pixels;
}
