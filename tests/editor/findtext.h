// Finds a text in a picture as the built-in font draws it: somewhere all the
// pixels of its glyphs have one colour and no other pixel of their cells has
// it.
#pragma once

#include <cstdint>
#include <string_view>

#include <clipfx/editor/bitmapfont.h>
#include <clipfx/editor/pixelbuffer.h>

inline bool textAt(const PixelBuffer& picture, int x, int y, std::string_view text, int scale) {
    bool inked = false;
    Colour ink = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t c = 0; c < text.size(); ++c) {
            const std::uint8_t* rows = glyphRows(text[c]);
            for (int row = 0; row < kGlyphHeight * scale; ++row) {
                for (int column = 0; column < kGlyphWidth * scale; ++column) {
                    const bool on = rows[row / scale] >> (kGlyphWidth - 1 - column / scale) & 1;
                    const Colour pixel = picture.at(
                        x + static_cast<int>(c) * kGlyphAdvance * scale + column, y + row);
                    if (pass == 0 && on && !inked) {
                        ink = pixel;
                        inked = true;
                    }
                    if (pass == 1 && (pixel == ink) != on) return false;
                }
            }
        }
    }
    return inked;
}

inline bool containsText(const PixelBuffer& picture, std::string_view text, int scale = 1) {
    for (int y = 0; y + kGlyphHeight * scale <= picture.height(); ++y) {
        for (int x = 0; x + textWidth(text, scale) <= picture.width() + scale; ++x) {
            if (textAt(picture, x, y, text, scale)) return true;
        }
    }
    return false;
}
