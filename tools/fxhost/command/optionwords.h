// Values as fxhost's options take them: numbers as words, and lists joined
// by commas.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> numberWords(const std::vector<int>& numbers);
std::string commaList(const std::vector<std::string>& words);
