// Text as an HTML page holds it, in an element or an attribute's quotes.
#pragma once

#include <string>

// The text with what is markup (& < > " ') written as references, and every
// byte that is not valid UTF-8, and every control character, replaced by
// U+FFFD, as a plug-in's names and output may hold anything.
std::string htmlText(const std::string& text);
