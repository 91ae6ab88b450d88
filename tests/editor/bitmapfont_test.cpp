// The built-in font: a glyph of its own for every printable character, drawn
// pixel for pixel at any scale, clipped at the picture's edges.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/editor/findtext.h"
#include <clipfx/editor/bitmapfont.h>

namespace {
// Copies exactly kGlyphHeight row bytes, zero rows included, so that whole glyphs can be compared
// and kept in a set.
std::string rowsOf(char character) {
    const std::uint8_t* rows = glyphRows(character);
    return std::string(rows, rows + kGlyphHeight);
}

TEST(BitmapFontTest, EveryPrintableCharacterHasAGlyphOfItsOwnWithinItsCell) {
    std::set<std::string> seen;
    for (char c = ' '; c <= '~'; ++c) {
        const std::string rows = rowsOf(c);
        // A row keeps its pixels in the low kGlyphWidth bits, the leftmost highest. The unsigned
        // loop variable keeps a byte with its top bit set from turning negative and passing the
        // comparison.
        for (unsigned char row : rows) EXPECT_LT(row, 1u << kGlyphWidth) << "'" << c << "'";
        EXPECT_EQ(rows.find_first_not_of('\0') == std::string::npos, c == ' ') << "'" << c << "'";
        EXPECT_TRUE(seen.insert(rows).second) << "'" << c << "' looks like another character";
    }
    // Characters on both sides of the printable range fall back to the question mark's glyph.
    EXPECT_EQ(rowsOf('\t'), rowsOf('?'));
    EXPECT_EQ(rowsOf('\x7f'), rowsOf('?'));
}

TEST(BitmapFontTest, DrawsTheGlyphsPixelForPixelAtEachScale) {
    for (int scale : {1, 2, 3}) {
        PixelBuffer picture(60, 30);
        picture.fill(rgb(1, 2, 3));
        const Colour ink = rgb(200, 100, 50);
        drawText(picture, 4, 5, "Ag~", ink, scale);
        // The width counts the advance after the last glyph too, so three characters give three
        // full advances.
        EXPECT_EQ(textWidth("Ag~", scale), 3 * kGlyphAdvance * scale);
        EXPECT_TRUE(textAt(picture, 4, 5, "Ag~", scale)) << "scale " << scale;
        // Nothing is drawn outside the cells.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const bool inCells = x >= 4 && x < 4 + textWidth("Ag~", scale) && y >= 5 &&
                                     y < 5 + kGlyphHeight * scale;
                if (!inCells) {
                    EXPECT_EQ(picture.at(x, y), rgb(1, 2, 3)) << x << "," << y;
                }
            }
        }
    }
}

TEST(BitmapFontTest, TextPastTheEdgesIsClipped) {
    PixelBuffer whole(40, 20);
    drawText(whole, 10, 6, "WM", rgb(255, 255, 255), 2);
    for (const auto& [x, y] : {std::pair{-7, -5}, std::pair{30, 15}, std::pair{-100, 3}}) {
        PixelBuffer clipped(40, 20);
        drawText(clipped, x, y, "WM", rgb(255, 255, 255), 2);
        for (int py = 0; py < 20; ++py) {
            for (int px = 0; px < 40; ++px) {
                // Shifts each pixel back to its place in the unclipped picture: with the text at
                // (-7, -5), pixel (0, 0) is compared with (17, 11), seven columns and five rows
                // into the text. Many shifted positions lie outside the picture, so at() has to
                // answer there what an undrawn pixel holds.
                EXPECT_EQ(clipped.at(px, py), whole.at(px - x + 10, py - y + 6))
                    << "text at " << x << "," << y << ", pixel " << px << "," << py;
            }
        }
    }
}
} // namespace
