/*
 * Turns names and values into the text lines of the protocol and back, and converts the numbers,
 * floats and bytes those values carry. lineText escapes the values and joins them with spaces;
 * parseLines cuts the text at line breaks and spaces first and unescapes afterwards, which works
 * because an escaped value holds neither. The number readers share one rule, that the whole text
 * must be used up, and report anything else as ProtocolError. Nothing here keeps state between
 * calls.
 */
#include "fxhost/protocol/protocol.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fxhost/protocol/keys.h"

namespace probe {
namespace {
// The whole text read by from_chars in that base, or ProtocolError naming
// what was expected.
template <typename T> T parsed(const std::string& text, int base, const char* expected) {
    T value{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // A number too large for T sets error, and trailing characters leave stop short of end.
    // from_chars takes no leading space, plus sign or "0x", so those are refused as well.
    if (text.empty() || error != std::errc() || stop != end) {
        throw ProtocolError("expected " + std::string(expected) + ", not \"" + escaped(text) +
                            "\"");
    }
    return value;
}

// Callers pass two characters, whose largest value, FF, is 255 and fits the unsigned char.
char byteOfHex(const std::string& digits) {
    return static_cast<char>(parsed<unsigned char>(digits, 16, "two hexadecimal digits"));
}
} // namespace

const std::string& Line::value(std::size_t index) const {
    // Static, so that the reference returned for a missing value stays valid after the call.
    static const std::string none;
    return index < values.size() ? values[index] : none;
}

std::string escaped(const std::string& word) {
    std::string text;
    for (const char c : word) {
        // char may be signed; without the cast a byte such as 0xE9 would be negative, fail the
        // 0x7f test and print as more than two digits.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            text += "\\\\";
        } else if (c == ' ') {
            text += "\\s";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (byte < 0x20 || byte >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        } else {
            text += c;
        }
    }
    return text;
}

std::string unescaped(const std::string& word) {
    std::string text;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (word[k] != '\\') {
            text += word[k];
            continue;
        }
        // A backslash at the end of the word yields '\0' here, which matches no escape and reaches
        // the throw.
        const char kind = k + 1 < word.size() ? word[++k] : '\0';
        if (kind == '\\') {
            text += '\\';
        } else if (kind == 's') {
            text += ' ';
        } else if (kind == 'n') {
            text += '\n';
        } else if (kind == 'r') {
            // k stands on the 'x' and two more characters must follow. In "\x41b" k is 1, the
            // digits are at 2 and 3, and k += 2 with the loop's own step lands on 'b' at 4.
            text += '\r';
        } else if (kind == 'x' && k + 2 < word.size()) {
            text += byteOfHex(word.substr(k + 1, 2));
            k += 2;
        } else {
            throw ProtocolError("no escape: \"" + escaped(word) + "\"");
        }
    }
    return text;
}

// The name is written as it is, so it must hold no space or line break itself. An empty value
// leaves just its space, which parseLines reads back as an empty value.
std::string lineText(const std::string& name, const std::vector<std::string>& values) {
    std::string text = name;
    for (const std::string& value : values) text += ' ' + escaped(value);
    return text + '\n';
}

std::vector<Line> parseLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        Line line;
        std::size_t word = start;
        bool first = true;
        for (;;) {
            const std::size_t space = text.find(' ', word);
            // Without a further space, find gives npos, the largest size_t, so the comparison
            // picks end; it does the same for a space that belongs to a later line.
            const std::size_t stop = space < end ? space : end;
            const std::string part = text.substr(word, stop - word);
            if (first) {
                line.name = part;
            } else {
                line.values.push_back(unescaped(part));
            }
            first = false;
            if (stop == end) break;
            word = stop + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string greeting() { return lineText(keys::kName, {std::to_string(kVersion)}); }

std::string hexOfBytes(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string bytesOfHex(const std::string& hex) {
    // Checked first, since a last lone digit would otherwise be read as a whole byte.
    if (hex.size() % 2 != 0) throw ProtocolError("hexadecimal bytes of an odd length");
    std::string bytes;
    for (std::size_t k = 0; k < hex.size(); k += 2) bytes += byteOfHex(hex.substr(k, 2));
    return bytes;
}

std::string floatBits(float value) {
    std::uint32_t bits = 0;
    // Copying the bits avoids any conversion or rounding: 0.5f becomes 3F000000.
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(bits));
    return text;
}

float floatOfBits(const std::string& text) {
    const auto bits = parsed<std::uint32_t>(text, 16, "a float's bits in hexadecimal");
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

long long wholeNumber(const std::string& text) {
    return parsed<long long>(text, 10, "a whole number");
}

long long wholeNumber(const std::string& text, long long least, long long most) {
    const long long value = wholeNumber(text);
    if (value < least || value > most) {
        throw ProtocolError("expected a whole number from " + std::to_string(least) + " to " +
                            std::to_string(most) + ", not " + text);
    }
    return value;
}

double realNumber(const std::string& text) {
    // strtod, as from_chars for floating point is not in every standard
    // library the probes are built with.
    char* stop = nullptr;
    const double value = std::strtod(text.c_str(), &stop);
    // For empty text stop equals the end as well, so that case needs its own test.
    if (text.empty() || stop != text.c_str() + text.size()) {
        throw ProtocolError("expected a number, not \"" + escaped(text) + "\"");
    }
    return value;
}

} // namespace probe
