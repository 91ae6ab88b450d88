/*
 * Seeks to the tail of a file, strips the line ends there and keeps what follows the last newline
 * left. A file that cannot be opened counts as empty and gives an empty text.
 */
#include "fxhost/scan/lastline.h"

#include <algorithm>
#include <fstream>

namespace {
constexpr std::streamoff kTail = 4096;
} // namespace

std::string lastLine(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    const std::streamoff from = std::max<std::streamoff>(0, size - kTail);
    std::string text(static_cast<std::size_t>(size - from), '\0');
    file.seekg(from);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Without a newline the whole tail stays, so a line longer than kTail loses its beginning.
    text.erase(0, text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    const std::string prefix = "fxhost: ";
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}
