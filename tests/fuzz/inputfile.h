// The input of a fuzz target as a file, for readers that open a file by its
// path: one file per process, rewritten for each input; and the check that a
// reader's error names that file and a line ("PATH:LINE: ...").
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fuzz/fuzzcheck.h"

class InputFile {
public:
    explicit InputFile(const std::string& name)
        : file((std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(getpid()) + ".fuzz"))
                   .string()) {}
    ~InputFile() { std::filesystem::remove(file); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Writes the bytes as the file's whole content; answers its path.
    const std::string& holding(const std::uint8_t* bytes, std::size_t size) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        out.close();
        FUZZ_CHECK(out);
        return file;
    }

private:
    std::string file;
};

// Whether message begins with "path:LINE: ", LINE a line number from 1.
inline bool namesLine(const std::string& message, const std::string& path) {
    const std::string prefix = path + ":";
    if (message.compare(0, prefix.size(), prefix) != 0) return false;
    std::size_t at = prefix.size();
    if (at >= message.size() || message[at] < '1' || message[at] > '9') return false;
    while (at < message.size() && std::isdigit(static_cast<unsigned char>(message[at]))) ++at;
    return message.compare(at, 2, ": ") == 0;
}
