/*
 * Implements the bounded copy and append on top of the C library, whose strncpy supplies the zero
 * fill.
 */
#include <clipfx/vststring.h>

#include <cstring>

char* vst_strncpy(char* dst, const char* src, VstInt32 n) noexcept {
    if (n < 0) return dst;
    std::strncpy(dst, src, static_cast<std::size_t>(n));
    dst[n] = 0;
    return dst;
}

char* vst_strncat(char* dst, const char* src, VstInt32 n) noexcept {
    if (n < 0) return dst;
    const std::size_t limit = static_cast<std::size_t>(n);
    // No terminator in the first n bytes means the text already fills the limit, so nothing is
    // appended and it is only cut. With n = 8 and "Gain" in dst, length is 4 and at most 4
    // characters are added.
    const void* terminator = std::memchr(dst, 0, limit);
    if (terminator != nullptr) {
        const std::size_t length =
            static_cast<std::size_t>(static_cast<const char*>(terminator) - dst);
        std::strncat(dst + length, src, limit - length);
    }
    dst[n] = 0;
    return dst;
}
