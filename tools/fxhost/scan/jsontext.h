// Fields of the scan's JSON files: an empty text is written as null and null
// is read back as an empty text; a whole number is read only where it is one
// that fits.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

inline nlohmann::ordered_json textOrNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

inline std::string textOf(const nlohmann::json& value) {
    return value.is_null() ? std::string() : value.get<std::string>();
}

// The value as a whole number of type T; throws nlohmann::json::exception
// for anything else, such as a fraction or a number out of T's range.
template <typename T> T wholeOf(const nlohmann::json& value) {
    const bool fits =
        (value.is_number_unsigned() &&
         value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) ||
        (value.is_number_integer() && !value.is_number_unsigned() &&
         value.get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
         value.get<std::int64_t>() <= static_cast<std::int64_t>(std::numeric_limits<T>::max()));
    if (!fits) throw nlohmann::json::other_error::create(501, "no whole number that fits", &value);
    return value.get<T>();
}
