/*
 * Walks the text one UTF-8 sequence at a time, copying the bytes of allowed characters unchanged
 * and putting a replacement character in place of the rest.
 */
#include "fxhost/report/xmltext.h"

namespace {
constexpr const char* kReplacement = "\xEF\xBF\xBD";

bool allowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the valid UTF-8 sequence at text[at] and its character, or
// 0 when the bytes there are no valid sequence.
std::size_t decode(const std::string& text, std::size_t at, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only begin overlong forms, and leads above F4
    // would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and this check keeps the loop below
    // from reading past it.
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(at + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last character.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
    return length;
}
} // namespace

std::string xmlText(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = decode(text, at, c);
        if (length > 0 && allowedInXml(c)) {
            result.append(text, at, length);
        } else {
            result += kReplacement;
        }
        // An invalid sequence advances by one byte, so decoding resumes at the next one: a final
        // E2 82 gives two replacements. A disallowed but valid character is skipped whole and
        // gives one.
        at += length > 0 ? length : 1;
    }
    return result;
}
