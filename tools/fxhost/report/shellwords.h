// Command lines written so that a POSIX shell reads back the same words.
#pragma once

#include <string>
#include <vector>

// The word as is when the shell takes it literally, else in single quotes.
std::string shellQuoted(const std::string& word);
// The words quoted and joined by spaces.
std::string shellLine(const std::vector<std::string>& words);
