// Text for editors without a toolkit: a built-in font of 5 by 7 pixel glyphs
// for the printable ASCII characters, each in a cell of kGlyphAdvance by
// kGlyphHeight pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include <clipfx/editor/pixelbuffer.h>

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = kGlyphWidth + 1;

// The rows of the glyph of character, top first, the leftmost pixel in bit 4;
// a character outside ' ' to '~' has the glyph of '?'.
const std::uint8_t* glyphRows(char character) noexcept;

// The width in pixels that drawText takes for text at scale.
int textWidth(std::string_view text, int scale = 1) noexcept;

// Draws text with its top left corner at (x, y), each font pixel a square of
// scale by scale pixels; what falls outside the picture is left out.
void drawText(PixelBuffer& picture, int x, int y, std::string_view text, Colour colour,
              int scale = 1) noexcept;
