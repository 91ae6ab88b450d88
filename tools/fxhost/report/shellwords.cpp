/*
 * Quotes each word on its own, then joins the results with single spaces.
 */
#include "fxhost/report/shellwords.h"

#include <cctype>

namespace {
bool literal(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
           c == '/' || c == ',' || c == ':' || c == '=' || c == '+' || c == '@' || c == '%';
}
} // namespace

std::string shellQuoted(const std::string& word) {
    // An empty word must come out as '' or it would vanish from the line.
    bool plain = !word.empty();
    for (const char c : word) plain = plain && literal(c);
    if (plain) return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes them, follows escaped and
    // reopens them: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string shellLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += shellQuoted(word);
    }
    return line;
}
