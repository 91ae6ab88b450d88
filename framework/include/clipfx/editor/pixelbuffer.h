// A picture an editor draws into: rows of 0x00RRGGBB pixels, top row first,
// which each system's window layer puts on screen as it is.
#pragma once

#include <cstdint>
#include <vector>

using Colour = std::uint32_t;

constexpr Colour rgb(unsigned red, unsigned green, unsigned blue) noexcept {
    return (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
}

class PixelBuffer {
public:
    PixelBuffer() noexcept = default;
    PixelBuffer(int width, int height);

    int width() const noexcept { return w; }
    int height() const noexcept { return h; }
    // The pixel at (x, y); 0 outside the picture.
    Colour at(int x, int y) const noexcept;
    const Colour* data() const noexcept { return pixels.data(); }

    // Changes the size; the whole picture is then black.
    void resize(int width, int height);
    void fill(Colour colour) noexcept;
    // Fills the rectangle of the size at (x, y), clipped to the picture.
    void fillRect(int x, int y, int width, int height, Colour colour) noexcept;
    // Sets one pixel; one outside the picture is left out.
    void set(int x, int y, Colour colour) noexcept;

    bool operator==(const PixelBuffer& other) const noexcept;
    bool operator!=(const PixelBuffer& other) const noexcept { return !(*this == other); }

private:
    int w = 0;
    int h = 0;
    std::vector<Colour> pixels;
};
