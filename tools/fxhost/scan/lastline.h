// The last line a child process printed, as a scan tells why it failed.
#pragma once

#include <string>

// The last line of the file at path, without "fxhost: " before it; read from
// the end of the file only (its last 4 KiB), so a child that printed much
// costs little.
std::string lastLine(const std::string& path);
