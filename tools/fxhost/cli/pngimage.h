// Pictures as PNG files, written with libpng.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// An image of 8-bit red, green and blue samples, row by row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The image a binary PPM file (P6, samples up to 255) holds; throws HostError
// where it cannot be read or is no such file.
RgbImage readPpm(const std::string& path);

// Writes the image to out as PNG; throws HostError where libpng fails.
void writePng(std::ostream& out, const RgbImage& image);
