/*
 * Packs each three bytes into a 24-bit group and cuts it into four 6-bit digits; empty input gives
 * empty text.
 */
#include "fxhost/scan/base64.h"

#include <algorithm>

std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t k = 0; k < bytes.size(); k += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - k);
        unsigned long group = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            // Without the cast, a byte above 127 could be negative and overwrite the group's
            // earlier bits.
            const unsigned char byte = j < count ? static_cast<unsigned char>(bytes[k + j]) : 0;
            group = group << 8 | byte;
        }
        for (std::size_t j = 0; j < 4; ++j) {
            // count bytes fill count + 1 digits: the single byte "M" (77) gives digits 19 and 16,
            // so "TQ==".
            text += j <= count ? kDigits[(group >> (18 - 6 * j)) & 63] : '=';
        }
    }
    return text;
}
