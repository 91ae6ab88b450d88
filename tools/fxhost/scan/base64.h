// Bytes as base64 text (the standard alphabet, padded with '='), as a data
// URL of a page holds them.
#pragma once

#include <string>

std::string base64(const std::string& bytes);
