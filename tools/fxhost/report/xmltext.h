// Text as an XML document may hold it. A plug-in may print anything: bytes
// that are not UTF-8 and control characters (terminal colours) that XML does
// not allow, which would make the whole report unreadable.
#pragma once

#include <string>

// The text with every byte that does not start a valid UTF-8 sequence, and
// every character XML 1.0 does not allow, replaced by U+FFFD.
std::string xmlText(const std::string& text);
