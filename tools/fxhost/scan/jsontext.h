// Text fields of the scan's JSON files: an empty text is written as null and
// null is read back as an empty text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

inline nlohmann::ordered_json textOrNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

inline std::string textOf(const nlohmann::json& value) {
    return value.is_null() ? std::string() : value.get<std::string>();
}
