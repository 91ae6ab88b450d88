/*
 * Turns a binary PPM file into an RgbImage in memory and writes such an image to a stream as PNG.
 * libpng reaches the stream through callbacks and reports errors by exception, while a guard
 * object frees its structures on the way out.
 */
#include "fxhost/cli/pngimage.h"

#include <png.h>

#include <fstream>

#include "host/hosterror.h"

namespace {
void toStream(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::ostream*>(png_get_io_ptr(png))
        ->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
}

void flushStream(png_structp png) { static_cast<std::ostream*>(png_get_io_ptr(png))->flush(); }

// libpng requires that its error handler never returns; throwing leaves the write at once and runs
// the destructor of PngWrite.
[[noreturn]] void pngError(png_structp, png_const_charp message) {
    throw HostError(std::string("PNG: ") + message);
}

void pngWarning(png_structp, png_const_charp) {}

// Frees what libpng holds for a write, however it ends.
class PngWrite {
public:
    PngWrite()
        : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning)),
          info(png ? png_create_info_struct(png) : nullptr) {
        if (!info) throw HostError("PNG: out of memory");
    }
    ~PngWrite() { png_destroy_write_struct(&png, &info); }
    PngWrite(const PngWrite&) = delete;
    PngWrite& operator=(const PngWrite&) = delete;

    // Must stay declared before info, whose initializer reads it.
    png_structp png;
    png_infop info;
};
} // namespace

RgbImage readPpm(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    RgbImage image;
    int most = 0;
    file >> magic >> image.width >> image.height >> most;
    // Takes exactly the one whitespace byte after the header; skipping more could swallow samples
    // that happen to equal a space or newline.
    file.get();
    if (!file || magic != "P6" || image.width <= 0 || image.height <= 0 || most != 255) {
        throw HostError(path + " is no picture fxhost wrote");
    }
    // Widened before multiplying, so the product is not computed in int; 2 by 3 pixels need 18
    // bytes.
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    file.read(reinterpret_cast<char*>(image.rgb.data()),
              static_cast<std::streamsize>(image.rgb.size()));
    if (!file) throw HostError(path + " ends before its picture does");
    return image;
}

void writePng(std::ostream& out, const RgbImage& image) {
    PngWrite write;
    png_set_write_fn(write.png, &out, toStream, flushStream);
    png_set_IHDR(write.png, write.info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(write.png, write.info);
    // Rows are packed without padding: at width 640 the stride is 1920, so row 2 starts at byte
    // 3840.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    for (int row = 0; row < image.height; ++row) {
        png_write_row(write.png, image.rgb.data() + stride * static_cast<std::size_t>(row));
    }
    png_write_end(write.png, nullptr);
}
