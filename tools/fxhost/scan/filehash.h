// A library's identity by content: the SHA-256 of its bytes, so that a scan
// knows a library it judged before under any name and notices any change.
#pragma once

#include <string>

// The digest as 64 lowercase hex digits; throws HostError when the file
// cannot be read.
std::string fileHash(const std::string& path);
