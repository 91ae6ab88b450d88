/*
 * Tells which target a plug-in was built for from the first bytes of its file, and gives each
 * target the name used in paths and messages. targetOf reads 64 bytes, enough for the ELF fields
 * it needs and for the offset that leads to a PE header, which takes a second read. A file that
 * matches none of the four targets ends in a PluginLoadError that says what was found instead.
 */
#include "fxhost/client/target.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/hosterror.h"

namespace {
// ELF: e_ident's class at 4, e_machine at 18.
constexpr unsigned kElfClass32 = 1;
constexpr unsigned kElfClass64 = 2;
constexpr unsigned kElfMachine386 = 3;
constexpr unsigned kElfMachineX86_64 = 62;
// PE: the offset of the "PE\0\0" header at 0x3C, the machine after it.
constexpr unsigned kPeMachineI386 = 0x14c;
constexpr unsigned kPeMachineAmd64 = 0x8664;

// Reads a little-endian number from its highest byte down: 64 86 gives 0x86 first, then 0x8664. It
// does not check bounds, so callers test the size of bytes beforehand.
unsigned little(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    unsigned value = 0;
    for (int k = size - 1; k >= 0; --k) value = value << 8 | bytes[at + k];
    return value;
}

std::vector<unsigned char> head(const std::string& path, std::size_t offset, std::size_t size) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes(size);
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A file that cannot be opened, or an offset past its end, leaves fewer bytes or none rather
    // than an error; callers tell by the size.
    bytes.resize(static_cast<std::size_t>(file ? size : file.gcount()));
    return bytes;
}

// Being noreturn, it lets targetOf end on a call to it without a return value.
[[noreturn]] void notALibrary(const std::string& path, const std::string& what) {
    throw PluginLoadError("cannot load " + path + ": " + what);
}
} // namespace

Target targetOf(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw PluginLoadError("plug-in library not found: " + path);
    }
    const std::vector<unsigned char> bytes = head(path, 0, 64);
    if (bytes.size() >= 20 && bytes[0] == 0x7f && bytes[1] == 'E' && bytes[2] == 'L' &&
        bytes[3] == 'F') {
        const unsigned machine = little(bytes, 18, 2);
        // Class and machine must both fit: a file of class 1 for machine 62 is refused, with both
        // numbers in the message.
        if (bytes[4] == kElfClass64 && machine == kElfMachineX86_64) return Target::linuxX86_64;
        if (bytes[4] == kElfClass32 && machine == kElfMachine386) return Target::linuxI386;
        notALibrary(path, "an ELF file of class " + std::to_string(bytes[4]) + " for machine " +
                              std::to_string(machine) + ", not an x86 library");
    }
    if (bytes.size() >= 64 && bytes[0] == 'M' && bytes[1] == 'Z') {
        const unsigned at = little(bytes, 0x3c, 4);
        // The offset comes from the file and may point anywhere; the size test below catches a
        // header that is not there. An MZ file without a PE header falls through to the last
        // error.
        const std::vector<unsigned char> pe = head(path, at, 6);
        if (pe.size() == 6 && pe[0] == 'P' && pe[1] == 'E' && pe[2] == 0 && pe[3] == 0) {
            const unsigned machine = little(pe, 4, 2);
            if (machine == kPeMachineI386) return Target::windowsX86;
            if (machine == kPeMachineAmd64) return Target::windowsX64;
            notALibrary(path, "a PE file for machine " + std::to_string(machine) +
                                  ", not an x86 library");
        }
    }
    notALibrary(path, "it is neither an ELF nor a PE library");
}

const char* targetName(Target target) {
    // These names are also parts of the probe's file name and of build and cache folders, so
    // changing one changes where findProbe looks.
    switch (target) {
    case Target::linuxX86_64: return "linux-x86_64";
    case Target::linuxI386: return "linux-i386";
    case Target::windowsX64: return "windows-x64";
    case Target::windowsX86: return "windows-x86";
    }
    return "unknown";
}

bool isWindows(Target target) {
    return target == Target::windowsX64 || target == Target::windowsX86;
}
