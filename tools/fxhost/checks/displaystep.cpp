/*
 * Splits each text around its first number; the text on both sides and the count of decimals must
 * match before the numbers are compared. A text without a plain number matches nothing, not even
 * itself.
 */
#include "fxhost/checks/displaystep.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {
// A display text read as text before a number, the number, its decimals and
// the text after it.
struct Shown {
    std::string before;
    double number = 0.0;
    int decimals = 0;
    std::string after;
};

std::optional<Shown> parse(const std::string& text) {
    const std::size_t start = text.find_first_of("+-.0123456789");
    if (start == std::string::npos) return std::nullopt;
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    Shown shown;
    shown.number = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    const std::string digits(begin, static_cast<std::size_t>(end - begin));
    // strtod also takes exponents, hex, infinity and NaN, where counting characters after the
    // point would not give decimals.
    if (digits.find_first_of("eExXnN") != std::string::npos) return std::nullopt;
    const std::size_t point = digits.find('.');
    // For "-0.46", 5 characters with the point at 2, this gives 5 - 2 - 1 = 2.
    shown.decimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    shown.before = text.substr(0, start);
    shown.after = std::string(end);
    return shown;
}
} // namespace

bool oneStepApart(const std::string& a, const std::string& b) {
    const std::optional<Shown> x = parse(a);
    const std::optional<Shown> y = parse(b);
    if (!x || !y || x->before != y->before || x->after != y->after) return false;
    if (x->decimals != y->decimals) return false;
    const double step = std::pow(10.0, -x->decimals);
    // The extra half step absorbs binary rounding: at two decimals the limit is 0.015, so 0.01
    // apart passes and 0.02 does not.
    return std::fabs(x->number - y->number) <= 1.5 * step;
}
