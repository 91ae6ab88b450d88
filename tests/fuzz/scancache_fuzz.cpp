// The scan cache's reader on any file: it reads the file or throws a
// HostError naming the file and the line.
#include <cstdint>

#include "fxhost/scan/scancache.h"
#include "host/hosterror.h"
#include "tests/fuzz/inputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static InputFile input("scancache");
    const std::string& path = input.holding(bytes, size);
    try {
        const ScanCache cache(path, "fxhost 1");
        cache.find("0123");
        cache.lastSeconds("0123");
    } catch (const HostError& error) {
        FUZZ_CHECK(namesLine(error.what(), path));
    }
    return 0;
}
